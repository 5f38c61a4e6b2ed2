// Checks of a window's layout as a user sees it: buttons cut off by the
// window's edge, list column titles and cells cut off by their column. Each returns
// the titles of what fails, so that a test names them.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyle>
#include <QWidget>

#include <string>
#include <vector>

namespace uitest {

// The titles of the window's visible buttons that do not lie wholly inside
// it (as in a window too small for its layout).
inline std::vector<std::string> ButtonsOutside(QWidget& window)
{
    std::vector<std::string> outside;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window)) continue;
        const QRect placed(button->mapTo(&window, QPoint(0, 0)), button->size());
        if (!window.rect().contains(placed)) outside.push_back(button->text().toStdString());
    }
    return outside;
}

// The titles of the window's visible list columns that their column cannot
// show in full: narrower than the title's text and the header's margins.
inline std::vector<std::string> ClippedColumnTitles(QWidget& window)
{
    std::vector<std::string> clipped;
    for (QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(&window)) continue;
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section)) continue;
            const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
            if (header->fontMetrics().horizontalAdvance(title) + margins > header->sectionSize(section))
                clipped.push_back(title.toStdString());
        }
    }
    return clipped;
}

// The texts of the list's cells that their column cannot show whole: the
// cell's text, icon and margins wider than the column.
inline std::vector<std::string> ClippedCells(QAbstractItemView& list, QHeaderView& header)
{
    std::vector<std::string> clipped;
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            if (header.isSectionHidden(column)) continue;
            const QModelIndex cell = model.index(row, column);
            if (list.sizeHintForIndex(cell).width() > header.sectionSize(column))
                clipped.push_back(cell.data().toString().toStdString());
        }
    }
    return clipped;
}

}  // namespace uitest
