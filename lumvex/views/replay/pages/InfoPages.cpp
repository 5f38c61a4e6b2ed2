/*
 * Lays out rows of labelled, selectable text and fills them from a loaded track or from a ready
 * set of unit texts. The shared base page knows rows by number alone, so both derived pages rely
 * on their Row enum, their label list and their fill order agreeing.
 */
#include "lumvex/views/replay/pages/InfoPages.h"

#include <QFormLayout>
#include <QLabel>

#include "platform/ui/QtText.h"
#include "zentrice/logdb/MessageCollection.h"

namespace replay {

// A value's index in m_values is its label's position in the list.
CTextsPage::CTextsPage(const std::vector<const char*>& labels, QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    for (const char* label : labels) {
        auto* value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        form->addRow(label, value);
        m_values.push_back(value);
    }
}

// A row past the last label throws std::out_of_range, through at().
void CTextsPage::SetText(size_t row, const std::string& text) { m_values.at(row)->setText(platform::ui::ToQt(text)); }

QString CTextsPage::Text(size_t row) const { return m_values.at(row)->text(); }

CDisplayedTrackPage::CDisplayedTrackPage(const CMessageCollection* track, QWidget* parent)
    : CTextsPage({"Unit:", "Start date:", "Start time:", "End date:", "End time:"}, parent), m_track(track)
{
}

void CDisplayedTrackPage::InitialiseForNewTrack()
{
    // With no track the rows keep their former texts.
    if (!m_track) return;
    COleDateTime first, last;
    m_track->GetLocalTimeSpan(first, last);
    SetText(eUnit, m_track->GetVehicleId());
    SetText(eStartDate, first.Format("%x"));
    SetText(eStartTime, first.Format("%X"));
    SetText(eEndDate, last.Format("%x"));
    SetText(eEndTime, last.Format("%X"));
}

void CDisplayedTrackPage::ClearTrail()
{
    for (size_t row = eUnit; row <= eEndTime; ++row) SetText(row, "");
}

CSelectedUnitPage::CSelectedUnitPage(QWidget* parent)
    : CTextsPage({"Unit:", "Time:", "Address:", "Latitude:", "Longitude:", "Heading:", "Speed:", "Next call:"}, parent)
{
    NotifyNoVehicleSelected();
}

void CSelectedUnitPage::Show(const SelectedUnitTexts& t)
{
    // This order must match the constructor's labels and Row; a new field has to be added at the
    // same place in all three.
    const std::string* rows[] = {&t.unit, &t.time, &t.address, &t.latitude, &t.longitude, &t.heading, &t.speed, &t.nextCall};
    for (size_t row = 0; row < std::size(rows); ++row) SetText(row, *rows[row]);
}

}  // namespace replay
