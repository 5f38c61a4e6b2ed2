// The simulator's end of the serial line: a pseudo-terminal whose slave side
// the office opens through a symbolic link.
//
// Invariants:
// - The simulator keeps its own descriptor on the slave side, raw, so the
//   line exists (and reads never fail with a hang-up) before the office
//   opens it and after the office closes it.
// - What is sent is paced at the line rate (baud / 10 bytes a second) unless
//   pacing is off; a byte is never sent before its time. While the line is
//   busy each byte follows the one before by exactly one byte time: bytes
//   that fell due while the simulator was not running go at once, so late
//   wake-ups of the simulator do not slow the line down.
// - With receive pacing on, what the office sends is taken at the line rate
//   too: a byte is handed on no earlier than it would have arrived.
// - Every byte each way is written to the transcript, when there is one,
//   with its direction and the milliseconds since the start; what the
//   modem made of it (Note) is written there too, as a "modem:" line.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace unitsim {

class Line {
public:
    Line() = default;
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // Opens the pseudo-terminal and links `link` to its slave side (an old
    // link is replaced). False with `error` set on failure.
    bool Open(const std::string& link, std::string& error);
    void SetPacing(int baud) { m_bytesPerSecond = baud / 10; }
    void SetReceivePacing(bool on) { m_paceReceived = on; }
    // A send waiting for a full line gives up once this flag is set.
    void SetStopFlag(const volatile std::sig_atomic_t* stop) { m_stop = stop; }
    bool OpenTranscript(const std::string& path);

    int Descriptor() const { return m_master; }
    // The line speed last set on the slave side (the office sets its own
    // when it opens the port); 0 when it cannot be read.
    unsigned SlaveSpeed() const;
    // Takes what the office has sent so far (no wait); empty when nothing.
    std::vector<std::uint8_t> Take();
    void Send(const std::string& text);
    void Send(const std::vector<std::uint8_t>& bytes);
    // Writes what the modem made of the office's bytes to the transcript.
    void Note(const std::string& text);

private:
    void Record(char direction, const std::uint8_t* bytes, std::size_t count);
    std::chrono::nanoseconds ByteTime() const;
    // Waits until the last of `count` bytes read now would have arrived.
    void AwaitArrival(std::size_t count);

    int m_master = -1;
    int m_slave = -1;
    std::string m_link;
    int m_bytesPerSecond = 960;
    const volatile std::sig_atomic_t* m_stop = nullptr;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_lineFreeAt = m_start;
    bool m_paceReceived = false;
    std::chrono::steady_clock::time_point m_receivedAt = m_start;  // the last received byte's arrival
    std::ofstream m_transcript;
};

}  // namespace unitsim
