/*
 * Turns one report database into display-ready text: the constructor checks the file and resolves
 * a layout against it, and Rows then formats section rows window by window. The units stored in
 * the metrics row are read first, because they decide which column names the heading and the
 * sections go on to use. Values read for display pass through Format, which returns the shown text
 * or records a fault. The first fault is kept; it empties the document and closes the reader. A
 * cursor left by Rows lets a following read continue after the last row id.
 */
#include "lumvex/dialogs/reports/viewer/ReportDocument.h"

#include "platform/datetime/COleDateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>

namespace lumvex::reports {

namespace {

// Start position for a read that does not continue an earlier one.
constexpr std::int64_t kBeforeFirstRow = std::numeric_limits<std::int64_t>::min();
constexpr int kMaxIndent = 8;
constexpr double kMeasureMissing = -1.0;     // "not measured"
constexpr double kMeasureMarkerMax = -999.0;  // -999, -1111, -99999 and lower mark "no value"
constexpr double kTemperatureMarkerMax = -1000.0;
// Compared as whole text, so only this exact spelling counts as no value.
constexpr const char* kZeroDay = "1899-12-30 00:00:00";

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::string FormatReal(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Rounds to whole seconds first, so a carry reaches the minutes and hours: 59.6 becomes 0:01:00.
// Hours are not wrapped at a day, so 90000 gives 25:00:00.
std::string FormatDuration(double seconds)
{
    const long long total = std::llround(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

bool IsNumber(const SDaoValue& value)
{
    return value.type == SDaoValue::eInteger || value.type == SDaoValue::eReal;
}

// Call only after IsNumber has accepted the value; any type other than an integer is read through
// its real field.
double AsDouble(const SDaoValue& value)
{
    return value.type == SDaoValue::eInteger ? static_cast<double>(value.integer) : value.real;
}

// The plain form of a number or text, used for keys and text columns.
std::string PlainText(const SDaoValue& value)
{
    switch (value.type) {
    case SDaoValue::eInteger:
        return std::to_string(value.integer);
    case SDaoValue::eReal:
        // A whole real is written without decimals, so 12.0 gives the same text as the integer 12
        // and both find the same lookup key; 12.5 becomes 12.50.
        return std::isfinite(value.real) && value.real == std::floor(value.real) && std::fabs(value.real) < 1e15
                   ? FormatReal(value.real, 0)
                   : FormatReal(value.real, 2);
    case SDaoValue::eText:
        return value.text;
    default:
        return {};
    }
}

}  // namespace

bool FormatStoredDate(const std::string& stored, bool dayOnly, std::string& shown)
{
    // Tested before parsing, since the zero day is itself a well-formed date and would otherwise
    // be shown as one in 1899.
    if (stored == kZeroDay) {
        shown.clear();
        return true;
    }
    int year, month, day, hour, minute, second, used = 0;
    // The length test and the %n count together demand that the whole text is consumed. %d accepts
    // a sign, which is why hours, minutes and seconds are also tested against negatives.
    if (stored.size() != 19 ||
        std::sscanf(stored.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &used) != 6 ||
        used != 19 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 ||
        year < 1 || hour < 0 || minute < 0 || second < 0)
        return false;
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so 2024-03-09 is held as 124, 2 and 9.
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    char text[128];
    const char* format = dayOnly ? NOleDateFormats::kDate : NOleDateFormats::kDateAndTime;
    const std::size_t length = std::strftime(text, sizeof text, format, &time);
    shown.assign(text, length);
    return true;
}

CReportDocument::CReportDocument(int type, const std::string& path) : m_path(path)
{
    try {
        Open(type);
    } catch (const std::exception& error) {
        SetFault(error.what());
    }
    // A fault can come after the heading or some sections were already filled in; dropping them
    // keeps a half-resolved document from being shown.
    if (!IsSound()) {
        m_heading.clear();
        m_sections.clear();
        m_reader.Close();
    }
}

CReportDocument::~CReportDocument() = default;

void CReportDocument::SetFault(const std::string& what)
{
    // Only the first fault is kept; a later call changes nothing.
    if (m_fault.empty())
        m_fault = m_path.empty() ? what : m_path + ": " + what;
}

void CReportDocument::Open(int type)
{
    const SReportLayout* layout = ReportLayout(type);
    if (layout == nullptr)
        return SetFault("this kind of report has no layout");
    std::error_code error;
    // The error_code overload returns false on a failed query and does not throw, so a path that
    // cannot be examined also ends as a missing file.
    if (m_path.empty() || !std::filesystem::is_regular_file(m_path, error))
        return SetFault("the report file is missing");
    try {
        m_reader.Open(m_path);
    } catch (const CDaoException& failure) {
        return SetFault(std::string("not a report database (") + failure.what() + ")");
    }
    // The heading goes first because ReadHeading fills m_unitIndex, which Chosen needs to pick the
    // section columns. The other way round, each unit column would fall back to its first name.
    ReadHeading(*layout);
    if (IsSound())
        ResolveSections(*layout);
}

// Looks for each name by exact, case-sensitive match and stops at the first one absent. An empty
// list checks the table alone, as ReadHeading does before it knows which columns it needs.
bool CReportDocument::RequireColumns(const std::string& table, const std::vector<std::string>& columns)
{
    if (!m_reader.HasTable(table)) {
        SetFault("table " + Quoted(table) + " is missing");
        return false;
    }
    const std::vector<std::string> present = m_reader.Columns(table);
    for (const std::string& column : columns) {
        if (std::find(present.begin(), present.end(), column) == present.end()) {
            SetFault("column " + Quoted(column) + " of table " + Quoted(table) + " is missing");
            return false;
        }
    }
    return true;
}

// Turns each stored unit code into an index from 0 to 2. If a unit's codes began at 10, a stored
// 12 would give 2 and pick the third name. An absent column, a non-integer or a code outside the
// three gives index 0.
void CReportDocument::ResolveUnits(const std::map<std::string, SDaoValue>& metricsRow)
{
    for (const EUnit unit : {EUnit::eDistance, EUnit::eFluid, EUnit::eTemperature}) {
        const auto code = metricsRow.find(UnitCodeColumn(unit));
        int index = 0;
        if (code != metricsRow.end() && code->second.type == SDaoValue::eInteger) {
            const std::int64_t offset = code->second.integer - FirstUnitCode(unit);
            if (offset >= 0 && offset < 3)
                index = static_cast<int>(offset);
        }
        m_unitIndex[unit] = index;
    }
}

// Returns a copy narrowed to a single name when the column depends on a unit, so later code can
// take columns[0] without knowing about units. Such a column must list three names, since the
// index can reach 2.
SColumnLayout CReportDocument::Chosen(const SColumnLayout& column) const
{
    SColumnLayout chosen = column;
    if (column.unit != EUnit::eNone) {
        const auto index = m_unitIndex.find(column.unit);
        chosen.columns = {column.columns[index == m_unitIndex.end() ? 0 : index->second]};
    }
    return chosen;
}

void CReportDocument::ReadHeading(const SReportLayout& layout)
{
    const std::string table = layout.metricsTable;
    if (!RequireColumns(table, {}))
        return;
    const std::vector<std::string> columns = m_reader.Columns(table);
    std::map<std::string, SDaoValue> row;
    // All columns are read because the unit codes in this row decide which heading columns are
    // needed; those names are checked only afterwards. The count of 1 limits the read to one row.
    m_reader.ReadRows(table, columns, kBeforeFirstRow, 0, 1, [&](std::int64_t, const std::vector<SDaoValue>& values) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            row[columns[i]] = values[i];
    });
    ResolveUnits(row);

    std::vector<std::string> needed;
    for (const SColumnLayout& field : layout.heading)
        needed.push_back(Chosen(field).columns[0]);
    if (!RequireColumns(table, needed))
        return;
    for (const SColumnLayout& field : layout.heading) {
        const SColumnLayout chosen = Chosen(field);
        const auto value = row.find(chosen.columns[0]);
        // Used when the table has no rows and the map stayed empty.
        const SDaoValue none;
        m_heading.push_back({field.header, Format(chosen, value == row.end() ? none : value->second,
                                                  "table " + Quoted(table))});
    }
}

void CReportDocument::ResolveSections(const SReportLayout& layout)
{
    for (const SSectionLayout& sectionLayout : layout.sections) {
        SReportSection section;
        section.title = sectionLayout.title;
        section.table = sectionLayout.table;
        section.groupByFirst = sectionLayout.groupByFirst;
        for (const SColumnLayout& column : sectionLayout.columns) {
            section.headers.push_back(column.header);
            section.columns.push_back(Chosen(column));
            // readColumns stays parallel to columns, so in Rows values[i] belongs to columns[i];
            // the indent column, when there is one, goes last and is found with back().
            section.readColumns.push_back(section.columns.back().columns[0]);
            if (column.lookup != nullptr)
                LoadLookup(*column.lookup);
        }
        if (sectionLayout.indentColumn != nullptr) {
            section.indented = true;
            section.readColumns.push_back(sectionLayout.indentColumn);
        }
        // IsSound catches a fault set by LoadLookup above, which has no return value. Sections
        // already stored are cleared by the constructor.
        if (!IsSound() || !RequireColumns(section.table, section.readColumns))
            return;
        section.rowCount = m_reader.RowIdSpan(section.table);
        m_sections.push_back(std::move(section));
    }
}

// Names are cached under the SLookup's address, so columns that share one lookup object cause a
// single read. The whole table is held in memory, and for a repeated key emplace keeps the first
// value.
void CReportDocument::LoadLookup(const SLookup& lookup)
{
    if (m_lookups.count(&lookup) != 0 || !RequireColumns(lookup.table, {lookup.key, lookup.value}))
        return;
    auto& names = m_lookups[&lookup];
    m_reader.ReadRows(lookup.table, {lookup.key, lookup.value}, kBeforeFirstRow, 0,
                      std::numeric_limits<std::int64_t>::max(),
                      [&](std::int64_t, const std::vector<SDaoValue>& values) {
                          names.emplace(PlainText(values[0]), PlainText(values[1]));
                      });
}

// Gives the text shown for one value, or sets a fault and returns an empty string. Null is blank
// and binary data is a fault whatever the column holds, and a lookup overrides the column's own
// value kind. Since valid values can also be blank, IsSound tells the two apart.
std::string CReportDocument::Format(const SColumnLayout& column, const SDaoValue& value, const std::string& where)
{
    if (value.type == SDaoValue::eNull)
        return {};
    const std::string place = where + ", column " + Quoted(column.columns[0]);
    if (value.type == SDaoValue::eBlob) {
        SetFault(place + ": holds binary data");
        return {};
    }
    if (column.lookup != nullptr) {
        const auto& names = m_lookups[column.lookup];
        const auto name = names.find(PlainText(value));
        // A key without an entry is shown as it stands and is not a fault.
        return name == names.end() ? PlainText(value) : name->second;
    }
    if (column.value == EValue::eText)
        return PlainText(value);
    if (column.value == EValue::eDate || column.value == EValue::eDay) {
        std::string shown;
        if (value.type != SDaoValue::eText || !FormatStoredDate(value.text, column.value == EValue::eDay, shown)) {
            SetFault(place + ": \"" + PlainText(value) + "\" is not a date");
            return {};
        }
        return shown;
    }
    if (!IsNumber(value)) {
        SetFault(place + ": text where a number belongs");
        return {};
    }
    const double number = AsDouble(value);
    // NaN would slip past the marker tests below, as each of those comparisons is false for it.
    if (!std::isfinite(number)) {
        SetFault(place + ": not a number");
        return {};
    }
    switch (column.value) {
    // A value of -1 and anything from -999 down is blank, while a real -5 still shows as -5.00. An
    // integer 12 stays 12, and a real 12.0 becomes 12.00.
    case EValue::eMeasure:
        if (number == kMeasureMissing || number <= kMeasureMarkerMax)
            return {};
        return value.type == SDaoValue::eInteger ? PlainText(value) : FormatReal(number, 2);
    // -1 is a possible coordinate, so only the lower markers blank the cell.
    case EValue::eCoordinate:
        return number <= kMeasureMarkerMax ? std::string() : FormatReal(number, 5);
    case EValue::eTemperature:
        return number <= kTemperatureMarkerMax ? std::string() : FormatReal(number, 1);
    // The upper bound also keeps the rounding in FormatDuration within the range of long long.
    case EValue::eDuration:
        return number < 0 || number > 1e12 ? std::string() : FormatDuration(number);
    default:
        return PlainText(value);
    }
}

std::vector<SReportRow> CReportDocument::Rows(std::size_t section, std::int64_t first, std::int64_t count)
{
    std::vector<SReportRow> rows;
    if (!IsSound() || section >= m_sections.size() || first < 0 || count <= 0)
        return rows;
    const SReportSection& s = m_sections[section];
    // A request that starts at the cursor's row in the same section continues after the last row
    // id and skips nothing: once rows 0 to 499 were returned, a request for row 500 resumes there.
    // Other requests read from the beginning and skip the rows before first. The initial nextRow
    // of -1 never matches, as negative starts were refused above.
    const bool readsOn = m_cursor.section == section && m_cursor.nextRow == first;
    const std::int64_t after = readsOn ? m_cursor.afterRowId : kBeforeFirstRow;
    const std::int64_t skip = readsOn ? 0 : first;
    std::int64_t lastRowId = after;
    const std::string where = "table " + Quoted(s.table);
    try {
        m_reader.ReadRows(s.table, s.readColumns, after, skip, count,
                          [&](std::int64_t rowId, const std::vector<SDaoValue>& values) {
                              // The callback returns nothing to the reader, so rows that follow a
                              // fault are passed over here.
                              if (!IsSound())
                                  return;
                              lastRowId = rowId;
                              SReportRow row;
                              // Rows are numbered from 1 across the section: with first at 500 and
                              // two rows collected, the next is row 503.
                              const std::string at = where + ", row " + std::to_string(first + rows.size() + 1);
                              row.dates.resize(s.columns.size());
                              for (std::size_t i = 0; i < s.columns.size(); ++i) {
                                  row.cells.push_back(Format(s.columns[i], values[i], at));
                                  const bool date = s.columns[i].value == EValue::eDate ||
                                                    s.columns[i].value == EValue::eDay;
                                  // A zero-day cell is blank, so its entry stays empty and an
                                  // export does not write it as a date in 1899. Lookup cells show
                                  // a name, not the date itself.
                                  if (date && s.columns[i].lookup == nullptr && !row.cells.back().empty())
                                      row.dates[i] = values[i].text;
                              }
                              if (s.indented) {
                                  // Format is called for its checks alone and its text is dropped:
                                  // a text or binary level sets the fault. A null or a finite real
                                  // passes but leaves the indent at 0. Integer levels are held
                                  // between 0 and 8, so 12 becomes 8.
                                  const SColumnLayout level{"", EValue::eNumber, EUnit::eNone,
                                                            {s.readColumns.back().c_str()}};
                                  Format(level, values.back(), at);
                                  if (values.back().type == SDaoValue::eInteger)
                                      row.indent = static_cast<int>(
                                          std::clamp<std::int64_t>(values.back().integer, 0, kMaxIndent));
                              }
                              rows.push_back(std::move(row));
                          });
    } catch (const CDaoException& failure) {
        SetFault(where + ": " + failure.what());
    }
    if (!IsSound()) {
        m_reader.Close();
        // This destroys the section that s refers to, so nothing after it may use s. Rows already
        // collected are dropped as well: a window with a fault yields none.
        m_sections.clear();
        m_heading.clear();
        return {};
    }
    m_cursor = {section, first + static_cast<std::int64_t>(rows.size()), lastRowId};
    return rows;
}

}  // namespace lumvex::reports
