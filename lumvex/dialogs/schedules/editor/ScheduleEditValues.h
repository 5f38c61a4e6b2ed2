// The values the call schedule editors work on, without a window.
//
// ScheduleEditValues: what the schedule editor shows and edits, taken from
// a stored schedule or a new one's defaults, and the schedule it makes on
// OK. Only the edited fields are carried over: every other field of the
// made schedule is a new schedule's default.
//
// CCallTimes: the editor's daily call times. New and edited times run the
// call time editor until the time is free or the user cancels ("Time
// already used" between runs); an edit to its own time changes only its
// days.
//
// PollPeriod: the poll period editor's rules (its units, "Stop Calls" and
// the two ranges).
#pragma once

#include "comms/fleet/CallRota.h"
#include "comms/fleet/LogSchedule.h"
#include "platform/dispatch/UserServices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace scheduleedit {

struct ScheduleEditValues {
    bool existing = false;
    std::string name = "Schedule1";
    unsigned maxTries = 3;
    unsigned retryWait = 2;
    bool overwrite = false;
    int hoursUntilOverwrite = 0;
    COneCallCollection calls;

    static ScheduleEditValues From(const CLogSchedule* schedule);
    std::string Title() const;
    // The message that keeps the editor open on OK, or none.
    std::optional<std::string> CheckOk() const;
    std::unique_ptr<CLogSchedule> MakeSchedule() const;

    static constexpr unsigned kMaxTriesLimit = 10;
    static constexpr unsigned kRetryWaitMin = 1;
    static constexpr unsigned kRetryWaitMax = 120;
    static constexpr int kHoursMax = 9999;
    static constexpr const char* kNoName = "You must supply a name to identify this log schedule";
};

// The default time of a new call or period: 10 October 1999, 00:00.
COleDateTime DefaultEditorTime();
// "HH:MM" of a call time, and back (nullopt for a text that is not one).
std::string CallTimeText(const COleDateTime& time);
std::optional<COleDateTime> ParseCallTime(const std::string& hhmm);

// The call time editor on an entry: its title; true on OK, the entry then
// holding the chosen time and days.
using CallTimeEditorRun = std::function<bool(COneCallEntry& entry, const std::string& title)>;

class CCallTimes {
public:
    CCallTimes(COneCallCollection& calls, CallTimeEditorRun editor,
               platform::IUserServices& ui = platform::UserServices());

    void SetEditor(CallTimeEditorRun editor) { m_editor = std::move(editor); }

    // Each answers whether the calls changed.
    bool AddTime();
    bool EditTime(const std::string& hhmm);
    bool DeleteTime(const std::string& hhmm);
    bool HasTime(const std::string& hhmm) const;

    static constexpr const char* kTimeUsed = "Time already used";
    static constexpr const char* kNoDay = "Call must happen on at least one day";

private:
    void Say(const char* text);

    COneCallCollection& m_calls;
    CallTimeEditorRun m_editor;
    platform::IUserServices& m_ui;
};

// The call time editor's result from its controls; the message that keeps
// it open when no day is ticked. Days are Sunday first.
std::optional<std::string> MakeCallEntry(const COleDateTime& time, const std::array<bool, 7>& days,
                                         COneCallEntry& entry);

struct PollPeriod {
    enum EUnit { eHours = 0, eMinutes = 1 };  // the unit list's order
    int value = 1;
    EUnit unit = eHours;
    bool stopCalls = false;
    COleDateTime start = DefaultEditorTime();

    static PollPeriod From(const CCallRotaEntry* entry);
    static bool IsValid(int value, EUnit unit);
    static const char* RangeMessage(EUnit unit);
    // The value after a unit change: an invalid one becomes the unit's least.
    static int OnUnitChanged(int value, EUnit unit);
    std::uint16_t WaitMinutes() const;
    static std::string Title(bool existing);
};

}  // namespace scheduleedit
