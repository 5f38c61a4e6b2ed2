// Asks for the address options of the emissions (DRUSK) report before it
// runs: convert positions to addresses and postcodes, and how accurately.
//
// OK ("Run DRUSK Report") is refused while the metres are outside 1-99;
// the getters are valid after OK.
#pragma once

#include "lumvex/dialogs/reports/ReportPageValues.h"

#include <QDialog>

#include <string>

namespace reportpages {
class CDruskAccuracyControls;
}

class CDRUSKReportDialog : public QDialog {
public:
    explicit CDRUSKReportDialog(QWidget* parent = nullptr, const std::string& applicationName = "KOVRA");

    void SetGeoReferencing(bool on);
    void SetHighAccuracy(bool high);
    void SetMeters(int metres);
    bool GetIsEnabledGeoReferencing() const { return m_values.geoReferencing; }
    bool GetIsEnabledHighAccuracy() const { return m_values.HighAccuracy(); }
    int GetMeters() const { return m_values.metres; }

    reportpages::CDruskAccuracyControls* Controls() const { return m_controls; }
    void accept() override;

private:
    reportpages::CDruskValues m_values;
    reportpages::CDruskAccuracyControls* m_controls;
};
