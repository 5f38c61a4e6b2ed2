/*
 * Builds what the record tests compare against: a time text from the library's own formatter, a
 * count of matching log lines, and frames copied from a record and passed through the frame
 * factory.
 */
#include "RecordTestSupport.h"

#include <list>

#include "comms/messages/OrbelGlobals.h"
#include "shared/log/Log.h"

namespace records_test {

std::string DebugTime(int year, int month, int day, int hour, int minute, int second) {
    return NOrbelGlobals::FormatDebugDateTime(COleDateTime(year, month, day, hour, minute, second));
}

int LogLinesContaining(const std::string& text) {
    std::list<std::string> lines;
    CLog::ReadFromLog(lines);
    int count = 0;
    for (const std::string& line : lines) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

std::vector<std::uint8_t> FrameOf(CMessage& record) {
    // Changes the caller's record: the checksum has to match the present bytes before they are
    // copied.
    record.UpdateCheckSum();
    return {record.GetMessagePointer(), record.GetMessagePointer() + record.GetSize()};
}

MessagePtr ThroughFrameFactory(CMessage& record, bool& bad) {
    const std::vector<std::uint8_t> frame = FrameOf(record);
    return CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
}

}  // namespace records_test
