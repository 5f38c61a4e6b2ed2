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

    void SetUnits(const std::vector<std::string>& sortedUnits);
    std::string GetSelectedVehicle() const;
    void SetSelectedVehicle(const std::string& unit);

    PeriodChoice GetChoice() const;
    void SetChoice(const PeriodChoice& choice);
    // The period when valid; otherwise the "Date Error" box, the pickers
    // corrected, and false.
    bool GetAndValidateStartEndDates(COleDateTime& start, COleDateTime& end);

    std::function<void(const std::string& unit)> gotoUnit;  // the goto button

    QComboBox* PeriodList() const { return m_period; }
    treecombo::CTreeCombo* UnitChooser() const { return m_unit; }
    // From the item down through first children while they are fleets (texts
    // ending ":"): the first unit reached becomes the chooser's text.
    void SelectFirstVehicleDescendant(QTreeWidgetItem* item);

private:
    void UpdateControls();

    treecombo::CTreeCombo* m_unit = nullptr;
    QComboBox* m_period = nullptr;
    QRadioButton* m_after = nullptr;
    QRadioButton* m_before = nullptr;
    QDateEdit* m_trackDate = nullptr;
    QDateEdit* m_endDate = nullptr;
    QPushButton* m_endToday = nullptr;
};

}  // namespace replay
