// The facade's menu commands over the fleet's settings: the user places,
// the master phonebook, the geofence and phonebook sets, adopting a log
// file, the preset maps and the preferences.
//
// Each runs its dialog modally through the facade's dialogs and hands the
// result to the document, the back end or the windows; a missing document
// collection is logged (and for places and the phonebook shown) and the
// command does nothing else.
#pragma once

#include "lumvex/facade/FacadeContext.h"

#include <cstdint>

namespace lumvex {

inline constexpr long kPhonebookUploadLimit = 1799;
inline constexpr long kGeofenceUploadLimit = 1288;
inline constexpr const char* kAdoptFilter = "Persistent Log files (*.spl)|*.spl||";

void OnToolsUserDefinedPlaces(FacadeContext& context);
void OnToolsMasterPhonebook(FacadeContext& context);
void DisplayPhonebookSetDialog(FacadeContext& context, int64_t setId);
void DisplayGeofenceSetDialog(FacadeContext& context, int64_t setId);
void OnFileAdoptDatabaseFile(FacadeContext& context);
void OnChoosePresetMap(FacadeContext& context, int index);
void OnFleetPreferences(FacadeContext& context);

}  // namespace lumvex
