// The "Event Viewer" window: the list of the event history, its buttons and
// the info windows, over the window-free viewer model. It listens to the
// relay for the history's rebuild (0x8160) and clear (0x8161); it never
// logs an event (the keeper does).
#pragma once

#include "lumvex/dialogs/events/EventViewerModel.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace drevant {
class CWindowMessageRelay;
class CWindowRelaySlot;
}
namespace platform {
class IUserServices;
}

namespace lumvex::events {

class EventInfoWindow;

// How the viewer reaches the rest of the program; tests and the demo
// replace what they need.
struct EventViewerLinks {
    std::function<void(bool)> alarm;                          // 0x81F8 / 0x81F9 to the main window
    std::function<void(platform::AppMessage)> relay;          // sent through the relay
    std::function<QRect()> mainWindow;                         // the main window's rectangle
    std::function<void(const std::string&)> tell;              // an OK message box
    std::function<bool(const std::string&)> ask;               // an OK/Cancel question
    platform::IUserServices* services = nullptr;               // for the export's file dialog
    std::string applicationName = "Kovra";
};

class EventViewerDialog final : public QDialog, public IEventViewerOutput {
public:
    EventViewerDialog(drevant::events::CEventKeeper& keeper, EventViewerLinks links, QWidget* parent = nullptr);
    ~EventViewerDialog() override;

    // Hands 0x8160 and 0x8161 from `relay` to this window on `ui`.
    void ListenTo(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay);

    CEventViewerModel& Model() { return *m_model; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* AcknowledgeButton() const { return m_acknowledge; }
    QPushButton* MoreInfoButton() const { return m_moreInfo; }
    EventInfoWindow* InfoWindowOf(const CEventInfoState& state) const;

    void ClearHistory();
    void ExportHistory();

protected:
    void reject() override { hide(); }
    // The first showing widens the window to its columns, as far as the
    // screen allows.
    void showEvent(QShowEvent* event) override;

    // What the model asks of the window.
    void AlarmRequest(bool on) override;
    void SendThroughRelay(platform::AppMessage message) override;
    void RowsReset() override;
    void RowAppended(int row) override;
    void RowsRemovedFromTop(int count) override;
    void RowChanged(int row) override;
    void SelectionChanged(int row) override;
    void InfoWindowOpened(CEventInfoState& window) override;
    void InfoWindowRaised(CEventInfoState& window) override;
    void InfoWindowChanged(CEventInfoState& window) override;
    void InfoWindowClosing(CEventInfoState& window) override;

private:

    void FillRow(int row);
    void WidenColumnsFor(const QTreeWidgetItem& item);
    void OnListSelection();
    intptr_t OnMessage(const platform::AppMessage& message);

    EventViewerLinks m_links;
    QTreeWidget* m_list;
    QPushButton* m_clear;
    QPushButton* m_acknowledge;
    QPushButton* m_moreInfo;
    QPushButton* m_export;
    bool m_selecting = false;
    bool m_shownOnce = false;
    std::map<const CEventInfoState*, EventInfoWindow*> m_windows;
    std::unique_ptr<CEventViewerModel> m_model;
    drevant::CWindowMessageRelay* m_relay = nullptr;
    std::unique_ptr<platform::IDispatcher> m_receiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_slot;
};

// The list's images: 0 red disc with '!', 1 yellow disc with '!', 2 blue disc with 'i'.
QIcon EventIcon(int image);

}  // namespace lumvex::events
