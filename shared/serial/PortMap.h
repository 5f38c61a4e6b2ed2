// Which device each "COMn" port name stands for.
//
// Documents, screens and the registry keep the Windows port names "COM1",
// "COM2", ... The machine store maps them to devices: key "Ports" of the
// local-machine hive, a string value named "COMn" holding the device path.
// A port without a (non-empty) value is the n-th built-in serial port,
// /dev/ttyS(n-1).
#pragma once

#include <string>
#include <vector>

namespace serial_ports {

inline constexpr const char* kPortsKey = "Ports";

// The n of "COMn" (case-insensitive, decimal, 1..255), or 0.
int PortNumber(const std::string& name);
// "COMn" for a port number.
std::string PortName(int port);
// The device path of COMn (port >= 1).
std::string DevicePath(int port);
// The port numbers named in the map whose devices exist, in ascending order.
std::vector<int> MappedPorts();

}  // namespace serial_ports
