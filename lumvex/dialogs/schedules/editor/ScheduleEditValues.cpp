/*
 * Holds the rules behind the schedule editors, apart from any window: values are read from a
 * stored object, checked, and turned back into one. Call times are looked up by their "HH:MM"
 * text, parsed back to a time, and changed in the collection the caller passed in. The call time
 * editor is a callback that is run again until its time can be stored or the user cancels. A poll
 * period is stored as minutes, with 0 standing for stopped calls.
 */
#include "lumvex/dialogs/schedules/editor/ScheduleEditValues.h"

#include "comms/fleet/DaySet.h"

#include <cstdio>

namespace scheduleedit {

namespace {
// Both ranges include their ends. RangeMessage spells out the same numbers as text, so the two
// must change together.
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesMin = 20;
constexpr int kMinutesMax = 3000;
constexpr int kHoursMin = 1;
constexpr int kHoursMax = 48;
}  // namespace

// A null schedule gives the struct's defaults with existing left false, which is what makes the
// editor treat it as new.
ScheduleEditValues ScheduleEditValues::From(const CLogSchedule* schedule)
{
    ScheduleEditValues values;
    if (!schedule) return values;
    values.existing = true;
    values.name = schedule->GetScheduleName();
    values.maxTries = schedule->GetMaxTries();
    values.retryWait = schedule->GetRetryWaitPeriod();
    values.overwrite = schedule->IsFlagDataOverwriteSet();
    values.hoursUntilOverwrite = schedule->GetHoursUntilOverwrite();
    values.calls = schedule->GetOneCalls();
    return values;
}

std::string ScheduleEditValues::Title() const
{
    return existing ? "Edit Call Schedule: " + name : "New Call Schedule";
}

std::optional<std::string> ScheduleEditValues::CheckOk() const
{
    if (name.empty()) return std::string(kNoName);
    return std::nullopt;
}

std::unique_ptr<CLogSchedule> ScheduleEditValues::MakeSchedule() const
{
    auto schedule = std::make_unique<CLogSchedule>();
    schedule->GetOneCalls() = calls;
    schedule->SetScheduleName(name);
    schedule->SetRetryWaitPeriod(retryWait);
    // The cast keeps only the low 8 bits, so 256 would become 0; the editor's limit of 10 stays
    // well inside.
    schedule->SetMaxTries(static_cast<std::uint8_t>(maxTries));
    schedule->SetFlagDataOverwrite(overwrite);
    schedule->SetHoursUntilOverwrite(hoursUntilOverwrite);
    return schedule;
}

COleDateTime DefaultEditorTime() { return COleDateTime(1999, 10, 10, 0, 0, 0); }

std::string CallTimeText(const COleDateTime& time) { return time.Format("%H:%M"); }

std::optional<COleDateTime> ParseCallTime(const std::string& hhmm)
{
    int hour = -1;
    int minute = -1;
    char end = 0;
    // The trailing %c catches leftover text: "07:30" converts two items and passes, "07:30x"
    // converts three and fails, "07" only one. "7:5" is accepted as 07:05.
    if (std::sscanf(hhmm.c_str(), "%2d:%2d%c", &hour, &minute, &end) != 2) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    COleDateTime time;
    time.SetTime(hour, minute, 0);
    return time;
}

CCallTimes::CCallTimes(COneCallCollection& calls, CallTimeEditorRun editor, platform::IUserServices& ui)
    : m_calls(calls), m_editor(std::move(editor)), m_ui(ui)
{
}

void CCallTimes::Say(const char* text)
{
    m_ui.MessageBox("", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

bool CCallTimes::AddTime()
{
    // The entry lives outside the loop, so after a clash the editor starts from the time just
    // tried, not from 00:00 again.
    COneCallEntry entry(CDaySet(CDaySet::s_byAllWeek), DefaultEditorTime());
    for (;;) {
        if (!m_editor(entry, "New Call Time")) return false;
        if (m_calls.AddOneCall(entry)) return true;
        Say(kTimeUsed);
    }
}

bool CCallTimes::HasTime(const std::string& hhmm) const
{
    const auto time = ParseCallTime(hhmm);
    return time && m_calls.GetCallWithTime(*time);
}

bool CCallTimes::EditTime(const std::string& hhmm)
{
    const auto old = ParseCallTime(hhmm);
    const COneCallEntry* found = old ? m_calls.GetCallWithTime(*old) : nullptr;
    if (!found) return false;
    // The editor works on a copy, so cancelling leaves the stored call as it was.
    COneCallEntry entry = *found;
    for (;;) {
        if (!m_editor(entry, "Edit Call Time")) return false;
        const COneCallEntry* other = m_calls.GetCallWithTime(entry.GetCallTime());
        // With 08:00 being edited and 09:30 taken, choosing 09:30 finds another call and asks
        // again. Keeping 08:00 finds the call itself, which is updated in place; a free 10:00
        // finds none, so the old call is removed and the new one added.
        if (other && !other->IsTime(*old)) {
            Say(kTimeUsed);
            continue;
        }
        const bool done = other ? m_calls.UpdateOneCall(entry)
                                : m_calls.RemoveOneCall(*old) && m_calls.AddOneCall(entry);
        if (done) return true;
    }
}

bool CCallTimes::DeleteTime(const std::string& hhmm)
{
    const auto time = ParseCallTime(hhmm);
    return time && m_calls.RemoveOneCall(*time);
}

std::optional<std::string> MakeCallEntry(const COleDateTime& time, const std::array<bool, 7>& days,
                                         COneCallEntry& entry)
{
    // The check comes before any write, so a refused entry is left unchanged.
    bool any = false;
    for (bool day : days) any = any || day;
    if (!any) return std::string(CCallTimes::kNoDay);
    entry.SetCallTime(time);
    entry.SetDays(CDaySet(days[0], days[1], days[2], days[3], days[4], days[5], days[6]));
    return std::nullopt;
}

PollPeriod PollPeriod::From(const CCallRotaEntry* entry)
{
    PollPeriod period;
    if (!entry) return period;
    const int wait = entry->GetWaitPeriod();
    period.stopCalls = wait == 0;
    // Whole hours are shown as hours: 120 becomes 2 hours, 90 stays 90 minutes. A wait of 0 also
    // lands here, as 0 hours with stopCalls set.
    if (wait % kMinutesPerHour == 0) {
        period.unit = eHours;
        period.value = wait / kMinutesPerHour;
    } else {
        period.unit = eMinutes;
        period.value = wait;
    }
    period.start = entry->GetStartTime();
    return period;
}

bool PollPeriod::IsValid(int value, EUnit unit)
{
    return unit == eHours ? value >= kHoursMin && value <= kHoursMax : value >= kMinutesMin && value <= kMinutesMax;
}

const char* PollPeriod::RangeMessage(EUnit unit)
{
    return unit == eHours ? "Time Between Polls Invalid: Must be between 1 and 48 hours"
                          : "Time Between Polls Invalid: Must be between 20 and 3000 minutes";
}

// The number is kept, not converted: 30 hours becomes 30 minutes. Only a number outside the new
// unit's range is replaced, so 2 hours becomes 20 minutes and 90 minutes becomes 1 hour.
int PollPeriod::OnUnitChanged(int value, EUnit unit)
{
    if (IsValid(value, unit)) return value;
    return unit == eHours ? kHoursMin : kMinutesMin;
}

// From reads the 0 back as stopped calls. The largest valid results, 48 * 60 = 2880 and 3000, fit
// the 16 bits.
std::uint16_t PollPeriod::WaitMinutes() const
{
    if (stopCalls) return 0;
    return static_cast<std::uint16_t>(unit == eHours ? value * kMinutesPerHour : value);
}

std::string PollPeriod::Title(bool existing) { return existing ? "Edit Poll Period" : "New Poll Period"; }

}  // namespace scheduleedit
