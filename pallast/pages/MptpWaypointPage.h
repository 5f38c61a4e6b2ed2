// The waypoint page as a window: the thirty rows of its description, its
// own vertical scrolling, and the check of a latitude or longitude box when
// the user leaves it.
//
// Scrolling: a scroll bar beside the rows, 0 to 100 steps of 4 pixels
// (CMptpPageScroll); the rows move with the bar's line, page, thumb, top
// and bottom actions and with the mouse wheel, and go back to the top each
// time the window is made.
// Leaving a coordinate box runs the page's data exchange first (which may
// bring up its own refusal), then checks the box's text (MptpWaypointCheck)
// and shows a refusal naming the row's waypoint id, as the last unit filled
// in gave it.
//
// Invariant: a check never starts while another is being shown.
#pragma once

#include "pallast/pages/MptpPageScroll.h"
#include "pallast/pages/MptpPageSpecs.h"
#include "pallast/pages/MptpSettingsPage.h"

#include <array>
#include <string>

class QScrollBar;

class CMptpWaypoint final : public TMptpPage<&MptpPageSpecs::Waypoints> {
public:
    explicit CMptpWaypoint(QWidget* parent = nullptr);

    // A scroll action, as the scroll bar gives it.
    void VScroll(EMptpScroll code, int thumb = 0);
    int ScrollPosition() const { return m_scrolling.Position(); }
    QScrollBar* ScrollBar() const { return m_bar; }

protected:
    bool OnInitDialog() override;
    void OnFill(const CMptpBenefonUnit& unit) override;
    void OnEditLeft(int control) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitScrolling();
    void OnBarAction(int action);
    // Keeps room below the rows for the whole scroll range.
    void KeepScrollRoom();
    void ShowScrollPosition();

    std::array<std::string, CMptpTBIWayPoints::kCount> m_ids;
    CMptpPageScroll m_scrolling;
    QScrollBar* m_bar = nullptr;
    bool m_checking = false;
};
