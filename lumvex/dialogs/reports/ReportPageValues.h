// The values the report option pages show, and the operations the report
// centre performs on them, without any window.
//
// Each page widget is a thin view over one of these objects: it shows the
// object's values and writes the user's changes back into it. The report
// centre talks only to these objects, so every rule of the pages (which rows
// are ticked for which report type, which controls are enabled, how radio
// choices map to report settings) is kept and tested here.
//
// Invariants: a page's rows follow the order of the collection it was filled
// from; row ticks always have one entry per row.
#pragma once

#include "comms/sms/DriverPresets.h"
#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"

#include <optional>
#include <string>
#include <vector>

class CUserPlaceCollection;

namespace reportpages {

// Driver Details and Driver Summary: one row per driver, ticked to select.
class CDriverPageValues {
public:
    // Copies both lists; one unticked row per driver of all.
    void Fill(const std::vector<CDriverDetails>& all, const std::vector<CDriverDetails>& selected);
    // Driver Summary ticks every row; Driver Details ticks the selected
    // drivers only; any other type changes nothing.
    void ShowType(int reportType);
    // The drivers of the ticked rows, in row order; they become the selected.
    const std::vector<CDriverDetails>& Collect();
    void TickAll(bool ticked);

    const std::vector<CDriverDetails>& Drivers() const { return m_all; }
    static std::string RowText(const CDriverDetails& driver);  // "%04d"
    bool IsTicked(size_t row) const { return row < m_ticked.size() && m_ticked[row]; }
    void SetTicked(size_t row, bool ticked);

private:
    std::vector<CDriverDetails> m_all;
    std::vector<CDriverDetails> m_selected;
    std::vector<bool> m_ticked;
};

// Area Geofence and Unit Geofence: one row per user place and the
// calculation method (0 from unit geofence messages, 1 from positions).
class CGeofencePageValues {
public:
    struct Row {
        Cint64 id;
        std::string mapLabel;
        std::string reportLabel;
        std::string latitude;
        std::string longitude;
        int icon = 0;
    };

    // One row per place of the collection; then a refresh.
    void Fill(CUserPlaceCollection* places, std::optional<Cint64> remembered);
    // Area Geofence: only the remembered place is ticked; Unit Geofence:
    // every row. Other types leave the ticks.
    void Refresh();
    void ShowType(int reportType);  // 4033 and 4034 only; then a refresh
    void SetMethod(int method) { m_method = method; }
    // The number of ticked rows; the place of the last ticked one goes to
    // place (unchanged when none). Ends with a refresh.
    int CountTicked(std::optional<Cint64>& place);
    int Method() const { return m_method; }
    // The method radios are usable for Area Geofence only.
    bool MethodsEnabled() const { return m_servedType == kAreaGeofence; }

    const std::vector<Row>& Rows() const { return m_rows; }
    bool IsTicked(size_t row) const { return row < m_ticked.size() && m_ticked[row]; }
    void SetTicked(size_t row, bool ticked);
    int ServedType() const { return m_servedType; }

private:
    static constexpr int kAreaGeofence = 4033;
    static constexpr int kUnitGeofence = 4034;
    std::vector<Row> m_rows;
    std::vector<bool> m_ticked;
    std::optional<Cint64> m_remembered;
    int m_servedType = 0;
    int m_method = -1;
};

// Idling Time: the display mode (0 non-PTO only, 1 PTO only, 2 both, 3 PTO
// data not used) as the "Use PTO Data" box and three radios.
struct CIdlingPageValues {
    bool usePto = false;
    int radio = 2;
    int minimum = 0;  // minutes

    void SetMode(int mode);
    int Mode() const { return usePto ? radio : 3; }
    bool RadiosEnabled() const { return usePto; }
};

// Position: reduce consecutive addresses, and by what.
struct CPositionPageValues {
    bool reduce = false;
    int radio = -1;  // -1 none, 0 "Streets", 1 "Post Codes", 2 "Either"

    // 2 post codes, 3 either, anything else streets.
    void SetType(int type);
    // 1 streets, 2 post codes, 3 either, 0 with no radio chosen.
    int Type() const { return radio < 0 ? 0 : radio + 1; }
    bool FrameEnabled() const { return reduce; }
};

// The emissions (DRUSK) report's address options, shared by its page and
// its settings dialog.
struct CDruskValues {
    bool geoReferencing = false;
    int metres = 1;
    int radio = 0;  // 0 highest accuracy, 1 within the metres

    void SetHighAccuracy(bool high) { radio = high ? 0 : 1; }
    bool HighAccuracy() const { return radio == 0; }
    bool AccuracyGroupEnabled() const { return geoReferencing; }
    bool MetresEditEnabled() const { return geoReferencing && radio == 1; }
};

// The advanced options of the emissions report.
struct CAdvancedOptionsValues {
    bool use = false;
    COleDateTime firstDayStart;
    COleDateTime lastDayEnd;

    // False, writing nothing, when either time is invalid.
    bool Values(bool& useOut, COleDateTime& firstOut, COleDateTime& lastOut) const;
};

}  // namespace reportpages
