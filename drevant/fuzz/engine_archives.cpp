// Fuzz target: the engine's archived objects over arbitrary bytes, as a
// damaged or foreign fleet document gives them.
#include "drevant/engine/scheduling/CallHistory.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/PeriodicActions.h"
#include "drevant/fuzz/ArchiveRoundTripFuzz.h"

namespace {

const std::array<const CRuntimeClass*, 6> kClasses {
    RUNTIME_CLASS(CCallRequest),   RUNTIME_CLASS(CCallNotification), RUNTIME_CLASS(CCallHistory),
    RUNTIME_CLASS(CResource),      RUNTIME_CLASS(CResourceCollection), RUNTIME_CLASS(CPeriodicActions),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return archivefuzz::RoundTrip(kClasses, data, size);
}
