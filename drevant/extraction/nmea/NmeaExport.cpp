/*
 * Turns message collections into timed sentence rows and writes them to disk. AddUnit appends to
 * m_rows across calls, SortedRows orders a copy, and WriteFile writes that copy, so units may
 * still be added after a write and the next write holds them all.
 */
#include "drevant/extraction/nmea/NmeaExport.h"

#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/PositionedMessage.h"
#include "platform/database/ReportDatabase.h"
#include "zentrice/logdb/MessageCollection.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace drevant {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void ThrowFileError(const std::string& path)
{
    // The exception text is built from errno here, before unwinding closes the file and could
    // change errno.
    throw CFileException(path, std::strerror(errno));
}

}  // namespace

void CNmeaExport::AddUnit(const std::string& unitId, const CMessageCollection& messages)
{
    const unsigned long count = messages.GetMessageCount();
    bool ignitionKnown = false;
    bool ignitionOn = false;
    for (unsigned int i = 0; i < count; ++i) {
        if (const auto* ignition = dynamic_cast<const CDownloadIgnition*>(messages.GetMessageA(i))) {
            ignitionKnown = true;
            ignitionOn = !ignition->IsIgnitionOn();  // the state before the first change
            break;
        }
    }
    // A fix takes the state left by the latest ignition message before it in the collection: for
    // fix, switch-on, fix the first is given as off and the second as on.
    for (unsigned int i = 0; i < count; ++i) {
        const CMessage* message = messages.GetMessageA(i);
        if (const auto* fix = dynamic_cast<const CGPSFix*>(message)) {
            m_rows.push_back({message->GetTimeStamp(), fix->GetNMEAForDPSInternational(unitId, ignitionKnown,
                                                                                       ignitionOn)});
        } else if (const auto* ignition = dynamic_cast<const CDownloadIgnition*>(message)) {
            ignitionOn = ignition->IsIgnitionOn();
        }
    }
}

std::vector<CNmeaExport::SRow> CNmeaExport::SortedRows() const
{
    std::vector<SRow> rows = m_rows;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SRow& a, const SRow& b) { return a.timeStamp.m_dt < b.timeStamp.m_dt; });
    return rows;
}

void CNmeaExport::WriteFile(const std::string& path) const
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        ThrowFileError(path);
    }
    const std::size_t lineEnd = std::strlen(kLineEnd);
    for (const SRow& row : SortedRows()) {
        if (std::fwrite(row.sentence.data(), 1, row.sentence.size(), file.get()) != row.sentence.size() ||
            std::fwrite(kLineEnd, 1, lineEnd, file.get()) != lineEnd) {
            ThrowFileError(path);
        }
    }
    // The release gives up ownership so that FileCloser cannot close the handle a second time;
    // this fclose is checked because buffered bytes may fail only when flushed here.
    std::FILE* closing = file.release();
    if (std::fclose(closing) != 0) {
        ThrowFileError(path);
    }
}

}  // namespace drevant
