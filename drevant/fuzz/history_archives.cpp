// Fuzz target: the histories and the preset collection over arbitrary bytes,
// as a damaged or foreign fleet document gives them.
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "drevant/fuzz/ArchiveRoundTripFuzz.h"

namespace {

const std::array<const CRuntimeClass*, 4> kClasses {
    RUNTIME_CLASS(COrbelEventHistory),
    RUNTIME_CLASS(CSmsHistory),
    RUNTIME_CLASS(COnScreenMessageHistory),
    RUNTIME_CLASS(CPresetMapCollection),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return archivefuzz::RoundTrip(kClasses, data, size);
}
