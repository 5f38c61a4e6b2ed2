// Fuzz target: the histories and the preset collection over arbitrary bytes,
// as a damaged or foreign fleet document gives them. The first byte picks
// the class; the rest is read as one archived object of it. What reads must
// write, and what it writes must read again.
#include "drevant/facade/histories/drivermessages/OnScreenMessageHistory.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "platform/archive/Archive.h"
#include "shared/log/ScratchLog.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

const std::array<const CRuntimeClass*, 4> kClasses {
    RUNTIME_CLASS(COrbelEventHistory),
    RUNTIME_CLASS(CSmsHistory),
    RUNTIME_CLASS(COnScreenMessageHistory),
    RUNTIME_CLASS(CPresetMapCollection),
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
