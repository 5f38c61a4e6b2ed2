/*
 * Lets the user choose a unit and a run of days, and converts that choice to and from stored
 * preferences and a checked start and end. The unit lives in two places: the chooser's text, which
 * is what callers read, and m_listSelection, an index into the sorted m_units that serves as
 * fallback when the text is in no entry. A new vehicle collection refreshes the list at once,
 * while the tree items wait for the next drop-down. Units should be supplied before the last
 * settings are restored, because the remembered unit is looked up in m_units.
 */
#include "lumvex/views/replay/pages/TrackTargetPage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

#include "comms/fleet/VehicleCollection.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "lumvex/views/fleettree/FleetTreeCtrl.h"
#include "lumvex/views/replay/logic/ReplayRequest.h"
#include "lumvex/views/replay/treecombo/TreeCombo.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/QtText.h"
#include "shared/time/Clock.h"

namespace replay {

namespace {
QDate ToQDate(const COleDateTime& t) { return QDate(t.GetYear(), t.GetMonth(), t.GetDay()); }
// The time is midnight at the start of the day; the pickers carry no time of their own.
COleDateTime FromQDate(const QDate& d) { return COleDateTime(d.year(), d.month(), d.day(), 0, 0, 0); }

QDateEdit* MakeDatePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(platform::ui::kDateEditFormat);
    picker->setMinimumDate(QDate(1900, 1, 1));
    return picker;
}
}  // namespace

CTrackTargetPage::CTrackTargetPage(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    m_unit = new treecombo::CTreeCombo(this);
    // The combo sets its text before it sends eSelEndOk, so the text tested here is the new
    // choice. A trailing ':' marks a fleet, which is then replaced by its first unit.
    m_unit->notify = [this](int code) {
        if (code == treecombo::CTreeCombo::eDropDown) OnDropdownFleetCombo();
        if (code == treecombo::CTreeCombo::eSelEndOk && m_unit->GetWindowText().endsWith(':'))
            SelectFirstVehicleDescendant(m_unit->GetTree().currentItem());
    };
    auto* gotoButton = new QPushButton("Go to", this);
    gotoButton->setToolTip("Select and View Target Unit");
    grid->addWidget(new QLabel("Unit:", this), 0, 0);
    grid->addWidget(m_unit, 0, 1, 1, 2);
    grid->addWidget(gotoButton, 0, 3);

    m_period = new QComboBox(this);
    // Items are added in the order of PeriodEntries, so the combo's current index is used directly
    // as periodIndex.
    for (const PeriodEntry& entry : PeriodEntries()) m_period->addItem(entry.text);
    m_after = new QRadioButton("After", this);
    m_before = new QRadioButton("Before", this);
    m_after->setChecked(true);
    grid->addWidget(new QLabel("Period:", this), 1, 0);
    grid->addWidget(m_period, 1, 1);
    grid->addWidget(m_after, 1, 2);
    grid->addWidget(m_before, 1, 3);

    m_trackDate = MakeDatePicker(this);
    m_endDate = MakeDatePicker(this);
    auto* today = new QPushButton("TODAY", this);
    today->setToolTip("Set Track Date to Today");
    m_endToday = new QPushButton("TODAY", this);
    grid->addWidget(new QLabel("Track Date:", this), 2, 0);
    grid->addWidget(m_trackDate, 2, 1, 1, 2);
    grid->addWidget(today, 2, 3);
    grid->addWidget(new QLabel("End Date:", this), 3, 0);
    grid->addWidget(m_endDate, 3, 1, 1, 2);
    grid->addWidget(m_endToday, 3, 3);
    grid->setRowStretch(4, 1);

    // Connected after the list is filled: adding the first item changes the current index, and
    // UpdateControls would then run before the buttons and date pickers exist. The call at the end
    // of the constructor sets the first state instead.
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(today, &QPushButton::clicked, this, [this] {
        m_trackDate->setDate(QDate::currentDate());
        m_trackDate->setFocus();
    });
    connect(m_endToday, &QPushButton::clicked, this, [this] {
        m_endDate->setDate(QDate::currentDate());
        m_endDate->setFocus();
    });
    connect(gotoButton, &QPushButton::clicked, this, [this] {
        if (gotoUnit) gotoUnit(GetSelectedVehicle());
        m_unit->setFocus();
    });
    UpdateControls();
}

void CTrackTargetPage::UpdateControls()
{
    // An end date and a direction exclude each other: with "To End Date" chosen the direction
    // buttons are disabled, otherwise the end date and its button are.
    const bool toEnd = m_period->currentIndex() == kToEndDateIndex;
    m_after->setEnabled(!toEnd);
    m_before->setEnabled(!toEnd);
    m_endDate->setEnabled(toEnd);
    m_endToday->setEnabled(toEnd);
}

void CTrackTargetPage::SetUnits(const std::vector<std::string>& sortedUnits)
{
    // Read before the lists change, so that the choice can be set again below; it is blanked if
    // neither the new tree nor the new list holds it.
    const std::string keep = GetSelectedVehicle();
    m_units = sortedUnits;
    m_listSelection = -1;
    // Drops a pending collection, otherwise the next drop-down would replace these plain items
    // with its fleet tree.
    m_treeUnits = nullptr;
    m_unit->GetTree().clear();
    for (const std::string& unit : sortedUnits) m_unit->Paths().AddPath(platform::ui::ToQt(unit));
    SetSelectedVehicle(keep);
}

namespace {
// The first unit of the first fleet (descending through first children
// while they are fleets); "" when the first fleet path holds no unit.
std::string FirstUnitOf(const fleettree::CFleetTreeModel& model)
{
    // Walks down front children only. If the first fleet, or the first fleet nested in it, is
    // empty the result is "", even when a later sibling holds units.
    const std::vector<int>* items = &model.Children(fleettree::CFleetTreeModel::kRoot);
    while (!items->empty()) {
        const int item = items->front();
        if (!model.IsFleet(item)) return model.Node(item).label;
        items = &model.Children(item);
    }
    return {};
}
}  // namespace

void CTrackTargetPage::NotifyVehicleCollectionChanged(CVehicleCollection& units)
{
    m_units.clear();
    units.GetAllVehicleNames(m_units);
    // The binary searches here and in SetSelectedVehicle need this order.
    std::sort(m_units.begin(), m_units.end());
    // The old index referred to the replaced list and could now name another unit or lie past the
    // end.
    m_listSelection = -1;
    m_unit->GetTree().clear();
    // Only the pointer is kept; OnDropdownFleetCombo builds the items from it and then clears it.
    m_treeUnits = &units;
    if (std::binary_search(m_units.begin(), m_units.end(), GetSelectedVehicle())) return;
    std::vector<std::string> aliases;
    units.ExtractFleetAliases(aliases);
    // A temporary model finds the first unit in fleet order without creating any tree widgets.
    fleettree::CFleetTreeModel model;
    model.Populate(aliases);
    const std::string first = FirstUnitOf(model);
    if (!first.empty()) m_unit->SetWindowText(platform::ui::ToQt(first));
}

void CTrackTargetPage::OnDropdownFleetCombo()
{
    fleettree::CFleetTreeCtrl& tree = m_unit->GetTree();
    if (m_treeUnits != nullptr) {
        tree.SetVehicleCollection(m_treeUnits);
        tree.PopulateFleetTree();
        m_treeUnits = nullptr;
    }
    // Runs after the combo has made its top item current, so the chosen unit takes over as the
    // selection. Scrolling to a nested item can also shift the view sideways, hence the reset to
    // the left edge.
    if (QTreeWidgetItem* chosen = tree.FindItem(GetSelectedVehicle())) {
        tree.setCurrentItem(chosen);
        tree.scrollToItem(chosen, QAbstractItemView::PositionAtTop);
        tree.horizontalScrollBar()->setValue(0);
    }
}

std::string CTrackTargetPage::GetSelectedVehicle() const { return platform::ui::FromQt(m_unit->GetWindowText()); }

void CTrackTargetPage::SetSelectedVehicle(const std::string& unit)
{
    const QString text = platform::ui::ToQt(unit);
    // The sorted list is asked as well because the tree may still be empty, waiting for its first
    // drop-down.
    const bool inTree = m_unit->Paths().FindPath(text) != nullptr ||
                        std::binary_search(m_units.begin(), m_units.end(), unit);
    m_unit->SetWindowText(inTree ? text : QString());
    // A unit missing from the list leaves the earlier list selection in place.
    const int found = FindStringInList(m_units, unit);
    if (found >= 0) m_listSelection = found;
}

void CTrackTargetPage::ProvideLastSettings(const COrbelPrefs& prefs)
{
    std::uint32_t index = 0, period = 0;
    int before = 0;
    PeriodChoice choice;
    prefs.GetTrackVehicleLastValues(index, choice.trackDate, choice.endDate, period, before);
    const auto periods = static_cast<std::uint32_t>(PeriodEntries().size());
    // A stored period beyond the present list falls back to the first entry, which keeps the index
    // valid for the combo.
    choice.periodIndex = static_cast<int>(period < periods ? period : 0);
    choice.direction = before != 0 ? Direction::Before : Direction::After;
    SetChoice(choice);
    // An index stored as "none" was -1 cast to unsigned; the cast back to int makes it -1 again.
    const std::string unit = RememberedUnit(m_units, prefs.TrackVehicleName.Get(), static_cast<int>(index));
    const auto position = std::find(m_units.begin(), m_units.end(), unit);
    m_listSelection = position == m_units.end() ? -1 : static_cast<int>(position - m_units.begin());
    m_unit->SetWindowText(platform::ui::ToQt(unit));
}

void CTrackTargetPage::UpdatePrefsWithLastSettings(COrbelPrefs& prefs) const
{
    const int found = FindStringInList(m_units, GetSelectedVehicle());
    // When the text matches no unit, such as a fleet name ending in ':', the last list selection
    // is stored instead. It can be used as an index below because both methods that replace
    // m_units reset it to -1.
    const int index = found >= 0 ? found : m_listSelection;
    const PeriodChoice choice = GetChoice();
    // No selection is kept as the list's "none" (-1), which names no unit.
    prefs.SetTrackVehicleLastValues(static_cast<std::uint32_t>(index), choice.trackDate, choice.endDate,
                                    static_cast<std::uint32_t>(choice.periodIndex),
                                    choice.direction == Direction::Before ? 1 : 0);
    prefs.TrackVehicleName = index >= 0 ? m_units[static_cast<size_t>(index)] : std::string();
}

void CTrackTargetPage::SelectFirstVehicleDescendant(QTreeWidgetItem* item)
{
    // For "North:" over "Alpha:" over "V12", choosing "North:" passes both fleets and sets the
    // text to "V12".
    while (item && item->text(0).endsWith(':')) {
        if (item->childCount() == 0) return;  // a fleet without units stays shown
        item = item->child(0);
    }
    if (item) m_unit->SetWindowText(item->text(0));
}

PeriodChoice CTrackTargetPage::GetChoice() const
{
    // The braces fill PeriodChoice by position, so this order depends on the order of its fields.
    return {m_period->currentIndex(), m_before->isChecked() ? Direction::Before : Direction::After,
            FromQDate(m_trackDate->date()), FromQDate(m_endDate->date())};
}

void CTrackTargetPage::SetChoice(const PeriodChoice& choice)
{
    m_period->setCurrentIndex(choice.periodIndex);
    (choice.direction == Direction::Before ? m_before : m_after)->setChecked(true);
    m_trackDate->setDate(ToQDate(choice.trackDate));
    m_endDate->setDate(ToQDate(choice.endDate));
    UpdateControls();
}

// On failure start and end are left untouched, and the pickers change to the corrected choice once
// the message box has been closed.
bool CTrackTargetPage::GetAndValidateStartEndDates(COleDateTime& start, COleDateTime& end)
{
    const PeriodCheck check = ValidatePeriod(GetChoice());
    if (!check.ok) {
        platform::UserServices().MessageBox(kDateErrorCaption, check.error, platform::MessageIcon::Warning,
                                            platform::MessageButtons::Ok);
        SetChoice(check.corrected);
        return false;
    }
    start = check.period.start;
    end = check.period.end;
    return true;
}

}  // namespace replay
