// What the log database needs to know of particular record classes, by
// class id.
//
// The log database works on the record base (CMessage) and its mixins; the
// few classes it must recognise or build are named here by their class ids
// and, where it must read or write a field that the base does not offer,
// by the field's place in the stored record. So any record class that the
// message model registers is stored, merged and read back without the log
// database knowing it, and the classes named here work as soon as they are
// registered.
#pragma once

#include <array>
#include <optional>
#include <cstdint>

#include "comms/messages/Message.h"

namespace logdb {

inline constexpr std::uint16_t kDownloadHeaderClassId = 410;
inline constexpr std::uint16_t kDownloadUnknownClassId = 444;
inline constexpr std::uint16_t kDownloadBadClassId = 450;
inline constexpr std::uint16_t kBadMessageMapClassId = 490;
inline constexpr std::uint16_t kPersistentLogHdrClassId = 491;
inline constexpr std::uint16_t kTankroLoadV2ClassId = 507;

// The unknown-record marker that stands for a record that never arrived
// intact: its sequence number (with radix) and a time. Null (logged) when
// the marker class is not registered.
MessagePtr MakeUnknownMarker(const CSeqNumber& sequence, const COleDateTime& time);

// Sets the date-time fields of a download header; false for another class.
bool SetDownloadHeaderTime(CMessage& header, const COleDateTime& time);

// The fields that tell two fuel-card load records (version 2) apart.
struct TankroLoadFields {
    std::uint16_t pin = 0;
    std::uint16_t siteId = 0;
    std::uint16_t rawGrade = 0;
    std::uint32_t volume = 0;
    std::array<char, 4> tripReference{};
    bool operator==(const TankroLoadFields&) const = default;
};
// Null when the record is not a fuel-card load of version 2.
std::optional<TankroLoadFields> ReadTankroLoadFields(const CMessage& record);

}  // namespace logdb

namespace logdb {

// The message-key order of the store: two records whose time stamps have
// the same status and value are ordered by sequence number (wrap-aware);
// any others by time stamp.
bool IsKeyLess(const CMsgKey& a, const CMsgKey& b);
bool IsKeyGreater(const CMsgKey& a, const CMsgKey& b);

// True for a time stamp the store can place: valid, and not before the
// year that stands for "never".
bool IsPlaceableTime(const COleDateTime& time);

}  // namespace logdb
