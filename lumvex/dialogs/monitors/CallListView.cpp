/*
 * Keeps a monitor window's list control in step with the rows handed over at each refresh. Show
 * gives every row a number and tries Update, which edits just the rows that differ; when Update
 * declines, Refill rebuilds the list. Both add rows through Insert, which stores the number as
 * item data and the texts in m_shown, and Before compares those texts to order two rows.
 * InsertSorted relies on the list already standing in that order, so a change of sort column or
 * direction must be followed by Sort before the next refresh.
 */
#include "lumvex/dialogs/monitors/CallListView.h"

#include <QHeaderView>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>
#include <unordered_set>

namespace monitors {

namespace {

// A refresh in which more than one row in this many differs refills the
// list: many single deletions and insertions cost more than one refill.
constexpr std::size_t kRefillWhenOneIn = 2;

// A column outside the row reads as empty text, so rows of unequal length can be compared. The
// fallback is static because a reference to it is returned.
const std::string& TextOf(const RowTexts& row, int column)
{
    static const std::string none;
    return column >= 0 && static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : none;
}

// The rows' numbers from column 0; their positions when the numbers are not
// increasing (the tie order a refill gives is then kept all the same).
std::vector<int> NumbersOf(const std::vector<RowTexts>& rows)
{
    std::vector<int> numbers;
    numbers.reserve(rows.size());
    for (const RowTexts& row : rows) {
        const std::string& text = TextOf(row, 0);
        int number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // A number counts only if the whole text parses and it exceeds the one before. "4", "5",
        // "5" fails at the third row, and all three rows are then numbered 0, 1, 2, overwriting
        // the two already gathered.
        if (error != std::errc() || end != text.data() + text.size() || (!numbers.empty() && number <= numbers.back())) {
            numbers.resize(rows.size());
            std::iota(numbers.begin(), numbers.end(), 0);
            return numbers;
        }
        numbers.push_back(number);
    }
    return numbers;
}

}  // namespace

CCallListView::CCallListView(const std::string& layoutKey, std::span<const CallColumn> columns, QWidget* parent)
    : m_columns(columns), m_list(new platform::ui::CPersistentListCtrl(layoutKey, true, parent))
{
    m_list->SetExtendedStyle(platform::ui::LVS_EX_FULLROWSELECT | platform::ui::LVS_EX_GRIDLINES |
                             platform::ui::LVS_EX_HEADERDRAGDROP);
    m_list->SetHeaderSortArrows(true);
    m_list->EnableStripedBackground(true, true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    InsertColumns(*m_list, m_columns);
    m_list->RestoreLayout();
    m_list->SetSortArrow(m_sort.column, m_sort.ascending);
    // Qt passes the logical section, which stays the column's own index after the user has dragged
    // the headers into another order.
    QObject::connect(m_list->header(), &QHeaderView::sectionClicked, m_list,
                     [this](int logical) { HeaderClicked(logical); });
}

void CCallListView::Show(const std::vector<RowTexts>& rows)
{
    const std::vector<int> numbers = NumbersOf(rows);
    // Painting is off while rows change, so no half-changed list is drawn.
    m_list->setUpdatesEnabled(false);
    if (!Update(rows, numbers))
        Refill(rows, numbers);
    m_list->setUpdatesEnabled(true);
}

// Compares everything first and edits afterwards, so a false return leaves the list and m_shown
// untouched and Refill can take over.
bool CCallListView::Update(const std::vector<RowTexts>& rows, const std::vector<int>& numbers)
{
    // The numbers increase, so a number is looked up without a table.
    const auto indexOf = [&numbers](int number) -> std::optional<std::size_t> {
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), number);
        if (at == numbers.end() || *at != number)
            return std::nullopt;
        return static_cast<std::size_t>(at - numbers.begin());
    };
    // The shown rows that go or change, and the count of new rows.
    std::unordered_set<int> touched;
    std::size_t added = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto shown = m_shown.find(numbers[i]);
        if (shown == m_shown.end())
            ++added;
        else if (shown->second != rows[i])
            touched.insert(numbers[i]);
    }
    for (const auto& [number, texts] : m_shown)
        if (!indexOf(number))
            touched.insert(number);
    const std::size_t differing = touched.size() + added;
    if (differing == 0)
        return true;
    // With 10 rows given and 10 shown, 5 differing rows are edited singly (5 * 2 is not above 10),
    // while 6 lead to a refill. Rows for an empty list always take the refill, since twice their
    // count exceeds it.
    if (differing * kRefillWhenOneIn > std::max(rows.size(), m_shown.size()))
        return false;

    // Rows go from the end, so the selected row is met at the index it had.
    const int selected = m_list->GetSelectedItem();
    bool selectedChanged = false;
    const int sortColumn = m_sort.column;
    // Counts the touched rows still to be met, so the walk ends as soon as the last of them is
    // handled.
    std::size_t left = touched.size();
    for (int item = m_list->GetItemCount() - 1; item >= 0 && left > 0; --item) {
        const int number = NumberAt(item);
        if (!touched.contains(number))
            continue;
        --left;
        selectedChanged = selectedChanged || item == selected;
        const auto index = indexOf(number);
        RowTexts& shown = m_shown.at(number);
        // A row gone, or one whose sort text changed and goes back in below
        // at its new place.
        if (!index || shown.size() != rows[*index].size() ||
            TextOf(shown, sortColumn) != TextOf(rows[*index], sortColumn)) {
            m_list->DeleteItem(item);
            // Erasing the entry makes the loop below see a moved row as new and insert it again; a
            // row whose number is gone stays out. `shown` refers to the erased entry and must not
            // be used after this.
            m_shown.erase(number);
            continue;
        }
        const RowTexts& row = rows[*index];
        for (std::size_t column = 0; column < row.size(); ++column)
            if (shown[column] != row[column])
                m_list->SetItemText(item, static_cast<int>(column), row[column]);
        // The sort text is unchanged here, so the row keeps its place. m_shown must follow the
        // cells, because the next refresh compares against it.
        shown = row;
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!m_shown.contains(numbers[i]))
            InsertSorted(rows[i], numbers[i]);
    // A row that now shows other texts may be another call: it is no
    // longer the one the user chose.
    if (selectedChanged)
        m_list->clearSelection();
    return true;
}

// Appends the rows as given and sorts once at the end, which spares a search for each row.
void CCallListView::Refill(const std::vector<RowTexts>& rows, const std::vector<int>& numbers)
{
    m_list->DeleteAllItems();
    m_shown.clear();
    for (std::size_t i = 0; i < rows.size(); ++i)
        Insert(m_list->GetItemCount(), rows[i], numbers[i]);
    Sort();
}

bool CCallListView::Before(const RowTexts& ta, int a, const RowTexts& tb, int b) const
{
    const int column = m_sort.column;
    if (column >= 0 && static_cast<std::size_t>(column) < m_columns.size()) {
        const auto& comparison = ComparisonFor(m_columns[static_cast<std::size_t>(column)].sort);
        // Descending order swaps the texts instead of reversing the final result, so ties still go
        // by increasing number: rows 3 and 8 with equal texts stand as 3, 8 in both directions.
        const int order = m_sort.ascending ? comparison.Compare(TextOf(ta, column), TextOf(tb, column), 0)
                                           : comparison.Compare(TextOf(tb, column), TextOf(ta, column), 0);
        if (order != 0)
            return order < 0;
    }
    return a < b;
}

int CCallListView::NumberAt(int item) const { return static_cast<int>(m_list->GetItemData(item)); }

// Binary search for the first item the new row must precede; each item met needs its entry in
// m_shown, or at() throws. With rows 2, 5, 9 sorted by number, row 6 is tested against 5, then 9,
// and goes in at index 2.
void CCallListView::InsertSorted(const RowTexts& row, int number)
{
    int first = 0;
    int last = m_list->GetItemCount();
    while (first < last) {
        const int middle = first + (last - first) / 2;
        const int there = NumberAt(middle);
        if (Before(m_shown.at(there), there, row, number))
            first = middle + 1;
        else
            last = middle;
    }
    Insert(first, row, number);
}

void CCallListView::Insert(int item, const RowTexts& row, int number)
{
    item = m_list->InsertItem(item, TextOf(row, 0));
    for (std::size_t column = 1; column < row.size(); ++column)
        m_list->SetItemText(item, static_cast<int>(column), row[column]);
    m_list->SetItemData(item, number);
    m_shown[number] = row;
}

void CCallListView::HeaderClicked(int column)
{
    // The sort state changes first, because Sort and Before read it.
    m_sort.HeaderClicked(column, *m_list);
    Sort();
}

void CCallListView::Sort()
{
    m_list->SetSortArrow(m_sort.column, m_sort.ascending);
    const int count = m_list->GetItemCount();
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int item = 0; item < count; ++item)
        numbers[static_cast<std::size_t>(item)] = NumberAt(item);
    // order[i] is the present index of the row that belongs at place i. Rows 4, 7, 9 sorted
    // descending by number give 2, 1, 0. If the result is still ascending, every row is in place
    // and the control is left alone.
    std::vector<int> order(numbers.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        const int a = numbers[static_cast<std::size_t>(left)];
        const int b = numbers[static_cast<std::size_t>(right)];
        return Before(m_shown.at(a), a, m_shown.at(b), b);
    });
    if (!std::is_sorted(order.begin(), order.end()))
        m_list->ReorderItems(order);
}

void CCallListView::ScrollToEnd()
{
    if (m_list->GetItemCount() > 0)
        m_list->scrollToBottom();
}

std::vector<RowTexts> CCallListView::ShownRows() const
{
    std::vector<RowTexts> rows;
    // Read from the control, because m_shown is an unordered map and does not know the order the
    // user sees.
    for (int item = 0; item < m_list->GetItemCount(); ++item) {
        RowTexts row;
        for (int column = 0; column < m_list->GetColumnCount(); ++column)
            row.push_back(m_list->GetItemText(item, column));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> CCallListView::Headings() const
{
    std::vector<std::string> headings;
    for (int column = 0; column < m_list->GetColumnCount(); ++column)
        headings.push_back(m_list->GetColumnTitle(column));
    return headings;
}

}  // namespace monitors
