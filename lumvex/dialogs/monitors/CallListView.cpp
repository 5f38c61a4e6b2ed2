#include "lumvex/dialogs/monitors/CallListView.h"

#include <QHeaderView>

namespace monitors {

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
    QObject::connect(m_list->header(), &QHeaderView::sectionClicked, m_list,
                     [this](int logical) { HeaderClicked(logical); });
}

void CCallListView::Show(const std::vector<RowTexts>& rows)
{
    FillList(*m_list, rows);
    Sort();
}

void CCallListView::HeaderClicked(int column)
{
    m_sort.HeaderClicked(column, *m_list);
    Sort();
}

void CCallListView::Sort() { SortByColumn(*m_list, m_columns, m_sort.column, m_sort.ascending); }

void CCallListView::ScrollToEnd()
{
    if (m_list->GetItemCount() > 0)
        m_list->scrollToBottom();
}

std::vector<RowTexts> CCallListView::ShownRows() const
{
    std::vector<RowTexts> rows;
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
