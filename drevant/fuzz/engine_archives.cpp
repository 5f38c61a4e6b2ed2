// Fuzz target: the engine's archived objects over arbitrary bytes, as a
// damaged or foreign fleet document gives them. The first byte picks the
// class; the rest is read as one object of it. What reads must write, and
// what it writes must read again.
#include "drevant/engine/scheduling/CallHistory.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/facade/PeriodicActions.h"
#include "platform/archive/Archive.h"
#include "shared/log/ScratchLog.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

const std::array<const CRuntimeClass*, 6> kClasses {
    RUNTIME_CLASS(CCallRequest),   RUNTIME_CLASS(CCallNotification), RUNTIME_CLASS(CCallHistory),
    RUNTIME_CLASS(CResource),      RUNTIME_CLASS(CResourceCollection), RUNTIME_CLASS(CPeriodicActions),
};

std::unique_ptr<CObject> Read(const std::vector<std::uint8_t>& bytes, const CRuntimeClass* expected)
{
    try {
        CArchive archive(bytes);
        return archive.ReadOwnedObject(expected);
    } catch (const CArchiveException&) {
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    if (size == 0)
        return 0;
    const CRuntimeClass* expected = kClasses[data[0] % kClasses.size()];
    const std::unique_ptr<CObject> object = Read(std::vector<std::uint8_t>(data + 1, data + size), expected);
    if (!object)
        return 0;
    CArchive saved;
    saved.WriteObject(object.get());
    if (!Read(saved.GetBytes(), expected))
        __builtin_trap();  // what was written must read again
    return 0;
}
