// Spells out archive bytes as the Windows program wrote them, for golden
// fixtures of the fleet records: values, strings, date-times and object
// records with the running index that class records and objects share.
#pragma once

#include "platform/archive/Archive.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fleet_test {

class CArchiveBuilder {
public:
    CArchiveBuilder& U8(std::uint8_t value) { return Raw(&value, 1); }
    CArchiveBuilder& U16(std::uint16_t value) { return Raw(&value, 2); }
    CArchiveBuilder& U32(std::uint32_t value) { return Raw(&value, 4); }
    CArchiveBuilder& F64(double value) { return Raw(&value, 8); }
    CArchiveBuilder& Bool(bool value) { return U32(value ? 1 : 0); }
    // Short strings only (below 255 bytes), as the fixtures use.
    CArchiveBuilder& Str(std::string_view text)
    {
        U8(static_cast<std::uint8_t>(text.size()));
        return Raw(text.data(), text.size());
    }
    CArchiveBuilder& Date(double value, std::uint32_t status = 0) { return U32(status).F64(value); }
    CArchiveBuilder& Id(std::uint32_t high, std::uint32_t low) { return U32(high).U32(low); }
    CArchiveBuilder& Null() { return U16(0); }
    // The class reference of a new object: a class record the first time a
    // class appears, else a back-reference to it; the object takes the next
    // index. Its fields follow.
    CArchiveBuilder& Object(const std::string& className, std::uint16_t schema)
    {
        const auto known = m_classes.find(className);
        if (known == m_classes.end()) {
            U16(0xFFFF).U16(schema).U16(static_cast<std::uint16_t>(className.size()));
            Raw(className.data(), className.size());
            m_classes.emplace(className, m_nextIndex++);
        } else {
            U16(static_cast<std::uint16_t>(0x8000 | known->second));
        }
        ++m_nextIndex;
        return *this;
    }
    CArchiveBuilder& Append(const std::vector<std::uint8_t>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<std::uint8_t>& Get() const { return m_bytes; }

private:
    CArchiveBuilder& Raw(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }

    std::vector<std::uint8_t> m_bytes;
    std::map<std::string, std::uint32_t> m_classes;
    std::uint32_t m_nextIndex = 1;
};

}  // namespace fleet_test
