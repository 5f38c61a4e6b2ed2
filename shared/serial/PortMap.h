// Which device each "COMn" port name stands for.
//
// Documents, screens and the registry keep the Windows port names "COM1",
// "COM2", ... The machine store maps them to devices: key "Ports" of the
// local-machine hive, a string value named "COMn" holding the device path.
// A port without a (non-empty) value is the n-th built-in serial port,
// /dev/ttyS(n-1).
//
// The serial devices the system has are given names of their own in the
// map at start-up: a name once given stays, so a device keeps its COMn in
// documents and settings from run to run, and a name the user or a test
// mapped by hand is never taken for another device.
#pragma once

#include <map>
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
// Every port number named in the map, its device there or not, ascending.
std::vector<int> NamedPorts();

// Names for the devices that no name stands for yet, by port number: the
// built-in port /dev/ttySk takes COM(k+1) when that name is free, any other
// device the lowest free number. `named`: the device each name of the map
// stands for now. Devices are compared as given.
std::map<int, std::string> NamesForNewDevices(const std::map<int, std::string>& named,
                                              const std::vector<std::string>& devices);
// Gives each of the system's serial devices that no name of the map stands
// for (compared by the file they reach) a name of its own in the map; the
// names given, ascending. A name that could not be stored is left out.
std::vector<int> NameNewDevices(const std::vector<std::string>& devices);
// Points COMn at a device in the map; false when it could not be stored.
bool SetDevicePath(int port, const std::string& device);
// Whether COMn's device path is there (links followed): false once an
// unplugged device's node, or the link to it, is gone.
bool DeviceExists(int port);
// Whether the path reaches a character device (a serial port, a
// pseudo-terminal), links followed.
bool IsSerialDevice(const std::string& device);

}  // namespace serial_ports
