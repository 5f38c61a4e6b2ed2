// "Load Settings": the active units by group, for the user to pick the one
// whose settings are copied.
//
// Group items carry key 0, unit items their unit's key; both levels are
// sorted by label and a unit without a group sits at the top level. OK
// always closes: the key chosen, or 0 when a group or nothing was chosen
// (the caller then says so and asks again).
#pragma once

#include "pallast/store/MptpUnitDialogSettings.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QTreeWidget;

class CLoadDialog : public QDialog {
public:
    // The rows must outlive the dialog.
    explicit CLoadDialog(std::vector<CUnitDialogSettings>* rows, QWidget* parent = nullptr);

    std::uint32_t GetSelectedKey() const { return m_selectedKey; }
    void accept() override;

    QTreeWidget& Tree() const { return *m_tree; }

private:
    void FillTree();
    void InsertUnitItem(const std::string& group, const std::string& name, std::uint32_t key);

    std::vector<CUnitDialogSettings>* m_rows;
    QTreeWidget* m_tree;
    std::uint32_t m_selectedKey = 0;
};
