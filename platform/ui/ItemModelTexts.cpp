/*
 * Reads a Qt model's top-level rows and headings as strings, asking the model afresh on every
 * call. It holds a reference only, so the model must outlive it.
 */
#include "platform/ui/ItemModelTexts.h"

#include "platform/ui/QtText.h"

#include <QAbstractItemModel>

namespace platform::ui {

int ItemModelTexts::GetItemCount() const
{
    return m_model.rowCount();
}

int ItemModelTexts::GetColumnCount() const
{
    return m_model.columnCount();
}

std::string ItemModelTexts::GetItemText(int item, int column) const
{
    // A cell without display data gives an invalid QVariant, which converts to an empty QString.
    return FromQt(m_model.index(item, column).data(Qt::DisplayRole).toString());
}

std::vector<std::string> ItemModelTexts::Headings() const
{
    std::vector<std::string> headings;
    for (int column = 0; column < GetColumnCount(); ++column) {
        headings.push_back(FromQt(m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
    }
    return headings;
}

std::vector<std::vector<std::string>> ItemModelTexts::Rows() const
{
    // Sized beforehand, so a model with three rows and no columns gives three empty rows.
    std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(GetItemCount()));
    for (int item = 0; item < GetItemCount(); ++item) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            rows[static_cast<std::size_t>(item)].push_back(GetItemText(item, column));
        }
    }
    return rows;
}

}  // namespace platform::ui
