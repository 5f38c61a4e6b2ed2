// What the diagnostic view keeps, without a window: the lines the modems and
// the communication threads report (0x8104), split into an action and a
// detail, at most kMaxLines of them, with columns that only grow; the line
// written to the diagnostic log file and the aligned text copied to the
// clipboard.
//
// Invariants:
// - Never more than kMaxLines rows: the oldest goes when a new one comes.
// - Column widths never shrink.
// - The image number of a row is 0 to 4.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace lumvex::diagnostic {

struct DiagnosticRow {
    std::string action;
    std::string time;  // empty without a time column
    std::string diagnostic;
    int image = 0;
};

// "COM1 ModemResponse:       OK" → {"COM1 ModemResponse:", "OK"}; without a
// colon the action is "---" and the detail the whole text; both trimmed.
std::pair<std::string, std::string> SplitDiagnostic(std::string_view text);
// 0 to 4 as it is, anything else 0.
int ImageOf(int level);
// Printable bytes stay; CR and LF become "\r" and "\n"; others "<%02X>".
std::string EscapeNonPrintables(std::string_view text);
// The text on one line, as a row shows it: every control byte (the CR and
// LF of a modem's answer above all) written as '_', as the diagnostic log
// writes it ("ATH\r\r\nOK\r\n" → "ATH___OK__"); other bytes as they are.
std::string OnOneLine(std::string_view text);
// "%d/%m/%y-%H:%M:%S text\n" with the text trimmed and every non-printable
// byte written as '_'.
std::string DiagLogLine(std::string_view text, const std::string& date, const std::string& time);
// Every row, escaped, each column but the last padded to its widest cell
// plus one, the last followed by CR LF.
std::string ClipboardText(const std::vector<std::vector<std::string>>& rows);
// Whether a new line scrolls into view: only with the preference set and
// while the last row is in view.
bool ShouldScroll(bool autoScroll, int topVisible, int rowsPerPage, int rowCount);

class CDiagnosticLines {
public:
    static constexpr std::size_t kMaxLines = 10000;
    static constexpr int kImageWidth = 15;
    static constexpr int kCharWidth = 8;

    explicit CDiagnosticLines(bool timeColumn) : m_timeColumn(timeColumn) {}

    // Adds a row; true when the oldest row was dropped to make room.
    bool Add(std::string_view text, int level, const std::string& time);
    // Drops the oldest rows, at most all of them.
    void DropOldest(std::size_t count);

    bool HasTimeColumn() const { return m_timeColumn; }
    std::size_t Count() const { return m_rows.size(); }
    const DiagnosticRow& Row(std::size_t i) const { return m_rows[i]; }
    int ActionWidth() const { return m_actionWidth; }
    int DiagnosticWidth() const { return m_diagnosticWidth; }
    std::vector<std::vector<std::string>> Cells() const;

private:
    bool m_timeColumn;
    std::deque<DiagnosticRow> m_rows;
    int m_actionWidth = 5;
    int m_diagnosticWidth = 40;
};

// The diagnostic log file, opened once for appending (created when missing,
// never truncated). Lines are buffered; Flush() writes them out, so a burst
// of lines costs one write.
class CDiagLog {
public:
    CDiagLog() = default;
    ~CDiagLog();
    CDiagLog(const CDiagLog&) = delete;
    CDiagLog& operator=(const CDiagLog&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    // Appends the line to the buffer; false (and the failure logged) when it could not.
    bool Add(std::string_view text, const std::string& date, const std::string& time);
    // Writes the buffered lines to the file; false (and the failure logged) when it could not.
    bool Flush();

private:
    // Logs the file error; false.
    static bool Failed();

    std::FILE* m_file = nullptr;
};

}  // namespace lumvex::diagnostic
