/*
 * Supplies the current time in local time and UTC, corrected by an offset learned from UTC times
 * passed in, and converts date-times between UTC, local time and 32-bit seconds.
 * NotifyCurrentUTCDateTime measures the offset against the PC's clock, SyncPCWithUTCDateTime
 * reports it, and the compensated getters add it. One mutex guards the offset, the epoch and the
 * replaceable time source; the compensated getters and PCNow expect their caller to hold it. The
 * remaining helpers work on day numbers, whose whole part is the date and whose fraction is the
 * time of day.
 */
#include "shared/time/Clock.h"

#include "shared/log/Log.h"
#include "shared/time/TimeZoneRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFirstConvertibleYear = 1970;
// Unsigned 32-bit seconds from 1970 run out in February 2106, so 2105 is the last year that fits
// completely.
constexpr int kLastConvertibleYear = 2105;
constexpr long long kSecondsInDay = 86400;
constexpr long kMinutesInDay = 1440;

// Truncation is toward zero, so the two parts add back to the value: 2.75 splits into 2 and 0.75,
// and -1.25 into -1 and -0.25.
double DatePart(double dt) { return std::trunc(dt); }
double TimePart(double dt) { return dt - std::trunc(dt); }

// Offsets are compared as whole seconds, so that noise in the day fraction cannot tip a tolerance
// test. For example 0.00006 days is 5.184 seconds and becomes 5.
long long RoundToSeconds(double days) { return std::llround(days * kSecondsInDay); }

// Where "now" comes from; guarded by CClock's lock. Empty: the PC's clock.
std::function<std::time_t()> g_pcTimeSource;
// The offset last reported as one the PC's clock would need, in seconds.
long long g_lastReportedOffsetSeconds = 0;

// Call with s_CS held. The source runs under that lock, which is not recursive, so a source must
// not call a CClock method that takes it.
std::time_t PCNow()
{
    return g_pcTimeSource ? g_pcTimeSource() : std::time(nullptr);
}

std::tm LocalFields(std::time_t t)
{
    std::tm fields {};
    localtime_r(&t, &fields);
    return fields;
}

COleDateTime LocalDateTimeOf(std::time_t t)
{
    const std::tm f = LocalFields(t);
    const int second = f.tm_sec > 59 ? 59 : f.tm_sec;  // a leap second stays in its minute
    return COleDateTime(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, second);
}

// The status is set after construction because the constructor from a number chooses its own; this
// lets a result carry over the status of its input.
COleDateTime Valued(double dt, COleDateTime::DateTimeStatus status)
{
    COleDateTime result(dt);
    result.SetStatus(status);
    return result;
}

bool InConvertibleYears(const COleDateTime& dt)
{
    const int year = dt.GetYear();
    return year >= kFirstConvertibleYear && year <= kLastConvertibleYear;
}

NQuirnTime::TIMESTAMP FieldsOf(const COleDateTime& dt)
{
    NQuirnTime::TIMESTAMP fields;
    fields.year = static_cast<std::uint16_t>(dt.GetYear());
    fields.month = static_cast<std::uint8_t>(dt.GetMonth());
    fields.day = static_cast<std::uint8_t>(dt.GetDay());
    fields.hour = static_cast<std::uint8_t>(dt.GetHour());
    fields.minute = static_cast<std::uint8_t>(dt.GetMinute());
    fields.second = static_cast<std::uint8_t>(dt.GetSecond());
    return fields;
}

COleDateTime DateTimeOf(const NQuirnTime::TIMESTAMP& fields)
{
    return COleDateTime(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second);
}

}  // namespace

std::mutex CClock::s_CS;
// In days, positive when the reported UTC is ahead of the PC's clock. It stays 0 until a report is
// believed.
double CClock::s_dblUTCDifference = 0.0;
COleDateTime CClock::s_EpochDateTime(0, 0, 0, 0, 0, 0);  // invalid until the first refresh
std::atomic<bool> CClock::s_boIsInitialisedTimezone {false};

// ---- Constants ----

COleDateTime CClock::GetSafeDateInFuture() { return COleDateTime(GetSafeYearInFuture(), 1, 1, 0, 0, 0); }
COleDateTime CClock::GetSafeDateInPast() { return COleDateTime(GetSafeYearInPast(), 1, 1, 0, 0, 0); }
// The date in this value is a filler; SetTimeToEndOfDay takes just the time part.
COleDateTime CClock::GetEndOfDayTime() { return COleDateTime(GetSafeYearInPast(), 1, 1, 23, 59, 59); }

// ---- Current time ----

COleDateTime CClock::GetCompensatedPCDateTime()
{
    // The caller must hold s_CS, as GetLocalDateTime and SyncEpochDateTime do. Locking here as
    // well would deadlock.
    return LocalDateTimeOf(PCNow()) + COleDateTimeSpan(s_dblUTCDifference);
}

COleDateTime CClock::GetCompensatedUTCDateTime()
{
    return COleDateTime(PCNow()) + COleDateTimeSpan(s_dblUTCDifference);
}

COleDateTime CClock::GetLocalDateTime()
{
    std::lock_guard<std::mutex> guard(s_CS);
    return GetCompensatedPCDateTime();
}

// The clock is read once and then cut, so the time belongs to a single reading. Calling this and
// GetLocalDate in turn takes two readings, which may fall on either side of midnight.
COleDateTime CClock::GetLocalTime() { return GetTimeOnly(GetLocalDateTime()); }
COleDateTime CClock::GetLocalDate() { return GetDateOnly(GetLocalDateTime()); }

COleDateTime CClock::GetUTCCurrentDateTime()
{
    std::lock_guard<std::mutex> guard(s_CS);
    return GetCompensatedUTCDateTime();
}

COleDateTime CClock::GetUTCCurrentTime() { return GetTimeOnly(GetUTCCurrentDateTime()); }
COleDateTime CClock::GetUTCCurrentDate() { return GetDateOnly(GetUTCCurrentDateTime()); }

COleDateTime CClock::GetEpochDateTime()
{
    std::lock_guard<std::mutex> guard(s_CS);
    return s_EpochDateTime;
}

// The parts keep the epoch's status: before the first refresh they stay invalid.
COleDateTime CClock::GetEpochDate()
{
    // One copy taken under the lock supplies both value and status, so a refresh in between cannot
    // mix two epochs.
    const COleDateTime epoch = GetEpochDateTime();
    return Valued(DatePart(epoch.m_dt), epoch.GetStatus());
}

COleDateTime CClock::GetEpochTime()
{
    const COleDateTime epoch = GetEpochDateTime();
    return Valued(TimePart(epoch.m_dt), epoch.GetStatus());
}

std::string CClock::GetCurrentTimeStringWithMilliseconds()
{
    // This reads the system clock directly; neither the learned offset nor a replaced time source
    // affects it.
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::tm f = LocalFields(now.tv_sec);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", f.tm_hour, f.tm_min, f.tm_sec,
        static_cast<int>(now.tv_nsec / 1000000));
    return text;
}

std::int64_t CClock::GetUTCCurrentDateTimeInMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    // The seconds are widened to 64 bits before the multiplication, and the nanoseconds are
    // truncated to whole milliseconds. The learned offset is not included.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// ---- Learning the offset ----

void CClock::NotifyCurrentUTCDateTime(const COleDateTime& unitUTC)
{
    if (unitUTC.GetStatus() != COleDateTime::valid) {
        return;
    }
    double difference = 0.0;
    bool believed = false;
    {
        std::lock_guard<std::mutex> guard(s_CS);
        // The difference is taken from the uncorrected PC time, so a new report replaces the
        // offset instead of adding to it. With the PC at 12:00:00 and a report of 12:00:05 the
        // result is 5 seconds, however often it is repeated.
        difference = (unitUTC - COleDateTime(PCNow())).m_span;
        const long long seconds = RoundToSeconds(difference);
        // The bound itself is refused. A refused report leaves the previous offset in force.
        believed = std::llabs(seconds) < RoundToSeconds(s_dblSystemClockToleranceUpperBoundary);
        if (believed) {
            s_dblUTCDifference = seconds * GetSecondFraction();
        }
    }
    // Logging waits until the lock is released, so a slow log does not hold up callers asking for
    // the time.
    if (!believed) {
        CLog::AddToLog(CLog::Warning, "CClock::NotifyCurrentUTCDateTime() Greater than an hour, dblDifference=%f",
            difference);
    }
}

void CClock::SyncPCWithUTCDateTime()
{
    enum class Finding { InTolerance, GreaterThanAnHour, AlreadyReported, PCClockOff };
    Finding finding = Finding::InTolerance;
    double difference = 0.0;
    long long seconds = 0;
    COleDateTime utcNow;
    {
        // The values to be logged are copied under the lock, so that the message describes one
        // consistent state after it is released.
        std::lock_guard<std::mutex> guard(s_CS);
        utcNow = GetCompensatedUTCDateTime();
        difference = s_dblUTCDifference;
        seconds = RoundToSeconds(difference);
        if (std::llabs(seconds) <= RoundToSeconds(s_dblSystemClockTolerance)) {
            finding = Finding::InTolerance;
        } else if (std::llabs(seconds) >= RoundToSeconds(s_dblSystemClockToleranceUpperBoundary)) {
            finding = Finding::GreaterThanAnHour;
        } else if (seconds == g_lastReportedOffsetSeconds) {
            // An unchanged offset is logged once, however often this is called; a change of one
            // second makes it news again.
            finding = Finding::AlreadyReported;
        } else {
            finding = Finding::PCClockOff;
            g_lastReportedOffsetSeconds = seconds;
        }
    }
    // The PC's clock is never set from here: the offset stays in force and
    // every "now" of the clock carries it.
    if (finding == Finding::GreaterThanAnHour) {
        CLog::AddToLog(CLog::Warning,
            "CClock::SyncPCWithUTCDateTime() Greater than an hour, s_dblUTCDifference=%f", difference);
    } else if (finding == Finding::PCClockOff) {
        CLog::AddToLog(CLog::Info,
            "CClock::SyncPCWithUTCDateTime() PC clock is %+lld seconds off the units' UTC; "
            "system clock left alone (it would have been set to %s UTC), offset kept",
            seconds, utcNow.Format("%Y-%m-%d %H:%M:%S").c_str());
    }
}

void CClock::SyncEpochDateTime()
{
    std::lock_guard<std::mutex> guard(s_CS);
    // The epoch is compensated local time, not UTC, and stays fixed until the next call.
    s_EpochDateTime = GetCompensatedPCDateTime();
}

void CClock::InitialiseTimezone()
{
    NQuirnTime::SetTimeZone();
    // Set after the zone rules are in place, so a thread that sees the flag true also sees the
    // finished set-up.
    s_boIsInitialisedTimezone = true;
}

void CClock::SetPCTimeSource(std::function<std::time_t()> source)
{
    std::lock_guard<std::mutex> guard(s_CS);
    g_pcTimeSource = std::move(source);
    // The offset was measured against the old source and means nothing for the new one, so it is
    // cleared together with the last reported value.
    s_dblUTCDifference = 0.0;
    g_lastReportedOffsetSeconds = 0;
}

// ---- Zone information ----

long CClock::GetLocalToUTCMappingInMinutes()
{
    std::time_t now = 0;
    {
        std::lock_guard<std::mutex> guard(s_CS);
        now = PCNow();
    }
    // tm_gmtoff counts seconds east of UTC, so the sign is turned: one hour east is 3600 and gives
    // -60, the minutes to add to local time to reach UTC.
    return -LocalFields(now).tm_gmtoff / 60;
}

long CClock::GetUTCToLocalMappingInMinutes() { return -GetLocalToUTCMappingInMinutes(); }

std::string CClock::GetTimeZoneString(int local)
{
    return local == 0 ? "UTC (Universal Time)" : GetShortTimeZoneString(local);
}

std::string CClock::GetShortTimeZoneString(int local)
{
    // A default date-time has day value 0, in 1899, which is outside the convertible years. It
    // therefore becomes 0 seconds below, and the name in force now is returned.
    return GetShortTimeZoneStringAt(local, COleDateTime());
}

std::string CClock::GetTimeZoneStringAt(int local, const COleDateTime& utc)
{
    return local == 0 ? "UTC (Universal Time)" : GetShortTimeZoneStringAt(local, utc);
}

std::string CClock::GetShortTimeZoneStringAt(int local, const COleDateTime& utc)
{
    if (local == 0) {
        return "UTC";
    }
    const std::uint32_t seconds = ConvertCOleDateTime2DWORD(utc);
    // The instant decides between the standard and the summer name. Zero seconds stands for "no
    // usable date", so the first second of 1970 also gets the present name.
    const std::tm f = LocalFields(seconds != 0 ? static_cast<std::time_t>(seconds) : std::time(nullptr));
    char name[64];
    return std::strftime(name, sizeof name, "%Z", &f) > 0 ? name : "";
}

// ---- Conversions ----

COleDateTime CClock::ConvertFromUTCToLocal(const COleDateTime& dt)
{
    if (dt.GetStatus() != COleDateTime::valid) {
        return dt;
    }
    // This uses the zone offset in force now, whatever the date of dt. In a zone with summer time,
    // a January date converted in July is shifted by the summer offset;
    // ConvertSmartlyFromUTCToLocal uses the offset of the date itself.
    return dt + COleDateTimeSpan(static_cast<double>(GetUTCToLocalMappingInMinutes()) / kMinutesInDay);
}

COleDateTime CClock::ConvertFromLocalToUTC(const COleDateTime& dt)
{
    if (dt.GetStatus() != COleDateTime::valid) {
        return dt;
    }
    return dt + COleDateTimeSpan(static_cast<double>(GetLocalToUTCMappingInMinutes()) / kMinutesInDay);
}

COleDateTime CClock::ConvertSmartlyFromUTCToLocal(const COleDateTime& dt)
{
    if (dt.GetStatus() != COleDateTime::valid || !InConvertibleYears(dt)) {
        return dt;
    }
    const NQuirnTime::TIMESTAMP utc = FieldsOf(dt);
    // The last argument tells whether the fields are UTC (0) or local (1). Going through seconds
    // from UTC fields back to local fields applies the zone rules for that date; fractions of a
    // second are dropped.
    const std::uint32_t seconds = NQuirnTime::ConvertFromBrokenDownTime(&utc, 0);
    NQuirnTime::TIMESTAMP local;
    // The refusal must be tested first, as the marker is not a time to convert. On either failure
    // the caller gets the input back unconverted.
    if (seconds == NQuirnTime::kRefusedTime || NQuirnTime::ConvertToBrokenDownTime(&local, seconds, 1) == nullptr) {
        return dt;
    }
    return DateTimeOf(local);
}

COleDateTime CClock::ConvertSmartlyFromLocalToUTC(const COleDateTime& dt)
{
    if (dt.GetStatus() == COleDateTime::invalid || !InConvertibleYears(dt)) {
        return dt;
    }
    const NQuirnTime::TIMESTAMP local = FieldsOf(dt);
    const std::uint32_t seconds = NQuirnTime::ConvertFromBrokenDownTime(&local, 1);
    if (seconds == NQuirnTime::kRefusedTime) {
        return dt;
    }
    // The seconds already count in UTC, so breaking them down without a zone gives the UTC
    // date-time.
    return ConvertDWORD2COleDateTime(seconds);
}

COleDateTime CClock::OnClockOf(const COleDateTime& earlier, const COleDateTime& later)
{
    if (earlier.GetStatus() != COleDateTime::valid || later.GetStatus() != COleDateTime::valid) {
        return later;
    }
    const double offsetAtEarlier = ConvertSmartlyFromUTCToLocal(earlier).m_dt - earlier.m_dt;
    const double offsetAtLater = ConvertSmartlyFromUTCToLocal(later).m_dt - later.m_dt;
    // The result is as far from earlier as the two local clock readings are from each other. If
    // the offset is one hour at earlier and two at later, later moves one hour on; with equal
    // offsets it is merely rebuilt to whole seconds.
    return Equalize(COleDateTime(later.m_dt + offsetAtLater - offsetAtEarlier));
}

COleDateTime CClock::LocalDateOnClockOf(const COleDateTime& reference, const COleDateTime& utc)
{
    if (reference.GetStatus() != COleDateTime::valid || utc.GetStatus() != COleDateTime::valid) {
        return GetDateOnly(ConvertSmartlyFromUTCToLocal(utc));
    }
    const double offset = ConvertSmartlyFromUTCToLocal(reference).m_dt - reference.m_dt;
    // The date is read with the reference's offset, not with that of utc itself. At 22:30 UTC a
    // reference offset of two hours gives 00:30 and so the next date, even if utc's own offset is
    // one hour.
    return GetDateOnly(Equalize(COleDateTime(utc.m_dt + offset)));
}

COleDateTime CClock::ConvertUTCTime(const COleDateTime& dt, bool toLocal)
{
    return toLocal && dt.GetStatus() != COleDateTime::invalid ? ConvertSmartlyFromUTCToLocal(dt) : dt;
}

std::uint32_t CClock::ConvertCOleDateTime2DWORD(const COleDateTime& dt)
{
    if (dt.GetStatus() != COleDateTime::valid || !InConvertibleYears(dt)) {
        // Zero marks a date that cannot be converted, and it is also the proper result for the
        // first second of 1970; callers cannot tell the two apart.
        return 0;
    }
    const NQuirnTime::TIMESTAMP utc = FieldsOf(dt);
    const std::uint32_t seconds = NQuirnTime::ConvertFromBrokenDownTime(&utc, 0);
    return seconds == NQuirnTime::kRefusedTime ? 0 : seconds;
}

COleDateTime CClock::ConvertDWORD2COleDateTime(const std::uint32_t& seconds)
{
    NQuirnTime::TIMESTAMP utc;
    if (NQuirnTime::ConvertToBrokenDownTime(&utc, seconds, 0) == nullptr) {
        return Valued(0.0, COleDateTime::invalid);
    }
    return DateTimeOf(utc);
}

std::uint32_t CClock::GenerateTimeStampId(const COleDateTime& dt)
{
    if (dt.GetStatus() != COleDateTime::valid) {
        return 0;
    }
    // Day and seconds both come from the calendar fields, so they agree on the day even when the
    // stored value lies a hair from midnight. One day after the base day, at 00:00:10, gives 86400
    // + 10 = 86410.
    const auto day = static_cast<long long>(COleDateTime(dt.GetYear(), dt.GetMonth(), dt.GetDay(), 0, 0, 0).m_dt);
    const long long seconds = (day - s_dwDayOfJan1st2000) * kSecondsInDay + GetSecondsInTimePart(dt);
    return static_cast<std::uint32_t>(seconds);  // dates before 2000 wrap, as stored ids always have
}

// ---- Date helpers ----

COleDateTime CClock::GetTimeOnly(const COleDateTime& dt) { return COleDateTime(TimePart(dt.m_dt)); }
// The status of dt is not carried over, unlike in GetNextMidnight and the day-stepping helpers
// below.
COleDateTime CClock::GetDateOnly(const COleDateTime& dt) { return COleDateTime(DatePart(dt.m_dt)); }

void CClock::InitializeDateTime(COleDateTime& dt) { dt = Valued(0.0, COleDateTime::valid); }
void CClock::InvalidateDateTime(COleDateTime& dt) { dt = Valued(0.0, COleDateTime::invalid); }

COleDateTime CClock::GetNextMidnight(const COleDateTime& dt)
{
    // A value already at midnight moves on a full day: 5.75 and 5.0 both give 6.0. GetMidnight is
    // the variant that leaves 5.0 alone.
    return Valued(DatePart(dt.m_dt + 1.0), dt.GetStatus());
}

COleDateTime CClock::GetMidnight(const COleDateTime& dt) { return IsMidnight(dt) ? dt : GetNextMidnight(dt); }

// The comparison is exact, so a value that arithmetic has left a fraction of a second off does not
// count as midnight; Equalize first if that matters.
bool CClock::IsMidnight(const COleDateTime& dt) { return TimePart(dt.m_dt) == 0.0; }

COleDateTime CClock::AddOneDayToDateTime(const COleDateTime& dt) { return Valued(dt.m_dt + 1.0, dt.GetStatus()); }

COleDateTime CClock::SubtractOneDayFromDateTime(const COleDateTime& dt)
{
    return Valued(dt.m_dt - 1.0, dt.GetStatus());
}

COleDateTime CClock::AddDaysToDateTime(const COleDateTime& dt, std::uint32_t days)
{
    return Valued(dt.m_dt + days, dt.GetStatus());
}

// Changes the value in place and leaves its status as it was.
void CClock::SetTimeToEndOfDay(COleDateTime& dt) { dt.m_dt = DatePart(dt.m_dt) + TimePart(GetEndOfDayTime().m_dt); }

std::uint16_t CClock::GetMinuteOfDay(const COleDateTime& dt)
{
    if (dt.GetStatus() != COleDateTime::valid) {
        return 0;
    }
    // Runs from 0 to 1439. The 0 returned for a date-time that is not valid looks the same as
    // midnight.
    return static_cast<std::uint16_t>(dt.GetHour() * 60 + dt.GetMinute());
}

std::uint32_t CClock::GetSecondsInTimePart(const COleDateTime& dt)
{
    if (dt.GetStatus() != COleDateTime::valid) {
        return 0;
    }
    return static_cast<std::uint32_t>(dt.GetHour() * GetSecondsInHour() + dt.GetMinute() * GetSecondsInMinute()
        + dt.GetSecond());
}

COleDateTime CClock::MakeTimePartFromSeconds(int seconds)
{
    COleDateTime time;
    // 30 December 1899 is day 0, so the result is a pure time of day. For example 3725 gives 1
    // hour, 2 minutes and 5 seconds. Pass 0 to 86399; from 86400 on the hour would be 24.
    time.SetDateTime(1899, 12, 30, seconds / GetSecondsInHour(), seconds % GetSecondsInHour() / GetSecondsInMinute(),
        seconds % GetSecondsInMinute());
    return time;
}

COleDateTime CClock::CombineDateAndTime(COleDateTime date, COleDateTime time)
{
    // The time within date and the date within time are dropped, as are both statuses.
    return COleDateTime(DatePart(date.m_dt) + TimePart(time.m_dt));
}

COleDateTime CClock::Equalize(const COleDateTime& dt)
{
    // Rebuilding from the fields gives two values that read the same to the second an identical
    // day number, so that they compare equal after arithmetic.
    return COleDateTime(dt.GetYear(), dt.GetMonth(), dt.GetDay(), dt.GetHour(), dt.GetMinute(), dt.GetSecond());
}

bool CClock::AreTimesSameToOneSecond(const COleDateTime& a, const COleDateTime& b)
{
    // Dates are ignored, and the difference does not wrap: 23:59:59 and 00:00:00 are nearly a day
    // apart here.
    return GetTimeDifference(a, b) < GetFloatingPointAllowance();
}

bool CClock::Is1stTimeBefore2ndTime(const COleDateTime& a, const COleDateTime& b)
{
    return TimePart(a.m_dt) < TimePart(b.m_dt);
}

bool CClock::Is1stTimeAfter2ndTime(const COleDateTime& a, const COleDateTime& b)
{
    // Equal times count as after, which makes this the exact opposite of Is1stTimeBefore2ndTime.
    return TimePart(a.m_dt) >= TimePart(b.m_dt);
}

bool CClock::Is1stDateBefore2ndDate(const COleDateTime& a, const COleDateTime& b)
{
    return DatePart(a.m_dt) < DatePart(b.m_dt);
}

bool CClock::Is1stDateAfter2ndDate(const COleDateTime& a, const COleDateTime& b)
{
    // The same date counts as after, mirroring the time comparison above.
    return DatePart(a.m_dt) >= DatePart(b.m_dt);
}

double CClock::GetTimeDifference(const COleDateTime& a, const COleDateTime& b)
{
    // In days, without sign.
    return std::fabs(TimePart(a.m_dt) - TimePart(b.m_dt));
}

long CClock::GetDifferenceInSeconds(const COleDateTime& a, const COleDateTime& b)
{
    // A few microseconds of allowance keep whole seconds whole despite the
    // rounding of day fractions; applied to the size, so that b - a and
    // a - b differ only in sign.
    constexpr double kAllowanceSeconds = 5.787037037037037e-6;
    const double seconds = (b - a).m_span * kSecondsInDay;
    // A minute that comes out as 59.999999 seconds is lifted past 60 and counts as 60, while 59.5
    // still truncates to 59.
    const long size = static_cast<long>(std::fabs(seconds) + kAllowanceSeconds);
    return seconds < 0 ? -size : size;
}
