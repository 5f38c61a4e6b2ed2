/*
 * Splits report texts into rows for a list, and formats texts for the clipboard and a log file.
 * CDiagnosticLines::Add cuts a text into action and diagnostic and keeps a bounded queue of rows;
 * Cells turns the queue into nested lists of the shape ClipboardText takes. CDiagLog is separate
 * from that queue: it appends lines made by DiagLogLine between Open and Close, and reports a
 * failed write or flush through Failed.
 */
#include "lumvex/views/diagnostic/DiagnosticLines.h"

#include "shared/log/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lumvex::diagnostic {

namespace {

constexpr std::string_view kNoAction = "---";

bool IsPrintable(unsigned char c)
{
    return c >= 0x20 && c < 0x7F;
}

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::pair<std::string, std::string> SplitDiagnostic(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return {std::string(kNoAction), std::string(Trim(text))};
    // The first colon decides and stays with the action: "COM1 ModemCommand:        ATZ" becomes
    // "COM1 ModemCommand:" and "ATZ". Later colons stay in the diagnostic.
    return {std::string(Trim(text.substr(0, colon + 1))), std::string(Trim(text.substr(colon + 1)))};
}

int ImageOf(int level)
{
    return level >= 0 && level <= 4 ? level : 0;
}

std::string EscapeNonPrintables(std::string_view text)
{
    std::string escaped;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsPrintable(c)) {
            escaped += ch;
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            escaped += hex;
        }
    }
    return escaped;
}

std::string OnOneLine(std::string_view text)
{
    std::string line(text);
    for (char& ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up are kept, so multi-byte characters survive here, whereas DiagLogLine
        // replaces them too.
        if (c < 0x20 || c == 0x7F) ch = '_';
    }
    return line;
}

std::string DiagLogLine(std::string_view text, const std::string& date, const std::string& time)
{
    std::string line = date + "-" + time + " ";
    for (const char ch : Trim(text)) line += IsPrintable(static_cast<unsigned char>(ch)) ? ch : '_';
    return line + "\n";
}

std::string ClipboardText(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::vector<std::string>> escaped;
    std::size_t columns = 0;
    for (const auto& row : rows) {
        std::vector<std::string> cells;
        for (const auto& cell : row) cells.push_back(EscapeNonPrintables(cell));
        columns = std::max(columns, cells.size());
        escaped.push_back(std::move(cells));
    }
    std::vector<std::size_t> widths(columns, 0);
    // Widths are measured on the escaped cells, since a CR grows from one character to two. The
    // last column needs none. Cells of 2 and 4 characters give a width of 5 and are padded with 3
    // and 1 spaces.
    for (const auto& row : escaped)
        for (std::size_t c = 0; c + 1 < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size() + 1);
    std::string text;
    for (const auto& row : escaped) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            text += row[c];
            if (c + 1 < row.size()) text.append(widths[c] - row[c].size(), ' ');
        }
        text += "\r\n";
    }
    return text;
}

bool ShouldScroll(bool autoScroll, int topVisible, int rowsPerPage, int rowCount)
{
    if (!autoScroll) return false;
    if (rowCount == 0) return true;
    // With row 10 on top and 20 rows a page, the last visible index is 29: a count of 30 scrolls,
    // 31 does not, as its last row lies below the page.
    return static_cast<long>(topVisible) + rowsPerPage - 1 >= static_cast<long>(rowCount) - 1;
}

bool CDiagnosticLines::Add(std::string_view text, int level, const std::string& time)
{
    const bool dropped = m_rows.size() >= kMaxLines;
    if (dropped) m_rows.pop_front();
    auto [action, diagnostic] = SplitDiagnostic(text);
    // Both widths have to be taken before the strings are moved into the new row. They only grow
    // here; dropping a row leaves them as they are.
    m_actionWidth = std::max(m_actionWidth, kImageWidth + kCharWidth * static_cast<int>(action.size() + 1));
    m_diagnosticWidth = std::max(m_diagnosticWidth, kCharWidth * static_cast<int>(diagnostic.size() + 2));
    m_rows.push_back({std::move(action), m_timeColumn ? time : std::string(), std::move(diagnostic), ImageOf(level)});
    return dropped;
}

void CDiagnosticLines::DropOldest(std::size_t count)
{
    m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(std::min(count, m_rows.size())));
}

std::vector<std::vector<std::string>> CDiagnosticLines::Cells() const
{
    std::vector<std::vector<std::string>> cells;
    for (const DiagnosticRow& row : m_rows) {
        if (m_timeColumn) cells.push_back({row.action, row.time, row.diagnostic});
        else cells.push_back({row.action, row.diagnostic});
    }
    return cells;
}

CDiagLog::~CDiagLog()
{
    Close();
}

bool CDiagLog::Open(const std::string& path)
{
    // Closing first releases an earlier file, and a failed open then leaves the log closed, so Add
    // returns false.
    Close();
    m_file = std::fopen(path.c_str(), "a");
    return m_file != nullptr;
}

void CDiagLog::Close()
{
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
}

bool CDiagLog::Add(std::string_view text, const std::string& date, const std::string& time)
{
    if (m_file == nullptr) return false;
    const std::string line = DiagLogLine(text, date, time);
    // Success here may only mean that stdio has buffered the line; a disk error can surface as
    // late as Flush.
    if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size()) return Failed();
    return true;
}

bool CDiagLog::Flush()
{
    if (m_file == nullptr) return false;
    // Failed returns false, so the right side both logs the error and supplies the result.
    return std::fflush(m_file) == 0 || Failed();
}

bool CDiagLog::Failed()
{
    CLog::AddToLog(1, "CDiagnosticView::AddToDiagLog() Could not write to DiagLog because of a file error: %s",
                   std::strerror(errno));
    return false;
}

}  // namespace lumvex::diagnostic
