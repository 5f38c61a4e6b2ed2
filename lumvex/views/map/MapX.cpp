/*
 * Shows a map model in a Qt widget and turns mouse and wheel input into view changes, selections
 * or tool signals for the owner. Setters change the model's view and then go through ViewChanged,
 * which asks for a repaint and tells the owner; painting hands the model to the map painter and
 * passes user-draw layers on as a signal. A left press is remembered until its release, which
 * decides between click, drag and the end of a pan. Resizes set the view's size at once but tell
 * the owner later, from the event queue or the next paint, whichever comes first.
 */
#include "lumvex/views/map/MapX.h"

#include "lumvex/views/map/LayerControlDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kMapDrawAfter = 1;     // MapDraw's flag once the map is drawn
constexpr double kClickPixels = 3.0;  // a press that moves less is a click
constexpr int kWheelNotch = 120;

// Packs the keys into bits: Shift alone gives 1, Ctrl alone 2, both 3.
int ShiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0);
}

}  // namespace

// Tracking makes MouseMove go out with no button held. With the opaque attribute Qt does not erase
// the widget before paintEvent, so the drawing has to cover all of it.
CMapX::CMapX(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_model.View().SetScreenSize(width(), height());
}

// The file name is kept and the cached picture dropped before loading, whatever the result. An
// empty name clears the map and succeeds without MapViewChanged.
bool CMapX::SetGeoSet(const std::string& file, std::string& error)
{
    m_geosetFile = file;
    m_painter.Invalidate();
    if (file.empty()) {
        m_model.Clear();
        update();
        return true;
    }
    std::vector<std::string> errors;
    const bool loaded = m_model.LoadGeoset(file, error, errors);
    // Set again so the view fits the widget whatever the load did to it; this and the signal
    // follow a failed load too.
    m_model.View().SetScreenSize(width(), height());
    ViewChanged();
    return loaded;
}

bool CMapX::SaveMapAsGeoset(const std::string& name, const std::string& file, std::string& error)
{
    return m_model.SaveGeoset(file, name, error);
}

// A slot on MapViewChanged that calls SetZoom, SetCenter or SetBounds comes straight back here, as
// they emit it even when the value is unchanged.
void CMapX::ViewChanged()
{
    update();
    emit MapViewChanged();
}

void CMapX::SetZoom(double zoom)
{
    m_model.View().SetZoom(zoom);
    ViewChanged();
}

void CMapX::SetCenter(double x, double y)
{
    m_model.View().SetCentre({x, y});
    ViewChanged();
}

void CMapX::SetBounds(const platform::GeoRect& rect)
{
    m_model.View().SetBounds(rect);
    ViewChanged();
}

void CMapX::SetMapUnit(int unit)
{
    m_model.View().SetMapUnit(unit);
    ViewChanged();
}

QPointF CMapX::ConvertToScreen(const platform::GeoPoint& point) const
{
    const platform::ScreenPoint s = m_model.View().ToScreen(point);
    return {s.x, s.y};
}

double CMapX::Distance(double x1, double y1, double x2, double y2) const
{
    return m_model.View().Distance({x1, y1}, {x2, y2});
}

void CMapX::SetCurrentTool(int tool)
{
    m_tool = tool;
    // Points of an unfinished polygon belong to the tool being left, so they are dropped, even
    // when the same tool is set again.
    m_polyPoints.clear();
    setCursor(tool == kPanTool ? Qt::OpenHandCursor : tool == kSelectTool ? Qt::ArrowCursor : Qt::CrossCursor);
}

// Refuses a number already registered or an unknown type. The number should also differ from the
// built-in tools', which ClickTool tests first.
bool CMapX::CreateCustomTool(int number, int type, int /*cursor*/)
{
    if (FindCustomTool(number) != nullptr ||
        (type != kToolTypePoint && type != kToolTypeRectangle && type != kToolTypePoly)) {
        return false;
    }
    m_customTools.push_back({number, type});
    return true;
}

// Null for a number not registered, built-in tools included. The result points into m_customTools,
// so don't hold it across CreateCustomTool.
const CMapX::CustomTool* CMapX::FindCustomTool(int number) const
{
    for (const CustomTool& tool : m_customTools) {
        if (tool.number == number) {
            return &tool;
        }
    }
    return nullptr;
}

void CMapX::PrintMap(QPainter& painter, const QRect& target)
{
    platform::MapView& view = m_model.View();
    const double width = view.ScreenWidth();
    const double height = view.ScreenHeight();
    painter.save();
    painter.translate(target.topLeft());
    // Each axis is scaled on its own to fill the target: an 800 by 600 view in a 1600 by 900
    // target is scaled by 2 and 1.5. The clip, in view pixels, keeps drawing inside the target.
    painter.scale(target.width() / width, target.height() / height);
    painter.setClipRect(QRectF(0, 0, width, height));
    m_painter.DrawUncached(painter, m_model, [this, &painter](QPainter&, const platform::MapLayer& layer) {
        emit DrawUserLayer(&painter, QString::fromStdString(layer.Name()));
    });
    painter.restore();
}

QImage CMapX::ExportPicture(bool toClipboard)
{
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    PrintMap(painter, image.rect());
    // Painting must end before the image is handed to the clipboard and the caller.
    painter.end();
    if (toClipboard && QApplication::clipboard() != nullptr) {
        QApplication::clipboard()->setImage(image);
    }
    return image;
}

bool CMapX::LayersDlg()
{
    CLayerControlDialog dialog(m_model, this);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The painter keeps the file layers as a picture, so a repaint alone could show them as they
    // were before the dialog.
    m_model.FileLayersChanged();
    update();
    return true;
}

void CMapX::paintEvent(QPaintEvent*)
{
    // A picture forced before the resizes' turn came (a grab) still sees them handled.
    FlushResize();
    // Opened after the flush, so what the owner changes in answer to MapViewChanged is already in
    // this picture.
    QPainter painter(this);
    m_painter.Draw(painter, m_model, [this, &painter](QPainter&, const platform::MapLayer& layer) {
        emit DrawUserLayer(&painter, QString::fromStdString(layer.Name()));
    });
    // The painter is still open on the widget here, so a directly connected slot can't start
    // another one on it.
    emit MapDraw(kMapDrawAfter);
}

void CMapX::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_model.View().SetScreenSize(width(), height());
    update();
    // A burst of resizes (showing, laying out, a splitter moving) tells the
    // owner once, after the last: a queued call runs before the repaint,
    // which is posted at a lower priority.
    if (!m_resizePending) {
        m_resizePending = true;
        QMetaObject::invokeMethod(this, &CMapX::FlushResize, Qt::QueuedConnection);
    }
}

void CMapX::FlushResize()
{
    if (m_resizePending) {
        // Cleared before the signal, so a resize caused by a slot can queue its own call; the
        // later of the queued call and the paint finds nothing to do.
        m_resizePending = false;
        emit MapViewChanged();
    }
}

void CMapX::ZoomAbout(const QPointF& point, double factor)
{
    platform::MapView& view = m_model.View();
    const platform::GeoPoint fixed = view.ToMap({point.x(), point.y()});
    view.SetZoom(view.Zoom() * factor);
    // Keep the point under the cursor where it was.
    const platform::ScreenPoint moved = view.ToScreen(fixed);
    // If zooming moves the point from pixel (200, 150) to (0, 0) in an 800 by 600 view, the new
    // centre is taken at (400 + 0 - 200, 300 + 0 - 150) = (200, 150), which shifts the point back
    // to (200, 150).
    const platform::GeoPoint centre =
        view.ToMap({view.ScreenWidth() / 2.0 + moved.x - point.x(), view.ScreenHeight() / 2.0 + moved.y - point.y()});
    view.SetCentre(centre);
    ViewChanged();
}

// Layers are tried from index 0 and the first one shown at this zoom with a hit takes the
// selection. A miss clears the selection unless adding; SelectionChanged goes out either way.
void CMapX::SelectAt(const QPointF& point, bool add)
{
    const platform::MapView& view = m_model.View();
    const platform::GeoPoint at = view.ToMap({point.x(), point.y()});
    // The reach is fixed in screen pixels, so it covers more metres the further the map is zoomed
    // out.
    const double metres = kSelectPixels / view.PixelsPerMetre();
    if (!add) {
        m_model.ClearSelection();
    }
    for (size_t i = 0; i < m_model.LayerCount(); ++i) {
        platform::MapLayer& layer = m_model.LayerAt(i);
        if (!layer.ShownAtZoom(view.Zoom())) {
            continue;
        }
        const std::vector<long> hits = layer.HitTest(at, metres);
        if (!hits.empty()) {
            layer.Select(hits.front(), add);
            break;
        }
    }
    update();
    emit SelectionChanged();
}

void CMapX::ClickTool(const QPointF& point, Qt::KeyboardModifiers modifiers)
{
    const platform::GeoPoint at = ConvertToMap(point.x(), point.y());
    switch (m_tool) {
    case kCenterTool:
        SetCenter(at.longitude, at.latitude);
        return;
    case kZoomInTool:
        ZoomAbout(point, 1.0 / kZoomStep);
        return;
    case kZoomOutTool:
        ZoomAbout(point, kZoomStep);
        return;
    case kSelectTool:
        SelectAt(point, modifiers.testFlag(Qt::ShiftModifier));
        return;
    default:
        break;
    }
    // A polygon tool gathers its clicks until the double click. Other custom tools report at once,
    // with both corners the same and distance 0.
    if (const CustomTool* tool = FindCustomTool(m_tool)) {
        if (tool->type == kToolTypePoly) {
            m_polyPoints.push_back(at);
        } else {
            emit ToolUsed(m_tool, at.longitude, at.latitude, at.longitude, at.latitude, 0.0,
                          modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier));
        }
    }
}

// Zooming in sorts the corners, so the drag may run in any direction; a rectangle tool gets them
// in drag order. For other tools the drag counts as a click where it ended.
void CMapX::DragTool(const QPointF& from, const QPointF& to, Qt::KeyboardModifiers modifiers)
{
    const platform::GeoPoint a = ConvertToMap(from.x(), from.y());
    const platform::GeoPoint b = ConvertToMap(to.x(), to.y());
    if (m_tool == kZoomInTool) {
        SetBounds({std::min(a.longitude, b.longitude), std::min(a.latitude, b.latitude),
                   std::max(a.longitude, b.longitude), std::max(a.latitude, b.latitude)});
        return;
    }
    if (const CustomTool* tool = FindCustomTool(m_tool); tool != nullptr && tool->type == kToolTypeRectangle) {
        emit ToolUsed(m_tool, a.longitude, a.latitude, b.longitude, b.latitude,
                      Distance(a.longitude, a.latitude, b.longitude, b.latitude), modifiers.testFlag(Qt::ShiftModifier),
                      modifiers.testFlag(Qt::ControlModifier));
        return;
    }
    ClickTool(to, modifiers);
}

void CMapX::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressAt = event->position();
        m_lastDrag = event->position();
    }
    QWidget::mousePressEvent(event);
}

void CMapX::mouseMoveEvent(QMouseEvent* event)
{
    const platform::GeoPoint at = ConvertToMap(event->position().x(), event->position().y());
    emit MouseMove(static_cast<int>(event->buttons()), ShiftState(event->modifiers()), at.longitude, at.latitude);
    if (m_pressAt && m_tool == kPanTool) {
        platform::MapView& view = m_model.View();
        const QPointF delta = event->position() - m_lastDrag;
        // Moves the centre against the pointer: 10 pixels right in a view 800 wide puts the centre
        // at pixel 390. The owner is told on release, not at each step.
        view.SetCentre(view.ToMap({view.ScreenWidth() / 2.0 - delta.x(), view.ScreenHeight() / 2.0 - delta.y()}));
        m_lastDrag = event->position();
        update();
    }
}

void CMapX::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken before the tool acts, so MouseUp reports the place under the pointer in the view as it
    // was at release.
    const platform::GeoPoint at = ConvertToMap(event->position().x(), event->position().y());
    if (m_pressAt && event->button() == Qt::LeftButton) {
        const QPointF from = *m_pressAt;
        // Forgotten before the tool runs, so mouse moves handled during a slot's own event loop
        // don't count as a drag.
        m_pressAt.reset();
        const QPointF moved = event->position() - from;
        if (m_tool == kPanTool) {
            if (std::hypot(moved.x(), moved.y()) > 0) {
                ViewChanged();
            }
        } else if (std::hypot(moved.x(), moved.y()) < kClickPixels) {
            ClickTool(event->position(), event->modifiers());
        } else {
            DragTool(from, event->position(), event->modifiers());
        }
    }
    emit MouseUp(static_cast<int>(event->button()), ShiftState(event->modifiers()), at.longitude, at.latitude);
}

// The first click's release has already added its point. The handled case skips the base class,
// whose default calls mousePressEvent, so the second release finds no press and adds no extra
// point.
void CMapX::mouseDoubleClickEvent(QMouseEvent* event)
{
    const CustomTool* tool = FindCustomTool(m_tool);
    if (tool == nullptr || tool->type != kToolTypePoly || m_polyPoints.empty()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    std::vector<platform::GeoPoint> points;
    // Emptied before the signal, so a slot can change the tool or start a new polygon without
    // touching the reported points.
    points.swap(m_polyPoints);
    emit PolyToolUsed(m_tool, 0, points, event->modifiers().testFlag(Qt::ShiftModifier),
                      event->modifiers().testFlag(Qt::ControlModifier));
}

void CMapX::wheelEvent(QWheelEvent* event)
{
    if (!m_wheel || event->angleDelta().y() == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    // Fractions count: a delta of 60 is half a notch, and two of them zoom as much as one of 120.
    // Turning the other way inverts the factor.
    const double notches = static_cast<double>(event->angleDelta().y()) / kWheelNotch;
    ZoomAbout(event->position(), std::pow(kZoomStep, -notches));
}
