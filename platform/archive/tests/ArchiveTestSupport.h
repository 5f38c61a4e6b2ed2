// Helpers for spelling out expected archive bytes and expected failures.
#pragma once

#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace archive_test {

// Builds a byte vector in the archive's little-endian layout.
class Bytes {
public:
    Bytes& U8(uint8_t value) { return Raw(&value, 1); }
    Bytes& U16(uint16_t value) { return Raw(&value, 2); }
    Bytes& U32(uint32_t value) { return Raw(&value, 4); }
    Bytes& F64(double value) { return Raw(&value, 8); }
    Bytes& Text(std::string_view text) { return Raw(text.data(), text.size()); }
    // A new-class record: tag, schema, name length, name.
    Bytes& NewClass(uint16_t schema, std::string_view name)
    {
        return U16(0xFFFF).U16(schema).U16(static_cast<uint16_t>(name.size())).Text(name);
    }
    Bytes& Append(const std::vector<uint8_t>& more)
    {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }
    std::vector<uint8_t> Get() const { return m_bytes; }
    operator std::vector<uint8_t>() const { return m_bytes; }

private:
    Bytes& Raw(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

// The bytes a storing archive holds after write.
inline std::vector<uint8_t> Stored(const std::function<void(CArchive&)>& write)
{
    CArchive ar;
    write(ar);
    return ar.GetBytes();
}

// The cause of the CArchiveException that read raises over bytes, or none
// when it raises nothing.
inline CArchiveException::Cause CauseOfReading(const std::vector<uint8_t>& bytes,
                                               const std::function<void(CArchive&)>& read)
{
    CArchive ar(bytes);
    try {
        read(ar);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    return CArchiveException::none;
}

// Where the CArchiveException that read raises over bytes says the failed
// item starts; nullopt when it raises nothing or says nothing.
inline std::optional<uint64_t> OffsetOfFailure(const std::vector<uint8_t>& bytes,
                                               const std::function<void(CArchive&)>& read)
{
    CArchive ar(bytes);
    try {
        read(ar);
    } catch (const CArchiveException& e) {
        return e.GetOffset();
    }
    return std::nullopt;
}

}  // namespace archive_test
