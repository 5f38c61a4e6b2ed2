// What fills the places of the main frame: the four screens of the left
// pane, the overview map and track replay view of the right-hand column,
// and the seven monitor windows.
//
// The windows of the views and dialogs libraries register a factory under
// the place's id; a place nobody registered gets a labelled placeholder (a
// view) or stays empty (a monitor window), so the frame always lays out.
//
// Invariants: the ids are the frame's: views 2 main map, 3 tote,
// 4 diagnostic, 5 message, 6 overview, 7 track; monitors by their dialog
// numbers, created in kMonitorOrder.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <string>

namespace kovra {

namespace view {
inline constexpr int kMainMap = 2;
inline constexpr int kTote = 3;
inline constexpr int kDiagnostic = 4;
inline constexpr int kMessage = 5;
inline constexpr int kOverview = 6;
inline constexpr int kTrack = 7;
}  // namespace view

namespace monitor {
inline constexpr int kModemStatus = 8000;
inline constexpr int kCallNotification = 8002;
inline constexpr int kCallNotificationHistory = 8003;
inline constexpr int kCallRequest = 8004;
inline constexpr int kCallRequestHistory = 8005;
inline constexpr int kEventHistory = 8026;
inline constexpr int kSmsHistory = 8066;
}  // namespace monitor

inline constexpr std::array<int, 7> kMonitorOrder = {
    monitor::kModemStatus,  monitor::kCallNotificationHistory, monitor::kCallRequestHistory,
    monitor::kCallNotification, monitor::kCallRequest,        monitor::kEventHistory,
    monitor::kSmsHistory,
};

// The name a view is created under ("Tote View"), shown on the splash.
std::string ViewName(int viewId);

class CFrameViewProvider {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    void RegisterView(int viewId, Factory factory) { m_views[viewId] = std::move(factory); }
    void RegisterMonitor(int dialogId, Factory factory) { m_monitors[dialogId] = std::move(factory); }

    // The registered view, or a placeholder naming it.
    QWidget* CreateView(int viewId, QWidget* parent) const;
    // The registered monitor window, a window of its own owned by `owner`
    // (it stays above its owner and goes with it), or null.
    QWidget* CreateMonitor(int dialogId, QWidget* owner) const;

private:
    std::map<int, Factory> m_views;
    std::map<int, Factory> m_monitors;
};

}  // namespace kovra
