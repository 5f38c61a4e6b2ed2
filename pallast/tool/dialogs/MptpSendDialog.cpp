/*
 * Lets the user pick the units whose messages go out and marks the picks in the caller's rows. The
 * constructor builds the widgets and calls FillList, which turns each row with messages into a
 * ticked list item carrying the unit's key. The select and clear buttons change only the ticks;
 * the rows stay as they are until accept matches the ticked keys back to them and sets their
 * selected flags. Cancel goes straight to QDialog::reject and leaves the rows alone.
 */
#include "pallast/tool/dialogs/MptpSendDialog.h"

#include "platform/ui/ListCtrl.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <string>

using namespace platform::ui;

namespace {
constexpr std::array<const char*, 4> kColumns{"Send", "Group", "Name", "Message Number"};
// Wide enough for "Message Number" in the default font.
constexpr int kColumnWidth = 112;
}  // namespace

CMptpSendDialog::CMptpSendDialog(std::vector<CUnitDialogSettings>* rows, QWidget* parent)
    : QDialog(parent), m_rows(rows), m_list(new CPersistentListCtrl(kLayoutKey, true, this))
{
    setWindowTitle(QStringLiteral("Send"));
    auto* selectAll = new QPushButton(QStringLiteral("Select All "), this);
    auto* clearAll = new QPushButton(QStringLiteral("Clear All"), this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* send = buttons->addButton(QStringLiteral("Send"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    send->setDefault(true);
    connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    connect(clearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
    // QDialog::accept is virtual, so this connection runs the override below, not the base
    // version.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* picks = new QHBoxLayout;
    picks->addWidget(selectAll);
    picks->addWidget(clearAll);
    picks->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select unit:"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(picks);
    layout->addWidget(buttons);
    resize(490, 320);
    FillList();
}

void CMptpSendDialog::FillList()
{
    // With no rows the list gets neither columns nor items, so Send finds nothing ticked and does
    // not touch m_rows.
    if (m_rows == nullptr || m_rows->empty()) return;
    m_list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    for (std::size_t column = 0; column < kColumns.size(); ++column)
        m_list->InsertColumn(static_cast<int>(column), kColumns[column], LVCFMT_LEFT, kColumnWidth);
    m_list->RestoreLayout();
    // Counts only the listed rows, so it falls behind the row's position after a skip: message
    // counts 2, 0, 5 give items 0 and 1 for rows 0 and 2. That is why accept looks rows up by key.
    int item = 0;
    for (const CUnitDialogSettings& row : *m_rows) {
        if (row.GetMessageCount() == 0) continue;
        m_list->InsertItem(item, " ");
        m_list->SetItemText(item, 1, row.GetGroup());
        m_list->SetItemText(item, 2, row.GetName());
        m_list->SetItemText(item, 3, std::to_string(row.GetMessageCount()));
        m_list->SetItemData(item, static_cast<std::intptr_t>(row.GetKey()));
        m_list->SetCheck(item, true);
        ++item;
    }
}

void CMptpSendDialog::OnSelectAll()
{
    for (int item = 0; item < m_list->GetItemCount(); ++item) m_list->SetCheck(item, true);
}

void CMptpSendDialog::OnClearAll()
{
    for (int item = 0; item < m_list->GetItemCount(); ++item) m_list->SetCheck(item, false);
}

void CMptpSendDialog::accept()
{
    bool picked = false;
    for (int item = 0; item < m_list->GetItemCount(); ++item) {
        if (!m_list->GetCheck(item)) continue;
        const auto key = static_cast<std::uint32_t>(m_list->GetItemData(item));
        // No stop at the first match: rows that share a key are all marked.
        for (CUnitDialogSettings& row : *m_rows) {
            if (row.GetKey() != key) continue;
            row.SetSelected(true);
            picked = true;
        }
    }
    if (!picked) {
        m_messageBox.DisplayMessage(CMptpDisplayMessageBox::eNothingToSend);
        return;
    }
    QDialog::accept();
}
