// "report-viewer [KIND] [FILE]": the report viewer over a report file. With
// a file, that file is shown as a report of the kind (21, position, when not
// given); without one, a report of the kind is generated from its layout
// (--units N units, five rows each) into the data root, where the kind's
// runner would write it. "report-viewer-export" shows its export dialog.
#include "tools/windowdemo/DemoRegistry.h"

#include "drevant/facade/Drevant.h"
#include "lumvex/dialogs/reports/viewer/ReportDialog.h"
#include "platform/database/ReportDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace {
// The demo's helpers read the report layouts' own names unqualified; the
// using-directive stays inside this namespace so that it reaches no other
// window's file in a unity source.
namespace reportviewerdemo {

using namespace lumvex::reports;

constexpr int kDefaultKind = ePosition;
constexpr int kRowsPerUnit = 5;

struct SDemoColumn {
    EValue value = EValue::eText;
    bool key = false;   // a unit's number: groups rows, looked up by name
    bool name = false;  // the name a lookup gives for a unit's number
};
using DemoTables = std::map<std::string, std::map<std::string, SDemoColumn>>;

void AddColumns(DemoTables& tables, const std::string& table, const SColumnLayout& column)
{
    for (const char* name : column.columns) {
        if (name != nullptr)
            tables[table][name] = {column.value, column.lookup != nullptr};
    }
    if (column.lookup != nullptr) {
        tables[column.lookup->table][column.lookup->key] = {EValue::eNumber, true, false};
        tables[column.lookup->table][column.lookup->value] = {EValue::eText, false, true};
    }
}

// The tables and columns the kind's layout reads.
DemoTables LayoutTables(const SReportLayout& layout)
{
    DemoTables tables;
    for (const SColumnLayout& field : layout.heading)
        AddColumns(tables, layout.metricsTable, field);
    for (const EUnit unit : {EUnit::eDistance, EUnit::eFluid, EUnit::eTemperature})
        tables[layout.metricsTable][UnitCodeColumn(unit)] = {EValue::eNumber, false, false};
    for (const SSectionLayout& section : layout.sections) {
        for (const SColumnLayout& column : section.columns)
            AddColumns(tables, section.table, column);
        if (section.groupByFirst)
            tables[section.table][section.columns.front().columns[0]].key = true;
        if (section.indentColumn != nullptr)
            tables[section.table][section.indentColumn] = {EValue::eNumber, false, false};
    }
    return tables;
}

void BindDemoValue(CDaoDatabase::CStatement& insert, int position, const std::string& column,
                   const SDemoColumn& kind, int row, int units)
{
    const int unit = row / kRowsPerUnit % units + 1;
    if (column == "M Distance Unit")
        return insert.BindInteger(position, 52);
    if (column == "M Fluid Unit")
        return insert.BindInteger(position, 61);
    if (column == "M Temperature Unit")
        return insert.BindInteger(position, 92);
    if (column == "Level Number")
        return insert.BindInteger(position, 1 + row % 3);
    if (kind.name)
        return insert.BindText(position, "UNIT" + std::to_string(unit));
    if (kind.key)
        return kind.value == EValue::eText ? insert.BindText(position, "UNIT" + std::to_string(unit))
                                           : insert.BindInteger(position, unit);
    char stamp[32];
    switch (kind.value) {
    case EValue::eDate:
    case EValue::eDay:
        std::snprintf(stamp, sizeof stamp, "2006-03-%02d %02d:%02d:00", 25 + row / 96 % 3, row / 4 % 24,
                      row % 4 * 15);
        return insert.BindText(position, stamp);
    case EValue::eNumber:
        return insert.BindInteger(position, row + 1);
    case EValue::eMeasure:
    case EValue::eCoordinate:
        return insert.BindDouble(position, 12.5 + row * 3.25);
    case EValue::eTemperature:
        return insert.BindDouble(position, -18.0 + row % 7 * 0.5);
    case EValue::eDuration:
        return insert.BindInteger(position, 600 + row * 75);
    case EValue::eText:
        break;
    }
    return insert.BindText(position, column + " " + std::to_string(row + 1));
}

void WriteDemoReport(const SReportLayout& layout, const std::string& path, int units)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);
    CDaoDatabase database;
    database.Create(path);
    database.BeginTransaction();
    for (const auto& [table, columns] : LayoutTables(layout)) {
        std::string create = "CREATE TABLE " + CDaoDatabase::QuoteName(table) + " (";
        std::string marks;
        for (const auto& [name, kind] : columns) {
            create += (marks.empty() ? "" : ", ") + CDaoDatabase::QuoteName(name);
            marks += marks.empty() ? "?" : ", ?";
        }
        database.Execute(create + ")");
        auto insert = database.Prepare("INSERT INTO " + CDaoDatabase::QuoteName(table) + " VALUES (" + marks + ")");
        // A table that names units holds one row a unit.
        const bool isLookup = std::any_of(columns.begin(), columns.end(), [](const auto& c) { return c.second.name; });
        const int rows = table == layout.metricsTable ? 1 : isLookup ? units : units * kRowsPerUnit;
        for (int row = 0; row < rows; ++row) {
            int position = 1;
            for (const auto& [name, kind] : columns)
                BindDemoValue(*insert, position++, name, kind, isLookup ? row * kRowsPerUnit : row, units);
            insert->Execute();
        }
    }
    database.CommitTransaction();
}

QWidget* MakeReportViewer(const windowdemo::DemoOptions& options)
{
    const int kind = options.arguments.empty() ? kDefaultKind : std::atoi(options.arguments[0].c_str());
    std::string file = options.arguments.size() > 1 ? options.arguments[1] : std::string();
    drevant::CDrevant::GetInstance().SetApplicationName("KOVRA");
    if (file.empty()) {
        const SReportLayout* layout = ReportLayout(kind);
        file = ReportFilePath(kind);
        if (layout != nullptr && !file.empty())
            WriteDemoReport(*layout, file, std::max(options.units, 1));
    }
    return new CReportDialog(kind, nullptr, file);
}

}  // namespace reportviewerdemo
}  // namespace

KOVRA_DEMO_WINDOW("report-viewer", reportviewerdemo::MakeReportViewer);
// "report-viewer-export": the viewer's export dialog (format and destination).
KOVRA_DEMO_WINDOW("report-viewer-export", [](const windowdemo::DemoOptions&) -> QWidget* {
    return lumvex::reports::CReportDialog::NewExportDialog("Position Report").release();
});
