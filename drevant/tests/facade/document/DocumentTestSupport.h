// Helpers of the document tests: a host that records what the document asks
// of the back end, a private data root and settings folder, and the fixture
// files of drevant/tests/data/document.
#pragma once

#include "drevant/engine/modem/ModemCollection.h"
#include "drevant/facade/document/DocumentHost.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/prefs/OrbelPrefs.h"
#include "platform/archive/Archive.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/files/WholeFile.h"
#include "platform/registry/RegistryStore.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace drevant::test {

namespace fs = std::filesystem;

// Records every call as one line: "splash <text>", "send 0x81F4",
// "main 0x8180", "title <text>", or the engine operation's name.
class RecordingHost final : public IDocumentHost {
public:
    // Pass the data root here (the tests pass the folder's Data()), so that the file names handed
    // out by Files() belong to the private folder and not to an installed program.
    explicit RecordingHost(const fs::path& root) { m_files.SetApplicationDirectory(root.string()); }

    void SetSplashText(const std::string& text) override { calls.push_back("splash " + text); }
    void RepositionSplashOnTop() override { calls.push_back("RepositionSplashOnTop"); }
    void SendWindowsMessage(platform::AppMessage message) override
    {
        // The line in calls keeps the order among all host calls, while sent keeps the whole
        // message, so a test can read its wParam and payload. The n-th "send " line belongs to
        // sent[n] as long as neither list is cleared alone.
        calls.push_back("send " + Hex(message.id));
        sent.push_back(message);
    }
    bool SendToMainWindow(platform::AppMessage message) override
    {
        calls.push_back("main " + Hex(message.id));
        // Runs after the call is recorded and while the document still waits inside the send, so
        // the callback sees the document exactly as the main window would find it.
        if (onMainWindow) onMainWindow();
        return true;
    }
    void SetTitle(const std::string& title) override { calls.push_back("title " + title); }
    const CDataFiles& Files() const override { return m_files; }

    void DeactivateAllModems() override { calls.push_back("DeactivateAllModems"); }
    void ShutDownBaseUnitsAndNmea() override { calls.push_back("ShutDownBaseUnitsAndNmea"); }
    void VehicleCollectionAboutToChange() override { calls.push_back("VehicleCollectionAboutToChange"); }
    void InitialiseScheduler(CVehicleCollection*, CLogScheduleCollection*) override
    {
        calls.push_back("InitialiseScheduler");
    }
    bool HasModemCollection() const override { return hasModems; }
    void ActivateModem(const std::string& com, const CBaseModemInfo&) override { calls.push_back("activate " + com); }
    std::vector<unsigned> GetActiveModems() const override { return activePorts; }
    // Not recorded but passed to the engine's own routine, with a null pointer as its second
    // argument, so that the modem part of the archive goes through the real code.
    void PersistModems(CArchive& ar) override { CModemCollection::PersistModems(ar, nullptr); }
    // Takes ownership of the modem infos and lets them go: they are destroyed with the parameter,
    // and no line is recorded.
    void LoadModemSettings(std::vector<std::unique_ptr<CBaseModemInfo>>) override {}
    void HaltAllLogging() override { calls.push_back("HaltAllLogging"); }
    void ResumeAllLogging() override { calls.push_back("ResumeAllLogging"); }

    static std::string Hex(std::uint32_t id)
    {
        // Sixteen bytes hold "0x", up to eight digits and the terminator (11 in all). Short ids
        // are padded to four digits, so 0x12 gives "0x0012", and the letters are upper case, as
        // expected texts must be.
        char text[16];
        std::snprintf(text, sizeof text, "0x%04X", id);
        return text;
    }
    // The calls that start with prefix, in order.
    std::vector<std::string> Starting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // rfind with position 0 can match at the start alone, so a prefix inside a line does not
        // count; an empty prefix returns every call.
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        return found;
    }
    // Compares whole lines, unlike Starting: "send" alone counts nothing, "send 0x8181" counts
    // that message.
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    std::vector<std::string> calls;
    std::vector<platform::AppMessage> sent;
    std::vector<unsigned> activePorts;
    bool hasModems = false;
    std::function<void()> onMainWindow;

private:
    CDataFiles m_files;
};

// A private data root (also the application directory and both log roots),
// settings folder, application log and user-interface recorder; the shipped
// resources of the source tree.
class DocumentFolder {
public:
    DocumentFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kovra-document-XXXXXX").string();
        // mkdtemp writes the real name over the six X's, so pattern holds the created path
        // afterwards. A throw here comes before any process-wide setting is changed, which matters
        // because the destructor does not run for a half-built object.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        m_root = pattern;
        fs::create_directories(Data() / "UnitDatabase");
        setenv("KOVRA_HOME", Data().c_str(), 1);
        setenv("KOVRA_CONFIG_DIR", (m_root / "config").c_str(), 1);
        setenv("KOVRA_RESOURCES", (fs::path(KOVRA_SOURCE_ROOT) / "resources").c_str(), 1);
        m_oldLog = CLog::GetLogFileName();
        CLog::SetLogFileName((m_root / "test.log").string());
        // Comes after the variables are set, so that the store is read again with the private
        // settings folder in place.
        platform::RegistryStore::Instance().Reload();
        NOrbelDatabase::SetBothLogDirectories(LogRoot());
        platform::SetUserServices(&ui);
        COrbelDoc::ForgetUserPlacesRead();
        // These preferences are global and a test may lower them, so each folder sets them again.
        // 1000 is far above the one or two entries of the fixtures, so nothing is cut unless a
        // test asks for it.
        OrbelPrefs.CallRequestHistorySize = 1000;
        OrbelPrefs.CallNotificationHistorySize = 1000;
        OrbelPrefs.EventHistorySize = 1000;
        OrbelPrefs.SmsHistorySize = 1000;
    }
    ~DocumentFolder()
    {
        // The services point at the member ui, which is destroyed right after this body, so the
        // pointer has to be withdrawn first.
        platform::SetUserServices(nullptr);
        CLog::SetLogFileName(m_oldLog);
        unsetenv("KOVRA_HOME");
        unsetenv("KOVRA_CONFIG_DIR");
        unsetenv("KOVRA_RESOURCES");
        platform::RegistryStore::Instance().Reload();
        // With an error code, remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the test program.
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    DocumentFolder(const DocumentFolder&) = delete;
    DocumentFolder& operator=(const DocumentFolder&) = delete;

    fs::path Root() const { return m_root; }
    fs::path Data() const { return m_root / "data"; }
    // Ends in a slash because callers append a file name directly, as in LogRoot() +
    // "FleetInfo.txt".
    std::string LogRoot() const { return (Data() / "UnitDatabase").string() + "/"; }
    std::string Log() const { return platform::ReadWholeFile(m_root / "test.log").value_or(""); }
    std::vector<std::string> MessageBoxTexts() const
    {
        return ui.MessageBoxTexts();
    }

    platform::RecordingUserServices ui;

private:
    fs::path m_root;
    std::string m_oldLog;
};

// Points into the test data of the source tree, not the private folder; a test that saves or
// patches works on a copy.
inline fs::path FixturePath(const std::string& name)
{
    return fs::path(KOVRA_TEST_DATA) / "document" / name;
}

inline std::vector<std::uint8_t> FileBytes(const fs::path& path)
{
    // A file that cannot be opened gives an empty array, not an exception.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bytes with the archived text `from` (short form) replaced by `to`.
inline std::vector<std::uint8_t> ReplaceText(std::vector<std::uint8_t> bytes, const std::string& from,
                                             const std::string& to)
{
    // The length byte is part of both patterns, so count and text change together: "abc" is
    // searched as 03 61 62 63. Both texts must be short enough for a one-byte length.
    std::vector<std::uint8_t> old {static_cast<std::uint8_t>(from.size())};
    old.insert(old.end(), from.begin(), from.end());
    std::vector<std::uint8_t> replacement {static_cast<std::uint8_t>(to.size())};
    replacement.insert(replacement.end(), to.begin(), to.end());
    const auto at = std::search(bytes.begin(), bytes.end(), old.begin(), old.end());
    // A fatal assertion cannot be used in a function that returns a value, so the failure is noted
    // and the bytes go back unchanged.
    EXPECT_NE(at, bytes.end()) << from;
    if (at == bytes.end()) return bytes;
    // Erasing invalidates the iterator, so the position is kept as a number. Just the first
    // occurrence is replaced, and later bytes move if the lengths differ.
    const auto offset = at - bytes.begin();
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(old.size()));
    bytes.insert(bytes.begin() + offset, replacement.begin(), replacement.end());
    return bytes;
}

// The bytes a save of the document writes.
inline std::vector<std::uint8_t> SavedBytes(COrbelDoc& document)
{
    CArchive ar;
    document.Serialize(ar);
    return ar.GetBytes();
}

}  // namespace drevant::test
