/*
 * Turns GPS fixes into rows and lays them out on a worksheet through libxlsxwriter, with a title,
 * headers, cells and two charts. FixRows converts the messages, MakeSheetFormats prepares the
 * formats once per workbook, and WriteUnitSheet writes the cells and then calls AddChart for speed
 * and for distance. The charts hold no numbers of their own but refer to the cells by sheet name,
 * row and column, so cells and charts must keep to the same kFirstFixRow and EColumn. The metric
 * flag given to FixRows must match the sheet's, because the headers and axis titles take their
 * units from the latter.
 */
#include "drevant/extraction/excel/ExcelUnitSheet.h"

#include "drevant/extraction/excel/XlsxWriterLibrary.h"

#include "comms/messages/PositionedMessage.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"

namespace drevant::excel {

namespace {

constexpr double kTitleFontSize = 18;
constexpr double kHeaderRowHeight = 24;
constexpr double kDateColumnWidth = 15;
constexpr double kSpeedColumnWidth = 6;
constexpr double kDistanceColumnWidth = 10;
constexpr const char* kDateFormat = "dd mmm hh:mm";
constexpr const char* kSpeedFormat = "0";
constexpr const char* kDistanceFormat = "0.0";
constexpr double kSpeedMajorUnit = 5;
// At 96 pixels and 72 points to the inch a point is 4/3 pixel, so 450 points make 600 pixels.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// The default chart of the writer, in pixels; sizes are scales of it.
constexpr double kDefaultChartWidth = 480;
constexpr double kDefaultChartHeight = 288;

// Counted from 0 and used for the cells as well as the chart ranges. The headers array in
// WriteUnitSheet has to be in the same order.
enum EColumn : lxw_col_t { eDateColumn = 0, eSpeedColumn = 1, eDistanceColumn = 2 };

// One chart's kind, place (points) and texts.
struct SChartSpec {
    uint8_t type;
    EColumn column;
    double left, top, width, height;
    // The unit's id is appended to this text.
    const char* titleStem;
    const char* valueTitle;  // "%s" takes the unit
    const char* metricUnit;
    const char* imperialUnit;
    // True sets the value axis to steps of kSpeedMajorUnit; false leaves the steps automatic.
    bool majorUnit;
};

// This chart reaches from 30 to 380 points down the sheet and the distance chart starts at 410, so
// a change of height here has to respect the gap of 30.
constexpr SChartSpec kSpeedChart {LXW_CHART_LINE, eSpeedColumn, 205, 30, 450, 350,
                                  "Speed-Time Graph For Vehicle: ", "Speed (%s)", "KPH", "MPH", true};
constexpr SChartSpec kDistanceChart {LXW_CHART_AREA, eDistanceColumn, 205, 410, 450, 350,
                                     "Distance-Time Graph For Vehicle: ", "Distance (%s)", "Km", "Miles", false};

// The format must contain "%s", as the position found is not tested. "Speed (%s)" with "KPH" gives
// "Speed (KPH)".
std::string WithText(const char* format, const std::string& text)
{
    const std::string pattern(format);
    const auto at = pattern.find("%s");
    return pattern.substr(0, at) + text + pattern.substr(at + 2);
}

lxw_format* NumberFormat(lxw_workbook* workbook, const char* numberFormat)
{
    lxw_format* format = XlsxWriter().workbook_add_format(workbook);
    XlsxWriter().format_set_num_format(format, numberFormat);
    return format;
}

// Needs at least one row: with none, the last row would come out above the first. WriteUnitSheet
// returns before this call when there are no fixes.
void AddChart(lxw_workbook* workbook, lxw_worksheet* worksheet, const SUnitSheet& sheet, std::size_t rows,
              const SChartSpec& spec)
{
    lxw_chart* chart = XlsxWriter().workbook_add_chart(workbook, spec.type);
    // The ranges are left null here because the two calls below set them from row and column
    // numbers, without a formula string to build.
    lxw_chart_series* series = XlsxWriter().chart_add_series(chart, nullptr, nullptr);
    // The last row is included in the range. Three fixes give 2 + 3 - 1 = 4, which is rows 3 to 5
    // as the sheet shows them.
    const auto lastRow = static_cast<lxw_row_t>(kFirstFixRow + rows - 1);
    XlsxWriter().chart_series_set_categories(series, sheet.sheetName.c_str(), kFirstFixRow, eDateColumn, lastRow,
                                             eDateColumn);
    XlsxWriter().chart_series_set_values(series, sheet.sheetName.c_str(), kFirstFixRow, spec.column, lastRow,
                                         spec.column);
    const std::string title = spec.titleStem + sheet.unitId;
    const std::string categoryTitle = WithText("Date / Time (%s)", sheet.zone);
    const std::string valueTitle = WithText(spec.valueTitle, sheet.metric ? spec.metricUnit : spec.imperialUnit);
    XlsxWriter().chart_title_set_name(chart, title.c_str());
    XlsxWriter().chart_axis_set_name(chart->x_axis, categoryTitle.c_str());
    XlsxWriter().chart_axis_set_name(chart->y_axis, valueTitle.c_str());
    // Makes the value axis cross at the first category, the earliest row of the range.
    XlsxWriter().chart_axis_set_crossing(chart->x_axis, 1);
    XlsxWriter().chart_axis_set_interval_unit(chart->x_axis, 1);
    // Tick marks come at every tenth fix. The categories are counted by row, not by elapsed time.
    XlsxWriter().chart_axis_set_interval_tick(chart->x_axis, 10);
    XlsxWriter().chart_axis_set_position(chart->x_axis, LXW_CHART_AXIS_POSITION_BETWEEN);
    if (spec.majorUnit) {
        XlsxWriter().chart_axis_set_major_unit(chart->y_axis, kSpeedMajorUnit);
    }
    XlsxWriter().chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);

    lxw_chart_options options {};
    // Adding 0.5 rounds to the nearest pixel, as the cast cuts off the fraction: 410 points are
    // 546.67 pixels and become 547, while 205 points are 273.33 and become 273.
    options.x_offset = static_cast<int32_t>(spec.left * kPixelsPerPoint + 0.5);
    options.y_offset = static_cast<int32_t>(spec.top * kPixelsPerPoint + 0.5);
    // The size is given as a factor of the default chart: 450 points are 600 pixels, and 600 / 480
    // is a scale of 1.25.
    options.x_scale = spec.width * kPixelsPerPoint / kDefaultChartWidth;
    options.y_scale = spec.height * kPixelsPerPoint / kDefaultChartHeight;
    // Anchored at cell A1, so the offsets count from the top left corner of the sheet.
    XlsxWriter().worksheet_insert_chart_opt(worksheet, 0, 0, chart, &options);
}

}  // namespace

std::vector<SFixRow> FixRows(const CMessageCollection& fixes, bool local, bool metric, const SHome& home)
{
    std::vector<SFixRow> rows;
    for (unsigned i = 0; i < fixes.GetMessageCount(); ++i) {
        const auto* fix = dynamic_cast<const CGPSFix*>(fixes.GetMessageA(i));
        // Messages of another type are skipped, so there can be fewer rows than messages. The
        // sheet therefore goes by the number of rows and not by the collection's count.
        if (fix == nullptr) {
            continue;
        }
        const CVehiclePos position = fix->GetVehiclePos();
        const COleDateTime utc = position.GetUTCDateTimeStamp();
        double bearing = 0;
        // The distance is taken from home to each fix, not along the route driven. GetDistance
        // gets longitude before latitude for both points, the reverse of the field order in SHome.
        rows.push_back({local ? CClock::ConvertSmartlyFromUTCToLocal(utc) : utc,
                        metric ? fix->GetSpeedKphRounded() : fix->GetSpeedMphRounded(),
                        NOrbelMetrics::GetDistance(home.longitude, home.latitude, position.GetLongitude(),
                                                   position.GetLatitude(), bearing, NOrbelMetrics::eDistanceHaversine,
                                                   metric)});
    }
    return rows;
}

// The formats belong to the workbook and are freed when it is closed, so they cannot be kept for
// another one.
SSheetFormats MakeSheetFormats(lxw_workbook* workbook)
{
    SSheetFormats formats;
    formats.title = XlsxWriter().workbook_add_format(workbook);
    XlsxWriter().format_set_bold(formats.title);
    XlsxWriter().format_set_font_size(formats.title, kTitleFontSize);
    formats.header = XlsxWriter().workbook_add_format(workbook);
    XlsxWriter().format_set_bold(formats.header);
    XlsxWriter().format_set_underline(formats.header, LXW_UNDERLINE_SINGLE);
    XlsxWriter().format_set_text_wrap(formats.header);
    XlsxWriter().format_set_align(formats.header, LXW_ALIGN_CENTER);
    formats.date = NumberFormat(workbook, kDateFormat);
    formats.speed = NumberFormat(workbook, kSpeedFormat);
    formats.distance = NumberFormat(workbook, kDistanceFormat);
    return formats;
}

// Uses the zone in both forms, so it must be set even for a unit without fixes. "%x" gives the
// date without the time of day; unit 7 without data in GMT reads "Vehicle: 7 no data in selected
// period (GMT)".
std::string SheetTitle(const SUnitSheet& sheet, const std::vector<SFixRow>& rows)
{
    if (rows.empty()) {
        return "Vehicle: " + sheet.unitId + " no data in selected period (" + sheet.zone + ")";
    }
    return "Vehicle: " + sheet.unitId + " from " + sheet.firstTime.Format("%x") + " to " +
           sheet.lastTime.Format("%x") + " inclusive (" + sheet.zone + ")";
}

void WriteUnitSheet(lxw_workbook* workbook, lxw_worksheet* worksheet, const SSheetFormats& formats,
                    const SUnitSheet& sheet, const std::vector<SFixRow>& rows)
{
    XlsxWriter().worksheet_write_string(worksheet, 0, 0, SheetTitle(sheet, rows).c_str(), formats.title);
    if (rows.empty()) {
        return;
    }
    // A cell's own format takes precedence over its column's, so the title in A1 and the headers
    // keep theirs.
    XlsxWriter().worksheet_set_column(worksheet, eDateColumn, eDateColumn, kDateColumnWidth, formats.date);
    XlsxWriter().worksheet_set_column(worksheet, eSpeedColumn, eSpeedColumn, kSpeedColumnWidth, formats.speed);
    XlsxWriter().worksheet_set_column(worksheet, eDistanceColumn, eDistanceColumn, kDistanceColumnWidth,
                                      formats.distance);
    XlsxWriter().worksheet_set_row(worksheet, 1, kHeaderRowHeight, nullptr);
    const std::string headers[] = {WithText("Date/Time %s", sheet.zone), sheet.metric ? "Speed (kph)" : "Speed (mph)",
                                   sheet.metric ? "Km from Home" : "Miles from Home"};
    // The limit of 3 is the length of the headers array and has to change with it.
    for (lxw_col_t column = 0; column < 3; ++column) {
        XlsxWriter().worksheet_write_string(worksheet, 1, column, headers[column].c_str(), formats.header);
    }
    lxw_row_t row = kFirstFixRow;
    for (const SFixRow& fix : rows) {
        // A DATE counts days from 30 December 1899 with the time as a fraction, which matches
        // Excel's serial dates for modern days, so no conversion is needed. 45000.5 is noon on 15
        // March 2023; only the cell format makes it read as a date.
        XlsxWriter().worksheet_write_number(worksheet, row, eDateColumn, static_cast<DATE>(fix.time), formats.date);
        XlsxWriter().worksheet_write_number(worksheet, row, eSpeedColumn, fix.speed, formats.speed);
        XlsxWriter().worksheet_write_number(worksheet, row, eDistanceColumn, fix.distance, formats.distance);
        ++row;
    }
    AddChart(workbook, worksheet, sheet, rows.size(), kSpeedChart);
    AddChart(workbook, worksheet, sheet, rows.size(), kDistanceChart);
}

}  // namespace drevant::excel
