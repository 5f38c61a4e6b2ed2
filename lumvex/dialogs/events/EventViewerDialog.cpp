/*
 * Shows the event history as a list and keeps one info window for each event the user opens. The
 * model decides what may be done and calls back into this class to change rows, selection and info
 * windows; user actions go the other way, from the widgets to the model. History messages arrive
 * through the relay once ListenTo has been called. The links supply optional callbacks for
 * questions, notices, the alarm and sending, and most of them may be left empty. A shared flag
 * stops list and model from answering each other's selection changes without end.
 */
#include "lumvex/dialogs/events/EventViewerDialog.h"

#include "comms/messages/OrbelGlobals.h"
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/dialogs/events/EventInfoWindow.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/text/Cp1252.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lumvex::events {

namespace {

QString Text(const std::string& cp1252)
{
    return QString::fromStdString(platform::Cp1252ToUtf8(cp1252));
}

}  // namespace

// Draws the icon in code: 0 is a red disc, 1 a yellow one, 2 a blue one. Any other number gives an
// empty icon, so the row shows none.
QIcon EventIcon(int image)
{
    struct Look {
        QColor disc;
        QColor mark;
        const char* text;
    };
    static const Look kLooks[] = {{Qt::red, Qt::white, "!"}, {Qt::yellow, Qt::black, "!"}, {Qt::blue, Qt::white, "i"}};
    if (image < 0 || image >= static_cast<int>(std::size(kLooks))) return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(kLooks[image].disc);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 14, 14);
    painter.setPen(kLooks[image].mark);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, kLooks[image].text);
    return QIcon(pixmap);
}

EventViewerDialog::EventViewerDialog(drevant::events::CEventKeeper& keeper, EventViewerLinks links, QWidget* parent)
    : QDialog(parent), m_links(std::move(links))
{
    setWindowTitle("Event Viewer");
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(CEventViewerModel::kColumnCount);
    QStringList titles;
    for (const char* title : CEventViewerModel::kColumnTitles) titles << title;
    m_list->setHeaderLabels(titles);
    // The initial widths, scaled for today's fonts; the times need room for
    // the whole date and time.
    constexpr int kTimeColumnWidth = 130;
    // A nominal width of 80 becomes 120, and in columns 4 and 5 it is raised to 130. FillRow may
    // widen a column further.
    for (int c = 0; c < CEventViewerModel::kColumnCount; ++c)
        m_list->setColumnWidth(c, std::max(CEventViewerModel::kColumnWidths[c] * 3 / 2, c == 4 || c == 5 ? kTimeColumnWidth : 0));
    m_list->header()->setSectionsClickable(false);

    m_clear = new QPushButton("Clear History", this);
    m_acknowledge = new QPushButton("Acknowledge", this);
    m_moreInfo = new QPushButton("More Info...", this);
    m_export = new QPushButton("Export History", this);
    m_acknowledge->setEnabled(false);
    m_moreInfo->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_clear);
    buttons->addWidget(m_acknowledge);
    buttons->addWidget(m_moreInfo);
    buttons->addStretch();
    buttons->addWidget(m_export);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(860, 320);

    // Created after the list and the buttons, because the model is handed this object and its
    // callbacks use those widgets. The connections below rely on the model in turn.
    m_model = std::make_unique<CEventViewerModel>(keeper, *this);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnListSelection(); });
    // The item passed by the signal is not used: the click has already selected the row, and the
    // model works on its selection.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { m_model->MoreInfo(); });
    // The row's menu: "More Info..." (the default) and, while it can be
    // done, "Acknowledge".
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Without a selected row the menu would have nothing to act on.
        if (m_model->Selected() < 0) return;
        QMenu menu(this);
        if (m_model->CanAcknowledge()) menu.addAction("Acknowledge", this, [this] { m_model->Acknowledge(); });
        QAction* moreInfo = menu.addAction("More Info...", this, [this] { m_model->MoreInfo(); });
        menu.setDefaultAction(moreInfo);
        // The list reports the position relative to its viewport, not to the whole widget with its
        // header, so it is the viewport that maps it to the screen.
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });
    connect(m_acknowledge, &QPushButton::clicked, this, [this] { m_model->Acknowledge(); });
    connect(m_moreInfo, &QPushButton::clicked, this, [this] { m_model->MoreInfo(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { ClearHistory(); });
    connect(m_export, &QPushButton::clicked, this, [this] { ExportHistory(); });
}

EventViewerDialog::~EventViewerDialog()
{
    // Disconnected first so that the relay keeps no link to a slot that is about to go. The slot
    // is then released before the receiver it was built on, and the receiver before the model its
    // handler uses.
    if (m_slot && m_relay != nullptr) m_slot->Disconnect(*m_relay);
    m_slot.reset();
    m_receiver.reset();
    m_model.reset();
}

void EventViewerDialog::ListenTo(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay)
{
    // Kept for the destructor, which disconnects through it, so the relay must outlive this
    // dialog.
    m_relay = &relay;
    m_receiver = ui.AddReceiver([this](const platform::AppMessage& message) { return OnMessage(message); });
    m_slot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::EventHistoryWindow, *m_receiver);
    m_slot->Connect(relay);
}

intptr_t EventViewerDialog::OnMessage(const platform::AppMessage& message)
{
    // 0x8162 also reaches this window's slot: the keeper has logged it already.
    if (message.id == platform::WM_APP_EVENT_HISTORY_INITIALISED) {
        // A message without a usable payload leaves the list as it is.
        if (const auto* history = platform::PayloadIn<platform::WM_APP_EVENT_HISTORY_INITIALISED>(message))
            m_model->NewList(*history);
    } else if (message.id == platform::WM_APP_EVENT_HISTORY_CLEARED)
        m_model->OnHistoryCleared();
    return 0;
}

void EventViewerDialog::ClearHistory()
{
    // The refusal comes before the question, so the user is not asked to confirm something that
    // cannot be done.
    if (!m_model->ClearHistoryAllowed()) {
        if (m_links.tell) m_links.tell(CEventViewerModel::kClearRefused);
        return;
    }
    // Where no ask callback is set, the clearing goes ahead without a question.
    if (m_links.ask && !m_links.ask(CEventViewerModel::kClearQuestion)) return;
    m_model->RequestClearHistory();
}

void EventViewerDialog::ExportHistory()
{
    // The file gets the same column titles as the list, while the rows come from the model rather
    // than from the widgets.
    std::vector<std::string> headings(CEventViewerModel::kColumnTitles.begin(), CEventViewerModel::kColumnTitles.end());
    NOrbelGlobals::ExportListControlToFile(headings, m_model->ExportRows(), CEventViewerModel::kExportFileName,
                                           OrbelPrefs.HistoryExportOption.load() == 0,
                                           m_links.services != nullptr ? *m_links.services : platform::UserServices());
}

EventInfoWindow* EventViewerDialog::InfoWindowOf(const CEventInfoState& state) const
{
    // Windows are looked up by the address of their state, so a state must stay at the same
    // address while its window is open.
    const auto found = m_windows.find(&state);
    return found != m_windows.end() ? found->second : nullptr;
}

void EventViewerDialog::AlarmRequest(bool on)
{
    if (m_links.alarm) m_links.alarm(on);
}

void EventViewerDialog::SendThroughRelay(platform::AppMessage message)
{
    if (m_links.relay) {
        // The rows are not cleared here when a relay is set; that happens when the message comes
        // back through OnMessage.
        m_links.relay(std::move(message));
    } else if (message.id == platform::WM_APP_EVENT_HISTORY_CLEARED) {
        m_model->OnHistoryCleared();  // no relay: handle our own request
    }
}

void EventViewerDialog::RowsReset()
{
    m_list->clear();
}

void EventViewerDialog::RowAppended(int row)
{
    // The list owns the item and appends it at the end, so the row passed in has to be the last
    // one for FillRow to find it.
    auto* item = new QTreeWidgetItem(m_list);
    (void)item;
    FillRow(row);
    m_list->scrollToItem(m_list->topLevelItem(row));
}

void EventViewerDialog::RowsRemovedFromTop(int count)
{
    // Index 0 is taken each time because the remaining rows move up. A taken item no longer
    // belongs to the list, hence the delete. The second condition ends the loop when count exceeds
    // the rows present.
    for (int i = 0; i < count && m_list->topLevelItemCount() > 0; ++i) delete m_list->takeTopLevelItem(0);
}

void EventViewerDialog::RowChanged(int row)
{
    FillRow(row);
}

void EventViewerDialog::FillRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // A row the list does not hold is skipped.
    if (item == nullptr) return;
    const auto texts = m_model->RowTexts(row);
    for (int c = 0; c < CEventViewerModel::kColumnCount; ++c) item->setText(c, Text(texts[c]));
    item->setIcon(0, EventIcon(m_model->RowIcon(row)));
    // Done after the texts and the icon are set, as both count towards the width needed.
    WidenColumnsFor(*item);
}

void EventViewerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shownOnce) return;
    // Set before the early returns below, so the fitting is tried only on the first show and a
    // size the user chose later is kept.
    m_shownOnce = true;
    constexpr int kSlack = 4;  // the list's own margins
    // With columns totalling 900 and a viewport of 836, 900 + 4 - 836 = 68 pixels are missing, and
    // a window 860 wide grows to 928.
    const int missing = m_list->header()->length() + kSlack - m_list->viewport()->width();
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (missing <= 0 || screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // The limit leaves room for the window frame: on a 1920 wide area with 16 pixels of frame, the
    // window itself may reach 1904.
    const int width = std::min(this->width() + missing, area.width() - (frameGeometry().width() - this->width()));
    if (width <= this->width()) return;
    resize(width, height());
    // Widened rightwards; moved back in where that would cross the screen's edge.
    const int over = frameGeometry().right() - area.right();
    // If the frame ends 30 pixels past the edge, a window at x 1000 moves to 970, but never beyond
    // the area's left side.
    if (over > 0) move(std::max(area.left(), x() - over), y());
}

void EventViewerDialog::WidenColumnsFor(const QTreeWidgetItem& item)
{
    // A column grows to show the row's text whole, never shrinks: the user's
    // own widths stand where they already show it.
    QHeaderView& header = *m_list->header();
    for (int c = 0; c < CEventViewerModel::kColumnCount; ++c) {
        // The size hint covers the text together with the icon and the cell's padding.
        const int needed = m_list->sizeHintForIndex(m_list->indexFromItem(&item, c)).width();
        if (needed > header.sectionSize(c)) header.resizeSection(c, needed);
    }
}

void EventViewerDialog::SelectionChanged(int row)
{
    // The buttons are updated ahead of the guard, so they also follow a selection that began in
    // the list.
    m_acknowledge->setEnabled(m_model->CanAcknowledge());
    m_moreInfo->setEnabled(m_model->CanShowMoreInfo());
    if (m_selecting) return;
    // Changing the current item makes the list emit itemSelectionChanged; the flag makes
    // OnListSelection ignore that echo.
    m_selecting = true;
    QTreeWidgetItem* item = row >= 0 ? m_list->topLevelItem(row) : nullptr;
    if (item != nullptr) m_list->setCurrentItem(item);
    else m_list->clearSelection();
    m_selecting = false;
}

void EventViewerDialog::OnListSelection()
{
    if (m_selecting) return;
    m_selecting = true;
    const auto selected = m_list->selectedItems();
    // An empty selection is passed on as -1. A SelectionChanged call arriving meanwhile updates
    // the buttons but leaves the list alone.
    m_model->Select(selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front()));
    m_selecting = false;
}

void EventViewerDialog::InfoWindowOpened(CEventInfoState& state)
{
    // An empty function stands in for a missing callback, because the info window calls its tell
    // function without checking it.
    const auto tell = m_links.tell ? m_links.tell : [](const std::string&) {};
    auto* window = new EventInfoWindow(state, *m_model, m_links.applicationName, tell, this);
    // Entered before the placing below, so the count passed to PlaceInfoWindow includes this
    // window and is 1 for the first.
    m_windows[&state] = window;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Without a main window callback, the whole screen serves as the area to place against.
    const QRect main = m_links.mainWindow ? m_links.mainWindow() : area;
    const QSize size = window->sizeHint();
    const ScreenRect placed = PlaceInfoWindow(static_cast<int>(m_windows.size()), {main.x(), main.y(), main.width(), main.height()},
                                              size.width(), size.height(), {area.x(), area.y(), area.width(), area.height()});
    window->move(placed.x, placed.y);
    window->show();
}

void EventViewerDialog::InfoWindowRaised(CEventInfoState& state)
{
    if (EventInfoWindow* window = InfoWindowOf(state)) {
        window->raise();
        window->activateWindow();
    }
}

void EventViewerDialog::InfoWindowChanged(CEventInfoState& state)
{
    if (EventInfoWindow* window = InfoWindowOf(state)) window->Refresh();
}

void EventViewerDialog::InfoWindowClosing(CEventInfoState& state)
{
    EventInfoWindow* window = InfoWindowOf(state);
    // Removed from the map first, so later lookups for this state no longer find the closing
    // window.
    m_windows.erase(&state);
    if (window != nullptr) {
        window->hide();
        // Deletion waits for the event loop because the close can start in the window's own button
        // handler, which must return before the object goes. Hiding it makes it vanish at once.
        window->deleteLater();
    }
}

}  // namespace lumvex::events
