// What the report members share: the report kinds the report viewer tells
// apart (the kind the main frame's report dialog receives), the message box
// helpers, and a small formatter for the messages' "%s" and "%d" fields.
//
// Invariants: a kind number names one report layout of the viewer; 27 and 28
// only choose the text export's messages and never reach the viewer.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <string>
#include <vector>

namespace drevant {

enum EReportViewKind : int {
    kReportTankroLocation = 0,
    kReportInCab = 3,
    kReportRealTimeEvents = 7,
    kReportSpeeding = 8,
    kReportUnitGeofence = 9,
    kReportAreaGeofence = 10,
    kReportGears = 11,
    kReportRevBands = 12,
    kReportPerformance = 14,
    kReportGroup = 15,
    kReportJourney = 16,
    kReportStanding = 17,
    kReportIdling = 18,
    kReportJaunt = 19,
    kReportDrusk = 20,
    kReportPosition = 21,
    kReportTrailer = 22,
    kReportDriverDetails = 23,
    kReportDriverSummary = 24,
    kReportFridgeDetails = 25,
    kReportFridgeSummary = 26,
    kReportLocationText = 27,
    kReportInCabText = 28,
};

// The answer of the report dialog when the viewer could not be shown.
inline constexpr int kReportDialogFailed = -1;
// The temperature unit every report but refrigeration passes (Celsius).
inline constexpr long kCelsius = 92;
// Report databases live in this folder of the data root.
inline constexpr const char* kReportFolder = "Crystal Reports\\";
// Dates in the messages.
inline constexpr const char* kMessageDateFormat = "%x";

// Replaces each "%s" or "%d" of `format`, in order, by the next argument;
// "%%" stays "%"; fields beyond the arguments stay as they are.
std::string FormatText(const std::string& format, const std::vector<std::string>& arguments);

// A message box with an OK button: the caption "Error" with the error icon,
// any other caption with the information icon.
void ShowReportMessage(const std::string& caption, const std::string& text);

// The "on" form with one date when the two are equal (value and validity),
// else the "between" form with both; `subject` goes first when not null.
std::string OnOrBetween(const char* onFormat, const char* betweenFormat, const std::string* subject,
                        const COleDateTime& from, const COleDateTime& to);

}  // namespace drevant
