/*
 * Puts the rows CUnitList builds into a list control and hands button clicks, menu choices and
 * double clicks on to that model. Selection runs from the control to the model through
 * SelectionChanged, and the button states come back through UpdateButtons. After an accepted
 * change the model's refresh callback runs UpdateVehiclesList, which refills, sorts, reselects and
 * then syncs the model again. The control and m_rows must be refilled together, because an item's
 * data is its index in m_rows and SortList looks the colours up by it.
 */
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"

#include "lumvex/dialogs/settings/SettingsListSorts.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace unitslist {

// The returned function keeps its own copy of the settings but a raw pointer to the parent, so the
// parent must outlive it. Each run builds a new dialog on the caller's copy; after a refusal the
// edits therefore survive in that copy, not in the dialog, and startPage picks the page shown.
UnitEditorRun ModalUnitEditor(UnitEditorSettings settings, QWidget* parent)
{
    return [settings, parent](CVehicle& copy, const std::string& title, int startPage) {
        CEditUnitZelkPrefsDialog editor(settings.sources, settings.showCompatibleMode, settings.temperatureUnit,
                                        &copy, parent, settings.services);
        editor.SetTitle(title);
        editor.SetStartPage(startPage);
        return editor.exec() == QDialog::Accepted;
    };
}

}  // namespace unitslist

namespace {
const CListCtrlSortStringCollateNoCase kByText;
}

using namespace unitslist;

CVehicleCollectionDialog::CVehicleCollectionDialog(CVehicleCollection& units, IUnitListBackEnd& backEnd,
                                                   UnitEditorRun editor, QWidget* parent,
                                                   platform::IUserServices& ui)
    : CResizeableDialog(parent), m_model(units, backEnd, std::move(editor), ui)
{
    // The callback uses m_ui.list, which is null until Build has run, so the first fill comes
    // after Build. The placement is loaded after Build too, so that a stored one replaces the
    // default 740 by 400 size.
    m_model.SetRefresh([this] { UpdateVehiclesList(); });
    Build();
    AutoLoadPlacement(kPlacementKey);
    UpdateVehiclesList();
}

void CVehicleCollectionDialog::Build()
{
    setWindowTitle("Units Collection");
    setWindowIcon(QApplication::windowIcon());
    resize(740, 400);
    m_ui.list = new platform::ui::CPersistentListCtrl(kListLayoutKey, true, this);
    for (int column = 0; column < eColumnCount; ++column)
        m_ui.list->InsertColumn(column, kColumns[column].title, platform::ui::LVCFMT_LEFT, kColumns[column].width);
    m_ui.list->SetExtendedStyle(platform::ui::LVS_EX_FULLROWSELECT);
    m_ui.list->EnableStripedBackground(true);
    m_ui.list->EnableUserItemColor(true);
    m_ui.list->SetHeaderSortArrows(true);
    m_ui.list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Comes after the columns are inserted, so that a stored layout has columns to apply to and
    // overrides the default widths.
    m_ui.list->RestoreLayout();

    m_ui.call = new QPushButton("&Call Unit", this);
    m_ui.add = new QPushButton("&New Unit", this);
    m_ui.edit = new QPushButton("&Edit Unit", this);
    m_ui.remove = new QPushButton("&Delete Unit", this);
    m_ui.close = new QPushButton("Close", this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_ui.call, m_ui.add, m_ui.edit, m_ui.remove}) {
        buttons->addWidget(b);
        buttons->addStretch(1);
    }
    buttons->addWidget(m_ui.close);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_ui.list, 1);
    main->addLayout(buttons);

    connect(m_ui.list, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(m_ui.list->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
    // Mouse events of a scrolling view arrive at its viewport, so a filter on the list itself
    // would miss the double clicks.
    m_ui.list->viewport()->installEventFilter(this);
    connect(m_ui.list, &QWidget::customContextMenuRequested, this, [this] {
        if (QMenu* menu = BuildContextMenu()) {
            menu->exec(QCursor::pos());
            delete menu;
        }
    });
    connect(m_ui.call, &QPushButton::clicked, this, [this] { m_model.CallUnit(); });
    connect(m_ui.add, &QPushButton::clicked, this, [this] { m_model.NewUnit(); });
    connect(m_ui.edit, &QPushButton::clicked, this, [this] { m_model.EditUnit(); });
    // The states are read again once DeleteUnit returns, whether or not it led to a refill.
    connect(m_ui.remove, &QPushButton::clicked, this, [this] {
        m_model.DeleteUnit();
        UpdateButtons();
    });
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::accept);
}

bool CVehicleCollectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Clearing the selection on empty space emits itemSelectionChanged, which empties the model's
    // selected identifier before OpenSelectedOrNew tests it; without that step the previously
    // selected unit would open. Returning true keeps the tree from handling the double click as
    // well.
    if (watched == m_ui.list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_ui.list->itemAt(mouse->position().toPoint())) m_ui.list->clearSelection();
        m_model.OpenSelectedOrNew();
        return true;
    }
    return CResizeableDialog::eventFilter(watched, event);
}

void CVehicleCollectionDialog::UpdateVehiclesList()
{
    // Must be a copy: GetSelectedId returns a reference to the model's own string, which
    // SelectionChanged rewrites.
    const std::string selected = m_model.GetSelectedId();
    {
        // Emptying the control would otherwise signal a lost selection and clear the model's
        // identifier in the middle of the refill.
        const QSignalBlocker quiet(m_ui.list);
        m_ui.list->DeleteAllItems();
        m_rows = BuildUnitRows(m_model.Units());
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const int item = m_ui.list->InsertItem(m_ui.list->GetItemCount(), m_rows[i].texts[0]);
            for (int column = 1; column < eColumnCount; ++column)
                m_ui.list->SetItemText(item, column, m_rows[i].texts[column]);
            m_ui.list->SetItemData(item, static_cast<std::intptr_t>(i));
        }
        SortList();
        // Reselects by identifier, since a unit's position may have changed. The empty test stops
        // a row with a blank identifier from being selected when nothing was.
        for (int item = 0; item < m_ui.list->GetItemCount(); ++item) {
            if (!selected.empty() && m_ui.list->GetItemText(item, eUnitIdColumn) == selected)
                m_ui.list->SelectItem(item);
        }
    }
    // The signals were blocked, so the model is synced by hand here. If the selected unit has
    // gone, no row matches, the identifier is cleared and the buttons follow.
    SelectionChanged();
}

void CVehicleCollectionDialog::SortByColumn(int column)
{
    m_sort.HeaderClicked(column, *m_ui.list);
    const QSignalBlocker quiet(m_ui.list);
    SortList();
}

// Colours are set by position, so they are laid again after each sort. With units A and B filled
// as 0 and 1, a descending sort puts B first; its item data 1 still leads to m_rows[1] and so to
// B's colours.
void CVehicleCollectionDialog::SortList()
{
    kByText.Sort(*m_ui.list, m_sort.column, m_sort.ascending);
    for (int item = 0; item < m_ui.list->GetItemCount(); ++item) {
        const UnitRow& row = m_rows.at(static_cast<std::size_t>(m_ui.list->GetItemData(item)));
        m_ui.list->SetRowColor(item, row.rowColour, platform::ui::CLR_DEFAULT);
        const std::pair<int, std::uint32_t> cells[] = {{eDataNumberColumn, row.dataColour},
                                                       {eVoiceNumberColumn, row.voiceColour}};
        for (const auto& [column, colour] : cells) {
            // A number cell gets its own colour where it differs from the row's, such as
            // kDialNumberColour on a black row. Otherwise the cell colour is removed, or one left
            // from an earlier sort could stay on the wrong unit.
            if (colour != row.rowColour)
                m_ui.list->SetItemColor(item, column, colour, platform::ui::CLR_DEFAULT);
            else
                m_ui.list->RemoveItemColor(item, column);
        }
    }
    m_ui.list->viewport()->update();
}

void CVehicleCollectionDialog::SelectionChanged()
{
    const int item = m_ui.list->GetSelectedItem();
    if (item >= 0)
        m_model.SetSelectedId(m_ui.list->GetItemText(item, eUnitIdColumn));
    else
        m_model.ClearSelection();
    UpdateButtons();
}

void CVehicleCollectionDialog::UpdateButtons()
{
    const ButtonStates states = m_model.Buttons();
    m_ui.edit->setEnabled(states.edit);
    m_ui.remove->setEnabled(states.remove);
    m_ui.call->setEnabled(states.call);
}

// The caller owns the menu and deletes it after use; the dialog as parent would otherwise keep
// each one until it closes down itself. The default item is the call when the model offers it,
// else the edit.
QMenu* CVehicleCollectionDialog::BuildContextMenu()
{
    if (m_model.GetSelectedId().empty()) return nullptr;
    const UnitMenu items = m_model.Menu();
    auto* menu = new QMenu(this);
    if (items.callItem) {
        QAction* call = menu->addAction(platform::ui::ToQt(items.callText),
                                        [this] { m_model.CallUnit(); });
        menu->setDefaultAction(call);
        menu->addSeparator();
    }
    QAction* edit = menu->addAction("Edit Unit...", [this] { m_model.EditUnit(); });
    if (!items.callItem) menu->setDefaultAction(edit);
    menu->addAction("Delete Unit...", [this] {
        m_model.DeleteUnit();
        UpdateButtons();
    });
    return menu;
}
