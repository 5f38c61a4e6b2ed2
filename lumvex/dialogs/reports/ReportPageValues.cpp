/*
 * Turns report types and stored settings into ticked rows and radio positions, and turns the
 * user's choices back into settings. The driver and geofence lists are filled first and then told
 * the report type, which decides the starting ticks. Collecting or counting later reads those
 * ticks with any changes made by hand.
 */
#include "lumvex/dialogs/reports/ReportPageValues.h"

#include "shared/address/PostCode.h"
#include "shared/places/UserPlaceCollection.h"

#include <cstdio>

namespace reportpages {

namespace {
constexpr int kDriverDetails = 4035;
constexpr int kDriverSummary = 4036;
}  // namespace

// The report type is not kept here, so ShowType has to follow before the rows get the ticks of
// their report.
void CDriverPageValues::Fill(const std::vector<CDriverDetails>& all, const std::vector<CDriverDetails>& selected)
{
    m_all = all;
    m_selected = selected;
    m_ticked.assign(m_all.size(), false);
}

void CDriverPageValues::ShowType(int reportType)
{
    if (reportType == kDriverSummary) {
        TickAll(true);
    } else if (reportType == kDriverDetails) {
        // Drivers match by id alone. With rows 7, 12 and 30 and only 12 selected, the ticks become
        // false, true, false. A selected driver without a row is dropped at the next Collect.
        for (size_t row = 0; row < m_all.size(); ++row) {
            bool selected = false;
            for (const CDriverDetails& driver : m_selected) {
                selected = selected || driver.GetDriverId() == m_all[row].GetDriverId();
            }
            m_ticked[row] = selected;
        }
    }
}

const std::vector<CDriverDetails>& CDriverPageValues::Collect()
{
    // The returned reference is to this member, so the next Collect or Fill changes what the
    // caller sees. After a Driver Summary run with every row ticked, Driver Details also starts
    // with every row ticked.
    m_selected.clear();
    for (size_t row = 0; row < m_all.size(); ++row) {
        if (m_ticked[row]) m_selected.push_back(m_all[row]);
    }
    return m_selected;
}

void CDriverPageValues::TickAll(bool ticked) { m_ticked.assign(m_all.size(), ticked); }

void CDriverPageValues::SetTicked(size_t row, bool ticked)
{
    if (row < m_ticked.size()) m_ticked[row] = ticked;
}

std::string CDriverPageValues::RowText(const CDriverDetails& driver)
{
    // Driver 7 gives "0007" and 12345 stays "12345"; the width is a minimum, so long ids are not
    // cut to four digits.
    char text[16];
    std::snprintf(text, sizeof text, "%04d", driver.GetDriverId());
    return text;
}

void CGeofencePageValues::Fill(CUserPlaceCollection* places, std::optional<Cint64> remembered)
{
    m_remembered = remembered;
    m_rows.clear();
    if (places != nullptr) {
        // The walk uses the collection's own position, so it must be rewound first. A null
        // collection simply leaves no rows.
        places->GotoStart();
        while (CUserPlace* place = places->GetNext()) {
            m_rows.push_back({place->GetItemId(), place->GetMapLabelText(), place->GetReportLabelText(),
                              CPostCode::GetLatString(place->GetLatitude()),
                              CPostCode::GetLongString(place->GetLongitude()), place->GetIconIndex()});
        }
    }
    // Must come before Refresh, which writes one tick per row by index.
    m_ticked.assign(m_rows.size(), false);
    Refresh();
}

void CGeofencePageValues::Refresh()
{
    // Without a remembered place, Area Geofence ticks nothing. Before either geofence type has
    // been shown, the ticks stay as they are.
    if (m_servedType == kAreaGeofence) {
        for (size_t row = 0; row < m_rows.size(); ++row) m_ticked[row] = m_remembered && m_rows[row].id == *m_remembered;
    } else if (m_servedType == kUnitGeofence) {
        m_ticked.assign(m_rows.size(), true);
    }
}

void CGeofencePageValues::ShowType(int reportType)
{
    // Another type keeps the last served one, yet the refresh still runs and puts that type's
    // ticks back over changes made by hand.
    if (reportType == kAreaGeofence || reportType == kUnitGeofence) m_servedType = reportType;
    Refresh();
}

int CGeofencePageValues::CountTicked(std::optional<Cint64>& place)
{
    // With place 8 remembered and rows 8 and 9 ticked in that order, the result is 2 and place is
    // 9. The refresh then leaves only 8 ticked under Area Geofence, so a second call would give 1.
    int count = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (!m_ticked[row]) continue;
        ++count;
        place = m_rows[row].id;
    }
    Refresh();
    return count;
}

void CGeofencePageValues::SetTicked(size_t row, bool ticked)
{
    if (row < m_ticked.size()) m_ticked[row] = ticked;
}

void CIdlingPageValues::SetMode(int mode)
{
    // Mode 1 sets the box and radio 1. Mode 3 clears the box and parks the radio at 0, so ticking
    // the box afterwards gives mode 0.
    usePto = mode != 3;
    radio = usePto ? mode : 0;
}

void CPositionPageValues::SetType(int type)
{
    // Type 3 becomes radio 2 and Type() gives 3 again, but an unknown type such as 0 comes back as
    // 1.
    radio = type == 2 ? 1 : type == 3 ? 2 : 0;
}

bool CAdvancedOptionsValues::Values(bool& useOut, COleDateTime& firstOut, COleDateTime& lastOut) const
{
    // Both times are checked before the first write, so the caller never gets half a result. This
    // applies even when use is false.
    if (firstDayStart.GetStatus() != COleDateTime::valid || lastDayEnd.GetStatus() != COleDateTime::valid) return false;
    useOut = use;
    firstOut = firstDayStart;
    lastOut = lastDayEnd;
    return true;
}

}  // namespace reportpages
