// The call history windows: "Call Request History" and "Call Notification
// History" mirror the call history's two logs as the recorder reports them
// (loads renumber from 1, each new item takes the next number, the row of
// an entry the history dropped goes). The user clears a log after
// confirming, and exports the list as shown, padded or tab-separated by the
// preference "HistoryExportOption" (0 padded).
//
// Items logged in a burst (a schedule's units falling due together) reach
// the list together: an added item marks the list stale and one refresh
// follows within kRefreshDelayMs, so a burst costs one refresh, not one per
// item; a refresh inserts the new rows and deletes the dropped ones, the
// rest of the list stays as it is. Loads, clears and exports show the log
// at once.
#pragma once

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/dialogs/monitors/CallListView.h"
#include "lumvex/dialogs/monitors/MonitorWindow.h"
#include "lumvex/dialogs/monitors/histories/CallHistoryRecorder.h"
#include "lumvex/dialogs/monitors/histories/HistoryList.h"
#include "platform/dispatch/UserServices.h"

#include <QPushButton>
#include <QTimer>

namespace monitors {

struct CallHistoryWindowKind {
    const char* caption;
    const char* placementKey;
    const char* listKey;
    const char* clearQuestion;
    const char* exportName;
};

template <class T, class Columns>
class TCallHistoryDialog : public CMonitorWindow, public THistoryListener<T> {
public:
    using Log = typename THistoryListener<T>::Log;
    static constexpr int kRefreshDelayMs = 100;

    // `prefs` may be null: the export is then padded.
    TCallHistoryDialog(const CallHistoryWindowKind& kind, CCallHistoryRecorder& recorder, const COrbelPrefs* prefs,
                       platform::IUserServices& user, QWidget* parent);
    ~TCallHistoryDialog() override;

    CCallListView& View() { return m_view; }
    QPushButton& ClearButton() { return *m_clear; }
    QPushButton& ExportButton() { return *m_export; }

    void HistoryLoaded(const Log& log) override;
    void HistoryAdded(std::shared_ptr<const T> item, bool droppedOldest) override;
    void HistoryCleared() override;

    void OnClearHistory();
    void OnExportHistory();
    // Whether items were added that the list does not show yet.
    bool RefreshPending() const { return m_refreshTimer.isActive(); }

private:
    void Attach(THistoryListener<T>* listener);
    void Refresh();
    void ClearLog();

    const CallHistoryWindowKind& m_kind;
    CCallHistoryRecorder& m_recorder;
    const COrbelPrefs* m_prefs;
    platform::IUserServices& m_user;
    CCallListView m_view;
    THistoryList<T, Columns> m_list;
    bool m_followEnd = true;
    QTimer m_refreshTimer;
    QPushButton* m_clear;
    QPushButton* m_export;
    QPushButton* m_print;
};

class CCallRequestHistoryDialog final : public TCallHistoryDialog<CCallRequest, RequestColumns> {
public:
    static const CallHistoryWindowKind kKind;
    CCallRequestHistoryDialog(CCallHistoryRecorder& recorder, const COrbelPrefs* prefs, platform::IUserServices& user,
                              QWidget* parent = nullptr)
        : TCallHistoryDialog(kKind, recorder, prefs, user, parent)
    {
    }
};

class CCallNotificationHistoryDialog final : public TCallHistoryDialog<CCallNotification, NotificationColumns> {
public:
    static const CallHistoryWindowKind kKind;
    CCallNotificationHistoryDialog(CCallHistoryRecorder& recorder, const COrbelPrefs* prefs,
                                   platform::IUserServices& user, QWidget* parent = nullptr)
        : TCallHistoryDialog(kKind, recorder, prefs, user, parent)
    {
    }
};

}  // namespace monitors
