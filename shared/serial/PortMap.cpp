/*
 * Translates between COMn names, the registry values that map them and device paths, and hands out
 * names to devices that have none. Lookups go through DevicePath, which prefers the stored value
 * and falls back to the built-in device. NameNewDevices reads the map, resolves links on both
 * sides, lets NamesForNewDevices choose the numbers without touching the registry, and stores the
 * result with SetDevicePath. Nothing is cached here: each call asks the registry store again.
 */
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

// The k of /dev/ttySk, or -1 for any other device.
int BuiltInIndex(const std::string& device)
{
    const std::string prefix = kDefaultDevicePrefix;
    if (device.size() <= prefix.size() || device.compare(0, prefix.size(), prefix) != 0) return -1;
    int index = 0;
    for (std::size_t i = prefix.size(); i < device.size(); ++i) {
        // The limit is tested before the next digit is added, so a long number cannot overflow.
        // "/dev/ttyS300" still gives 300, and the caller has to check the range.
        if (!std::isdigit(static_cast<unsigned char>(device[i])) || index > kMaxPort) return -1;
        index = index * 10 + (device[i] - '0');
    }
    return index;
}

// The file a device path reaches, links followed; the path itself when it
// cannot be resolved.
std::string Resolved(const std::string& device)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(device, error);
    return error ? device : resolved.string();
}

}  // namespace

int PortNumber(const std::string& name)
{
    const std::size_t prefix = std::char_traits<char>::length(kPortPrefix);
    // At most three digits can follow the prefix, so the sum stays below 1000. "COM255" gives 255,
    // while "COM256" and "COM0" both end as 0.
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

std::vector<int> NamedPorts()
{
    std::vector<int> ports;
    for (const std::string& name :
         platform::RegistryStore::Instance().ValueNames(platform::Hive::LocalMachine, kPortsKey)) {
        if (const int port = PortNumber(name); port > 0) ports.push_back(port);
    }
    std::sort(ports.begin(), ports.end());
    // Different value names can give the same number, as "COM3" and "COM03" do; sorting puts them
    // side by side for unique to drop.
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

std::vector<int> MappedPorts()
{
    std::vector<int> ports;
    for (const std::string& name :
         platform::RegistryStore::Instance().ValueNames(platform::Hive::LocalMachine, kPortsKey)) {
        const int port = PortNumber(name);
        std::error_code error;
        // With the error code a path that cannot be examined counts as missing instead of
        // throwing.
        if (port > 0 && std::filesystem::exists(DevicePath(port), error)) {
            ports.push_back(port);
        }
    }
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

// Works on its arguments alone. With COM1 standing for /dev/ttyS1 and the devices ttyS0, ttyS1,
// ttyUSB0 and ttyS4, ttyS1 is known, ttyS4 gets COM5, ttyS0 finds COM1 taken and gets COM2, and
// ttyUSB0 gets COM3.
std::map<int, std::string> NamesForNewDevices(const std::map<int, std::string>& named,
                                              const std::vector<std::string>& devices)
{
    std::map<int, std::string> taken = named;
    std::vector<std::string> unnamed;
    for (const std::string& device : devices) {
        const bool known = std::any_of(taken.begin(), taken.end(),
                                       [&device](const auto& entry) { return entry.second == device; });
        if (!known && std::find(unnamed.begin(), unnamed.end(), device) == unnamed.end()) {
            unnamed.push_back(device);
        }
    }
    std::map<int, std::string> given;
    const auto give = [&](int port, const std::string& device) {
        taken[port] = device;
        given[port] = device;
    };
    // The built-in ports first, so that each keeps its own number if free.
    std::vector<std::string> others;
    for (const std::string& device : unnamed) {
        const int index = BuiltInIndex(device);
        if (index >= 0 && index + 1 <= kMaxPort && taken.count(index + 1) == 0) {
            give(index + 1, device);
        } else {
            others.push_back(device);
        }
    }
    // Names are only added to taken, so the search can go on from the last number instead of
    // starting again at 1.
    int next = 1;
    for (const std::string& device : others) {
        while (next <= kMaxPort && taken.count(next) != 0) ++next;
        // All 255 numbers are in use; the remaining devices stay without a name.
        if (next > kMaxPort) break;
        give(next, device);
    }
    return given;
}

std::vector<int> NameNewDevices(const std::vector<std::string>& devices)
{
    std::map<int, std::string> named;
    for (const std::string& name :
         platform::RegistryStore::Instance().ValueNames(platform::Hive::LocalMachine, kPortsKey)) {
        if (const int port = PortNumber(name); port > 0) {
            // A name whose device is unplugged keeps its unresolved path here, so its number still
            // counts as taken.
            named[port] = Resolved(DevicePath(port));
        }
    }
    std::vector<std::string> resolved;
    std::map<std::string, std::string> asGiven;  // by the file reached
    for (const std::string& device : devices) {
        resolved.push_back(Resolved(device));
        // The map stores the path as the caller gave it, not the resolved one. If two links reach
        // the same file, emplace keeps the first.
        asGiven.emplace(resolved.back(), device);
    }
    std::vector<int> stored;
    for (const auto& [port, device] : NamesForNewDevices(named, resolved)) {
        if (SetDevicePath(port, asGiven.at(device))) stored.push_back(port);
    }
    return stored;
}

bool SetDevicePath(int port, const std::string& device)
{
    // Refuses numbers that PortNumber could not read back from the stored name.
    return port > 0 && port <= kMaxPort &&
           platform::RegistryStore::Instance().SetString(platform::Hive::LocalMachine, kPortsKey, PortName(port),
                                                         device);
}

bool DeviceExists(int port)
{
    std::error_code error;
    return port > 0 && std::filesystem::exists(DevicePath(port), error);
}

bool IsSerialDevice(const std::string& device)
{
    std::error_code error;
    return !device.empty() && std::filesystem::is_character_file(device, error);
}

}  // namespace serial_ports
