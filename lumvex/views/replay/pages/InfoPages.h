// The two read-only pages of the track replay sheet: the displayed track
// (unit, first and last record's local date and time) and the selected unit
// (the details of the unit last selected on the main map).
#pragma once

#include <QWidget>

#include "lumvex/views/replay/pages/SelectedUnitTexts.h"

class CMessageCollection;
class QLabel;

namespace replay {

// A page of labelled texts, one row per field, in the given order.
class CTextsPage : public QWidget {
public:
    CTextsPage(const std::vector<const char*>& labels, QWidget* parent);
    void SetText(size_t row, const std::string& text);
    QString Text(size_t row) const;

private:
    std::vector<QLabel*> m_values;
};

class CDisplayedTrackPage : public CTextsPage {
public:
    enum Row { eUnit, eStartDate, eStartTime, eEndDate, eEndTime };
    CDisplayedTrackPage(const CMessageCollection* track, QWidget* parent = nullptr);
    void InitialiseForNewTrack();
    void ClearTrail();

private:
    const CMessageCollection* m_track;
};

class CSelectedUnitPage : public CTextsPage {
public:
    enum Row { eUnit, eTime, eAddress, eLatitude, eLongitude, eHeading, eSpeed, eNextCall };
    explicit CSelectedUnitPage(QWidget* parent = nullptr);
    void Show(const SelectedUnitTexts& texts);
    void NotifyNoVehicleSelected() { Show(SelectedUnitTexts()); }
};

}  // namespace replay
