/*
 * Plays back a scripted logger's data over a simulated line. The constructor builds the whole log
 * once, dated from the current time, and gives it to the logger object. Feed passes it incoming
 * bytes one at a time and queues the lines it answers with. Tick drains that queue by the clock,
 * and Feed ends by calling Tick, so a line that is already due goes out without waiting for the
 * next tick.
 */
#include "tools/unitsim/SteppPeer.h"

#include <cstdio>
#include <ctime>

namespace unitsim {
namespace {

constexpr const char* kIgnitionOnPins = "$GPIOP,10000000,00000000,1.5,2.5,12.6";

// A valid "GPRMC" at `utc`, its latitude moved north by `step` hundredths of a minute.
std::string Rmc(std::time_t utc, int step)
{
    std::tm t {};
    ::gmtime_r(&utc, &t);
    char text[96];
    // Step 125 gives minutes 30 + 1 and thousandsths 25 * 10, so the latitude reads 5131.250.
    // Steps below 3000 keep the minutes under 60.
    std::snprintf(text, sizeof text, "$GPRMC,%02d%02d%02d,A,51%02d.%03d,N,00015.000,W,10.0,90.0,%02d%02d%02d,,",
                  t.tm_hour, t.tm_min, t.tm_sec, 30 + step / 100, (step % 100) * 10, t.tm_mday, t.tm_mon + 1,
                  t.tm_year % 100);
    return text;
}

}  // namespace

SteppLog MakeSteppLog(const DeviceScript& device, std::time_t connectedUtc)
{
    const std::chrono::milliseconds gap(device.steppGapMs);
    SteppLog log;
    log.startMark = device.steppStartMark;
    log.endMark = device.steppEndMark;
    for (int i = 0; i < device.steppLive; ++i) log.live.push_back({Rmc(connectedUtc, 0), gap});
    for (int i = 0; i < device.steppFixes; ++i) {
        // Oldest fix first: with 3 fixes, 60 seconds apart and an age of 100, they lie 220, 160
        // and 100 seconds before the connection.
        const std::time_t at = connectedUtc - device.steppAgeSeconds -
                               static_cast<std::time_t>(device.steppFixes - 1 - i) * device.steppEverySeconds;
        log.logged.push_back({Rmc(at, i), gap});
        if (device.steppPins) log.logged.push_back({kIgnitionOnPins, gap});
    }
    return log;
}

SteppPeer::SteppPeer(const DeviceScript& device, Line& line, OfficeLog& log)
    : m_line(line), m_log(log), m_logger(MakeSteppLog(device, std::time(nullptr)))
{
}

void SteppPeer::Feed(std::uint8_t byte)
{
    const int badBefore = m_logger.BadChecksums();
    if (m_toSend.empty()) m_lastSent = std::chrono::steady_clock::now();  // gaps count from the request
    for (SteppLine& line : m_logger.Feed(std::string(1, static_cast<char>(byte)))) m_toSend.push_back(std::move(line));
    if (m_logger.BadChecksums() != badBefore)
        m_log.problems.push_back("a STEPP sentence came with a wrong or missing checksum");
    Tick(std::chrono::steady_clock::now());
}

void SteppPeer::Tick(std::chrono::steady_clock::time_point now)
{
    while (!m_toSend.empty() && now >= m_lastSent + m_toSend.front().delay) {
        const SteppLine& line = m_toSend.front();
        m_line.Send(line.raw ? line.text + "\r\n" : SteppLogger::Complete(line.text));
        // The next gap runs from the actual send, so a late tick does not release a burst of lines
        // that have a gap.
        m_lastSent = now;
        m_toSend.pop_front();
    }
}

}  // namespace unitsim
