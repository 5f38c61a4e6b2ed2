// One input of an archive fuzz target: arbitrary bytes read as one archived
// object, as a damaged or foreign fleet document gives them. The first byte
// picks the expected class from the target's list; the rest is read as one
// object of it. What reads must write, and what it writes must read again:
// anything else stops the run.
#pragma once

#include "platform/archive/Archive.h"
#include "shared/log/ScratchLog.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace archivefuzz {

inline std::unique_ptr<CObject> Read(const std::vector<std::uint8_t>& bytes, const CRuntimeClass* expected)
{
    try {
        CArchive archive(bytes);
        return archive.ReadOwnedObject(expected);
    } catch (const CArchiveException&) {
        return nullptr;
    }
}

template <std::size_t N>
int RoundTrip(const std::array<const CRuntimeClass*, N>& classes, const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    if (size == 0)
        return 0;
    const CRuntimeClass* expected = classes[data[0] % N];
    const std::unique_ptr<CObject> object = Read(std::vector<std::uint8_t>(data + 1, data + size), expected);
    if (!object)
        return 0;
    CArchive saved;
    saved.WriteObject(object.get());
    if (!Read(saved.GetBytes(), expected))
        __builtin_trap();  // what was written must read again
    return 0;
}

}  // namespace archivefuzz
