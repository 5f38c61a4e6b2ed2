/*
 * Shows reported lines in a tree view and writes them to the log. A message from the relay reaches
 * the receiver made in ListenTo(), and AddLine() gives its line to both the model's queue and the
 * log. When the model flushes, it calls BeforeRowsChange(), which notes whether to follow the end
 * of the list, and once the rows have changed AfterRowsChange(), which scrolls, widens columns and
 * flushes the log.
 */
#include "lumvex/views/diagnostic/DiagnosticView.h"

#include "drevant/engine/EngineServices.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ReadableFonts.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>

namespace lumvex::diagnostic {

namespace {

const QColor kOddRowColour(0, 0, 200);

// Colours rows by their number as they are drawn: odd rows blue.
class AlternateBlueDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set after the base call, which fills the option and would overwrite it. The colour
        // belongs to the position, not to the line: when one old row is dropped, row 2 becomes row
        // 1 and turns from black to blue.
        option->palette.setColor(QPalette::Text, index.row() % 2 == 1 ? kOddRowColour : QColor(Qt::black));
    }
};

constexpr int kTimeColumnWidth = 93;

}  // namespace

// m_options is declared before m_model, so the options have been moved in by the time the model
// reads timeColumn from them.
DiagnosticView::DiagnosticView(DiagnosticViewOptions options, QWidget* parent)
    : QTreeView(parent), m_options(std::move(options)), m_model(m_options.timeColumn)
{
    setModel(&m_model);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new AlternateBlueDelegate(this));
    QFont font("Courier");
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    setFont(platform::ui::ReadableFont(font));
    header()->setStretchLastSection(true);
    setColumnWidth(0, Lines().ActionWidth());
    if (Lines().HasTimeColumn()) setColumnWidth(1, kTimeColumnWidth);
    setColumnWidth(LastColumn(), Lines().DiagnosticWidth());
    m_model.SetBeforeRowsChange([this] { BeforeRowsChange(); });
    m_model.SetAfterRowsChange([this] { AfterRowsChange(); });

    m_callUnitNow = new QAction("Call Unit Now", this);
    connect(m_callUnitNow, &QAction::triggered, this, [this] {
        if (m_options.callUnitNow) m_options.callUnitNow();
    });
    UpdateCallUnitNow();
    // The key is shown in the context menu; in the main window Ctrl+C is the
    // frame's copy command, which copies this view while it is shown (the
    // view taking the key as well would make it ambiguous).
    auto* copy = new QAction("&Copy", this);
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { Copy(); });
    addAction(m_callUnitNow);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, copy](const QPoint& at) {
        UpdateCallUnitNow();
        QMenu menu(this);
        menu.addAction(copy);
        menu.addAction(m_callUnitNow);
        // The position comes in viewport coordinates, hence the mapping through viewport().
        menu.exec(viewport()->mapToGlobal(at));
    });
    if (!m_options.logPath.empty()) m_log.Open(m_options.logPath);
}

DiagnosticView::~DiagnosticView()
{
    // The relay is held by a plain pointer, so once ListenTo() has run it must outlive the view.
    if (m_slot && m_relay != nullptr) m_slot->Disconnect(*m_relay);
}

void DiagnosticView::ListenTo(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay)
{
    m_relay = &relay;
    m_receiver = ui.AddReceiver([this](const platform::AppMessage& message) -> intptr_t {
        if (const auto* line = platform::PayloadIn<platform::WM_APP_DIAGNOSTICS_TEXT>(message))
            AddLine(line->text, line->level);
        return 0;
    });
    // The slot is built on the receiver, so the receiver is made first; declared before the slot,
    // it is also destroyed after it.
    m_slot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::DiagnosticView, *m_receiver);
    m_slot->Connect(relay);
}

void DiagnosticView::AddLine(const std::string& text, int level)
{
    // One time stamp serves both the row and the log line, so they cannot disagree. Tenths are
    // cut, not rounded: 14:03:07.256 shows as "14:03:07.2".
    const QDateTime stamp = QDateTime::currentDateTime();
    const QTime now = stamp.time();
    const std::string time = QString::asprintf("%02d:%02d:%02d.%01d", now.hour(), now.minute(), now.second(),
                                               now.msec() / 100)
                                 .toStdString();
    m_model.Add(text, level, time);
    m_log.Add(text, stamp.toString("dd/MM/yy").toStdString(), stamp.toString("HH:mm:ss").toStdString());
}

void DiagnosticView::Flush()
{
    m_model.Flush();
}

int DiagnosticView::LastColumn() const
{
    return m_model.columnCount() - 1;
}

// Whether the batch scrolls into view is decided by where the view stood
// before it: only while the last row was in view.
void DiagnosticView::BeforeRowsChange()
{
    // Without rows the size hint is -1, so the lower limit of 1 keeps the division valid; likewise
    // indexAt() finds nothing in an empty list, and its row -1 becomes 0.
    const int rowHeight = std::max(1, sizeHintForRow(0));
    const int rowsPerPage = viewport()->height() / rowHeight;
    const QModelIndex top = indexAt(QPoint(0, 0));
    m_scrollAfterBatch = ShouldScroll(m_options.autoScroll, std::max(0, top.row()), rowsPerPage, m_model.rowCount());
}

// The larger of the current and the needed width wins, so a first column the user has dragged
// wider stays wide, while one dragged too narrow is widened by the next batch.
void DiagnosticView::AfterRowsChange()
{
    if (m_scrollAfterBatch) scrollToBottom();
    // Columns only grow.
    setColumnWidth(0, std::max(columnWidth(0), Lines().ActionWidth()));
    setColumnWidth(LastColumn(), std::max(columnWidth(LastColumn()), Lines().DiagnosticWidth()));
    m_log.Flush();
}

std::string DiagnosticView::Copy()
{
    // Queued lines are not yet in Lines(), so they are brought in first; this runs the row
    // callbacks and may scroll the view.
    Flush();
    const std::string text = ClipboardText(Lines().Cells());
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(platform::ui::ToQt(text));
    return text;
}

void DiagnosticView::UpdateCallUnitNow()
{
    // The callback is tested first, since calling an empty std::function throws; an unset one
    // disables the action.
    m_callUnitNow->setEnabled(m_options.lastCalledUnit && !m_options.lastCalledUnit().empty());
}

}  // namespace lumvex::diagnostic
