// The map control: a widget that draws a map model, runs the map tools and
// tells its owner what the user did through its events.
//
// Tools (CurrentTool): 1001 pan (drag), 1002 centre (click), 1003 zoom in
// (click halves the width around the point, a drag zooms to the dragged
// box), 1004 zoom out (click doubles it), 1007 select (click selects the
// nearest feature of the top-most selectable layer within a few pixels;
// shift adds), and the custom tools made by CreateCustomTool: a polyline
// tool (clicks add points, a double click ends it: PolyToolUsed) and a
// rectangle tool (a drag: ToolUsed with the box). The wheel zooms about
// the cursor while wheel support is on.
//
// Events, as signals: SelectionChanged, ToolUsed, MapViewChanged,
// DrawUserLayer, PolyToolUsed, MapDraw, MouseMove, MouseUp.
//
// Invariants:
// - The model and its view are the control's; the view's screen size
//   follows the widget's size.
// - File layers are drawn from a cached picture between view changes.
// - Resizes tell MapViewChanged once per burst, before the next picture.
// - Nothing here ends the program; failures are results.
#pragma once

#include "lumvex/views/map/MapPainter.h"
#include "platform/map/MapModel.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QPainter;

class CMapX : public QWidget {
    Q_OBJECT

public:
    enum Tool : int {
        kPanTool = 1001,
        kCenterTool = 1002,
        kZoomInTool = 1003,
        kZoomOutTool = 1004,
        kSelectTool = 1007,
    };
    enum CustomToolType : int { kToolTypePoint = 0, kToolTypeRectangle = 2, kToolTypePoly = 4 };
    static constexpr int kSelectPixels = 6;
    static constexpr double kZoomStep = 2.0;
    static constexpr const char* kVersion = "Kovra map 1.0";

    explicit CMapX(QWidget* parent = nullptr);

    platform::MapModel& Model() { return m_model; }
    const platform::MapModel& Model() const { return m_model; }

    // ---- geosets ----
    // Loads the geoset ("" empties the map); false with an error text.
    bool SetGeoSet(const std::string& file, std::string& error);
    const std::string& GetGeoSet() const { return m_geosetFile; }
    bool SaveMapAsGeoset(const std::string& name, const std::string& file, std::string& error);
    std::string GetVersion() const { return kVersion; }

    // ---- view ----
    double GetZoom() const { return m_model.View().Zoom(); }
    void SetZoom(double zoom);
    double GetCenterX() const { return m_model.View().Centre().longitude; }
    double GetCenterY() const { return m_model.View().Centre().latitude; }
    void SetCenter(double x, double y);
    platform::GeoRect GetBounds() const { return m_model.View().Bounds(); }
    void SetBounds(const platform::GeoRect& rect);
    int GetMapUnit() const { return m_model.View().MapUnit(); }
    void SetMapUnit(int unit);
    platform::GeoPoint ConvertToMap(double x, double y) const { return m_model.View().ToMap({x, y}); }
    QPointF ConvertToScreen(const platform::GeoPoint& point) const;
    double Distance(double x1, double y1, double x2, double y2) const;

    // ---- tools ----
    int GetCurrentTool() const { return m_tool; }
    void SetCurrentTool(int tool);
    bool CreateCustomTool(int number, int type, int cursor);
    void SetMousewheelSupport(int mode) { m_wheel = mode != 0; }

    // ---- output ----
    // Draws the map into a painter at an origin and size (printing).
    void PrintMap(QPainter& painter, const QRect& target);
    // A picture of the map at its screen size; also put on the clipboard.
    QImage ExportPicture(bool toClipboard = true);
    // The layer control dialog: visibility, selectability, zoom layering,
    // labels and order of the layers; true when the user accepted changes.
    bool LayersDlg();

    // Redraws after model changes (features, selection).
    void Refresh() { update(); }
    const CMapPainter& Painter() const { return m_painter; }

signals:
    void SelectionChanged();
    void ToolUsed(int tool, double x1, double y1, double x2, double y2, double distance, bool shift, bool ctrl);
    void MapViewChanged();
    void DrawUserLayer(QPainter* painter, QString layerName);
    void PolyToolUsed(int tool, int flags, std::vector<platform::GeoPoint> points, bool shift, bool ctrl);
    void MapDraw(int flag);
    void MouseMove(int buttons, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct CustomTool {
        int number;
        int type;
    };
    const CustomTool* FindCustomTool(int number) const;
    void ViewChanged();
    // Tells the resizes not yet told.
    void FlushResize();
    void ZoomAbout(const QPointF& point, double factor);
    void SelectAt(const QPointF& point, bool add);
    void ClickTool(const QPointF& point, Qt::KeyboardModifiers modifiers);
    void DragTool(const QPointF& from, const QPointF& to, Qt::KeyboardModifiers modifiers);

    platform::MapModel m_model;
    CMapPainter m_painter;
    std::string m_geosetFile;
    int m_tool = kPanTool;
    bool m_wheel = false;
    bool m_resizePending = false;
    std::vector<CustomTool> m_customTools;
    std::optional<QPointF> m_pressAt;
    QPointF m_lastDrag;
    std::vector<platform::GeoPoint> m_polyPoints;
};
