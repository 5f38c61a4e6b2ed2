/*
 * Writes a whole report as CSV or as an Excel workbook. Walk sends the document's parts in order
 * to an IReportLines, and its two implementations turn the calls into text lines or sheet rows, so
 * both outputs share one order. Rows are fetched in windows, and the document's fault state is
 * tested after each section, because a short window can mean either the end or a failure. After
 * the walk the output is closed before errors are looked at, as Failed deletes the file.
 */
#include "lumvex/dialogs/reports/viewer/ReportExport.h"

#include "drevant/extraction/excel/XlsxWriterLibrary.h"
#include "platform/ui/QtText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace lumvex::reports {

namespace {

using drevant::excel::XlsxWriter;

constexpr std::int64_t kRowsPerRead = 500;
constexpr const char* kSheetName = "Report";
constexpr const char* kDateTimeFormat = "dd/mm/yyyy hh:mm:ss";
constexpr const char* kDayFormat = "dd/mm/yyyy";
// Nineteen characters is the length of a date and time in kDateTimeFormat.
constexpr double kDateColumnWidth = 19;

// What both writers are told, line by line, in file order.
class IReportLines {
public:
    virtual ~IReportLines() = default;
    virtual void Title(const std::string& text) = 0;
    virtual void Heading(const std::string& label, const std::string& value) = 0;
    virtual void Gap() = 0;
    virtual void Headers(const std::vector<std::string>& headers) = 0;
    // The cells line up with section.columns, which lets a writer look up the value kind of each
    // cell.
    virtual void Row(const SReportSection& section, const SReportRow& row) = 0;
};

std::string Utf8(const std::string& modelText) { return platform::ui::ToQt(modelText).toStdString(); }

// Walks the document in file order; false when it found a fault on the way.
bool Walk(CReportDocument& document, const std::string& caption, IReportLines& lines)
{
    lines.Title(caption);
    for (const SHeadingField& field : document.Heading()) lines.Heading(field.label, field.value);
    for (std::size_t index = 0; index < document.Sections().size(); ++index) {
        // Copied, not referenced: a fault inside Rows clears the document's section list, which
        // would leave a reference dangling.
        const SReportSection section = document.Sections()[index];
        lines.Gap();
        lines.Title(section.title);
        lines.Headers(section.headers);
        // The windows follow one another without gaps, so the document's cursor serves each read
        // after the first without skipping. A section of exactly 500 rows takes a second read,
        // which returns none.
        for (std::int64_t first = 0;; first += kRowsPerRead) {
            const std::vector<SReportRow> rows = document.Rows(index, first, kRowsPerRead);
            for (const SReportRow& row : rows) lines.Row(section, row);
            if (static_cast<std::int64_t>(rows.size()) < kRowsPerRead) break;
        }
        // Rows returns nothing on a fault, which looks like the end of a section, so the two are
        // told apart here.
        if (!document.IsSound()) return false;
    }
    // Covers a document that was already unsound on entry: it has no sections, so the loop never
    // ran.
    return document.IsSound();
}

// Removes the file and builds the message. An output still open at this path could keep the
// removal from working on Windows, and a failed removal is ignored.
std::string Failed(const std::string& path, const std::string& why)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return "The report could not be exported to " + path + ":\n" + why;
}

// RFC 4180: a field with a comma, a quote or a line end is quoted, its
// quotes doubled; lines end in CR LF.
class CCsvLines : public IReportLines {
public:
    // Holds only a reference, so the stream must outlive this object.
    explicit CCsvLines(std::ostream& out) : m_out(out) {}
    void Title(const std::string& text) override { Line({text}); }
    void Heading(const std::string& label, const std::string& value) override { Line({label, value}); }
    void Gap() override { Line({}); }
    void Headers(const std::vector<std::string>& headers) override { Line(headers); }
    // The indent and the stored dates are left out: a CSV row carries just the shown cells.
    void Row(const SReportSection&, const SReportRow& row) override { Line(row.cells); }

private:
    // An empty list writes the line end alone, which is how Gap makes its blank line. As an
    // example of quoting, the field 5" bolt, long is written as "5"" bolt, long".
    void Line(const std::vector<std::string>& cells)
    {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) m_out << ',';
            const std::string text = Utf8(cells[i]);
            if (text.find_first_of(",\"\r\n") == std::string::npos) {
                m_out << text;
                continue;
            }
            m_out << '"';
            for (char c : text) m_out << (c == '"' ? "\"\"" : std::string(1, c));
            m_out << '"';
        }
        m_out << "\r\n";
    }
    std::ostream& m_out;
};

// A stored "YYYY-MM-DD HH:MM:SS" as the workbook's date-time.
std::optional<lxw_datetime> StoredDate(const std::string& stored)
{
    // The %n count must match the full length, so trailing text is refused. An empty entry, which
    // marks a cell without a shown date, matches no fields and gives nullopt. Seconds are read as
    // a double because lxw_datetime holds them so.
    lxw_datetime date{};
    double second = 0;
    int used = 0;
    if (std::sscanf(stored.c_str(), "%4d-%2d-%2d %2d:%2d:%lf%n", &date.year, &date.month, &date.day, &date.hour,
                    &date.min, &second, &used) != 6 ||
        used != static_cast<int>(stored.size()))
        return std::nullopt;
    date.sec = second;
    return date;
}

// A whole shown text that is a number.
std::optional<double> ShownNumber(const std::string& shown)
{
    if (shown.empty()) return std::nullopt;
    double number = 0;
    int used = 0;
    // The count from %n rejects a text that only begins with a number: 12 km stops after two of
    // its five characters.
    if (std::sscanf(shown.c_str(), "%lf%n", &number, &used) != 1 || used != static_cast<int>(shown.size()))
        return std::nullopt;
    return number;
}

// m_row is the next sheet row, and each IReportLines call moves it on by exactly one, so a Gap or
// a row of blanks still takes up its line. The formats belong to the workbook, which frees them on
// close; this object must not write after that.
class CWorkbookLines : public IReportLines {
public:
    CWorkbookLines(lxw_workbook* workbook, lxw_worksheet* sheet) : m_workbook(workbook), m_sheet(sheet)
    {
        m_bold = XlsxWriter().workbook_add_format(workbook);
        XlsxWriter().format_set_bold(m_bold);
        m_dateTime = XlsxWriter().workbook_add_format(workbook);
        XlsxWriter().format_set_num_format(m_dateTime, kDateTimeFormat);
        m_day = XlsxWriter().workbook_add_format(workbook);
        XlsxWriter().format_set_num_format(m_day, kDayFormat);
    }
    void Title(const std::string& text) override
    {
        Text(0, text, m_bold);
        ++m_row;
    }
    void Heading(const std::string& label, const std::string& value) override
    {
        Text(0, label, m_bold);
        Text(1, value, nullptr);
        ++m_row;
    }
    void Gap() override { ++m_row; }
    void Headers(const std::vector<std::string>& headers) override
    {
        for (std::size_t column = 0; column < headers.size(); ++column) Text(column, headers[column], m_bold);
        ++m_row;
    }
    void Row(const SReportSection& section, const SReportRow& row) override
    {
        for (std::size_t column = 0; column < row.cells.size(); ++column) {
            const auto col = static_cast<lxw_col_t>(column);
            // The conditional makes a temporary string, which the reference keeps alive to the end
            // of the loop pass.
            const std::string& stored = column < row.dates.size() ? row.dates[column] : std::string();
            // A stored date wins, then a number in a numeric column, and what remains is written
            // as text. The number is parsed from the shown text, so the sheet holds the rounded
            // value the viewer shows.
            if (std::optional<lxw_datetime> date = StoredDate(stored)) {
                const bool dayOnly = section.columns.at(column).value == EValue::eDay;
                XlsxWriter().worksheet_write_datetime(m_sheet, m_row, col, &*date, dayOnly ? m_day : m_dateTime);
                Widen(column);
            } else if (std::optional<double> number = Numeric(section, column, row.cells[column])) {
                XlsxWriter().worksheet_write_number(m_sheet, m_row, col, *number, Places(row.cells[column]));
            } else {
                Text(column, row.cells[column], nullptr);
            }
        }
        ++m_row;
    }

private:
    static std::optional<double> Numeric(const SReportSection& section, std::size_t column, const std::string& shown)
    {
        // Lookup cells and text columns stay text even when they look numeric, so a code such as
        // 007 keeps its zeros. Durations stay text too, in the form 1:02:05. A blank numeric cell
        // gives nullopt, and Text then writes no cell for it.
        const EValue value = section.columns.at(column).value;
        const bool numeric = section.columns.at(column).lookup == nullptr &&
                             (value == EValue::eNumber || value == EValue::eMeasure ||
                              value == EValue::eCoordinate || value == EValue::eTemperature);
        return numeric ? ShownNumber(shown) : std::nullopt;
    }
    // The number format that shows as many decimal places as the viewer.
    lxw_format* Places(const std::string& shown)
    {
        // Counts the digits after the point: 12.50 has two and gets the format 0.00. Whole numbers
        // get no format of their own.
        const auto point = shown.find('.');
        const std::size_t places = point == std::string::npos ? 0 : shown.size() - point - 1;
        if (places == 0) return nullptr;
        // A new key inserts a null pointer, and since format is a reference, filling it in stores
        // it for later cells. One format per number of places is thus shared across the sheet.
        lxw_format*& format = m_places[places];
        if (format == nullptr) {
            format = XlsxWriter().workbook_add_format(m_workbook);
            XlsxWriter().format_set_num_format(format, ("0." + std::string(places, '0')).c_str());
        }
        return format;
    }
    // A date column wide enough for its dates, once.
    void Widen(std::size_t column)
    {
        // The flags are kept across sections, because all sections share the sheet's columns.
        if (m_widened.size() <= column) m_widened.resize(column + 1);
        if (m_widened[column]) return;
        m_widened[column] = true;
        const auto col = static_cast<lxw_col_t>(column);
        XlsxWriter().worksheet_set_column(m_sheet, col, col, kDateColumnWidth, nullptr);
    }
    void Text(std::size_t column, const std::string& text, lxw_format* format)
    {
        if (!text.empty())
            XlsxWriter().worksheet_write_string(m_sheet, m_row, static_cast<lxw_col_t>(column), Utf8(text).c_str(),
                                                format);
    }

    lxw_workbook* m_workbook;
    lxw_worksheet* m_sheet;
    lxw_format* m_bold;
    lxw_format* m_dateTime;
    lxw_format* m_day;
    lxw_row_t m_row = 0;
    std::vector<bool> m_widened;
    std::map<std::size_t, lxw_format*> m_places;
};

}  // namespace

// Built on the first call and kept to the end of the program, so references to its entries stay
// valid. ExportFormatOf falls back on the first entry, so the list must not be empty and its order
// decides that fallback.
const std::vector<SExportFormat>& ExportFormats()
{
    static const std::vector<SExportFormat> kFormats {
        {EExportFormat::ePdf, "PDF Files (*.pdf)", "pdf"},
        {EExportFormat::eWorkbook, "Excel Workbooks (*.xlsx)", "xlsx"},
        {EExportFormat::eCsv, "CSV Files (*.csv)", "csv"},
    };
    return kFormats;
}

const SExportFormat& ExportFormatOf(EExportFormat format)
{
    for (const SExportFormat& entry : ExportFormats())
        if (entry.format == format) return entry;
    return ExportFormats().front();
}

std::optional<EExportFormat> ExportFormatOfFilter(const std::string& filter)
{
    // The match is on the full string, so the dialog must be given exactly these filter texts.
    for (const SExportFormat& entry : ExportFormats())
        if (filter == entry.filter) return entry.format;
    return std::nullopt;
}

std::string ExportCsv(CReportDocument& document, const std::string& caption, const std::string& path)
{
    // Binary mode keeps the CR LF from Line as written; text mode on Windows would expand its LF
    // into a second CR LF.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Failed(path, "the file cannot be made");
    CCsvLines lines(out);
    const bool whole = Walk(document, caption, lines);
    // Closing flushes the buffer, and a failed flush sets the stream state tested below.
    out.close();
    if (!whole) return Failed(path, document.Fault());
    if (!out) return Failed(path, "the file cannot be written");
    return {};
}

std::string ExportWorkbook(CReportDocument& document, const std::string& caption, const std::string& path)
{
    std::string unloaded;
    if (!drevant::excel::LoadXlsxWriter(unloaded)) return Failed(path, unloaded);
    lxw_workbook* workbook = XlsxWriter().workbook_new(path.c_str());
    if (workbook == nullptr) return Failed(path, "the file cannot be made");
    CWorkbookLines lines(workbook, XlsxWriter().workbook_add_worksheet(workbook, kSheetName));
    const bool whole = Walk(document, caption, lines);
    // Closing writes the file and frees the workbook, so it is done even after a failed walk. It
    // must come before Failed, because a file written after the removal would stay behind.
    const lxw_error closed = XlsxWriter().workbook_close(workbook);
    if (!whole) return Failed(path, document.Fault());
    if (closed != LXW_NO_ERROR) return Failed(path, XlsxWriter().lxw_strerror(closed));
    return {};
}

}  // namespace lumvex::reports
