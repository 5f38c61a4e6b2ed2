/*
 * Turns the raw bytes held by the registry store into numbers and texts, and hands writes on to
 * the store. Reads and writes share the one store instance, whose reporters are set during static
 * initialisation so that its messages reach the log. A read that finds no usable value returns the
 * caller's default. The error text comes from the C library alone.
 */
#include "shared/util/RegistryFuncs.h"

#include "shared/log/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kNumberBytes = 4;

platform::RegistryStore& Store()
{
    return platform::RegistryStore::Instance();
}

// A damaged settings file is logged when it is found, whoever reads the
// store first; the store keeps its list for the program to show at start-up.
// Lines a user added after a file's end line are logged as read.
const bool s_damageLogged = [] {
    Store().SetDamageReporter([](const std::string& text) { CLog::AddToLog(CLog::Error, "%s", text.c_str()); });
    Store().SetNoticeReporter([](const std::string& text) { CLog::AddToLog(CLog::Warning, "%s", text.c_str()); });
    return true;
}();

// strerror_r comes in two forms; each overload takes one.
[[maybe_unused]] const char* ErrorText(const char* gnuResult, const char*)
{
    // The GNU form may return a text outside the caller's buffer, so its result is used and the
    // buffer ignored.
    return gnuResult;
}
[[maybe_unused]] const char* ErrorText(int xsiResult, const char* buffer)
{
    return xsiResult == 0 ? buffer : "Unknown error";
}

}  // namespace

long CRegistryFuncs::GetRegistryInt(HKEY root, const std::string& keyPath, const std::string& valueName,
                                    long defaultValue)
{
    const auto value = Store().GetValue(root, keyPath, valueName);
    // A value present with no bytes passes this test and reads as 0, not as the default.
    if (!value || value->data.size() > kNumberBytes) {
        return defaultValue;
    }
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < value->data.size(); ++i) {
        // The first byte is the lowest: 2C 01 gives 44 + 256 = 300.
        number |= static_cast<std::uint32_t>(value->data[i]) << (8 * i);
    }
    // Going through 32 signed bits makes FF FF FF FF read as -1 even where long has 64 bits.
    return static_cast<std::int32_t>(number);
}

short CRegistryFuncs::GetRegistryShort(HKEY root, const std::string& keyPath, const std::string& valueName,
                                       long defaultValue)
{
    // The default is cut down as well: 40000 comes back as -25536.
    return static_cast<short>(GetRegistryInt(root, keyPath, valueName, defaultValue));
}

std::string CRegistryFuncs::GetRegistryStr(HKEY root, const std::string& keyPath, const std::string& valueName,
                                           const std::string& defaultValue)
{
    const auto value = Store().GetValue(root, keyPath, valueName);
    if (!value || value->data.empty()) {
        return defaultValue;
    }
    // Without a zero byte the whole data is the text; a leading zero byte gives an empty text, not
    // the default.
    const auto end = std::find(value->data.begin(), value->data.end(), std::uint8_t{0});
    return std::string(value->data.begin(), end);
}

bool CRegistryFuncs::WriteRegistryInt(HKEY root, const std::string& keyPath, const std::string& valueName,
                                      int value)
{
    return Store().SetDword(root, keyPath, valueName, static_cast<std::uint32_t>(value));
}

bool CRegistryFuncs::WriteRegistryStr(HKEY root, const std::string& keyPath, const std::string& valueName,
                                      const std::string& value)
{
    return Store().SetString(root, keyPath, valueName, value);
}

std::string CRegistryFuncs::GetSystemErrorString(int error)
{
    char buffer[256] = {};
    std::string text = ErrorText(strerror_r(error, buffer, sizeof buffer), buffer);
    // For a text of white space only, npos + 1 wraps to 0 and everything is erased.
    text.erase(text.find_last_not_of(" \t\r\n\v\f") + 1);
    return text;
}
