// The header record of every weekly log file: the unit, the week, the first
// and last time stamps, the record count and an index of the file by hour of
// the week, so the log database can seek to an hour or a day without
// reading the file from its start. It exists only in files.
//
// Hour h (0-167) of the week is the hour index of the year-week period; an
// entry of 0 means the hour has no record (offset 0 is the header itself).
// The texts are zero-terminated within their 256-byte fields; a stored
// header without a terminator is read up to the field's end.
#pragma once

#include <string>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/RecordImpl.h"
#include "shared/time/YearWeekPeriod.h"

#pragma pack(push, 1)
struct SPersistentLogHdrRaw {
    SGsmHead head;
    std::uint16_t reserved;
    char vehicleId[256];
    std::uint16_t year;
    std::uint16_t week;
    char commsId[256];
    std::uint32_t hourIndex[168];
    double firstTimeStamp;  // DATE
    double lastTimeStamp;   // DATE
    std::uint32_t messageCount;
    SGsmTail tail;  // no radix: the last byte stays 0x0D
};
#pragma pack(pop)
static_assert(offsetof(SPersistentLogHdrRaw, year) == 262);
static_assert(offsetof(SPersistentLogHdrRaw, hourIndex) == 522);
static_assert(offsetof(SPersistentLogHdrRaw, firstTimeStamp) == 1194);
static_assert(offsetof(SPersistentLogHdrRaw, tail) == 1214);

class CPersistentLogHdr final
    : public CRecordImpl<CPersistentLogHdr, CGsmFileOnlyMessage, SPersistentLogHdrRaw, 491> {
    friend CRecordImpl;

public:
    static constexpr long kHoursInWeek = 168;
    static constexpr std::uint32_t kNoOffset = 0xFFFFFFFF;
    static constexpr std::size_t kMaxTextLength = 254;

    CPersistentLogHdr() = default;
    CPersistentLogHdr(const COleDateTime& first, const COleDateTime& last, const CYearWeekPeriod& week,
                      std::uint32_t count);

    std::string FormatDebugData() const override;

    std::string GetVehicleId() const;
    std::string GetCommsId() const;
    // A text of 1-254 characters is stored; any other changes nothing.
    bool SetVehicleId(const std::string& id);
    bool SetCommsId(const std::string& id);

    CYearWeekPeriod GetYearWeekPeriod() const { return CYearWeekPeriod(m_raw.year, m_raw.week); }
    void SetFirstTimeStamp(const COleDateTime& t);
    void SetLastTimeStamp(const COleDateTime& t);
    COleDateTime GetFirstTimeStamp() const { return COleDateTime(m_raw.firstTimeStamp); }
    COleDateTime GetLastTimeStamp() const { return COleDateTime(m_raw.lastTimeStamp); }
    void SetMessageCount(std::uint32_t count) { m_raw.messageCount = count; }
    std::uint32_t GetMessageCount() const { return m_raw.messageCount; }

    // Hours outside 0-167 are ignored (logged) or read as unset.
    void SetHourIndex(long h, std::uint32_t offset);
    bool IsIndexSet(long h) const;
    void ClearIndexingStartingAt(long h);
    void ClearIndexingStartingAfter(long h);

    // Searches by hour of the week; -1 when t lies outside the week or no
    // hour in range is set.
    long GetFirstMessageIndex(const COleDateTime& t) const;
    long GetDateHourStartIndex(const COleDateTime& t) const;
    long GetDayStartIndex(const COleDateTime& t) const;
    // The file offsets those hours give; kNoOffset for -1.
    std::uint32_t GetFirstMessageFileOffset(const COleDateTime& t) const;
    std::uint32_t GetDateHourStartFileOffset(const COleDateTime& t) const;
    std::uint32_t GetDayStartFileOffset(const COleDateTime& t) const;
    std::uint32_t GetIndexOfLastHourWithData() const;

protected:
    static void SetTemplateFields(SPersistentLogHdrRaw& raw);

private:
    // The hour of the week of t; -1 when t lies outside the week, is not a
    // valid finite date-time, or the stored year and week name no real week.
    long HourOfWeek(const COleDateTime& t) const;
    // The first set hour in [from, to); -1 when none.
    long FirstSetHour(long from, long to) const;
    std::uint32_t OffsetOf(long h) const { return h < 0 ? kNoOffset : m_raw.hourIndex[h]; }
};
