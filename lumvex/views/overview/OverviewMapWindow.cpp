/*
 * Places the overview view inside a Qt window and connects both directions of its traffic. Events
 * of the map control go to the view, while the view's requests come back through the host methods
 * to the control, the relay or the other views. Messages from the relay enter through Post and
 * Send, which filter them and move them to the window's thread before the view sees them.
 * CreateOverviewMapView joins window, settings and relay slot, and the destructor undoes the relay
 * connection.
 */
#include "lumvex/views/overview/OverviewMapWindow.h"

#include "drevant/facade/Drevant.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/ui/ThreadCalls.h"

#include <QCursor>
#include <QMenu>
#include <QVBoxLayout>

namespace overview {

namespace {

// The overview's menu: items by command, sub-menus by title.
struct MenuEntry {
    const char* text;
    unsigned command;  // 0: a separator, or a sub-menu when it has items
    std::vector<MenuEntry> items;
};

const std::vector<MenuEntry>& MenuEntries()
{
    static const std::vector<MenuEntry> entries = {
        {"&Select Area", kCmdSelectArea, {}},
        {"&Pan", kCmdPan, {}},
        {"Zoom &In", kCmdZoomIn, {}},
        {"Zoom &Out", kCmdZoomOut, {}},
        {"", 0, {}},
        {"Auto-Pan", kCmdAutoPan, {}},
        {"Set Zoom", 0, {{"Level 1", kCmdSetLevel1, {}}, {"Level 2", kCmdSetLevel2, {}}}},
        {"Apply Zoom", 0, {{"Level 1", kCmdApplyLevel1, {}}, {"Level 2", kCmdApplyLevel2, {}}}},
        {"", 0, {}},
        {"View Entire Overview", kCmdViewEntire, {}},
        {"Startup Overview", 0, {{"Set", kCmdSetStartup, {}}, {"Revert", kCmdRevertStartup, {}}}},
        {"Select Overview Map...", kCmdSelectGeoset, {}},
    };
    return entries;
}

// Recurses for sub-menus. The item list is tested before the command because sub-menus carry
// command 0 too: with the tests swapped, "Set Zoom" would become a separator.
void AddEntries(QMenu* menu, const std::vector<MenuEntry>& entries, COverviewMapView& view)
{
    for (const MenuEntry& entry : entries) {
        if (!entry.items.empty()) {
            AddEntries(menu->addMenu(entry.text), entry.items, view);
            continue;
        }
        if (entry.command == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.text);
        // The state is read once, while the menu is built, so a menu kept for later would show old
        // marks.
        const MenuState state = view.GetMenuState(entry.command);
        action->setData(entry.command);
        action->setEnabled(state.enabled);
        // The four tools (48080 to 48083) and Auto-Pan are checkable even while unmarked; other
        // items become checkable only when the view reports a mark.
        action->setCheckable(state.checked || state.radio || entry.command == kCmdAutoPan ||
                             (entry.command >= kCmdSelectArea && entry.command <= kCmdZoomOut));
        action->setChecked(state.checked || state.radio);
        const unsigned command = entry.command;
        // The view is captured by reference and must outlive the menu. With the menu as context,
        // the connection ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu, [&view, command] { view.OnCommand(command); });
        if (command == kCmdAutoPan) {
            menu->setDefaultAction(action);
        }
    }
}

}  // namespace

// ---- the program's preferences ----

std::string COrbelOverviewSettings::Geoset() const { return OrbelPrefs.OverviewGST.Get(); }
void COrbelOverviewSettings::SetGeoset(const std::string& file) { OrbelPrefs.OverviewGST.Set(file); }
// The preference is stored as a number; anything but 0 counts as on.
bool COrbelOverviewSettings::AutoPan() const { return OrbelPrefs.OverviewAutoPan.load() != 0; }
void COrbelOverviewSettings::SetAutoPan(bool on) { OrbelPrefs.OverviewAutoPan.store(on ? 1 : 0); }
short COrbelOverviewSettings::ZoomLevel(int level) const
{
    return level == 1 ? OrbelPrefs.OverviewZoomLevel1.load() : OrbelPrefs.OverviewZoomLevel2.load();
}
// The conditional selects the preference object itself, so the store reaches it. A level other
// than 1 goes to level 2, as in ZoomLevel.
void COrbelOverviewSettings::SetZoomLevel(int level, short zoom)
{
    (level == 1 ? OrbelPrefs.OverviewZoomLevel1 : OrbelPrefs.OverviewZoomLevel2).store(zoom);
}
std::string COrbelOverviewSettings::MapsPath() const { return OrbelPrefs.MapsFolder(); }

// ---- the window ----

COverviewMapWindow::COverviewMapWindow(IOverviewSettings& settings, QWidget* parent)
    : QWidget(parent), m_control(new CMapX(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
    // The tool must exist before OnCreate below, which chooses it through SetMapTool.
    m_control->CreateCustomTool(kRectangleTool, CMapX::kToolTypeRectangle, 2);
    m_control->SetMousewheelSupport(3);
    // The view gets this window as its host while the constructor still runs. The control is
    // already set, but m_relay is null until SetRelay, so a message relayed during OnCreate is
    // dropped.
    m_view = std::make_unique<COverviewMapView>(m_control->Model(), *this, settings);
    m_view->OnCreate(true);
    // Connected only after m_view exists, because the handlers use it without a check.
    connect(m_control, &CMapX::ToolUsed, this,
            [this](int tool, double x1, double y1, double x2, double y2, double, bool, bool) {
                m_view->OnToolUsedMap(tool, x1, y1, x2, y2);
            });
    connect(m_control, &CMapX::MouseMove, this, [this](int, int, double, double) { m_view->OnMouseMoveMap(); });
    connect(m_control, &CMapX::MouseUp, this, [this](int button, int, double, double) {
        if (button == static_cast<int>(Qt::RightButton)) {
            // A new menu for each right click shows the current state. popup returns at once, so
            // the menu lives on the heap and deletes itself on closing.
            QMenu* menu = CreateMenu(this);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(QCursor::pos());
        }
    });
}

COverviewMapWindow::~COverviewMapWindow()
{
    // Runs in the destructor's body, before the members go: the callable still needs the slot, and
    // the slot refers to this window.
    if (m_disconnect) {
        m_disconnect();
    }
}

// The callable may hold a plain pointer to the slot, so both are kept together. Moving the
// unique_ptr leaves the slot's address unchanged.
void COverviewMapWindow::AdoptRelaySlot(std::unique_ptr<drevant::CWindowRelaySlot> slot,
                                        std::function<void()> disconnect)
{
    m_slot = std::move(slot);
    m_disconnect = std::move(disconnect);
}

QMenu* COverviewMapWindow::CreateMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    AddEntries(menu, MenuEntries(), *m_view);
    return menu;
}

void COverviewMapWindow::Post(platform::AppMessage message)
{
    Forward(true, std::move(message));
}

intptr_t COverviewMapWindow::Send(platform::AppMessage message)
{
    return Forward(false, std::move(message));
}

intptr_t COverviewMapWindow::Forward(bool post, platform::AppMessage message)
{
    // Other messages are refused on the sender's thread and answered with 0, before any call is
    // queued.
    if (!COverviewMapView::IsRelayedMessage(message.id)) {
        return 0;
    }
    // The area travels as a value: a posted message carries its own copy.
    if (post) {
        platform::ui::PostCall(this, [this, message] { m_view->OnMessage(message); });
        return 0;
    }
    intptr_t result = 0;
    // Captures by reference, which relies on SendCall returning only after the call has run;
    // result is read right after it.
    platform::ui::SendCall(this, [this, &message, &result] { result = m_view->OnMessage(message); });
    return result;
}

void COverviewMapWindow::RelayPost(platform::AppMessage message)
{
    if (m_relay != nullptr) {
        m_relay->Post(std::move(message));
    }
}

intptr_t COverviewMapWindow::RelaySend(platform::AppMessage message)
{
    // Without a relay the answer is 0, which a caller cannot tell from a receiver's own 0.
    return m_relay != nullptr ? m_relay->Send(std::move(message)) : 0;
}

void COverviewMapWindow::SetMapTool(int tool)
{
    m_control->SetCurrentTool(tool);
}

void COverviewMapWindow::UpdateAllViews(unsigned hint, mainmap::CommandRecord& record)
{
    // Calling an empty std::function would throw, so without a callback the command is simply not
    // offered.
    if (m_updateAllViews) {
        m_updateAllViews(hint, record);
    }
}

void COverviewMapWindow::Redraw()
{
    m_control->Refresh();
}

QWidget* CreateOverviewMapView(QWidget* parent)
{
    // Static because the view keeps a reference to the settings; every overview window shares this
    // one object.
    static COrbelOverviewSettings settings;
    auto* window = new COverviewMapWindow(settings, parent);
    drevant::CWindowMessageRelay& relay = drevant::CDrevant::GetInstance().GetWindowsMessageRelay();
    window->SetRelay(&relay);
    auto slot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::OverviewMapView, *window);
    slot->Connect(relay);
    // The plain pointer is taken before std::move empties slot, so the disconnect callable can
    // still reach it.
    drevant::CWindowRelaySlot* connected = slot.get();
    window->AdoptRelaySlot(std::move(slot), [connected, &relay] { connected->Disconnect(relay); });
    return window;
}

}  // namespace overview
