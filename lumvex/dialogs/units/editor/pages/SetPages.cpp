/*
 * Lets a unit use a phonebook or a geofence set: a tick, a list of sets and a table of the
 * selected set's entries. The base class runs the page, while the two derived classes supply the
 * texts, the values, the collections and the table rows through virtual methods. FillSets rebuilds
 * the list of sets and then calls FillEntries for the table; collection and set signals call the
 * same two methods again, so the page follows changes made elsewhere. A set that is merely
 * displayed is kept apart, in shownSetId, from the one chosen for the unit.
 */
#include "lumvex/dialogs/units/editor/pages/SetPages.h"

#include "lumvex/dialogs/units/editor/EditUnitDialog.h"
#include <QGroupBox>
#include "platform/ui/Edits.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"
#include "shared/ids/OrbelCollection.h"
#include "shared/log/Log.h"
#include "shared/phonebook/PhonebookEntry.h"
#include "shared/places/UserPlace.h"
#include "shared/sets/SetCollection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

using platform::ui::ToQt;

namespace {
// Six digits, at most 999999, stay well inside the int that std::stoi returns.
constexpr int kRadiusDigits = 6;
}

// The slots are only bound to their handlers here; they are connected once the page is created and
// the sets are listed.
CEditUnitSetSubDialog::CEditUnitSetSubDialog(Texts texts) : m_texts(std::move(texts))
{
    m_collectionSlot.Bind(this, &CEditUnitSetSubDialog::OnCollectionChanged);
    m_setSlot.Bind(this, &CEditUnitSetSubDialog::OnSetChanged);
}

// Collections and sets may outlive the page, and their signals must not reach a destroyed object.
CEditUnitSetSubDialog::~CEditUnitSetSubDialog()
{
    m_collectionSlot.DisconnectAll();
    m_setSlot.DisconnectAll();
}

bool CEditUnitSetSubDialog::OnInitDialog()
{
    m_use = new QCheckBox(m_texts.useText, this);
    m_useGroup = new QGroupBox("Use", this);
    auto* use = new QVBoxLayout(m_useGroup);
    use->addWidget(m_use);
    // Derived pages add their controls here, ahead of ExchangeExtra(false) below, which already
    // writes to them.
    AddUseControls(m_useGroup, use);

    m_sets = new QComboBox(this);
    m_entries = new platform::ui::CPersistentListCtrl(m_texts.layoutKey, true, this);
    for (std::size_t i = 0; i < m_texts.columns.size(); ++i) {
        m_entries->InsertColumn(static_cast<int>(i), m_texts.columns[i].title, 0, m_texts.columns[i].width);
    }
    m_entries->RestoreLayout();
    m_entries->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_edit = new QPushButton("Edit Selected Set", this);
    m_selectGroup = new QGroupBox(m_texts.selectGroup, this);
    auto* select = new QVBoxLayout(m_selectGroup);
    select->addWidget(m_sets);
    select->addWidget(m_entries, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_edit);
    select->addLayout(buttons);
    m_selectGroup->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_useGroup);
    layout->addWidget(m_selectGroup, 1);

    ExchangeExtra(false);
    m_use->setChecked(PageValues().use);
    if (CSetCollection* sets = Sets()) {
        // Disconnecting first keeps a repeated initialisation from connecting the slot twice.
        m_collectionSlot.DisconnectAll();
        sets->ConnectSignal(m_collectionSlot);
    }
    FillSets();

    QObject::connect(m_use, &QCheckBox::clicked, this, [this] { UpdateControls(true); });
    // activated fires only for the user's choice, not for setCurrentIndex. FillSets can therefore
    // display a set without choosing it for the unit.
    QObject::connect(m_sets, &QComboBox::activated, this, [this](int row) { OnSelchangeSetList(row); });
    QObject::connect(m_edit, &QPushButton::clicked, this, [this] { OnEditSelectedSet(); });
    return true;
}

void CEditUnitSetSubDialog::AddUseControls(QWidget*, QVBoxLayout*) {}

// The item data is a plain pointer that the page does not own. It is good only while the set
// exists, which is why a change in the collection rebuilds the list. An empty list gives null.
CSet* CEditUnitSetSubDialog::SelectedSet() const
{
    const int row = m_sets->currentIndex();
    return row >= 0 ? static_cast<CSet*>(m_sets->itemData(row).value<void*>()) : nullptr;
}

// Rebuilds the list and looks for the unit's set by id, so the choice survives sets being added,
// removed or reordered. With no sets at all, both lists are left empty.
void CEditUnitSetSubDialog::FillSets()
{
    m_sets->clear();
    m_entries->DeleteAllItems();
    CSetCollection* sets = Sets();
    if (sets == nullptr || sets->GetNumberInCollection() == 0) return;
    // Drops the connections of the previous fill before each set is connected again below, so one
    // change does not call the handler several times.
    m_setSlot.DisconnectAll();
    uniteditor::SetPageValues& values = PageValues();
    int selected = -1;
    sets->GotoStart();
    while (CSet* set = sets->GetNext()) {
        // count() is taken before the item is added, so it is the row this set is about to get.
        // The IsSet test keeps a unit without a set from matching anything.
        if (set->GetSetId() == values.setId && values.setId.IsSet()) selected = m_sets->count();
        m_sets->addItem(ToQt(set->GetSetName()), QVariant::fromValue<void*>(set));
        set->ConnectSignal(m_setSlot);
    }
    if (selected >= 0) {
        values.shownSetId = Cint64();
    } else {
        // Shown, not chosen: only the user's selection chooses a set.
        selected = 0;
        values.shownSetId = static_cast<CSet*>(m_sets->itemData(0).value<void*>())->GetSetId();
    }
    m_sets->setCurrentIndex(selected);
    FillEntries();
}

// The only place on the page where a set becomes the unit's choice. Setting the row again matters
// when this is called from code, since FillEntries reads the list's current row.
void CEditUnitSetSubDialog::OnSelchangeSetList(int row)
{
    CSet* set = row >= 0 ? static_cast<CSet*>(m_sets->itemData(row).value<void*>()) : nullptr;
    if (set == nullptr) return;
    m_sets->setCurrentIndex(row);
    PageValues().Choose(set->GetSetId());
    FillEntries();
}

// Shows the selected set's items and also tidies the set itself: an id for which RowFor gives no
// row is removed from it. With ids 4, 9 and 12 where item 9 is gone, the table shows 4 and 12, and
// 9 is then dropped from the set.
void CEditUnitSetSubDialog::FillEntries()
{
    m_entries->DeleteAllItems();
    CSet* set = SelectedSet();
    IOrbelCollection* items = Items();
    if (set == nullptr || items == nullptr) return;
    // Makes OnSetChanged ignore signals raised by the removals below, which would otherwise start
    // this fill again from inside itself.
    m_filling = true;
    std::vector<Cint64> stale;
    set->GotoStart();
    const int count = set->GetNumberOfItems();
    for (int n = 0; n < count; ++n) {
        const Cint64 id = set->GetNext();
        const std::vector<std::string> row = RowFor(items->GetItemById(id));
        if (row.empty()) {
            stale.push_back(id);
            continue;
        }
        const int at = m_entries->InsertItem(m_entries->GetItemCount(), row[0]);
        for (std::size_t column = 1; column < row.size(); ++column) {
            m_entries->SetItemText(at, static_cast<int>(column), row[column]);
        }
    }
    // Removed after the walk: removing while walking would skip items.
    for (const Cint64& id : stale) set->RemoveItem(id);
    m_filling = false;
}

bool CEditUnitSetSubDialog::OnCollectionChanged(const Cint64, const char)
{
    FillSets();
    return false;
}

// Every listed set is connected, so a change in one that is not selected also refills the table,
// with the same entries.
bool CEditUnitSetSubDialog::OnSetChanged(const Cint64, const char)
{
    if (!m_filling) FillEntries();
    return false;
}

void CEditUnitSetSubDialog::OnEditSelectedSet()
{
    const uniteditor::SetPageValues& values = PageValues();
    // The displayed set comes first: if the unit has no set and the list shows set 12, the button
    // opens 12. With neither id set there is nothing to open.
    const Cint64 id = values.shownSetId.IsSet() ? values.shownSetId : values.setId;
    if (!id.IsSet()) {
        Inform("No Set Selected");
        return;
    }
    if (!EditSet(id)) CLog::AddToLog(CLog::Error, "Unit editor: no set editor to open set %s", id.GetFormattedString().c_str());
}

void CEditUnitSetSubDialog::ReadControls()
{
    PageValues().use = m_use->isChecked();
    ExchangeExtra(true);
}

// The flags are fetched twice because ReadControls changes the values between the two calls. The
// first result opens or closes both groups; the second, which takes in the tick just read, can
// close the selection group again and sets the derived page's controls.
void CEditUnitSetSubDialog::UpdateControls(bool exchange)
{
    const uniteditor::SetPageEnabling on = PageEnabling();
    m_useGroup->setEnabled(on.use);
    m_selectGroup->setEnabled(on.use);
    if (exchange) ReadControls();
    const uniteditor::SetPageEnabling after = PageEnabling();
    if (!after.select) m_selectGroup->setEnabled(false);
    ApplyExtraEnabling(after);
}

// Showing reads the controls as well, so what they hold replaces the values. Values changed
// elsewhere need DoDataExchange(false) first.
void CEditUnitSetSubDialog::OnShowWindow(bool show)
{
    if (show) {
        UpdateControls(true);
    } else {
        ReadControls();
    }
}

// Loading refreshes the tick and the extra controls but not the list of sets, which is FillSets'
// work. Saving does not refuse: a radius that is too small is raised instead.
bool CEditUnitSetSubDialog::DoDataExchange(bool save)
{
    if (!save) {
        m_use->setChecked(PageValues().use);
        return ExchangeExtra(false);
    }
    ReadControls();
    return true;
}

// ---- phonebook ----

CEditUnitPhonebookSubDialog::CEditUnitPhonebookSubDialog()
    : CEditUnitSetSubDialog(Texts{"Layout\\EditUnitPhonebookSubDialog\\MainList", "Use Phonebook on this unit",
                                  "Select Phonebook", {{"Name", 220}, {"Phone Number", 117}}})
{
}

uniteditor::SetPageValues& CEditUnitPhonebookSubDialog::PageValues() const { return Values().phonebook; }
uniteditor::SetPageEnabling CEditUnitPhonebookSubDialog::PageEnabling() const { return Enabling().phonebook; }
// Sets() is what the user picks from; Items() turns the ids held by a set into the entries shown.
CSetCollection* CEditUnitPhonebookSubDialog::Sets() const { return Editor()->GetSources().phonebookSets; }
IOrbelCollection* CEditUnitPhonebookSubDialog::Items() const { return Editor()->GetSources().phonebook; }

// False means that no set editor is available, and the caller logs it.
bool CEditUnitPhonebookSubDialog::EditSet(const Cint64& id)
{
    const auto& edit = Editor()->GetServices().editSet;
    if (!edit) return false;
    edit(CEditUnitZelkPrefsDialog::SetKind::Phonebook, id);
    return true;
}

// The texts follow the column order given in the constructor. A null item or one of another type
// fails the cast, and the empty row tells FillEntries to drop its id from the set.
std::vector<std::string> CEditUnitPhonebookSubDialog::RowFor(IOrbelCollectionItem* item) const
{
    const auto* entry = dynamic_cast<CPhonebookEntry*>(item);
    if (entry == nullptr) return {};
    return {entry->GetNick(), entry->GetVoiceNumber()};
}

// ---- geofence ----

CEditUnitGeofenceSubDialog::CEditUnitGeofenceSubDialog()
    : CEditUnitSetSubDialog(Texts{"Layout\\EditUnitGeofenceSubDialog\\MainList", "Use Geofences on this unit",
                                  "Select Geofence Set", {{"Name", 236}, {"Type", 50}, {"Radius", 50}}})
{
}

uniteditor::SetPageValues& CEditUnitGeofenceSubDialog::PageValues() const { return Values().geofence; }
uniteditor::SetPageEnabling CEditUnitGeofenceSubDialog::PageEnabling() const { return Enabling().geofence; }
CSetCollection* CEditUnitGeofenceSubDialog::Sets() const { return Editor()->GetSources().geofenceSets; }
IOrbelCollection* CEditUnitGeofenceSubDialog::Items() const { return Editor()->GetSources().places; }

bool CEditUnitGeofenceSubDialog::EditSet(const Cint64& id)
{
    const auto& edit = Editor()->GetServices().editSet;
    if (!edit) return false;
    edit(CEditUnitZelkPrefsDialog::SetKind::Geofence, id);
    return true;
}

std::vector<std::string> CEditUnitGeofenceSubDialog::RowFor(IOrbelCollectionItem* item) const
{
    const auto* place = dynamic_cast<CUserPlace*>(item);
    if (place == nullptr) return {};
    char radius[32];
    // Pads to at least three digits: 75 becomes "075 m", while 1500 stays "1500 m".
    std::snprintf(radius, sizeof radius, "%03d m", place->GetGeofenceRadius());
    return {place->GetMapLabelText(), place->GetGeofenceTypeString(), radius};
}

void CEditUnitGeofenceSubDialog::AddUseControls(QWidget* group, QVBoxLayout* layout)
{
    m_auto = new QCheckBox("Use Auto Geofence on this unit,", group);
    m_radius = new platform::ui::CGorvNumericEdit(kRadiusDigits, 0, group);
    m_radius->AllowNegative(false);
    // Field and labels share one widget, so that ApplyExtraEnabling can switch them together.
    m_radiusRow = new QWidget(group);
    auto* row = new QHBoxLayout(m_radiusRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("with radius", m_radiusRow));
    row->addWidget(m_radius);
    row->addWidget(new QLabel("metres", m_radiusRow));
    row->addStretch(1);
    auto* line = new QHBoxLayout;
    line->addWidget(m_auto);
    line->addWidget(m_radiusRow, 1);
    layout->addLayout(line);
    QObject::connect(m_auto, &QCheckBox::clicked, this, [this] { UpdateControls(true); });
}

void CEditUnitGeofenceSubDialog::ApplyExtraEnabling(const uniteditor::SetPageEnabling& on)
{
    m_auto->setEnabled(on.autoGeofence);
    m_radiusRow->setEnabled(on.autoRadius);
}

bool CEditUnitGeofenceSubDialog::ExchangeExtra(bool save)
{
    uniteditor::GeofenceValues& geofence = Values().geofence;
    if (save) {
        geofence.autoGeofence = m_auto->isChecked();
        const std::string text = m_radius->GetText();
        // std::stoi throws on an empty text, so a cleared field counts as 0 and is left to
        // RaiseRadius.
        geofence.radius = text.empty() ? 0 : std::stoi(text);
        if (const auto warning = geofence.RaiseRadius()) {
            Warn(*warning);
            // The raised radius goes back into the field; otherwise the next read would find the
            // old number and warn again.
            m_radius->SetText(std::to_string(geofence.radius));
        }
        return true;
    }
    m_auto->setChecked(geofence.autoGeofence);
    m_radius->SetText(std::to_string(geofence.radius));
    return true;
}

QWidget* CEditUnitGeofenceSubDialog::RadiusEdit() const { return m_radius; }
