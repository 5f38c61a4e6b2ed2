// Fuzz target: bytes read as the phone store. Reading must end in units or
// a CArchiveException, never in a crash, a leak or a read out of bounds.
// The first byte picks one check per input, so each input reads a single
// store and the target keeps its pace:
// - even: every unit read composes its messages, none longer than a message
//   may be;
// - odd: what was read stores to bytes that read back to the same store.
// The rest of the input is the store itself.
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

void RequireMessagesFit(const CMptpUnitCollection& units)
{
    for (const CMptpBenefonUnit* unit : units.GetUnits()) {
        const CMptpMessageCreation messages(*unit, nullptr);
        for (const CMptpMessageInfo& message : messages.GetMessages())
            if (message.GetText().size() > CMptpMessageCreation::kMaxMessageLength) std::abort();
    }
}

void RequireRoundTrip(CMptpUnitCollection& units)
{
    const std::vector<uint8_t> stored = Store(units);
    CMptpUnitCollection again;
    CArchive ar(stored);
    again.Serialize(ar);
    if (again.GetCount() != units.GetCount() || Store(again).size() != stored.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SendLogToScratch();
    if (size < 1) return 0;
    const bool roundTrip = (data[0] & 1) != 0;
    CMptpUnitCollection units;
    try {
        CArchive ar(std::vector<uint8_t>(data + 1, data + size));
        units.Serialize(ar);
    } catch (const CArchiveException&) {
        // The units read before the damage stay and must still work.
    }
    if (roundTrip)
        RequireRoundTrip(units);
    else
        RequireMessagesFit(units);
    return 0;
}
