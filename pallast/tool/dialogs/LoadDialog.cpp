/*
 * Shows the caller's rows as a tree of groups and units and remembers the key of the item picked.
 * The tree is filled once, in the constructor, so the rows must be complete by then; the caller
 * reads the key after the dialog has closed with OK.
 */
#include "pallast/tool/dialogs/LoadDialog.h"

#include "pallast/tool/dialogs/UnitTreeItems.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

CLoadDialog::CLoadDialog(std::vector<CUnitDialogSettings>* rows, QWidget* parent)
    : QDialog(parent), m_rows(rows), m_tree(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Load Settings"));
    unit_tree::Prepare(*m_tree);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below, which records the key
    // first.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select unit to load settings from"), this));
    layout->addWidget(m_tree, 1);
    layout->addWidget(buttons);
    resize(280, 320);
    FillTree();
}

void CLoadDialog::FillTree()
{
    m_tree->clear();
    if (m_rows == nullptr) return;
    for (const CUnitDialogSettings& row : *m_rows) InsertUnitItem(row.GetGroup(), row.GetName(), row.GetKey());
}

void CLoadDialog::InsertUnitItem(const std::string& group, const std::string& name, std::uint32_t key)
{
    unit_tree::Insert(*m_tree, group, name, key);
}

void CLoadDialog::accept()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    // A group item yields 0, the same as no current item, so the caller has one case to test.
    m_selectedKey = item != nullptr ? unit_tree::KeyOf(*item) : 0;
    QDialog::accept();
}
