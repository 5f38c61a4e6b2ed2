// The call schedule list without a window: its rows, and the new, edit and
// delete operations behind its buttons. The schedule list dialog shows it;
// the UI facade uses it directly when the unit editor or a schedule choice
// asks for a new schedule or an edit.
//
// The editor runs on its own values; only an accepted copy reaches the
// collection. A new schedule whose name is taken reopens the editor with
// the user's values ("Log Schedule Id already used"). An edit replaces the
// stored schedule and tells the scheduler; a deletion tells the scheduler
// and moves the schedule's units to "Default".
//
// Invariants:
// - A name that is not stored opens no editor ("Schedule '%s' not found").
// - The editor claim on the schedule collection is held for the list's life.
#pragma once

#include "lumvex/dialogs/schedules/editor/ScheduleEditValues.h"
#include "platform/dispatch/UserServices.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CLogScheduleCollection;

namespace schedulelist {

class IScheduleListBackEnd {
public:
    virtual ~IScheduleListBackEnd() = default;
    // CCallSchedulerThread::NotifyScheduleChanged.
    virtual void NotifyScheduleChanged(const std::string& name) = 0;
    // Sends 0x820E (the deleted name, 0): its units move to "Default".
    virtual void ScheduleDeleted(const std::string& name) = 0;
};

enum EColumn { eNameColumn, eMaxTriesColumn, eRetryColumn, eOverwriteColumn, eHoursColumn, eColumnCount };
struct ColumnInfo {
    const char* title;
    int width;
};
inline constexpr std::array<ColumnInfo, eColumnCount> kColumns{{{"Schedule Id", 180},
                                                                {"Max Tries", 75},
                                                                {"Retry Mins", 75},
                                                                {"Flag Data Overwrite?", 135},
                                                                {"Hours Until Warning", 125}}};

using ScheduleRow = std::array<std::string, eColumnCount>;
std::vector<ScheduleRow> BuildScheduleRows(const CLogScheduleCollection& schedules);

// The schedule editor on its values; true on OK.
using ScheduleEditorRun = std::function<bool(scheduleedit::ScheduleEditValues& values)>;

class CScheduleList {
public:
    CScheduleList(CLogScheduleCollection& schedules, IScheduleListBackEnd& backEnd, ScheduleEditorRun editor,
                  platform::IUserServices& ui = platform::UserServices());
    ~CScheduleList();
    CScheduleList(const CScheduleList&) = delete;
    CScheduleList& operator=(const CScheduleList&) = delete;

    void SetRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    void SetSelectedName(const std::string& name) { m_selected = name; }
    const CLogScheduleCollection& Schedules() const { return m_schedules; }
    const std::string& GetSelectedName() const { return m_selected; }
    // The name of the schedule the last NewSchedule made; empty if cancelled.
    const std::string& GetCreatedName() const { return m_created; }

    void NewSchedule();
    void EditSchedule();
    void DeleteSchedule();
    // Double click: edits the selected schedule, or makes a new one.
    void OpenSelectedOrNew() { m_selected.empty() ? NewSchedule() : EditSchedule(); }

    static constexpr const char* kNameUsed = "Log Schedule Id already used";
    static constexpr const char* kNotFound = "Schedule '%s' not found";

private:
    void Refresh();
    void Say(const std::string& text);

    CLogScheduleCollection& m_schedules;
    IScheduleListBackEnd& m_backEnd;
    ScheduleEditorRun m_editor;
    platform::IUserServices& m_ui;
    std::function<void()> m_refresh;
    std::string m_selected;
    std::string m_created;
    bool m_claimed = false;
};

}  // namespace schedulelist
