/*
 * Creates, edits and deletes schedules in a collection, using one callback to run the editor and
 * another to redraw. Edit and delete act on the name last set as selected, while a new schedule
 * starts from default values. A refresh follows only when the collection has accepted the change.
 */
#include "lumvex/dialogs/schedules/list/ScheduleList.h"

#include "comms/fleet/LogScheduleCollection.h"

namespace schedulelist {

namespace {

// Replaces the first "%s" only and does not scan the inserted text: kNotFound with "Night" gives
// "Schedule 'Night' not found". A pattern without "%s" comes back unchanged.
std::string Format(const char* pattern, const std::string& text)
{
    std::string out = pattern;
    const auto at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

constexpr const char* kConfirmTitle = "Confirmation Required:";
constexpr const char* kDeleteQuestion =
    "Delete schedule '%s'?\n\nAny vehicles using this schedule\nwill be moved to the Default schedule.";

}  // namespace

std::vector<ScheduleRow> BuildScheduleRows(const CLogScheduleCollection& schedules)
{
    std::vector<ScheduleRow> rows;
    CLogScheduleCollection::POSITION position;
    for (const CLogSchedule* s = schedules.GetFirstSchedule(position); s; s = schedules.GetNextSchedule(position)) {
        // The cells must follow the order of EColumn, as the window reads them by that index.
        rows.push_back({s->GetScheduleName(), std::to_string(s->GetMaxTries()),
                        std::to_string(s->GetRetryWaitPeriod()), s->IsFlagDataOverwriteSet() ? "Yes" : "No",
                        std::to_string(s->GetHoursUntilOverwrite())});
    }
    return rows;
}

CScheduleList::CScheduleList(CLogScheduleCollection& schedules, IScheduleListBackEnd& backEnd,
                             ScheduleEditorRun editor, platform::IUserServices& ui)
    : m_schedules(schedules), m_backEnd(backEnd), m_editor(std::move(editor)), m_ui(ui)
{
    m_claimed = m_schedules.RequestExclusiveOwnership();  // a refusal does not stop the list
}

CScheduleList::~CScheduleList()
{
    // A list whose claim was refused has nothing to give back.
    if (m_claimed) m_schedules.RelinquishExclusiveOwnership();
}

void CScheduleList::Say(const std::string& text)
{
    m_ui.MessageBox("", text, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

void CScheduleList::NewSchedule()
{
    // Declared outside the loop so that a refused name reopens the editor with what the user
    // typed.
    auto values = scheduleedit::ScheduleEditValues::From(nullptr);
    for (;;) {
        if (!m_editor(values)) {
            // An earlier round may have stored a refused name here, so cancelling must empty it.
            m_created.clear();
            return;
        }
        m_created = values.name;
        auto copy = values.MakeSchedule();
        if (m_schedules.AddSchedule(copy)) {
            Refresh();
            return;  // no unit uses it yet: nobody else is told
        }
        Say(kNameUsed);
    }
}

void CScheduleList::EditSchedule()
{
    if (m_selected.empty()) return;
    const CLogSchedule* stored = m_schedules.GetScheduleWithName(m_selected);
    if (!stored) {
        Say(Format(kNotFound, m_selected));
        return;
    }
    auto values = scheduleedit::ScheduleEditValues::From(stored);
    if (!m_editor(values)) return;
    auto copy = values.MakeSchedule();
    if (!m_schedules.UpdateSchedule(copy)) return;
    Refresh();
    // Uses the edited values, because Refresh can change m_selected through the window's callback.
    m_backEnd.NotifyScheduleChanged(values.name);
}

void CScheduleList::DeleteSchedule()
{
    if (m_selected.empty()) return;
    // A copy, since Refresh can reset m_selected while the name is still in use.
    const std::string name = m_selected;
    const bool yes = m_ui.MessageBox(kConfirmTitle, Format(kDeleteQuestion, name), platform::MessageIcon::Question,
                                     platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes;
    if (yes && m_schedules.RemoveSchedule(name)) {
        m_backEnd.NotifyScheduleChanged(name);
        m_backEnd.ScheduleDeleted(name);
        Refresh();
    }
    // Runs after a No or a failed removal too, so a window has to drop its own selection to match.
    m_selected.clear();
}

void CScheduleList::Refresh()
{
    // The callback is optional; without a window there is nothing to redraw.
    if (m_refresh) m_refresh();
}

}  // namespace schedulelist
