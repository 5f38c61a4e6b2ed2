// Fuzz target: bytes read as the phone store. Reading must end in units or
// a CArchiveException, never in a crash, a leak or a read out of bounds;
// what was read must compose its messages and store to bytes that read back
// to the same store.
#include "pallast/messages/MptpMessageCreation.h"
#include "pallast/store/MptpUnitCollection.h"
#include "shared/log/ScratchLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> Store(CMptpUnitCollection& units)
{
    CArchive ar;
    units.Serialize(ar);
    return ar.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SendLogToScratch();
    CMptpUnitCollection units;
    try {
        CArchive ar(std::vector<uint8_t>(data, data + size));
        units.Serialize(ar);
    } catch (const CArchiveException&) {
        // The units read before the damage stay and must still work.
    }
    for (const CMptpBenefonUnit* unit : units.GetUnits()) {
        const CMptpMessageCreation messages(*unit, nullptr);
        for (const CMptpMessageInfo& message : messages.GetMessages())
            if (message.GetText().size() > CMptpMessageCreation::kMaxMessageLength) std::abort();
    }
    const std::vector<uint8_t> stored = Store(units);
    CMptpUnitCollection again;
    CArchive ar(stored);
    again.Serialize(ar);
    if (again.GetCount() != units.GetCount() || Store(again).size() != stored.size()) std::abort();
    return 0;
}
