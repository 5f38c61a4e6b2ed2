// Typed reads of settings with defaults, and writes that create missing
// keys, over the registry store; and the system's text for an error code.
//
// A root key names one of the two hives; key paths use backslashes.
// Reads never fail: anything missing or unreadable gives the default. A
// damaged settings file met by any read is logged as it is set aside.
#pragma once

#include "platform/registry/RegistryStore.h"

#include <string>

using HKEY = platform::Hive;
inline constexpr HKEY HKEY_CURRENT_USER = platform::Hive::CurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = platform::Hive::LocalMachine;

class CRegistryFuncs {
public:
    // The value's bytes as a little-endian number, whatever its type;
    // defaultValue when the value is missing or longer than 4 bytes.
    static long GetRegistryInt(HKEY root, const std::string& keyPath, const std::string& valueName,
                               long defaultValue);
    // GetRegistryInt truncated to a signed 16-bit number.
    static short GetRegistryShort(HKEY root, const std::string& keyPath, const std::string& valueName,
                                  long defaultValue);
    // The value's text up to its first zero byte; defaultValue when the value
    // is missing or has no data.
    static std::string GetRegistryStr(HKEY root, const std::string& keyPath, const std::string& valueName,
                                      const std::string& defaultValue);

    // Write a 32-bit number or a text, creating the key when missing; true
    // when the value is stored.
    static bool WriteRegistryInt(HKEY root, const std::string& keyPath, const std::string& valueName, int value);
    static bool WriteRegistryStr(HKEY root, const std::string& keyPath, const std::string& valueName,
                                 const std::string& value);

    // The C library's text for an error number, trailing white space removed.
    static std::string GetSystemErrorString(int error);

private:
    CRegistryFuncs() = delete;
    ~CRegistryFuncs() = delete;
};
