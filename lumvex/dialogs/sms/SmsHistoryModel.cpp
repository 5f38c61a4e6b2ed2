/*
 * Turns SMS messages into rows of text and sorts them by one column. NewList rebuilds through
 * ClearList and NewItem and then sorts, while a single NewItem leaves the order alone. Each row
 * holds as many cells as there are columns, which Sort relies on when it indexes them.
 */
#include "lumvex/dialogs/sms/SmsHistoryModel.h"

#include "comms/sms/SmsTextMessage.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "lumvex/views/ListCtrlSortCompare.h"

#include <algorithm>

namespace lumvex::sms {

namespace {

constexpr int kCountColumn = 0;
constexpr int kTimeColumn = 4;

// Numbers need their own comparison, as text order would put "10" before "9". The column constants
// must follow the order of kColumnTitles.
const platform::ui::CListCtrlSort& ComparisonFor(int column)
{
    static const CListCtrlSortInt byNumber;
    static const CListCtrlSortDate byDate;
    static const CListCtrlSortString byText;
    if (column == kCountColumn) return byNumber;
    if (column == kTimeColumn) return byDate;
    return byText;
}

}  // namespace

const std::array<const char*, CSmsHistoryModel::kMaxColumns> CSmsHistoryModel::kColumnTitles = {
    "No.", "Unit Id", "In/Out", "Type", "Transaction Time", "Further Info", "Full Text"};
const std::array<int, CSmsHistoryModel::kMaxColumns> CSmsHistoryModel::kColumnWidths = {30, 95, 55, 100, 115, 200, 400};

void CSmsHistoryModel::NewList(const CSmsHistory* history)
{
    ClearList();
    if (history != nullptr) {
        for (int i = 0; i < history->GetCount(); ++i) {
            // A null entry is skipped without using up a number.
            if (const CSmsTextMessage* message = history->GetTextMessage(i)) NewItem(*message);
        }
    }
    Sort();
}

void CSmsHistoryModel::ClearList()
{
    m_rows.clear();
    m_counter = 1;
}

void CSmsHistoryModel::NewItem(const CSmsTextMessage& message)
{
    std::vector<std::string> row;
    // The number is stored as text in the row and moves with it, so sorting never renumbers.
    row.push_back(std::to_string(m_counter++));
    row.push_back(message.GetCallerId().empty() ? message.GetPhoneNumber() : message.GetCallerId());
    row.push_back(message.GetSMSCommsDirection());
    row.push_back(message.GetSMSTypeDescription());
    row.push_back(message.GetTransactionLocalTimeStamp().Format("%x %X"));
    row.push_back(message.GetSMSFurtherInfo());
    if (m_columns == kMaxColumns) row.push_back(message.GetDecodedAsText());
    m_rows.push_back(std::move(row));
}

void CSmsHistoryModel::HeaderClicked(int column)
{
    // From column 0 ascending, a click on 0 turns it descending, and a click on 4 then sorts by
    // time, still descending.
    if (column == m_sortColumn) m_ascending = !m_ascending;
    else m_sortColumn = column;  // in the direction the header shows now
    Sort();
}

void CSmsHistoryModel::Sort()
{
    if (m_sortColumn < 0 || m_sortColumn >= m_columns) return;
    const platform::ui::CListCtrlSort& comparison = ComparisonFor(m_sortColumn);
    const int column = m_sortColumn;
    const bool ascending = m_ascending;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
        const int order = comparison.Compare(a[column], b[column], 0);
        // Equal cells must give false in both directions, as stable_sort requires; such rows keep
        // their previous order.
        return ascending ? order < 0 : order > 0;
    });
}

}  // namespace lumvex::sms
