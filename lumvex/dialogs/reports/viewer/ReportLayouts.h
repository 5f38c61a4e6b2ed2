// How each kind of report is laid out: which table gives the heading, which
// tables give the sections, which columns they show and how each value reads.
//
// A layout is data, one per kind. The heading comes from the report's
// one-row metrics table; each section shows one table's rows in the order
// the report wrote them (which is the order of its keys). A column stored in
// three units (kilometres, imperial miles, nautical miles; litres, imperial
// and US gallons; Kelvin, Celsius, Fahrenheit) names all three, and the
// viewer shows the one whose unit code the metrics row stored.
//
// Invariants: every layout names at least one section; a column's names are
// one (no unit) or three (a unit, in the order of its codes).
#pragma once

#include <array>
#include <vector>

namespace lumvex::reports {

// How a stored value reads.
enum class EValue {
    eText,         // text as stored; a number shows as a number
    eNumber,       // a plain number: ids, counts, codes
    eMeasure,      // a quantity: -1 and -999 or less mark "no value"
    eCoordinate,   // degrees: -999 or less marks "no value"
    eTemperature,  // -1000 or less marks "no value" (the sensor states)
    eDuration,     // seconds, shown H:MM:SS; negative marks "no value"
    eDate,         // "YYYY-MM-DD HH:MM:SS", shown in the locale's form; day 0 is "no value"
    eDay,          // the same, of which only the day counts
};

// Which unit code of the metrics row chooses among a column's three names.
enum class EUnit { eNone, eDistance, eFluid, eTemperature };

// Shows, in place of a key, the text another table keeps for it.
struct SLookup {
    const char* table;
    const char* key;
    const char* value;
};

struct SColumnLayout {
    const char* header;
    EValue value;
    EUnit unit = EUnit::eNone;
    std::array<const char*, 3> columns{};  // the column, or one per unit in code order
    const SLookup* lookup = nullptr;
};

struct SSectionLayout {
    const char* title;
    const char* table;
    std::vector<SColumnLayout> columns;
    bool groupByFirst = false;           // the first column shows only where its value changes
    const char* indentColumn = nullptr;  // a level number that indents the row
};

struct SReportLayout {
    const char* metricsTable;
    std::vector<SColumnLayout> heading;
    std::vector<SSectionLayout> sections;
};

// The layout of a kind (a value outside 0-26 as kind 0); nullptr for a kind
// whose report is no longer written (4, 5, 6).
const SReportLayout* ReportLayout(int type);

// The metrics column that stores a unit's code, and the code of the first of
// its three units.
const char* UnitCodeColumn(EUnit unit);
int FirstUnitCode(EUnit unit);

}  // namespace lumvex::reports
