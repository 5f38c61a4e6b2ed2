// A simulated Falcom STEPP logger behind a data call. It takes the office's
// "$PSRF" sentences (each checked against its "*hh" checksum and kept in
// order), and when the log request "$PSRF109" arrives it plays its log: a
// few live fixes before the dump, the "GPLOG" start mark, the logged
// "GPRMC" and "GPIOP" lines, and the "GPLOG" end mark. Each played line is
// completed with its checksum and CR LF, unless it is meant to be broken.
//
// Invariants:
// - Feed never blocks: it answers with the bytes to send at once and the
//   lines to send later (each with its delay after the previous one).
// - A sentence with a wrong or missing checksum is counted, not kept.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace unitsim {

struct SteppLine {
    std::string text;                     // without "*hh" and CR LF
    std::chrono::milliseconds delay {0};  // after the line before
    bool raw = false;                     // sent as it is (a broken line)
};

struct SteppLog {
    std::vector<SteppLine> live;   // before the start mark
    bool startMark = true;
    std::vector<SteppLine> logged;
    bool endMark = true;
};

class SteppLogger {
public:
    explicit SteppLogger(SteppLog log) : m_log(std::move(log)) {}

    // Takes bytes from the office; answers the lines to send, in order.
    std::vector<SteppLine> Feed(const std::string& bytes);
    // "text*hh\r\n".
    static std::string Complete(const std::string& text);

    const std::vector<std::string>& Sentences() const { return m_sentences; }
    int BadChecksums() const { return m_badChecksums; }

private:
    std::vector<SteppLine> Play() const;

    SteppLog m_log;
    std::string m_pending;
    std::vector<std::string> m_sentences;
    int m_badChecksums = 0;
};

}  // namespace unitsim
