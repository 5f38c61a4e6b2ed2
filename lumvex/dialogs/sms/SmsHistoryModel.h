// The rows of the "Short Message History" window, without a window: one row
// per message logged, numbered from 1 after each rebuild or clear, new rows
// always at the end whatever the sort, and the header's sort rules.
//
// Invariants:
// - Rows are only added one by one; they go all at once on a rebuild or a
//   clear (so the rows can outnumber the history until the next rebuild).
// - Six columns, or seven ("Full Text") when the extended history was on at
//   creation.
#pragma once

#include <array>
#include <string>
#include <vector>

class CSmsHistory;
class CSmsTextMessage;

namespace lumvex::sms {

class CSmsHistoryModel {
public:
    static constexpr int kMaxColumns = 7;
    static const std::array<const char*, kMaxColumns> kColumnTitles;
    static const std::array<int, kMaxColumns> kColumnWidths;
    static constexpr const char* kClearQuestion = "Are you sure you wish to clear the SMS history?";
    static constexpr const char* kExportFileName = "Sms History.txt";

    explicit CSmsHistoryModel(bool extended) : m_columns(extended ? kMaxColumns : kMaxColumns - 1) {}

    int ColumnCount() const { return m_columns; }
    // 0x8170: every message of the history, oldest first, then sorted.
    void NewList(const CSmsHistory* history);
    // 0x8171 (before the history itself is cleared).
    void ClearList();
    // 0x8172: the message just logged, at the end.
    void NewItem(const CSmsTextMessage& message);
    // A click on a header column.
    void HeaderClicked(int column);
    void Sort();

    int SortColumn() const { return m_sortColumn; }
    bool Ascending() const { return m_ascending; }
    const std::vector<std::vector<std::string>>& Rows() const { return m_rows; }

private:
    int m_columns;
    int m_counter = 0;
    int m_sortColumn = 0;
    bool m_ascending = true;
    std::vector<std::vector<std::string>> m_rows;
};

}  // namespace lumvex::sms
