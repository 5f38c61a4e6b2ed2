/*
 * Edits named sets of collection items, with the rules and state in m_model and only display and
 * input here. The model needs its title before the dialog is shown, as Initialise fills nothing
 * without one. Refreshing runs in one direction: FillSetList rebuilds the list of sets,
 * LoadSelected shows the chosen set's members, and UpdateControls applies what the model permits.
 * User actions go to the model first and then re-enter this chain at the point where the display
 * has to change.
 */
#include "lumvex/dialogs/settings/sets/SetSelectionDialog.h"

#include "lumvex/dialogs/settings/SettingsListSorts.h"
#include "lumvex/dialogs/settings/SettingsMessages.h"
#include "platform/ui/ListBoxPair.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"
#include "shared/ids/OrbelCollection.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::CListBoxPair;
using platform::ui::FromQt;
using platform::ui::ToQt;

namespace {

constexpr const char* kLayoutKey = "Layout\\SetSelectionDialog\\MainList";
constexpr const char* kAbandon = "Abandon changes?";
constexpr const char* kStillTooMany = "Your Set still has too many entries\nPlease remove some.";

const CListCtrlSortStringCollateNoCase kByName;

}  // namespace

CSetSelectionDialog::CSetSelectionDialog(QWidget* parent) : QDialog(parent) { Build(); }

void CSetSelectionDialog::Build()
{
    m_ui.sets = new platform::ui::CPersistentListCtrl(kLayoutKey, true, this);
    m_ui.sets->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.sets->SetExtendedStyle(platform::ui::LVS_EX_FULLROWSELECT);
    m_ui.name = new QLineEdit(this);
    // The limit comes from the model, so the edit cannot take a longer name from typing than the
    // model's own constant names.
    m_ui.name->setMaxLength(CSetSelectionModel::kMaxNameLength);
    m_ui.nameLabel = new QLabel("Set Name:", this);
    m_ui.availableLabel = new QLabel("Geofences availiable:", this);
    m_ui.inSetLabel = new QLabel("Geofences in Set:", this);
    m_ui.available = new QListWidget(this);
    m_ui.inSet = new QListWidget(this);
    auto button = [this](const char* text) { return new QPushButton(text, this); };
    m_ui.add = button("Add >>>");
    m_ui.remove = button("<<< Remove");
    m_ui.newSet = button("New Set");
    m_ui.renameSet = button("Rename Set");
    m_ui.copySet = button("Copy Set");
    m_ui.deleteSet = button("Delete Set");
    m_ui.accept = button("Accept");
    m_ui.cancel = button("Cancel");
    m_ui.save = button("Save");
    m_ui.undo = button("Undo");
    m_ui.close = button("Close");
    m_pair = new CListBoxPair(m_ui.available, m_ui.inSet, m_ui.add, m_ui.remove);

    auto* setButtons = new QVBoxLayout;
    for (QPushButton* b : {m_ui.newSet, m_ui.renameSet, m_ui.copySet, m_ui.deleteSet}) setButtons->addWidget(b);
    setButtons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_ui.sets, 1);
    top->addLayout(setButtons);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_ui.nameLabel);
    nameRow->addWidget(m_ui.name, 1);
    nameRow->addWidget(m_ui.accept);
    nameRow->addWidget(m_ui.cancel);

    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(m_ui.add);
    moves->addWidget(m_ui.remove);
    moves->addStretch(1);
    auto* lists = new QGridLayout;
    lists->addWidget(m_ui.availableLabel, 0, 0);
    lists->addWidget(m_ui.inSetLabel, 0, 2);
    lists->addWidget(m_ui.available, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_ui.inSet, 1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_ui.save);
    bottom->addWidget(m_ui.undo);
    bottom->addStretch(1);
    bottom->addWidget(m_ui.close);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(nameRow);
    main->addLayout(lists, 2);
    main->addLayout(bottom);
    resize(620, 520);

    connect(m_ui.sets, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A selection change can also mean that nothing is selected; the name and both item lists
        // are then left as they are.
        if (m_ui.sets->GetSelectedItem() >= 0) LoadSelected();
    });
    m_pair->SetMoveCallback([this](CListBoxPair::Side, std::intptr_t) {
        // The model is told of the move before UpdateControls asks it which buttons may be used,
        // otherwise they would reflect the state before the move.
        m_model.ItemMoved();
        UpdateControls();
    });
    const std::pair<QPushButton*, CSetSelectionModel::EAction> actions[] = {
        {m_ui.newSet, CSetSelectionModel::eNew},
        {m_ui.renameSet, CSetSelectionModel::eRename},
        {m_ui.copySet, CSetSelectionModel::eCopy},
        {m_ui.deleteSet, CSetSelectionModel::eDelete}};
    for (const auto& [b, action] : actions) {
        // The init capture gives each connection its own copy of the action, which it needs
        // because the click comes long after the loop variable is gone.
        connect(b, &QPushButton::clicked, this, [this, action = action] { StartAction(action); });
    }
    connect(m_ui.accept, &QPushButton::clicked, this, [this] { OnAccept(); });
    connect(m_ui.cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_ui.save, &QPushButton::clicked, this, [this] { OnSave(); });
    // Undo needs no record of the moves: refilling with the same set makes LoadSelected fetch its
    // contents from the model again and replace both item lists.
    connect(m_ui.undo, &QPushButton::clicked, this, [this] { FillSetList(m_model.GetSelectedSet()); });
    connect(m_ui.close, &QPushButton::clicked, this, [this] { accept(); });
}

void CSetSelectionDialog::showEvent(QShowEvent* event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CSetSelectionDialog::Initialise()
{
    // A dialog can be shown more than once, and a second pass would insert the columns again. With
    // an empty title the flag stays false, so a later show can still do the set-up.
    if (m_initialised || m_model.GetTitle().empty()) return;
    m_initialised = true;
    setWindowTitle(ToQt(m_model.WindowTitle()));
    m_ui.sets->InsertColumn(0, m_model.NameColumnTitle(), platform::ui::LVCFMT_LEFT, 361);
    m_ui.sets->InsertColumn(1, "No. of Items", platform::ui::LVCFMT_LEFT, 72);
    // The layout is restored after both columns exist, since the saved layout has to have columns
    // to apply to.
    m_ui.sets->RestoreLayout();
    m_ui.availableLabel->setText(ToQt(m_model.AvailableLabel()));
    m_ui.inSetLabel->setText(ToQt(m_model.InSetLabel()));
    FillSetList(m_model.GetPreselectedSet());
}

Cint64 CSetSelectionDialog::SelectedRowSet() const
{
    const int row = m_ui.sets->GetSelectedItem();
    // Each row carries its set's id as item data, so the answer does not depend on the sort order.
    // No selected row gives a default Cint64.
    return row < 0 ? Cint64() : Cint64(static_cast<std::int64_t>(m_ui.sets->GetItemData(row)));
}

void CSetSelectionDialog::FillSetList(const Cint64& select)
{
    {
        // Clearing the list and selecting a row would emit itemSelectionChanged and load sets in
        // the middle of the refill. The inner block ends the silence before the single
        // LoadSelected below.
        const QSignalBlocker quiet(m_ui.sets);
        m_ui.sets->DeleteAllItems();
        const std::vector<CSetSelectionModel::Row> rows = m_model.Rows();
        for (const CSetSelectionModel::Row& row : rows) {
            const int item = m_ui.sets->InsertItem(m_ui.sets->GetItemCount(), row.name);
            m_ui.sets->SetItemText(item, 1, std::to_string(row.count));
            m_ui.sets->SetItemData(item, static_cast<std::intptr_t>(row.id.GetNumber()));
        }
        // Sorting changes row numbers, so it has to come before the row to select is worked out.
        kByName.Sort(*m_ui.sets, 0, true);
        // RowToSelect answers with an index into the rows it is given, so they are read back in
        // displayed order. If sorting moved a set from position 0 to 2, its index here is 2, which
        // SelectItem needs. Just the ids are filled in; names stay empty and counts 0.
        std::vector<CSetSelectionModel::Row> shown;
        for (int item = 0; item < m_ui.sets->GetItemCount(); ++item) {
            shown.push_back({Cint64(static_cast<std::int64_t>(m_ui.sets->GetItemData(item))), {}, 0});
        }
        const int selected = CSetSelectionModel::RowToSelect(shown, select);
        if (selected >= 0) {
            m_ui.sets->SelectItem(selected);
            m_ui.sets->scrollToItem(m_ui.sets->topLevelItem(selected));
        }
    }
    LoadSelected();
}

void CSetSelectionDialog::LoadSelected()
{
    // Works from the selected row, and with none it passes a default id, so the model also decides
    // what an empty selection shows.
    const CSetSelectionModel::Loaded loaded = m_model.LoadSet(SelectedRowSet());
    m_ui.name->setText(ToQt(loaded.name));
    m_pair->Clear();
    for (IOrbelCollectionItem* item : loaded.inSet) {
        // The item's pointer is stored as the entry's value and cast back in OnSave, so the items
        // must stay alive for as long as they are listed.
        m_pair->AddItem(CListBoxPair::Right, item->GetItemName(), reinterpret_cast<std::intptr_t>(item));
    }
    for (IOrbelCollectionItem* item : loaded.available) {
        m_pair->AddItem(CListBoxPair::Left, item->GetItemName(), reinterpret_cast<std::intptr_t>(item));
    }
    if (loaded.staleRemoved) {
        // FillSetList calls LoadSelected again, which ends only because the next load should find
        // nothing stale: LoadSet must not report the same removal twice. The inner call has
        // already updated the controls, hence the return.
        FillSetList(m_model.GetSelectedSet());  // the set's item count changed
        return;
    }
    UpdateControls();
}

void CSetSelectionDialog::StartAction(CSetSelectionModel::EAction action)
{
    m_model.StartAction(action);
    // New and Copy start from an empty name, while Rename and Delete leave the current set's name
    // in the edit.
    if (action == CSetSelectionModel::eNew || action == CSetSelectionModel::eCopy) m_ui.name->clear();
    UpdateControls();
    // Whether the edit is enabled was only just decided by UpdateControls, so the focus is set
    // after it and skipped when the action takes no name.
    if (m_ui.name->isEnabled()) m_ui.name->setFocus();
}

void CSetSelectionDialog::OnAccept()
{
    const CSetSelectionModel::Outcome outcome = m_model.Accept(FromQt(m_ui.name->text()));
    // Message and refill are independent: a message alone leaves the list and the typed name in
    // place, and a refill selects the set named by the outcome.
    if (outcome.message) settingsdlg::Tell(*outcome.message, platform::MessageIcon::Warning);
    if (outcome.refill) {
        FillSetList(outcome.select);
        return;
    }
    UpdateControls();
}

void CSetSelectionDialog::OnCancel()
{
    m_model.Cancel();
    UpdateControls();
}

void CSetSelectionDialog::OnSave()
{
    std::vector<IOrbelCollectionItem*> inSet;
    // Only the right-hand list is collected, in its displayed order; it is passed as the full
    // contents, not as a list of changes.
    for (int row = 0; row < m_pair->GetCount(CListBoxPair::Right); ++row) {
        inSet.push_back(reinterpret_cast<IOrbelCollectionItem*>(m_pair->GetValue(CListBoxPair::Right, row)));
    }
    if (const std::optional<std::string> refused = m_model.Save(inSet)) {
        settingsdlg::Tell(*refused, platform::MessageIcon::Warning);
    }
    // Runs after a refusal as well, so the item lists then show what the model returns for the
    // set.
    FillSetList(m_model.GetSelectedSet());
}

// Takes each enabled state from one model snapshot, so a handler that changes the model has to end
// here, directly or through FillSetList.
void CSetSelectionDialog::UpdateControls()
{
    const CSetSelectionModel::Controls controls = m_model.GetControls();
    m_ui.sets->setEnabled(controls.setList);
    m_ui.newSet->setEnabled(controls.newSet);
    m_ui.renameSet->setEnabled(controls.renameSet);
    m_ui.copySet->setEnabled(controls.copySet);
    m_ui.deleteSet->setEnabled(controls.deleteSet);
    m_ui.name->setEnabled(controls.nameEdit);
    m_ui.accept->setEnabled(controls.accept);
    m_ui.cancel->setEnabled(controls.cancel);
    m_pair->SetEnabled(controls.lists);
    m_ui.save->setEnabled(controls.save);
    m_ui.undo->setEnabled(controls.undo);
    m_ui.close->setEnabled(controls.close);
    m_ui.nameLabel->setText(ToQt(controls.nameLabel));
}

void CSetSelectionDialog::accept()
{
    switch (m_model.OnClose()) {
    case CSetSelectionModel::ECloseAnswer::RefuseTooMany: return;
    case CSetSelectionModel::ECloseAnswer::AskAbandon:
        // Answering no keeps the dialog open with the changes still in the lists.
        if (!settingsdlg::AskYesNo(kAbandon)) return;
        break;
    case CSetSelectionModel::ECloseAnswer::Close: break;
    }
    QDialog::accept();
}

void CSetSelectionDialog::reject()
{
    if (m_model.OnEscape() == CSetSelectionModel::ECloseAnswer::RefuseTooMany) {
        settingsdlg::Tell(kStillTooMany, platform::MessageIcon::Warning);
        return;
    }
    // Calls the base class directly, so the question asked in accept is not put here. The dialog
    // result is Accepted on this path too, so callers can't tell the two ways of closing apart by
    // it.
    QDialog::accept();
}
