/*
 * Shows strings as checkable rows in a sorted tree widget and turns the ticked rows back into
 * strings. The dialog keeps a reference to the caller's vector from construction until it closes,
 * so the vector must outlive it. Between those points the tick state lives in the widget's rows
 * alone: the two buttons go through SetAll() to change them, and accept() reads them back.
 */
#include "lumvex/dialogs/tote/ChooseStringsDialog.h"

#include "platform/dispatch/UserServices.h"
#include "platform/ui/QtText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::ui::FromQt;
using platform::ui::ToQt;

// The list and the prompt start without a parent; adding them to the layout makes this dialog
// their owner.
CChooseStringsDialog::CChooseStringsDialog(std::vector<std::string>& labels, bool tickAll, const std::string& caption,
                                           const std::string& prompt, const std::string& preselect, QWidget* parent)
    : QDialog(parent), m_labels(labels), m_list(new QTreeWidget), m_prompt(new QLabel(ToQt(prompt)))
{
    setWindowTitle(ToQt(caption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({"Name"});
    m_list->setHeaderHidden(true);
    m_list->setColumnWidth(0, s_nNameWidth);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // With sorting on, a row number is not an index into the vector: {"b", "a"} shows "a" at row
    // 0.
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    for (const auto& label : labels) {
        auto* item = new QTreeWidgetItem(m_list, QStringList {ToQt(label)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, tickAll ? Qt::Checked : Qt::Unchecked);
    }
    // When tickAll is set the matching row is ticked already, so only the scrolling has an effect.
    // A text that matches no row is ignored.
    if (!preselect.empty()) {
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = m_list->topLevelItem(row);
            if (FromQt(item->text(0)) == preselect) {
                item->setCheckState(0, Qt::Checked);
                m_list->scrollToItem(item);
                break;
            }
        }
    }
    layout->addWidget(m_list);

    auto* choices = new QHBoxLayout;
    auto* selectAll = new QPushButton("&Select All");
    auto* deselectAll = new QPushButton("&Deselect All");
    choices->addWidget(selectAll);
    choices->addWidget(deselectAll);
    choices->addStretch();
    layout->addLayout(choices);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
    connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    connect(deselectAll, &QPushButton::clicked, this, [this] { OnDeselectAll(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CChooseStringsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CChooseStringsDialog::SetAll(bool ticked)
{
    // Both counts agree while the caller leaves the vector alone; taking the smaller keeps
    // topLevelItem() within the existing rows.
    const int rows = std::min(static_cast<int>(m_labels.size()), m_list->topLevelItemCount());
    for (int row = 0; row < rows; ++row) {
        m_list->topLevelItem(row)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Closes with Accepted only when at least one row is ticked, so a caller that sees Accepted can
// rely on a non-empty list.
void CChooseStringsDialog::accept()
{
    std::vector<std::string> ticked;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (m_list->topLevelItem(row)->checkState(0) == Qt::Checked) {
            ticked.push_back(FromQt(m_list->topLevelItem(row)->text(0)));
        }
    }
    if (!ticked.empty()) {
        m_labels = std::move(ticked);
        QDialog::accept();
        return;
    }
    const auto answer = platform::UserServices().MessageBox("Error", s_szNoSelection, platform::MessageIcon::Question,
                                                            platform::MessageButtons::YesNo);
    // The question asks whether to cancel, so Yes rejects the dialog, while any other answer
    // leaves it open with its ticks unchanged.
    if (answer == platform::MessageAnswer::Yes) {
        reject();
    }
}
