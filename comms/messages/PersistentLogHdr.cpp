/*
 * Keeps a weekly log file's header: its texts, time stamps and the index from hour of the week to
 * file offset. A search by date-time passes through HourOfWeek, which gives the hour or -1, then
 * FirstSetHour, which scans for an hour with an entry; the offset methods then turn that hour into
 * a file position. The year and week must be set before searching, since they decide which hours
 * belong to the file.
 */
#include "comms/messages/PersistentLogHdr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "shared/log/Log.h"

namespace {

const CMessageClassRegistration<CPersistentLogHdr> s_registration;

constexpr const char* kNoVehicleId = "No Vehicle Id Defined";
constexpr const char* kNoCommsId = "No Comms Method Defined";

template <std::size_t N>
std::string ReadText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

template <std::size_t N>
bool WriteText(char (&field)[N], const std::string& text) {
    // 256 is 254 + 2, so even the longest text leaves two zero bytes behind it.
    static_assert(N == CPersistentLogHdr::kMaxTextLength + 2);
    if (text.empty() || text.size() > CPersistentLogHdr::kMaxTextLength) {
        return false;
    }
    // Clears the whole field first, so no tail of a longer earlier text remains in the file.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
    return true;
}

bool IsValid(const COleDateTime& t) { return t.GetStatus() == COleDateTime::valid; }

}  // namespace

void CPersistentLogHdr::SetTemplateFields(SPersistentLogHdrRaw& raw) {
    std::strcpy(raw.vehicleId, kNoVehicleId);
    std::strcpy(raw.commsId, kNoCommsId);
}

CPersistentLogHdr::CPersistentLogHdr(const COleDateTime& first, const COleDateTime& last,
                                     const CYearWeekPeriod& week, std::uint32_t count) {
    // An invalid time stamp is skipped and the field keeps its template value. The hour index is
    // not filled here.
    SetFirstTimeStamp(first);
    SetLastTimeStamp(last);
    m_raw.year = week.GetYear();
    m_raw.week = week.GetWeek();
    m_raw.messageCount = count;
}

std::string CPersistentLogHdr::GetVehicleId() const { return ReadText(m_raw.vehicleId); }
std::string CPersistentLogHdr::GetCommsId() const { return ReadText(m_raw.commsId); }
bool CPersistentLogHdr::SetVehicleId(const std::string& id) { return WriteText(m_raw.vehicleId, id); }
bool CPersistentLogHdr::SetCommsId(const std::string& id) { return WriteText(m_raw.commsId, id); }

void CPersistentLogHdr::SetFirstTimeStamp(const COleDateTime& t) {
    if (IsValid(t)) {
        m_raw.firstTimeStamp = t.m_dt;
    }
}

void CPersistentLogHdr::SetLastTimeStamp(const COleDateTime& t) {
    if (IsValid(t)) {
        m_raw.lastTimeStamp = t.m_dt;
    }
}

void CPersistentLogHdr::SetHourIndex(long h, std::uint32_t offset) {
    if (h < 0 || h >= kHoursInWeek) {
        CLog::AddToLog(CLog::Error, "CPersistentLogHdr::SetHourIndex() Hour %ld outside the week", h);
        return;
    }
    // An offset of 0 unsets the hour.
    m_raw.hourIndex[h] = offset;
}

bool CPersistentLogHdr::IsIndexSet(long h) const { return h >= 0 && h < kHoursInWeek && m_raw.hourIndex[h] != 0; }

void CPersistentLogHdr::ClearIndexingStartingAt(long h) {
    for (long i = std::max(h, 0L); i < kHoursInWeek; ++i) {
        m_raw.hourIndex[i] = 0;
    }
}

void CPersistentLogHdr::ClearIndexingStartingAfter(long h) {
    // Checked before adding 1, which would overflow for the largest long. With h = 10, hours 0-10
    // stay and 11-167 are cleared; a negative h clears all.
    if (h < kHoursInWeek) {
        ClearIndexingStartingAt(h + 1);
    }
}

long CPersistentLogHdr::FirstSetHour(long from, long to) const {
    for (long h = std::max(from, 0L); h < std::min(to, kHoursInWeek); ++h) {
        if (m_raw.hourIndex[h] != 0) {
            return h;
        }
    }
    return -1;
}

long CPersistentLogHdr::HourOfWeek(const COleDateTime& t) const {
    // Years a date-time can hold; weeks 0-52.
    constexpr std::uint16_t kFirstYear = 100, kLastYear = 9999, kLastWeek = 52;
    // A header read from a file can hold any year and week, so they are checked before a period is
    // built from them.
    if (!IsValid(t) || !std::isfinite(t.m_dt) || m_raw.year < kFirstYear || m_raw.year > kLastYear ||
        m_raw.week > kLastWeek) {
        return -1;
    }
    return GetYearWeekPeriod().GetHourIndex(t);
}

// Searches on to the end of the week, past the day of t: from hour 30 it can return hour 50.
long CPersistentLogHdr::GetFirstMessageIndex(const COleDateTime& t) const {
    const long hour = HourOfWeek(t);
    return hour < 0 ? -1 : FirstSetHour(hour, kHoursInWeek);
}

long CPersistentLogHdr::GetDateHourStartIndex(const COleDateTime& t) const {
    const long hour = HourOfWeek(t);
    if (hour < 0) {
        return -1;
    }
    // Limits the search to the day of t: from hour 30 with the next midnight at hour 48, hours
    // 30-47 are searched. On the last day the next midnight lies outside the week, and the week's
    // end is the limit.
    const long nextMidnight = HourOfWeek(COleDateTime(std::floor(t.m_dt) + 1.0));
    return FirstSetHour(hour, nextMidnight < 0 ? kHoursInWeek : nextMidnight);
}

long CPersistentLogHdr::GetDayStartIndex(const COleDateTime& t) const {
    // Checked here because the date-time built below from the bare number would not carry the
    // invalid status of t.
    if (!IsValid(t) || !std::isfinite(t.m_dt)) {
        return -1;
    }
    return GetDateHourStartIndex(COleDateTime(std::floor(t.m_dt)));
}

std::uint32_t CPersistentLogHdr::GetFirstMessageFileOffset(const COleDateTime& t) const {
    return OffsetOf(GetFirstMessageIndex(t));
}

std::uint32_t CPersistentLogHdr::GetDateHourStartFileOffset(const COleDateTime& t) const {
    return OffsetOf(GetDateHourStartIndex(t));
}

std::uint32_t CPersistentLogHdr::GetDayStartFileOffset(const COleDateTime& t) const {
    return OffsetOf(GetDayStartIndex(t));
}

// Returns the file offset stored for the last set hour, not the hour's number; kNoOffset when the
// index is empty.
std::uint32_t CPersistentLogHdr::GetIndexOfLastHourWithData() const {
    for (long h = kHoursInWeek - 1; h >= 0; --h) {
        if (m_raw.hourIndex[h] != 0) {
            return m_raw.hourIndex[h];
        }
    }
    return kNoOffset;
}

std::string CPersistentLogHdr::FormatDebugData() const {
    return FormatMessageText("CPersistentLogHdr: '%s' %s ~ %s, MsgCnt=%05u", GetVehicleId().c_str(),
                             NOrbelGlobals::FormatDebugDateTime(GetFirstTimeStamp()).c_str(),
                             NOrbelGlobals::FormatDebugDateTime(GetLastTimeStamp()).c_str(), m_raw.messageCount);
}
