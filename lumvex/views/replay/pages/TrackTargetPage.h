// The target page: which unit, which run of days (the period list, "After"
// or "Before" the track date, or "To End Date") and a request to show the
// unit on the main map. The period's arithmetic and checks are the
// window-free ReplayPeriod; this page reads and corrects its pickers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "lumvex/views/replay/logic/ReplayPeriod.h"

class COrbelPrefs;
class CVehicleCollection;
class QComboBox;
class QTreeWidgetItem;
namespace treecombo {
class CTreeCombo;
}
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace replay {

class CTrackTargetPage : public QWidget {
public:
    explicit CTrackTargetPage(QWidget* parent = nullptr);

    // A plain list of units, each a top-level item of the chooser's tree.
    void SetUnits(const std::vector<std::string>& sortedUnits);
    // The document's units: the sorted unit list, and the chooser's fleet
    // tree rebuilt from them; a chosen unit no longer in the tree gives way
    // to the first unit of the first fleet. The tree's items are made when
    // it first drops down after the change (a large fleet's tree is slow to
    // build and the units change at every document load); `units` must
    // stay until the next change.
    void NotifyVehicleCollectionChanged(CVehicleCollection& units);
    // The sorted unit list (every unit id), whose index the settings keep.
    const std::vector<std::string>& Units() const { return m_units; }
    std::string GetSelectedVehicle() const;
    // The unit becomes the chooser's text (when the tree holds it) and the
    // unit list's selection (when the list holds it).
    void SetSelectedVehicle(const std::string& unit);

    // The unit, days, period and direction of the last shut-down; the unit
    // by its stored id, or by its index where no id was stored.
    void ProvideLastSettings(const COrbelPrefs& prefs);
    // Keeps the choices for the next start: the unit's index in the list
    // (the list's selection stays when the chooser's text is in no entry)
    // with its id, the two dates, the period and the direction.
    void UpdatePrefsWithLastSettings(COrbelPrefs& prefs) const;

    PeriodChoice GetChoice() const;
    void SetChoice(const PeriodChoice& choice);
    // The period when valid; otherwise the "Date Error" box, the pickers
    // corrected, and false.
    bool GetAndValidateStartEndDates(COleDateTime& start, COleDateTime& end);

    std::function<void(const std::string& unit)> gotoUnit;  // the goto button

    QComboBox* PeriodList() const { return m_period; }
    QDateEdit* TrackDatePicker() const { return m_trackDate; }
    treecombo::CTreeCombo* UnitChooser() const { return m_unit; }
    // From the item down through first children while they are fleets (texts
    // ending ":"): the first unit reached becomes the chooser's text.
    void SelectFirstVehicleDescendant(QTreeWidgetItem* item);

private:
    void UpdateControls();
    // The chooser drops down: its tree made if the units changed since, and
    // the chosen unit's item selected and scrolled to.
    void OnDropdownFleetCombo();

    std::vector<std::string> m_units;
    int m_listSelection = -1;  // the unit list's selected entry
    CVehicleCollection* m_treeUnits = nullptr;  // set: the tree is still to be made from them
    treecombo::CTreeCombo* m_unit = nullptr;
    QComboBox* m_period = nullptr;
    QRadioButton* m_after = nullptr;
    QRadioButton* m_before = nullptr;
    QDateEdit* m_trackDate = nullptr;
    QDateEdit* m_endDate = nullptr;
    QPushButton* m_endToday = nullptr;
};

}  // namespace replay
