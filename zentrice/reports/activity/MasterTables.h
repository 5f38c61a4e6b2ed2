// The one-row tables of the vehicle activity report: "Master" (the
// vehicle's totals over the period, the trip's figures and statistics,
// the report's settings) and "Master PTO Info" (power take-off splits).
#pragma once

#include "zentrice/reports/frame/ReportFrame.h"

namespace NActivity {

NReportFrame::STable MasterTable();
NReportFrame::STable MasterPtoInfoTable();

}  // namespace NActivity
