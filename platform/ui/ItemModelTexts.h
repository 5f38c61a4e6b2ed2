// The texts of a Qt item model as rows of Windows-1252 cells.
//
// What the list export and the column measurement need of a list shown with
// a Qt model: its column titles, its row count, its column count and each
// cell's display text, under the names the list controls use.
#pragma once

#include <string>
#include <vector>

class QAbstractItemModel;

namespace platform::ui {

class ItemModelTexts {
public:
    explicit ItemModelTexts(const QAbstractItemModel& model) : m_model(model) {}

    int GetItemCount() const;
    int GetColumnCount() const;
    std::string GetItemText(int item, int column) const;
    std::vector<std::string> Headings() const;
    std::vector<std::vector<std::string>> Rows() const;

private:
    const QAbstractItemModel& m_model;
};

}  // namespace platform::ui
