/*
 * Shows the presets in a one-column list and passes each button press to the CMapPresets object it
 * owns. After an action that may have changed the collection, the whole list is rebuilt from the
 * names. The selected name lives in that object: a rebuild uses it to find the row again, and a
 * selection change in the list writes it back and sets the buttons.
 */
#include "lumvex/dialogs/mappresets/MapPresetsDialog.h"

#include "drevant/facade/Drevant.h"
#include "platform/ui/ListCtrl.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mappresets {

// The collection pointer is dereferenced at once and kept as a reference, so it must not be null
// and must outlive the dialog.
CMapPresetsDialog::CMapPresetsDialog(CPresetMapCollection* collection, platform::IDispatcher* relay,
                                     std::string caption, QWidget* parent)
    : QDialog(parent), m_presets(*collection, relay, std::move(caption))
{
    setWindowTitle("Map Presets");
    m_list = new platform::ui::CPersistentListCtrl(kLayoutKey, true, this);
    m_list->SetExtendedStyle(platform::ui::LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, "Map Name", platform::ui::LVCFMT_LEFT, kNameColumnWidth);
    m_list->RestoreLayout();
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnItemchangedMapPresetsList(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblclkMapPresetsList(); });

    auto* buttons = new QVBoxLayout;
    m_delete = AddButton("&Delete...", &CMapPresetsDialog::OnDeleteButton);
    m_rename = AddButton("&Rename...", &CMapPresetsDialog::OnRenameButton);
    m_save = AddButton("&Save Current...", &CMapPresetsDialog::OnSaveCurrentMapButton);
    m_view = AddButton("&View Selected...", &CMapPresetsDialog::OnViewSelectedButton);
    m_up = AddButton("Up", &CMapPresetsDialog::OnUpButton);
    m_down = AddButton("Down", &CMapPresetsDialog::OnDownButton);
    m_close = new QPushButton("&Close", this);
    // Closing by reject undoes nothing, because each change has already gone to the collection.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* button : {m_delete, m_rename, m_save, m_view}) {
        buttons->addWidget(button);
    }
    buttons->addSpacing(12);
    buttons->addWidget(m_up);
    buttons->addWidget(m_down);
    buttons->addStretch();
    buttons->addWidget(m_close);
    for (QPushButton* button : {m_delete, m_rename, m_view}) {
        button->setEnabled(false);
    }

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(330, 360);
    // Besides filling the list, this sets the state of Up and Down, which the loop above leaves
    // out.
    RefreshMapList();
}

QPushButton* CMapPresetsDialog::AddButton(const char* text, void (CMapPresetsDialog::*handler)())
{
    auto* button = new QPushButton(text, this);
    // Qt makes buttons in a dialog auto-default, which would let Enter press one of these, Delete
    // included.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

void CMapPresetsDialog::RefreshMapList()
{
    // Emptying the list can signal a selection change, which would clear the selected name before
    // SelectedRow reads it below. The flag holds the handler off until the rows are back.
    m_refreshing = true;
    m_list->DeleteAllItems();
    const std::vector<std::string> names = m_presets.Names();
    for (size_t i = 0; i < names.size(); ++i) {
        m_list->InsertItem(static_cast<int>(i), names[i]);
    }
    const int row = m_presets.SelectedRow();
    if (row >= 0) {
        m_list->SelectItem(row);
    }
    m_refreshing = false;
    // Called by hand because signals were ignored during the refill. If the selected name had no
    // row, this clears it and disables the buttons that need a selection.
    OnItemchangedMapPresetsList();
}

// Copies the list's selection into the presets object, then sets the five buttons that depend on
// it; Save and Close stay as they are.
void CMapPresetsDialog::OnItemchangedMapPresetsList()
{
    if (m_refreshing) {
        return;
    }
    const int row = m_list->GetSelectedItem();
    m_presets.SetSelectedName(row >= 0 ? m_list->GetItemText(row, 0) : std::string());
    const ButtonStates states = ButtonsForSelection(row, m_list->GetItemCount());
    m_delete->setEnabled(states.deleteButton);
    m_rename->setEnabled(states.rename);
    m_view->setEnabled(states.viewSelected);
    m_up->setEnabled(states.up);
    m_down->setEnabled(states.down);
}

void CMapPresetsDialog::OnDblclkMapPresetsList()
{
    if (!m_presets.GetSelectedName().empty()) {
        OnViewSelectedButton();
    }
}

void CMapPresetsDialog::OnDeleteButton()
{
    if (m_presets.Delete()) {
        RefreshMapList();
    }
}

// The refill also follows a rename the collection refused, which just shows the old names again.
void CMapPresetsDialog::OnRenameButton()
{
    if (m_presets.Rename()) {
        RefreshMapList();
    }
}

void CMapPresetsDialog::OnSaveCurrentMapButton()
{
    m_presets.SaveCurrent();
    // No result is tested here, as SaveCurrent returns true in every case.
    RefreshMapList();
}

void CMapPresetsDialog::OnViewSelectedButton()
{
    m_presets.ViewSelected();
}

void CMapPresetsDialog::OnUpButton()
{
    if (m_presets.Up()) {
        RefreshMapList();
    }
}

void CMapPresetsDialog::OnDownButton()
{
    if (m_presets.Down()) {
        RefreshMapList();
    }
}

void RunMapPresetsDialog(CPresetMapCollection& collection, QWidget* parent)
{
    drevant::CDrevant& backEnd = drevant::CDrevant::GetInstance();
    CMapPresetsDialog dialog(&collection, &backEnd.GetWindowsMessageRelay(), backEnd.GetApplicationName(), parent);
    dialog.exec();
}

}  // namespace mappresets
