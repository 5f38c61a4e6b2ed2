/*
 * Runs the waypoint page's scrolling and its check of coordinate boxes. Bar actions, wheel turns
 * and VScroll calls all change one step counter, m_scrolling, from which both the visible bar and
 * the hidden bar of the scroll area are then set. When a coordinate box is left, the page's values
 * are read first and the box's text is checked afterwards. InitScrolling needs the window the base
 * class builds, so it runs after the base OnInitDialog.
 */
#include "pallast/pages/MptpWaypointPage.h"

#include "pallast/pages/MptpWaypointCheck.h"
#include "pallast/tool/MptpDisplayMessageBox.h"
#include "platform/dispatch/UserServices.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

CMptpWaypoint::CMptpWaypoint(QWidget* parent) : TMptpPage(parent)
{
    // Gives the messages the ids of a fresh parameter set until a unit is filled in.
    const CMptpBenefonInfo fresh;
    for (std::size_t n = 0; n < m_ids.size(); ++n) m_ids[n] = fresh.m_WayPoints[n].GetId();
}

void CMptpWaypoint::OnFill(const CMptpBenefonUnit& unit)
{
    for (std::size_t n = 0; n < m_ids.size(); ++n) m_ids[n] = unit.GetInfo().m_WayPoints[n].GetId();
}

bool CMptpWaypoint::OnInitDialog()
{
    CMptpSettingsPage::OnInitDialog();
    InitScrolling();
    return true;
}

void CMptpWaypoint::InitScrolling()
{
    m_scrolling.Init();
    ScrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollArea()->viewport()->installEventFilter(this);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setRange(0, m_scrolling.Max());
    m_bar->setPageStep(m_scrolling.Page());
    m_bar->setSingleStep(1);
    // The cast is unchecked: it relies on the base class giving the page a box layout.
    static_cast<QBoxLayout*>(layout())->addWidget(m_bar);
    QObject::connect(m_bar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnBarAction(action); });
    KeepScrollRoom();
    ShowScrollPosition();
}

void CMptpWaypoint::OnBarAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        VScroll(EMptpScroll::lineUp);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        VScroll(EMptpScroll::lineDown);
        break;
    case QAbstractSlider::SliderPageStepSub:
        VScroll(EMptpScroll::pageUp);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        VScroll(EMptpScroll::pageDown);
        break;
    case QAbstractSlider::SliderToMinimum:
        VScroll(EMptpScroll::top);
        break;
    case QAbstractSlider::SliderToMaximum:
        VScroll(EMptpScroll::bottom);
        break;
    case QAbstractSlider::SliderMove:
        // While the action is being handled, Qt has moved the slider position but not yet the
        // value, so the new place is read from sliderPosition().
        VScroll(EMptpScroll::thumbTrack, m_bar->sliderPosition());
        break;
    default:
        VScroll(EMptpScroll::endScroll);
        break;
    }
}

void CMptpWaypoint::VScroll(EMptpScroll code, int thumb)
{
    if (m_bar == nullptr) return;
    if (m_scrolling.Scroll(code, thumb) != 0) KeepScrollRoom();
    ShowScrollPosition();
}

void CMptpWaypoint::ShowScrollPosition()
{
    // Called from the bar's action too: the position set here is the one
    // the bar takes.
    m_bar->setSliderPosition(m_scrolling.Position());
    // Step 25 puts the rows 100 pixels up. Qt limits the value to the area's range, which is why
    // KeepScrollRoom comes first.
    ScrollArea()->verticalScrollBar()->setValue(CMptpPageScroll::kPixelsPerStep * m_scrolling.Position());
}

void CMptpWaypoint::KeepScrollRoom()
{
    if (Content() == nullptr) return;
    // A scroll area can move by content height less viewport height. With a viewport of 300 and
    // 100 steps of 4 pixels, the content must be 700 high for the last step to be reachable.
    const int room = ScrollArea()->viewport()->height() + CMptpPageScroll::kPixelsPerStep * m_scrolling.Max();
    Content()->setMinimumHeight(std::max(room, Content()->minimumSizeHint().height()));
    Content()->resize(Content()->width(), Content()->minimumHeight());
}

void CMptpWaypoint::resizeEvent(QResizeEvent* event)
{
    TMptpPage::resizeEvent(event);
    // A resize can arrive before the bar has been made.
    if (m_bar == nullptr) return;
    KeepScrollRoom();
    ShowScrollPosition();
}

bool CMptpWaypoint::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel turns the page's own bar, not the hidden one of the area.
    if (m_bar != nullptr && event->type() == QEvent::Wheel && watched == ScrollArea()->viewport()) {
        QCoreApplication::sendEvent(m_bar, event);
        // Stops the event here, so the area does not scroll by itself and drift from the step
        // counter.
        return true;
    }
    return TMptpPage::eventFilter(watched, event);
}

void CMptpWaypoint::OnEditLeft(int control)
{
    const auto& rows = MptpPageSpecs::WaypointRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [control](const MptpPageSpecs::MptpWaypointRow& r) {
        return r.latitude == control || r.longitude == control;
    });
    // Other edit boxes have no check. A message takes the focus and may cause another leave event,
    // which m_checking turns away.
    if (row == rows.end() || m_checking) return;
    m_checking = true;
    UpdateData(true);  // a refusal has been shown; the check goes on
    const bool latitude = row->latitude == control;
    // Row n of the description belongs to waypoint n, so the row's index also finds its id.
    const std::string id = m_ids[static_cast<std::size_t>(row - rows.begin())];
    if (const auto message = MptpWaypointCheck::Check(Model().Held().Text(control), id, latitude))
        platform::UserServices().MessageBox(std::string(CMptpDisplayMessageBox::kTitle), *message,
                                            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    m_checking = false;
}
