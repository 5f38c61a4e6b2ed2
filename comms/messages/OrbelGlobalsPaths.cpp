// Windows-style path texts, the data root, and fitting a path to a window.

#include <cctype>
#include <cstdio>
#include <system_error>

#include "comms/messages/OrbelGlobals.h"
#include "platform/paths/DataPaths.h"

namespace NOrbelGlobals {

namespace {

constexpr std::size_t kMaxFileNameLength = 255;
// Compared with "<", unlike the file name limit, which uses "<="; the longest text accepted is 255
// characters in both cases.
constexpr std::size_t kMaxPathLength = 256;
constexpr const char* kIllegalFileNameChars = "\\/:*?<>|\"";
// The backslash is absent here because it separates the folders of a path; in a single file name
// it is illegal.
constexpr const char* kIllegalPathChars = "/:*?<>|\"";
constexpr const char* kElision = "...";

}  // namespace

void InitializeNamespaceData() {}

std::string GetHomeDirectory() {
    std::string home = platform::DataRoot().string();
    // Callers append names directly to the result, so the separator is added when the root lacks
    // one and is not doubled when it is there.
    if (home.empty() || home.back() != '/') {
        home += '/';
    }
    return home;
}

bool EnsureDirectoryExists(const std::string& path) {
    std::error_code error;
    // The return value is ignored because it is also false when the folder already exists. The
    // is_directory test decides instead, and gives false when a plain file occupies the name. The
    // error_code forms report failures without throwing.
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

bool SetPathToOneLevelUp(std::string& path) {
    // Works on a copy, so the caller's path is unchanged when the result is false. Trailing
    // backslashes go first, otherwise "C:\a\b\" would yield itself; it becomes "C:\a\". "C:\"
    // shrinks to "C:", which has no level above it, and gives false.
    std::string text = path;
    while (!text.empty() && text.back() == '\\') {
        text.pop_back();
    }
    const std::size_t last = text.rfind('\\');
    if (last == std::string::npos) {
        return false;
    }
    path = text.substr(0, last + 1);
    return true;
}

bool EnsureFileDeleted(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return true;
    }
    return std::filesystem::remove(path, error);
}

std::string StripPathToDrive(const std::string& path) {
    // A network path keeps server and share as its root: "\\srv\share\a.txt" gives "\\srv\share\".
    // Without a backslash after the share, or without a share, the whole text is the root.
    if (path.compare(0, 2, "\\\\") == 0) {
        const std::size_t serverEnd = path.find('\\', 2);
        if (serverEnd == std::string::npos) {
            return path;
        }
        const std::size_t shareEnd = path.find('\\', serverEnd + 1);
        return shareEnd == std::string::npos ? path : path.substr(0, shareEnd + 1);
    }
    if (!path.empty() && std::isalpha(static_cast<unsigned char>(path[0]))) {
        return std::string(1, path[0]) + ":\\";
    }
    // Stands for "no drive"; StripDriveFromPath compares with exactly this text.
    return ":";
}

std::string StripDriveFromPath(const std::string& path) {
    const std::string drive = StripPathToDrive(path);
    if (drive == ":") {
        // The question mark is one of the illegal path characters, so IsPathNameLegal refuses a
        // path for which no drive was found.
        return "?";
    }
    // The root can be longer than the path: "C:" yields "C:\". The size test returns an empty text
    // then, where substr would throw.
    return drive.size() >= path.size() ? std::string() : path.substr(drive.size());
}

std::string StripFileNameToJustPath(const std::string& path) {
    // The complement of StripPathFromFileName: "C:\a\b.txt" splits into "C:\a\" and "b.txt", and
    // the two parts joined give the path again. Without a backslash the folder part is empty and
    // the file part is the whole text.
    const std::size_t last = path.rfind('\\');
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string StripPathFromFileName(const std::string& path) {
    const std::size_t last = path.rfind('\\');
    return last == std::string::npos ? path : path.substr(last + 1);
}

bool IsFileNameLegal(const std::string& name) {
    return name.find_first_of(kIllegalFileNameChars) == std::string::npos && name.size() <= kMaxFileNameLength;
}

bool IsPathNameLegal(const std::string& path) {
    const std::string withoutDrive = StripDriveFromPath(path);
    return withoutDrive.find_first_of(kIllegalPathChars) == std::string::npos && withoutDrive.size() < kMaxPathLength;
}

std::string GetIllegalFileChars() { return "\\ / : * ? < > \""; }

void GetFileNamesForWendleFTP(const std::string& prefix, const COleDateTime& date, std::string& databaseName,
                              std::string& compressedName) {
    char suffix[32];
    // Day, month, year: 5 March 2024 gives "_05032024.mdb".
    std::snprintf(suffix, sizeof suffix, "_%02u%02u%04hu.mdb", static_cast<unsigned>(date.GetDay()),
                  static_cast<unsigned>(date.GetMonth()), static_cast<unsigned short>(date.GetYear()));
    databaseName = prefix + suffix;
    // The 4 is the length of ".mdb", so it must change together with the suffix format above.
    compressedName = databaseName.substr(0, databaseName.size() - 4) + ".gz";
}

int GetTextLength(const IPathWindow* window, const std::string& text) {
    if (window == nullptr) {
        return 0;
    }
    // The small additions leave a margin beside the text; FitPathNameToWindow compares this sum
    // with the client width.
    return window->HasTabbedTextStyle() ? window->GetTabbedTextWidth(text) + 2 : window->GetPlainTextWidth(text) + 3;
}

bool FitPathNameToWindow(const IPathWindow* window, std::string& path) {
    if (window == nullptr) {
        return false;
    }
    // The root stays: "\\server\" of a network path or "C:\" (up to the
    // first backslash after any leading "\\").
    const std::size_t rootEnd = path.find('\\', path.compare(0, 2, "\\\\") == 0 ? 2 : 0);
    // Without a root there is no folder to replace, so the path stays as it is and the result only
    // tells whether it fits.
    if (rootEnd == std::string::npos) {
        return GetTextLength(window, path) < window->GetClientWidth();
    }
    const std::string root = path.substr(0, rootEnd + 1);
    std::string rest = path.substr(rootEnd + 1);  // folders and file after the root
    // Each round drops the first folder of `rest` and rebuilds the path from the root, so the dots
    // appear once: "C:\a\b\c.txt" becomes "C:\...\b\c.txt", then "C:\...\c.txt". `rest` loses a
    // backslash each time, so the loop ends. On false the path keeps its shortest form.
    while (GetTextLength(window, path) >= window->GetClientWidth()) {
        const std::size_t folderEnd = rest.find('\\');
        if (folderEnd == std::string::npos) {
            return false;  // only the file name is left
        }
        rest = rest.substr(folderEnd + 1);
        path = root + kElision + "\\" + rest;
    }
    return true;
}

}  // namespace NOrbelGlobals
