/*
 * Hosts the map control and the view that drives it, and stands between that view and the rest of
 * the program. Control events go straight to the view through signal connections, except right
 * clicks and user-layer drawing, which the window handles first. Messages arrive through Post or
 * Send, pass the view's relay handler, and reach the view's OnMessage by way of ForwardToView and
 * Handle. Menu choices run through OnCommand, which takes properties, copy and print itself and
 * gives the view the rest. What the view asks of other windows goes to dispatcher pointers that
 * may be null.
 */
#include "lumvex/views/map/MainMapWindow.h"

#include "platform/dispatch/AppMessages.h"

#include "lumvex/dialogs/settings/places/UserPlaceDialog.h"
#include "lumvex/dialogs/showposition/ShowPositionDialog.h"
#include "lumvex/views/map/menus/MapMenuWidget.h"
#include "lumvex/views/map/scalebar/ScaleBar.h"
#include "shared/address/PostCode.h"
#include "platform/ui/ThreadCalls.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

constexpr double kScreenDpi = 96.0;
constexpr double kCmPerInch = 2.54;
constexpr double kHundredthsMmPerInch = 2540.0;

}  // namespace

// The dialog works on the caller's place through a pointer. The two results are separate:
// accepting without an edit returns true with changed false, and cancelling sets both to false.
bool CMainMapDialogs::EditUserPlace(CUserPlace& place, bool isNew, bool& changed)
{
    CUserPlaceDialog dialog(&place, isNew, m_parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    changed = accepted && dialog.GetUserPlaceChanged();
    return accepted;
}

bool CMainMapDialogs::ShowPosition(const std::string& address, const std::string& position)
{
    CShowPositionDialog dialog(m_parent);
    dialog.SetAddressPosition(address);
    dialog.SetMapPosition(position);
    return dialog.exec() == QDialog::Accepted;
}

CMainMapWindow::CMainMapWindow(std::string geosetFile, mainmap::IMapFleet* fleet, const mainmap::MainMapPrefs& prefs,
                               QWidget* parent)
    : QWidget(parent), m_control(new CMapX(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control);
    // The view takes the control's model and this window as its host, so m_control must already be
    // set. On destruction m_view goes first, as a member, and the control later, as a child
    // widget.
    m_view = std::make_unique<CMainMapView>(m_control->Model(), *this, fleet, std::move(geosetFile), prefs);
    m_view->OnCreate(true);
    m_control->CreateCustomTool(1, CMapX::kToolTypePoly, 2);
    m_control->SetMousewheelSupport(3);
    // The handlers below use m_view without a null check, so they are connected only once it
    // exists.
    connect(m_control, &CMapX::SelectionChanged, this, [this] { m_view->OnSelectionChangedMap(); });
    connect(m_control, &CMapX::MapViewChanged, this, [this] { m_view->OnMapViewChangedMap(); });
    connect(m_control, &CMapX::PolyToolUsed, this,
            [this](int tool, int, std::vector<platform::GeoPoint> points, bool, bool) {
                m_view->OnPolyToolUsed(tool, points);
            });
    connect(m_control, &CMapX::MouseMove, this, [this](int, int, double x, double y) { m_view->OnMouseMove(x, y); });
    connect(m_control, &CMapX::MouseUp, this, [this](int button, int, double x, double y) { OnMouseUp(button, x, y); });
    connect(m_control, &CMapX::MapDraw, this, [this](int flag) { m_view->OnMapDraw(flag); });
    connect(m_control, &CMapX::DrawUserLayer, this,
            [this](QPainter* painter, QString layer) { OnDrawUserLayer(painter, layer); });
    m_view->SetDialogs(&m_dialogs);
}

bool CMainMapWindow::OnCommand(unsigned command)
{
    switch (command) {
    case mainmap::kCmdMapProperties:
        OnMapProperties();
        return true;
    case mainmap::kCmdEditCopy:
        OnEditCopy();
        return true;
    case mainmap::kCmdFilePrint: {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) {
            OnPrint(printer);
        }
        // A cancelled print dialog still counts as handled, so the command does not go on to the
        // view.
        return true;
    }
    default:
        return m_view->OnCmdMsg(command);
    }
}

QImage CMainMapWindow::OnEditCopy()
{
    platform::MapLayer* bar = m_control->Model().FindLayer(CMainMapView::s_strScaleBarLayerName);
    if (bar != nullptr) {
        bar->Properties().visible = false;
    }
    QImage picture = m_control->ExportPicture(true);
    if (bar != nullptr) {
        bar->Properties().visible = true;
    }
    m_control->update();
    return picture;
}

void CMainMapWindow::OnPrint(QPrinter& printer, bool preview)
{
    const platform::MapView& view = m_control->Model().View();
    // Screen pixels become centimetres at a fixed 96 per inch, whatever the real monitor: a view
    // 960 pixels wide gives 960 / 96 * 2.54 = 25.4 cm.
    const double paperWidthCm = view.ScreenWidth() / kScreenDpi * kCmPerInch;
    const double paperHeightCm = view.ScreenHeight() / kScreenDpi * kCmPerInch;
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_view->OnMapPrintFailed();
        return;
    }
    // Printer pixels per hundredth of a millimetre. At 600 dpi this is 600 / 2540, about 0.236, so
    // a page 4960 pixels wide has an extent of 20997, or about 210 mm. The print area is worked
    // out in these units and multiplied back into pixels for the target.
    const double toDevice = printer.resolution() / kHundredthsMmPerInch;
    const QSize extent(static_cast<int>(printer.width() / toDevice), static_cast<int>(printer.height() / toDevice));
    const PrintArea area = ComputePrintArea(paperWidthCm, paperHeightCm, QPoint(0, 0), preview, extent);
    const QRect target(static_cast<int>(area.origin.x() * toDevice), static_cast<int>(area.origin.y() * toDevice),
                       static_cast<int>(area.size.width() * toDevice), static_cast<int>(area.size.height() * toDevice));
    m_control->PrintMap(painter, target);
    painter.end();
}

QMenu* CMainMapWindow::CreateContextMenu(double longitude, double latitude)
{
    const std::optional<MapContextMenu> menu = m_view->OnRightClick(longitude, latitude);
    if (!menu) {
        return nullptr;
    }
    QMenu* qmenu = CreateMapMenu(*menu, this);
    // As the framework updates a menu before it opens: the view greys the
    // commands it cannot run now (a previous map that is gone).
    std::function<void(QMenu*)> update = [this, &update](QMenu* m) {
        for (QAction* action : m->actions()) {
            if (action->menu() != nullptr) {
                update(action->menu());
                continue;
            }
            const unsigned command = action->data().toUInt();
            // Items without a command number read as 0 and are left alone. Commands the view does
            // not handle keep their state too, and nothing is enabled here, only greyed.
            if (command != 0 && m_view->HandlesCommand(command) && !m_view->IsCommandEnabled(command)) {
                action->setEnabled(false);
            }
        }
    };
    update(qmenu);
    connect(qmenu, &QMenu::triggered, this, [this](QAction* action) { OnCommand(action->data().toUInt()); });
    return qmenu;
}

void CMainMapWindow::OnMouseUp(int button, double x, double y)
{
    if (button != Qt::RightButton) {
        return;
    }
    if (QMenu* menu = CreateContextMenu(x, y)) {
        // exec blocks until the menu closes, and the chosen command runs through the triggered
        // connection before it returns. Deleting the menu afterwards keeps closed menus from
        // piling up as children of this window.
        menu->exec(QCursor::pos());
        delete menu;
    }
}

void CMainMapWindow::OnDrawUserLayer(QPainter* painter, const QString& layer)
{
    // Other user-drawn layers are left blank; the layer name is matched without regard to case.
    if (painter == nullptr || layer.compare(CMainMapView::s_strScaleBarLayerName, Qt::CaseInsensitive) != 0) {
        return;
    }
    // The painter works in the map's screen pixels, also when printing.
    CScaleBar::Draw(*painter, m_control->Model().View(), m_control->logicalDpiX(), m_control->logicalDpiY(),
                    m_view->MapUnitsText());
}

void CMainMapWindow::SetControlTool(int tool)
{
    m_control->SetCurrentTool(tool);
}

void CMainMapWindow::OnMapProperties()
{
    m_control->LayersDlg();
    m_view->FindMainRoadsLayer();
    CPostCode::SetupSearchableLayers(&m_control->Model());
}

void CMainMapWindow::Post(platform::AppMessage message)
{
    m_view->WindowsMessageRelayHandler(true, std::move(message));
}

intptr_t CMainMapWindow::Send(platform::AppMessage message)
{
    // The sender gets 0 whatever the handler does; an answer from the view comes back only through
    // ForwardToView.
    m_view->WindowsMessageRelayHandler(false, std::move(message));
    return 0;
}

intptr_t CMainMapWindow::Handle(const platform::AppMessage& message)
{
    if (message.id == platform::WM_APP_SET_VIEW_PORT || message.id == platform::WM_APP_GET_VIEW_PORT) {
        m_control->setFocus();  // the map takes the keyboard when another window moves it
    }
    return m_view->OnMessage(message);
}

intptr_t CMainMapWindow::ForwardToView(bool post, platform::AppMessage message)
{
    if (post) {
        // The closure owns the message because it runs after this function has returned.
        platform::ui::PostCall(this, [this, message = std::move(message)] { Handle(message); });
        return 0;
    }
    intptr_t result = 0;
    // Message and result are captured by reference, so this relies on SendCall returning only
    // after Handle has run.
    platform::ui::SendCall(this, [this, &message, &result] { result = Handle(message); });
    return result;
}

intptr_t CMainMapWindow::SendToMainWindow(platform::AppMessage message)
{
    return m_mainWindow != nullptr ? m_mainWindow->Send(std::move(message)) : 0;
}

void CMainMapWindow::SendCommandToMainWindow(unsigned command)
{
    if (m_mainWindow != nullptr) {
        m_mainWindow->Send({platform::kCommandMessage, static_cast<intptr_t>(command), 0});
    }
}

void CMainMapWindow::SendCommandToSelf(unsigned command)
{
    // Runs at once, not queued: a dialog the command opens is closed before the caller continues.
    OnCommand(command);
}

void CMainMapWindow::PostToBackEnd(platform::AppMessage message)
{
    if (m_backEnd != nullptr) {
        m_backEnd->Post(std::move(message));
    }
}

intptr_t CMainMapWindow::RelaySend(platform::AppMessage message)
{
    return m_relay != nullptr ? m_relay->Send(std::move(message)) : 0;
}

void CMainMapWindow::UpdateAllViews(unsigned hint, mainmap::CommandRecord& record)
{
    if (m_updateAllViews) {
        // The record is passed on by reference, so the caller sees what the receiver changes in
        // it.
        m_updateAllViews(hint, record);
    }
}

void CMainMapWindow::Redraw()
{
    m_control->update();
}
