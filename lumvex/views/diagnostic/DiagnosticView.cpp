#include "lumvex/views/diagnostic/DiagnosticView.h"

#include "drevant/engine/EngineServices.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/text/Cp1252.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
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
        option->palette.setColor(QPalette::Text, index.row() % 2 == 1 ? kOddRowColour : QColor(Qt::black));
    }
};

QString Text(const std::string& cp1252)
{
    return QString::fromStdString(platform::Cp1252ToUtf8(cp1252));
}

}  // namespace

QIcon DiagnosticView::Image(int image)
{
    // 0 olive dash, 1 dark green up, 2 red down, 3 light green left, 4 magenta right.
    static const QColor kColours[] = {QColor(128, 128, 0), QColor(0, 100, 0), Qt::red, QColor(0, 220, 0), Qt::magenta};
    static const int kAngles[] = {0, -90, 90, 180, 0};
    QPixmap pixmap(15, 15);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const int i = ImageOf(image);
    painter.setPen(QPen(kColours[i], 2));
    painter.setBrush(kColours[i]);
    if (i == 0) {
        painter.drawLine(3, 7, 11, 7);
        return QIcon(pixmap);
    }
    painter.translate(7.5, 7.5);
    painter.rotate(kAngles[i]);
    QPainterPath arrow;
    arrow.moveTo(6, 0);
    arrow.lineTo(0, -5);
    arrow.lineTo(0, 5);
    arrow.closeSubpath();
    painter.drawLine(-6, 0, 0, 0);
    painter.drawPath(arrow);
    return QIcon(pixmap);
}

DiagnosticView::DiagnosticView(DiagnosticViewOptions options, QWidget* parent)
    : QTreeWidget(parent), m_options(std::move(options)), m_lines(m_options.timeColumn)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new AlternateBlueDelegate(this));
    QFont font("Courier");
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    setFont(font);
    QStringList titles {"Modem Action / Message Type"};
    if (m_lines.HasTimeColumn()) titles << "Time";
    titles << "Diagnostic";
    setHeaderLabels(titles);
    setColumnWidth(0, m_lines.ActionWidth());
    if (m_lines.HasTimeColumn()) setColumnWidth(1, 93);
    setColumnWidth(columnCount() - 1, m_lines.DiagnosticWidth());

    m_callUnitNow = new QAction("Call Unit Now", this);
    connect(m_callUnitNow, &QAction::triggered, this, [this] {
        if (m_options.callUnitNow) m_options.callUnitNow();
    });
    UpdateCallUnitNow();
    auto* copy = new QAction("&Copy", this);
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { Copy(); });
    addAction(copy);
    addAction(m_callUnitNow);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, copy](const QPoint& at) {
        UpdateCallUnitNow();
        QMenu menu(this);
        menu.addAction(copy);
        menu.addAction(m_callUnitNow);
        menu.exec(viewport()->mapToGlobal(at));
    });
    if (!m_options.logPath.empty()) m_log.Open(m_options.logPath);
}

DiagnosticView::~DiagnosticView()
{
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
    m_slot = std::make_unique<drevant::CWindowRelaySlot>(platform::AppWindow::DiagnosticView, *m_receiver);
    m_slot->Connect(relay);
}

void DiagnosticView::AddLine(const std::string& text, int level)
{
    const int rowsPerPage = viewport()->height() / std::max(1, sizeHintForRow(0));
    const int top = topLevelItemCount() > 0 ? indexOfTopLevelItem(itemAt(0, 0)) : 0;
    const bool scroll = ShouldScroll(m_options.autoScroll, std::max(0, top), rowsPerPage, topLevelItemCount());
    const QTime now = QTime::currentTime();
    const std::string time = QString::asprintf("%02d:%02d:%02d.%01d", now.hour(), now.minute(), now.second(),
                                               now.msec() / 100)
                                 .toStdString();
    if (m_lines.Add(text, level, time) && topLevelItemCount() > 0) delete takeTopLevelItem(0);
    const DiagnosticRow& row = m_lines.Row(m_lines.Count() - 1);
    auto* item = new QTreeWidgetItem(this);
    item->setIcon(0, Image(row.image));
    item->setText(0, Text(row.action));
    if (m_lines.HasTimeColumn()) item->setText(1, Text(row.time));
    item->setText(columnCount() - 1, Text(row.diagnostic));
    if (scroll) scrollToItem(item);
    // Columns only grow.
    setColumnWidth(0, std::max(columnWidth(0), m_lines.ActionWidth()));
    setColumnWidth(columnCount() - 1, std::max(columnWidth(columnCount() - 1), m_lines.DiagnosticWidth()));
    const QDateTime stamp = QDateTime::currentDateTime();
    m_log.Add(text, stamp.toString("dd/MM/yy").toStdString(), stamp.toString("HH:mm:ss").toStdString());
}

std::string DiagnosticView::Copy()
{
    const std::string text = ClipboardText(m_lines.Cells());
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(Text(text));
    return text;
}

void DiagnosticView::UpdateCallUnitNow()
{
    m_callUnitNow->setEnabled(m_options.lastCalledUnit && !m_options.lastCalledUnit().empty());
}

}  // namespace lumvex::diagnostic
