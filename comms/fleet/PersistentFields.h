// Saving and loading a list of fields of a persistent record in one call:
//
//   return PersistentFields::Serialize(store, direction, m_strName, m_nCount, m_dblValue);
//
// Each field goes through the persistent record's own encoding for its type
// (text: 4-byte length and characters; int, uint32 and enumerations: 4
// bytes; double: 8 bytes; date-time: value then status; bool: 1 byte). The
// first field that fails ends the call with its error, so nothing is read
// past a short stream.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "comms/messages/Persistent.h"

namespace PersistentFields {

// The record encodings of CPersistent, reachable from outside its classes.
struct Codec : CPersistent {
    using CPersistent::SerializeEx;
    using CPersistent::SerializeExByte;
    using CPersistent::SerializeExInt;
    using CPersistent::SerializeExWord;
};

using eError = CPersistent::eError;
using eDirection = CPersistent::eDirection;

inline eError Field(std::string& value, CPersistentStore& s, eDirection d) { return Codec::SerializeEx(value, s, d); }
inline eError Field(double& value, CPersistentStore& s, eDirection d) { return Codec::SerializeEx(value, s, d); }
inline eError Field(COleDateTime& value, CPersistentStore& s, eDirection d) { return Codec::SerializeEx(value, s, d); }
inline eError Field(bool& value, CPersistentStore& s, eDirection d) { return Codec::SerializeEx(value, s, d); }
inline eError Field(std::uint32_t& value, CPersistentStore& s, eDirection d) { return Codec::SerializeEx(value, s, d); }
inline eError Field(std::uint16_t& value, CPersistentStore& s, eDirection d) { return Codec::SerializeExWord(value, s, d); }
inline eError Field(std::uint8_t& value, CPersistentStore& s, eDirection d) { return Codec::SerializeExByte(value, s, d); }
inline eError Field(int& value, CPersistentStore& s, eDirection d) { return Codec::SerializeExInt(value, s, d); }

// Enumerations are stored as 4-byte ints.
template <class E>
    requires std::is_enum_v<E>
eError Field(E& value, CPersistentStore& s, eDirection d)
{
    int raw = static_cast<int>(value);
    const eError result = Codec::SerializeExInt(raw, s, d);
    if (result == CPersistent::eSuccess) {
        value = static_cast<E>(raw);
    }
    return result;
}

template <class... T>
eError Serialize(CPersistentStore& store, eDirection direction, T&... fields)
{
    eError result = CPersistent::eSuccess;
    ((result == CPersistent::eSuccess ? (result = Field(fields, store, direction)) : result), ...);
    return result;
}

}  // namespace PersistentFields
