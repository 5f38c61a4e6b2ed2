// One unit's worksheet of the Excel export: the title in A1 (bold, 18), the
// header row A2:C2 (wrapped, centred, bold, underlined, 24 points high;
// columns 15, 6 and 10 wide), one row per fix from row 3 (date and time
// "dd mmm hh:mm", speed "0", distance from home "0.0") and two charts, speed
// (line) and distance (area) over time, each 450 x 350 points at 205 points
// from the left, 30 and 410 points from the top.
//
// Invariants:
// - The header row, the fix rows and the charts are written only when
//   there is a fix; a unit without one gets the no-data title alone.
// - Speeds are whole kph when metric, else whole mph; distances are in km
//   when metric, else statute miles, as the headers say.
#pragma once

#include <string>
#include <vector>

#include "platform/datetime/COleDateTime.h"

class CMessageCollection;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace drevant::excel {

inline constexpr std::size_t kMaxFixRows = 65530;
inline constexpr int kFirstFixRow = 2;  // row 3, counted from 0

struct SFixRow {
    COleDateTime time;  // local or UTC, as the sheet says
    int speed = 0;
    double distance = 0.0;
};

struct SHome {
    double latitude = 0.0;
    double longitude = 0.0;
};

// The fixes of the collection as rows, in order.
std::vector<SFixRow> FixRows(const CMessageCollection& fixes, bool local, bool metric, const SHome& home);

// The formats every sheet of one workbook shares.
struct SSheetFormats {
    lxw_format* title = nullptr;
    lxw_format* header = nullptr;
    lxw_format* date = nullptr;
    lxw_format* speed = nullptr;
    lxw_format* distance = nullptr;
};
SSheetFormats MakeSheetFormats(lxw_workbook* workbook);

struct SUnitSheet {
    std::string unitId;
    std::string sheetName;
    std::string zone;  // in force over the sheet's times (CClock::GetTimeZoneStringAt)
    bool metric = false;
    // The times of the first and last message read, local or UTC as the
    // sheet; the title's dates.
    COleDateTime firstTime;
    COleDateTime lastTime;
};

std::string SheetTitle(const SUnitSheet& sheet, const std::vector<SFixRow>& rows);

void WriteUnitSheet(lxw_workbook* workbook, lxw_worksheet* worksheet, const SSheetFormats& formats,
                    const SUnitSheet& sheet, const std::vector<SFixRow>& rows);

}  // namespace drevant::excel
