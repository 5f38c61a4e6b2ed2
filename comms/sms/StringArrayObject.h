// A list of texts that archives itself as a DWORD count followed by each
// text: the form of the document's plain text lists (the base station's
// presets, a unit's pending upload ids).
//
// Reading never trusts the stored count: texts are read one by one and an
// archive that ends early raises endOfFile, so a damaged count cannot make
// the list allocate more than the archive holds.
#pragma once

#include <string>
#include <vector>

#include "platform/archive/Object.h"

class CStringArrayObject : public CObject {
    DECLARE_DYNAMIC(CStringArrayObject)

public:
    CStringArrayObject() = default;
    explicit CStringArrayObject(std::vector<std::string> texts) : m_Texts(std::move(texts)) {}
    CStringArrayObject(const CStringArrayObject&) = default;
    CStringArrayObject& operator=(const CStringArrayObject&) = default;
    ~CStringArrayObject() override = default;

    void Serialize(CArchive& ar) override;

    std::vector<std::string>& GetTexts() { return m_Texts; }
    const std::vector<std::string>& GetTexts() const { return m_Texts; }
    std::size_t GetSize() const { return m_Texts.size(); }

protected:
    std::vector<std::string> m_Texts;
};
