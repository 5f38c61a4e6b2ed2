// Fuzz target: bytes of a phone store read as the parameter set of one
// phone. Reading must end in a set or a CArchiveException, never in a crash,
// a leak or a read out of bounds; a set that was read must check itself,
// compose its texts and store to bytes that read back to the same set.
#include "pallast/parameters/MptpBenefonInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Store(CMptpBenefonInfo& set)
{
    CArchive ar;
    set.Serialize(ar);
    return ar.GetBytes();
}

void Exercise(const CMptpBenefonInfo& set)
{
    std::string text = MptpListParameterText(set.m_Feature0044) + MptpListParameterText(set.m_Feature0050) +
                       MptpListParameterText(set.m_Feature0075);
    const MptpPinMessageTexts pins = MptpCollectPinMessageTexts(set.m_Feature0074D, set.m_Feature0074A);
    text += pins.withoutAdditional + pins.withAdditional;
    set.ForEachInStoreOrder([&text](const auto& member) {
        std::string message;
        if constexpr (requires { member.Validate(message); }) (void)member.Validate(message);
        if constexpr (requires { member.GetParameterText(); }) text += member.GetParameterText();
        if constexpr (requires { member.Validate(0, message); }) {
            (void)member.Validate(0, message);
            member.AppendCreationText(text);
            member.AppendSendingText(text);
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMptpBenefonInfo set;
    try {
        CArchive ar(std::vector<uint8_t>(data, data + size));
        set.Serialize(ar);
    } catch (const CArchiveException&) {
        return 0;
    }
    Exercise(set);
    const std::vector<uint8_t> stored = Store(set);
    CMptpBenefonInfo again;
    CArchive ar(stored);
    again.Serialize(ar);
    if (Store(again) != stored) std::abort();
    return 0;
}
