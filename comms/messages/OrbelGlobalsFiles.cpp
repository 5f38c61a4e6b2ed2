// Opening shared files exclusively, serial-port availability, the list
// export and message pumping.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "comms/messages/GeneralConversions.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/sms/ListCtrlColumnWidths.h"
#include "platform/dispatch/UserServices.h"
#include "platform/files/WholeFile.h"
#include "shared/serial/PortMap.h"
#include "shared/log/Log.h"

namespace NOrbelGlobals {

namespace {

// Counted in bytes; Reason() cuts a longer text here so that log lines and message boxes stay
// short.
constexpr std::size_t kMaxReasonLength = 500;
constexpr const char* kFileErrorTitle = "File Error";
constexpr const char* kExportFilter = "Text Files (*.txt)|*.txt||";
constexpr const char* kExportExtension = ".txt";
// Added to the column width before padding, so that even the widest measured cell keeps two blanks
// before the next column.
constexpr std::size_t kFixedWidthGap = 2;
constexpr const char* kLineBreak = "\r\n";

std::string Reason(int code) {
    std::string reason = GetSystemErrorString(code);
    if (reason.size() > kMaxReasonLength) {
        reason.resize(kMaxReasonLength);
    }
    return reason;
}

// "COMn" -> the device the machine store's port map names for it (by
// default /dev/ttyS(n-1)); any other name is taken as the device path.
std::string DevicePath(const std::string& device) {
    // A result below 1 marks a name that is not of the "COMn" form; it is then passed on
    // unchanged.
    const int port = serial_ports::PortNumber(device);
    return port >= 1 ? serial_ports::DevicePath(port) : device;
}

// A row may hold fewer cells than there are headings; the absent ones read as empty text instead
// of indexing past the row's end.
std::string Cell(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? row[column] : std::string();
}

}  // namespace

bool OpenExclusiveWithWait(platform::ExclusiveFile& file, const std::filesystem::path& path,
                           platform::ExclusiveFile::Access access, platform::ExclusiveFile::Disposition disposition,
                           int attempts, std::chrono::milliseconds interval) {
    // Open() takes the number of repeats after the first try, so 100 attempts become 99 retries.
    // Zero or negative attempts count as one, which still gives a single try. With the default
    // interval the calling thread can wait about 99 x 3 s, nearly five minutes.
    const int retries = std::max(attempts, 1) - 1;
    const platform::ExclusiveFile::OpenResult result = file.Open(path, access, disposition, retries, interval);
    if (result == platform::ExclusiveFile::OpenResult::Opened) {
        return true;
    }
    // Locked and NotFound get a fixed code; the remaining failures take theirs from errno, so no
    // call that could change errno may come between Open() and this line.
    const int code = result == platform::ExclusiveFile::OpenResult::Locked     ? EWOULDBLOCK
                     : result == platform::ExclusiveFile::OpenResult::NotFound ? ENOENT
                                                                               : errno;
    const char* what = result == platform::ExclusiveFile::OpenResult::Locked ? "File Already Open Error" : "File Open Error";
    CLog::AddToLog(CLog::Warning, "NOrbelGlobals::OpenExclusiveWithWait() %s: %s, reason: %s.", what,
                   path.string().c_str(), Reason(code).c_str());
    return false;
}

int PeekAndPump() {
    return platform::UserServices().PumpMessages() ? 1 : 0;
}

bool IsCOMPortAvailable(const std::string& device) {
    const std::string path = DevicePath(device);
    // O_NONBLOCK keeps the open from waiting for a carrier on the line, and O_NOCTTY keeps the
    // port from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // LOCK_NB makes flock answer at once when another opener holds the lock. The lock is advisory,
    // so it reveals only holders that use flock too. Closing the descriptor drops it again, so the
    // answer describes this moment and reserves nothing for the caller.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

// Measures the columns, builds the whole text in memory and writes it in one call. The early exits
// come first, so neither an empty list nor a cancelled dialog touches a file.
bool ExportListControlToFile(const std::vector<std::string>& headings,
                             const std::vector<std::vector<std::string>>& rows, const std::string& defaultName,
                             bool fixedWidth, platform::IUserServices& services) {
    if (headings.empty() || rows.empty()) {
        services.MessageBox("", "History Empty!", platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        return false;
    }
    std::optional<std::string> chosen = services.SaveFileDialog("", defaultName, kExportFilter);
    if (!chosen) {
        return false;
    }
    std::string path = *chosen;
    // A name typed without an extension gets one: "report" becomes "report.txt", while
    // "report.csv" stays as chosen.
    if (std::filesystem::path(path).extension().empty()) {
        path += kExportExtension;
    }

    // Each column is as wide as its title or its widest cell, cells counting
    // with at most 200 characters; a longer cell is written without padding.
    const CListCtrlColumnWidths measured(static_cast<int>(rows.size()), static_cast<int>(headings.size()),
                                         [&rows](int item, int column) {
                                             return Cell(rows[static_cast<std::size_t>(item)],
                                                         static_cast<std::size_t>(column));
                                         });
    // One entry per heading, because the headings decide how many columns are written. A title of
    // 4 characters over cells of up to 10 gives a width of 10, and the fixed-width form then aims
    // for 12.
    std::vector<int> widths(headings.size(), 0);
    for (std::size_t column = 0; column < headings.size(); ++column) {
        widths[column] = std::max(static_cast<int>(headings[column].size()), measured.m_pWidths[column]);
    }
    std::string text;
    // Walks the headings, not the cells: a short row is filled up with empty cells and surplus
    // cells are left out, so the lines keep the same number of columns.
    auto addLine = [&](const std::vector<std::string>& cells) {
        for (std::size_t column = 0; column < headings.size(); ++column) {
            const std::string cell = Cell(cells, column);
            text += cell;
            // The last column gets neither padding nor a tab, so a line has no separator before
            // its line break.
            if (column + 1 < headings.size()) {
                if (fixedWidth) {
                    text.append(static_cast<std::size_t>(CListCtrlColumnWidths::PaddingFor(
                                    cell, widths[column] + static_cast<int>(kFixedWidthGap))),
                                ' ');
                } else {
                    text += '\t';
                }
            }
        }
        text += kLineBreak;
    };
    addLine(headings);
    for (const auto& row : rows) {
        addLine(row);
    }
    if (!platform::WriteFileAtomically(path, text)) {
        // errno is read while the message is built, before the log and message box calls, which
        // could overwrite it.
        const std::string message = "File Open Error: " + path + ", reason: " + Reason(errno) + ".";
        CLog::AddToLog(CLog::Error, "NOrbelGlobals::ExportListControlToFile() %s", message.c_str());
        services.MessageBox(kFileErrorTitle, message, platform::MessageIcon::Error, platform::MessageButtons::Ok);
        return false;
    }
    return true;
}

bool ManipulateBinaryBuffer(std::uint8_t* buffer, std::size_t length, int position, std::uint8_t value) {
    // With a length of 8, positions 0 to 7 pass, while 8 and -1 are logged and refused. A length
    // of 0 refuses every position.
    if (buffer == nullptr || position < 0 || static_cast<std::size_t>(position) >= length) {
        CLog::AddToLog(CLog::Error, "NOrbelGlobals::ManipulateBinaryBuffer() Position %d outside the buffer",
                       position);
        return false;
    }
    buffer[position] = value;
    return true;
}

bool ManipulateBinaryBuffer(std::uint8_t* buffer, std::size_t length, int position, const std::string& hex) {
    // The cast keeps the lowest eight bits, so a converted value of 0x1FF is stored as 0xFF. It
    // also selects the byte overload, which does the bounds check and the logging.
    return ManipulateBinaryBuffer(buffer, length, position,
                                  static_cast<std::uint8_t>(NGeneralConversions::HexStringToInt(hex)));
}

}  // namespace NOrbelGlobals
