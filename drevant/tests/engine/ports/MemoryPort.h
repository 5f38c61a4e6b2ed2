// A serial port over bytes in memory, for the frame readers' tests and fuzz
// targets: reads take the bytes in order and "time out" at once when none
// are left; what is written is kept.
#pragma once

#include "drevant/engine/ports/SerialPort.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace drevant_test {

class CMemoryPort : public drevant::ISerialPort {
public:
    CMemoryPort() = default;
    explicit CMemoryPort(const std::string& bytes) { Feed(bytes); }
    CMemoryPort(const std::uint8_t* data, std::size_t size) : m_input(data, data + size) {}

    void Feed(const std::string& bytes) { m_input.insert(m_input.end(), bytes.begin(), bytes.end()); }
    void Feed(const std::vector<std::uint8_t>& bytes) { m_input.insert(m_input.end(), bytes.begin(), bytes.end()); }
    std::size_t Remaining() const { return m_input.size(); }
    std::string Rest() const { return std::string(m_input.begin(), m_input.end()); }
    const std::vector<std::uint8_t>& Written() const { return m_written; }
    // The time-outs asked for, in order.
    const std::vector<drevant::DWORD>& Timeouts() const { return m_timeouts; }

    int InitialiseCommPort(drevant::DWORD) override { return 1; }
    bool ReadAByte(drevant::BYTE& byte, drevant::DWORD timeoutMs) override
    {
        m_timeouts.push_back(timeoutMs);
        byte = 0;
        if (m_input.empty()) return false;
        byte = m_input.front();
        m_input.pop_front();
        return true;
    }
    bool WriteABuffer(const drevant::BYTE* bytes, drevant::DWORD length) override
    {
        m_written.insert(m_written.end(), bytes, bytes + length);
        return true;
    }
    const std::string& GetPortName() const override { return m_name; }
    bool UnreadAByte(drevant::BYTE byte) override
    {
        m_input.push_front(byte);
        return true;
    }

private:
    std::string m_name = "COM3";
    std::deque<std::uint8_t> m_input;
    std::vector<std::uint8_t> m_written;
    std::vector<drevant::DWORD> m_timeouts;
};

}  // namespace drevant_test
