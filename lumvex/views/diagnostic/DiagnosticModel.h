// The diagnostic lines as a table model, fed from any rate of lines without
// holding up the user-interface thread: lines wait in a batch and reach the
// rows together once the batch interval has passed (or on Flush()), with one
// removal of the oldest rows and one insertion at the end, so a view does
// one layout per batch instead of one per line. Cells come from the
// window-free CDiagnosticLines; the row images are drawn once.
//
// Invariants:
// - Never more than CDiagnosticLines::kMaxLines rows; a batch larger than
//   that keeps its newest lines, in order.
// - The rows a view was last told of are exactly Lines(): the store changes
//   only inside Flush(), between the model's begin and end notifications.
#pragma once

#include "lumvex/views/diagnostic/DiagnosticLines.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QTimer>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace lumvex::diagnostic {

class DiagnosticModel final : public QAbstractTableModel {
public:
    // How long a line may wait to be shown.
    static constexpr int kBatchIntervalMs = 50;

    explicit DiagnosticModel(bool timeColumn, QObject* parent = nullptr);

    // Queues the line (its time as shown in the time column); it is shown
    // with the next batch.
    void Add(const std::string& text, int level, const std::string& time);
    // Shows every queued line now.
    void Flush();
    // Runs just before each batch changes the rows (a view reads where it
    // stands there).
    void SetBeforeRowsChange(std::function<void()> beforeRows) { m_beforeRows = std::move(beforeRows); }
    // Runs after each batch reached the rows.
    void SetAfterRowsChange(std::function<void()> afterRows) { m_afterRows = std::move(afterRows); }

    const CDiagnosticLines& Lines() const { return m_lines; }
    std::size_t Pending() const { return m_pending.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The image of each row level, 0 to 4, drawn once.
    static const QIcon& Image(int image);

private:
    struct PendingLine {
        std::string text;
        int level = 0;
        std::string time;
    };

    void RemoveOldest(std::size_t count);
    void AppendPending();

    CDiagnosticLines m_lines;
    std::vector<PendingLine> m_pending;
    QTimer m_batch;
    std::function<void()> m_beforeRows;
    std::function<void()> m_afterRows;
};

}  // namespace lumvex::diagnostic
