// Free helpers shared by the message model and the other libraries:
// map-symbol characters, Windows-style path texts, opening a shared file
// exclusively with waiting, call-completion and signal-quality texts, debug
// texts of times and buffers, message pumping and the list export.
//
// Path texts keep the Windows form the stored settings and documents use
// (backslash separators, drive letters, "\\server\share"); they are pure
// text functions. Real folders live under the data root (GetHomeDirectory).
//
// Invariants:
// - No function ends the program or throws: failures are false or empty
//   results with a line in the application log.
// - Writes into caller buffers are bounded by the length the caller gives.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "comms/messages/PhoneGlobals.h"
#include "platform/datetime/COleDateTime.h"
#include "platform/files/ExclusiveFile.h"

namespace platform {
class IUserServices;
}

namespace NOrbelGlobals {

// --- map-symbol characters ---
std::uint8_t GetVehicleSymbols(int index);
int LookUpVehicleSymbolIndex(std::uint8_t symbol);
std::uint8_t GetPlaceSymbols(int index);
std::uint16_t GetReflectedSymbolChar(std::uint16_t symbol);
std::uint16_t GetTrueSymbolChar(std::uint16_t symbol);

// --- folders and file names ---
void InitializeNamespaceData();
// The data root, ending in a separator.
std::string GetHomeDirectory();
// Creates the folder and its missing parents; false when it cannot.
bool EnsureDirectoryExists(const std::string& path);
bool SetPathToOneLevelUp(std::string& path);
// Removes the file when it exists; false when it exists and cannot be removed.
bool EnsureFileDeleted(const std::string& path);
std::string StripPathToDrive(const std::string& path);
std::string StripDriveFromPath(const std::string& path);
std::string StripFileNameToJustPath(const std::string& path);
std::string StripPathFromFileName(const std::string& path);
bool IsFileNameLegal(const std::string& name);
bool IsPathNameLegal(const std::string& path);
std::string GetIllegalFileChars();
void GetFileNamesForWendleFTP(const std::string& prefix, const COleDateTime& date, std::string& databaseName,
                              std::string& compressedName);

// A window whose client area a path text must fit (the user interface
// implements it).
class IPathWindow {
public:
    virtual ~IPathWindow() = default;
    virtual int GetClientWidth() const = 0;
    virtual bool HasTabbedTextStyle() const = 0;  // style bit 0x80
    virtual int GetPlainTextWidth(const std::string& text) const = 0;
    virtual int GetTabbedTextWidth(const std::string& text) const = 0;
};
int GetTextLength(const IPathWindow* window, const std::string& text);
// Replaces folders after the root by "\..." until the path fits; false when
// no further folder can be replaced.
bool FitPathNameToWindow(const IPathWindow* window, std::string& path);

// --- opening a shared file ---
inline constexpr int kExclusiveOpenAttempts = 100;
inline constexpr std::chrono::milliseconds kExclusiveOpenInterval{3000};
// Opens the file exclusively, trying again while another opener holds it
// (up to `attempts` tries, `interval` apart). A failure is logged and
// returned: nothing is shown and the program goes on.
bool OpenExclusiveWithWait(platform::ExclusiveFile& file, const std::filesystem::path& path,
                           platform::ExclusiveFile::Access access, platform::ExclusiveFile::Disposition disposition,
                           int attempts = kExclusiveOpenAttempts,
                           std::chrono::milliseconds interval = kExclusiveOpenInterval);

// --- texts ---
std::string GetCallCompletionString(NPhoneGlobals::E_OutboundCallCompletionType state);
std::string FormatDebugCSQ(std::uint8_t quality, std::uint8_t errorRate);
std::string FormatDebugDateTime(const COleDateTime& time);
std::string FormatDebugBinaryBuffer(const std::uint8_t* data, int length);
std::string GetLastSystemErrorString();
std::string GetSystemErrorString(int code);
// The class name and a colon padded to a debug text's column (26 for most
// records), with at least one space.
inline constexpr std::size_t kDebugNameColumn = 26;
std::string FormatDebugClassName(const char* className, std::size_t column = kDebugNameColumn);

// --- other ---
// Lets the user interface handle pending events; 1 when it may go on, 0
// once the application is quitting.
int PeekAndPump();
// The serial device can be opened for reading and writing, exclusively; it
// is closed again at once. "COMn" names go through the machine store's port
// map (default /dev/ttyS(n-1)), as the serial-port device finds them.
bool IsCOMPortAvailable(const std::string& device);
// Writes a list (headings and rows of cell texts) to a text file the user
// chooses; false when the list is empty, the user cancels or the file cannot
// be written (the user is told).
bool ExportListControlToFile(const std::vector<std::string>& headings,
                             const std::vector<std::vector<std::string>>& rows, const std::string& defaultName,
                             bool fixedWidth, platform::IUserServices& services);
// Store a value at a position of a buffer of `length` bytes; false (nothing
// written) when the position lies outside it.
bool ManipulateBinaryBuffer(std::uint8_t* buffer, std::size_t length, int position, const std::string& hex);
bool ManipulateBinaryBuffer(std::uint8_t* buffer, std::size_t length, int position, std::uint8_t value);

}  // namespace NOrbelGlobals
