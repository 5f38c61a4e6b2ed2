/*
 * Holds a set of weekdays as bits of one byte and gives it as text, as a list or as an archive
 * record. Changes and queries by day number go through one range check, so a bad number neither
 * changes the set nor reaches a shift. The constructors and the reading side keep bit 7 clear,
 * which the whole-week test relies on.
 */
#include "comms/fleet/DaySet.h"

#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

IMPLEMENT_SERIAL(CDaySet, CObject, CDaySet::s_wSchema)

namespace {
constexpr const char* kDayNames[CDaySet::s_nDaysInWeek] = {"Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat "};
// One more than the days in a week, so even a full set leaves a closing -1. Monday and Friday give
// 1, 5 and then six times -1.
constexpr std::size_t kActiveDaysArraySize = 8;

bool IsWeekday(int day) { return day >= 0 && day < CDaySet::s_nDaysInWeek; }
}  // namespace

CDaySet::CDaySet(int sunday, int monday, int tuesday, int wednesday, int thursday, int friday, int saturday)
{
    const int flags[s_nDaysInWeek] = {sunday, monday, tuesday, wednesday, thursday, friday, saturday};
    for (int day = 0; day < s_nDaysInWeek; ++day) {
        if (flags[day] != 0) AddDay(day);
    }
}

void CDaySet::AddDay(int day)
{
    if (IsWeekday(day)) m_byDays = static_cast<std::uint8_t>(m_byDays | (1u << day));
}

void CDaySet::RemoveDay(int day)
{
    if (IsWeekday(day)) m_byDays = static_cast<std::uint8_t>(m_byDays & ~(1u << day));
}

bool CDaySet::IsDayActive(int day) const { return IsWeekday(day) && (m_byDays & (1u << day)) != 0; }

std::string CDaySet::GetActiveDaysString() const
{
    if (m_byDays == s_byAllWeek) return "All Week";
    std::string text;
    for (int day = 0; day < s_nDaysInWeek; ++day) {
        if (IsDayActive(day)) text += kDayNames[day];
    }
    return text;
}

void CDaySet::GetActiveDaysArray(std::vector<int>& days) const
{
    days.assign(kActiveDaysArraySize, -1);
    std::size_t filled = 0;
    for (int day = 0; day < s_nDaysInWeek; ++day) {
        if (IsDayActive(day)) days[filled++] = day;
    }
}

// COleDateTime counts weekdays from 1 for Sunday, the bits from 0.
int CDaySet::GetDayOfWeek(const COleDateTime& time) { return time.GetDayOfWeek() - 1; }

int CDaySet::GetEpochDayOfWeek() { return GetDayOfWeek(CClock::GetEpochDate()); }

void CDaySet::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_byDays;
    } else {
        std::uint8_t days = 0;
        ar >> days;
        // Drops a stray bit 7, which would make a full week differ from s_byAllWeek.
        m_byDays = static_cast<std::uint8_t>(days & s_byAllWeek);
    }
}
