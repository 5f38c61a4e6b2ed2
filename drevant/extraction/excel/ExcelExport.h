// The Excel export (report id 4018): a workbook with one sheet per chosen
// unit (ExcelUnitSheet.h), saved as "Excel Graphic.xlsx" in the report
// folder and handed to the desktop's spreadsheet program.
//
// Each unit's GPS fixes of the period are read with the preferences'
// minimum spacing; with a shift only the fixes in it are kept (an overnight
// shift keeps those from its start to midnight and from midnight to its
// end); over 65530 fixes the user is warned and the first 65530 are kept.
//
// Invariants:
// - Every unit of the list gets its sheet, also one without data.
// - True only when the workbook was written; a workbook that cannot be
//   written gives a box, a log line and false (also when the spreadsheet
//   writer's library cannot be loaded: the box names it and says why).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drevant/extraction/excel/ExcelUnitSheet.h"
#include "platform/datetime/COleDateTime.h"

namespace drevant::excel {

inline constexpr const char* kWorkbookName = "Excel Graphic.xlsx";
inline constexpr const char* kNoMessagesText = "No Messages for selected unit over defined period.";
// Shown when no program of the desktop took the workbook: where it is.
inline constexpr const char* kNotOpenedText =
    "The workbook was written to\n%s\nbut no program on this computer opens it. Open it from there with a "
    "spreadsheet program.";
inline constexpr const char* kNotWrittenText = "The workbook %s could not be written:\n%s";
inline constexpr const char* kTruncatedText =
    "Vehicle: %s\n\nWarning: this vehicle has more than 65530 location fixes over the chosen period.\n"
    "Application cannot exceed Excel's limit for the number of rows in one sheet.\n"
    "Data has been truncated to fit.\n"
    "Reduce the number of days in the period or reduce the amount of data being extracted using Orbel "
    "Preferences.";

struct SShift {
    COleDateTime start;  // times of day
    COleDateTime end;
    bool used = false;
};

struct SExcelEnvironment {
    std::filesystem::path reportFolder;      // made when missing
    std::function<void(bool)> setWaitCursor;  // may be empty
    unsigned long secondsBetweenFixes = 0;
    SHome home;
};

// The report folder under the data root, the preferences' fix spacing and
// the given home location and wait cursor.
SExcelEnvironment DefaultExcelEnvironment(const SHome& home, const std::function<void(bool)>& setWaitCursor);

// `title` is not used; `metric` as the "UseMetricMeasures" preference.
bool ExtractToExcel(const std::string& title, bool local, const COleDateTime& firstDay, const COleDateTime& lastDay,
                    const SShift& shift, const std::vector<std::string>& units, bool metric,
                    const SExcelEnvironment& environment);

}  // namespace drevant::excel
