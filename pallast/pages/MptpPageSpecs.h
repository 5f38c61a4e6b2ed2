// The descriptions of the settings pages, one function per page. Each is
// built once, on first use, and lives as long as the process.
#pragma once

#include "pallast/pages/MptpPageSpec.h"

namespace MptpPageSpecs {

const MptpPageSpec& UserSettings();
const MptpPageSpec& Telematic();
const MptpPageSpec& EmergencySet();
const MptpPageSpec& EmergencyEnv();
const MptpPageSpec& ServiceAndSecurity();
const MptpPageSpec& Crypt();

// Boxes that have no id of their own in the page templates get one from
// here up, so that every box can be named.
inline constexpr int kUnnumberedBox = 9000;

}  // namespace MptpPageSpecs
