// The "Modem Status" window: one row per serial port with its tick (a modem
// runs there), transfer mode, state, message count and activity flicker; a
// port another program holds in red. Ticking and unticking puts modems on
// and takes them off; the row's context menu opens the port properties.
// The rules live in CModemStatusModel; the window shows its rows and hands
// it the user's clicks and the relay's messages (0x8101, 0x8102, 0x810F,
// 0x8110, 0x8111).
#pragma once

#include "drevant/facade/prefs/OrbelPrefs.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/dialogs/monitors/MonitorWindow.h"
#include "lumvex/dialogs/monitors/modems/ModemStatusModel.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/ui/ListCtrl.h"

#include <memory>

namespace drevant {
class CModemCollection;
}

namespace monitors {

class CModemStatusDialog final : public CMonitorWindow {
public:
    static constexpr const char* kTitle = "Modem Status Dialog";
    static constexpr const char* kSpotTitle = "Modem Status Dialog (Spot Location Only)";
    static constexpr const char* kPropertiesItem = "Port Properties";
    static constexpr COLORREF kInUseText = RGB(255, 0, 0);

    // Over the back end's modem collection.
    CModemStatusDialog(drevant::CModemCollection& collection, platform::IUserInterfaceThread& ui,
                       drevant::CWindowMessageRelay& relay, platform::IUserServices& user,
                       PortPropertiesEditor editor, const COrbelPrefs* prefs, QWidget* parent = nullptr,
                       ModemInactiveEvents events = ModemInactiveEvents::Standard());
    // Over any table of ports (not owned).
    CModemStatusDialog(IModemTable& table, platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay,
                       platform::IUserServices& user, PortPropertiesEditor editor, const COrbelPrefs* prefs,
                       QWidget* parent = nullptr, ModemInactiveEvents events = ModemInactiveEvents::Standard());
    ~CModemStatusDialog() override;

    // The port properties dialog, modal over `parent`.
    static PortPropertiesEditor StandardPortPropertiesEditor(QWidget* parent);

    platform::ui::CPersistentListCtrl& List() { return *m_list; }
    CModemStatusModel& Model() { return m_model; }
    // The port of the selected row, "" when none is selected.
    std::string SelectedPort() const;
    bool HasContextMenu() const { return !SelectedPort().empty(); }
    void OnPortProperties();
    // A relay message (public for tests).
    intptr_t OnAppMessage(const platform::AppMessage& message);

private:
    void ShowRow(int row);
    void OnItemChanged(int row);
    void ShowContextMenu(const QPoint& at);

    std::unique_ptr<IModemTable> m_ownTable;
    drevant::CWindowMessageRelay& m_relay;
    PortPropertiesEditor m_editor;
    CModemStatusModel m_model;
    IModemTable& m_table;
    platform::ui::CPersistentListCtrl* m_list;
    bool m_showing = false;  // the list is being changed to show the model
    std::unique_ptr<platform::IDispatcher> m_receiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_slot;
};

}  // namespace monitors
