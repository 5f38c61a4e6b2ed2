// A pseudo-terminal standing in for a device on a COM port: the port name
// is mapped to its slave side in the machine store, the test reads and
// writes the master side.
#pragma once

#include "platform/registry/RegistryStore.h"
#include "shared/serial/PortMap.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace drevant_test {

class CPtyDevice {
public:
    explicit CPtyDevice(const std::string& port)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        termios settings{};
        ::tcgetattr(m_master, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(m_master, TCSANOW, &settings);
        platform::RegistryStore::Instance().SetString(platform::Hive::LocalMachine, serial_ports::kPortsKey, port,
                                                      ::ptsname(m_master));
    }
    ~CPtyDevice()
    {
        if (m_master >= 0) ::close(m_master);
    }
    CPtyDevice(const CPtyDevice&) = delete;
    CPtyDevice& operator=(const CPtyDevice&) = delete;

    bool Ok() const { return m_master >= 0; }
    void Send(const std::string& bytes) const
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }
    // What arrived until the line stayed quiet for quietMs.
    std::string ReadQuiet(int quietMs = 300) const
    {
        std::string text;
        for (;;) {
            pollfd wait{m_master, POLLIN, 0};
            if (::poll(&wait, 1, quietMs) <= 0) break;
            char buffer[512];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    int m_master = -1;
};

}  // namespace drevant_test
