// The engine's settings as the preferences hold them: LoadEngineSettings
// (declared with EngineSettings) reads them through the preference table, so
// the engine and the preferences cannot disagree on a name or a default.
#include "drevant/engine/EngineServices.h"
#include "drevant/facade/prefs/OrbelPrefs.h"

namespace drevant {

EngineSettings LoadEngineSettings(platform::RegistryStore& /*store: the one store the preferences read*/)
{
    COrbelPrefs prefs;
    prefs.ReadStoredPrefs();
    return prefs.GetEngineSettings();
}

}  // namespace drevant
