/*
 * Stores and restores the text list through one Serialize, the archive choosing the direction.
 */
#include "comms/sms/StringArrayObject.h"

#include <cstdint>

#include "platform/archive/Archive.h"

IMPLEMENT_DYNAMIC(CStringArrayObject, CObject)

void CStringArrayObject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<std::uint32_t>(m_Texts.size());
        for (const std::string& text : m_Texts) {
            ar << text;
        }
        return;
    }
    std::uint32_t count = 0;
    ar >> count;
    // Collected locally first, so an archive that ends early leaves the current texts untouched.
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string text;
        ar >> text;
        texts.push_back(std::move(text));
    }
    m_Texts = std::move(texts);
}
