#include "shared/serial/PortMap.h"

#include "platform/registry/RegistryStore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace serial_ports {

namespace {

constexpr const char* kPortPrefix = "COM";
constexpr const char* kDefaultDevicePrefix = "/dev/ttyS";
constexpr int kMaxPort = 255;

}  // namespace

int PortNumber(const std::string& name)
{
    const std::size_t prefix = std::char_traits<char>::length(kPortPrefix);
    if (name.size() <= prefix || name.size() > prefix + 3) return 0;
    for (std::size_t i = 0; i < prefix; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != kPortPrefix[i]) return 0;
    }
    int port = 0;
    for (std::size_t i = prefix; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        port = port * 10 + (name[i] - '0');
    }
    return port <= kMaxPort ? port : 0;
}

std::string PortName(int port) { return kPortPrefix + std::to_string(port); }

std::string DevicePath(int port)
{
    const auto mapped = platform::RegistryStore::Instance().GetString(platform::Hive::LocalMachine, kPortsKey,
                                                                      PortName(port));
    if (mapped && !mapped->empty()) {
        return *mapped;
    }
    return kDefaultDevicePrefix + std::to_string(port - 1);
}

std::vector<int> MappedPorts()
{
    std::vector<int> ports;
    for (const std::string& name :
         platform::RegistryStore::Instance().ValueNames(platform::Hive::LocalMachine, kPortsKey)) {
        const int port = PortNumber(name);
        std::error_code error;
        if (port > 0 && std::filesystem::exists(DevicePath(port), error)) {
            ports.push_back(port);
        }
    }
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

}  // namespace serial_ports
