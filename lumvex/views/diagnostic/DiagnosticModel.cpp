/*
 * Queues incoming lines and moves them into the rows in batches. Add() puts a line in m_pending
 * and starts m_batch; the timer, or a direct Flush(), runs the before callback, removes old rows,
 * appends the queue and runs the after callback. Removal has to come first, because
 * AppendPending() takes its room from the row count left behind. data() and headerData() find the
 * last column through columnCount(), since the time column is optional.
 */
#include "lumvex/views/diagnostic/DiagnosticModel.h"

#include "platform/ui/QtText.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace lumvex::diagnostic {

namespace {

constexpr int kImageCount = 5;
constexpr int kImageSize = 15;

// 0 olive dash, 1 dark green up, 2 red down, 3 light green left, 4 magenta right.
QIcon DrawImage(int image)
{
    static const QColor kColours[] = {QColor(128, 128, 0), QColor(0, 100, 0), Qt::red, QColor(0, 220, 0), Qt::magenta};
    // Each arrow is drawn pointing right round the origin and then turned. Qt's y axis runs down,
    // so -90 takes the tip from (6, 0) to (0, -6), which is up.
    static const int kAngles[] = {0, -90, 90, 180, 0};
    QPixmap pixmap(kImageSize, kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kColours[image], 2));
    painter.setBrush(kColours[image]);
    if (image == 0) {
        painter.drawLine(3, 7, 11, 7);
        return QIcon(pixmap);
    }
    painter.translate(7.5, 7.5);
    painter.rotate(kAngles[image]);
    QPainterPath arrow;
    arrow.moveTo(6, 0);
    arrow.lineTo(0, -5);
    arrow.lineTo(0, 5);
    arrow.closeSubpath();
    painter.drawLine(-6, 0, 0, 0);
    painter.drawPath(arrow);
    return QIcon(pixmap);
}

}  // namespace

DiagnosticModel::DiagnosticModel(bool timeColumn, QObject* parent)
    : QAbstractTableModel(parent), m_lines(timeColumn)
{
    m_batch.setSingleShot(true);
    m_batch.setInterval(kBatchIntervalMs);
    connect(&m_batch, &QTimer::timeout, this, [this] { Flush(); });
}

const QIcon& DiagnosticModel::Image(int image)
{
    // Built on the first call, not at program start, because a QPixmap needs the QGuiApplication
    // to exist.
    static const std::array<QIcon, kImageCount> kImages = [] {
        std::array<QIcon, kImageCount> images;
        for (int i = 0; i < kImageCount; ++i) images[static_cast<std::size_t>(i)] = DrawImage(i);
        return images;
    }();
    return kImages[static_cast<std::size_t>(ImageOf(image))];
}

void DiagnosticModel::Add(const std::string& text, int level, const std::string& time)
{
    m_pending.push_back({text, level, time});
    // A running timer is left alone: restarting it for each line would put the batch off for as
    // long as lines kept coming.
    if (!m_batch.isActive()) m_batch.start();
}

void DiagnosticModel::Flush()
{
    m_batch.stop();
    if (m_pending.empty()) return;
    if (m_beforeRows) m_beforeRows();
    const std::size_t total = m_lines.Count() + m_pending.size();
    // With 9990 rows and 30 queued lines the total is 10020, so 20 rows go. With 500 rows and
    // 12000 queued the excess is 2500, but just the 500 rows can go; AppendPending() then skips
    // the first 2000 queued lines.
    if (total > CDiagnosticLines::kMaxLines)
        RemoveOldest(std::min(m_lines.Count(), total - CDiagnosticLines::kMaxLines));
    AppendPending();
    if (m_afterRows) m_afterRows();
}

void DiagnosticModel::RemoveOldest(std::size_t count)
{
    if (count == 0) return;
    beginRemoveRows({}, 0, static_cast<int>(count) - 1);
    m_lines.DropOldest(count);
    endRemoveRows();
}

// The newest lines of the batch that fit, in their order.
void DiagnosticModel::AppendPending()
{
    const std::size_t room = CDiagnosticLines::kMaxLines - m_lines.Count();
    const std::size_t first = m_pending.size() > room ? m_pending.size() - room : 0;
    const int row = static_cast<int>(m_lines.Count());
    beginInsertRows({}, row, row + static_cast<int>(m_pending.size() - first) - 1);
    // Flush() has made room by now, so no Add() here drops an old row without the view being told.
    for (std::size_t i = first; i < m_pending.size(); ++i)
        m_lines.Add(m_pending[i].text, m_pending[i].level, m_pending[i].time);
    endInsertRows();
    m_pending.clear();
}

int DiagnosticModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children; a tree view asks for them under a row, and the full count there would
    // nest the list in itself.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.Count());
}

int DiagnosticModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : (m_lines.HasTimeColumn() ? 3 : 2);
}

QVariant DiagnosticModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_lines.Count()) return {};
    const DiagnosticRow& row = m_lines.Row(static_cast<std::size_t>(index.row()));
    // Column 1 is the detail with two columns and the time with three.
    const bool last = index.column() == columnCount() - 1;
    if (role == Qt::DecorationRole) return index.column() == 0 ? QVariant(Image(row.image)) : QVariant();
    if (role != Qt::DisplayRole) return {};
    // A cell keeps to one line: the row's whole text shows, not its first line.
    if (index.column() == 0) return platform::ui::ToQt(OnOneLine(row.action));
    return platform::ui::ToQt(last ? OnOneLine(row.diagnostic) : row.time);
}

QVariant DiagnosticModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("Modem Action / Message Type");
    return section == columnCount() - 1 ? QStringLiteral("Diagnostic") : QStringLiteral("Time");
}

}  // namespace lumvex::diagnostic
