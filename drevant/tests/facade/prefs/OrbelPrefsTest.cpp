/*
 * Checks how the preferences load, fill in, convert and save their values over a settings store
 * kept in files, with the password held apart in a secret store. The fixture points the config
 * folder, data root and log at a new temporary folder and reloads the one shared store, so tests
 * do not see each other's settings. A test seeds the store, loads an object from MakePrefs and
 * compares members, or saves and reads the store and files back. Some tests walk the row table
 * itself, so new rows are covered too. The keyring tests run outside the fixture, as a parent and
 * a child process.
 */
#include "drevant/facade/prefs/OrbelPrefs.h"

#include "drevant/facade/prefs/PrefsTable.h"
#include "platform/files/WholeFile.h"
#include "platform/paths/DataPaths.h"
#include "platform/registry/RegistryStore.h"
#include "platform/registry/tests/FileReplacements.h"
#include "platform/secrets/tests/KeyringSession.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace drevant::prefs {
namespace {

namespace fs = std::filesystem;
using platform::Hive;

// The tests use the first three keys under the current user, and kPrefs and kModem under the local
// machine.
const std::string kV1 = "Software\\Quorvane Solutions Ltd\\Kovra\\Version 1";
const std::string kReports = "Software\\Quorvane Solutions Ltd\\Kovra\\Reports";
const std::string kCentre = "Software\\Quorvane Solutions Ltd\\Kovra\\ReportCentre";
const std::string kPrefs = "Software\\Quorvane Solutions Ltd\\Kovra\\Prefs";
const std::string kModem = "Software\\Quorvane Solutions Ltd\\Kovra\\Modem Settings";
// The space and quotes must survive every round trip. Searches for leaks look for the first word
// alone, so escaping of the quotes cannot hide a match.
constexpr const char* kPassword = "hunter2 'secret'";

// A config folder, data root and log of their own; the password goes to a
// secret file there (never the desktop's keyring).
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string that
        // ends in them.
        std::string pattern = (fs::temp_directory_path() / "kovra-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_oldLog = CLog::GetLogFileName();
        setenv("KOVRA_CONFIG_DIR", Config().c_str(), 1);
        setenv("KOVRA_HOME", (m_dir / "data").c_str(), 1);
        CLog::SetLogFileName((m_dir / "test.log").string());
        // Comes after the variables are set: the store is one object for the whole process and
        // would otherwise keep what it read for an earlier test.
        store.Reload();
    }
    // Puts the log name back and reloads the store before the folder goes, so that neither is left
    // pointing into a deleted folder.
    void TearDown() override
    {
        unsetenv("KOVRA_CONFIG_DIR");
        unsetenv("KOVRA_HOME");
        CLog::SetLogFileName(m_oldLog);
        store.Reload();
        fs::remove_all(m_dir);
    }

    fs::path Config() const { return m_dir / "config"; }
    fs::path SecretsFile() const { return Config() / platform::kSecretsFileName; }
    // A missing file reads as empty text, here and in UserFile.
    std::string Log() const { return platform::ReadWholeFile(m_dir / "test.log").value_or(""); }
    std::string UserFile() const { return platform::ReadWholeFile(Config() / "user.reg").value_or(""); }

    // Preferences whose password lives in the test's secret file.
    std::unique_ptr<COrbelPrefs> MakePrefs(fs::path secrets = {}) const
    {
        auto prefs = std::make_unique<COrbelPrefs>();
        if (secrets.empty())
            secrets = SecretsFile();
        // The path is captured by value because the factory can be called after this method has
        // returned. Two objects made with the same path share one secret file, which lets a second
        // object load what the first one saved.
        prefs->SetSecretStoreFactory([secrets] { return std::make_unique<platform::FileSecretStore>(secrets); });
        return prefs;
    }

    // A stored user set: the two values that say the set was written.
    void StoreUserSet()
    {
        // Both values are needed; with either one missing, a load treats the set as not stored and
        // initialises it. A failed ASSERT here leaves only this helper and not the calling test.
        ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kV1, "MinorVersion", 59));
        ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kV1, "CallRequestHistorySize", 1000));
    }

    // Nothing can be written any more: the config folder becomes a file.
    // What the store has read stays readable.
    void BlockWrites()
    {
        // Listing the names makes the store read both hives while their files still exist; after
        // the removal there would be nothing left to read.
        store.ValueNames(Hive::CurrentUser, "");
        store.ValueNames(Hive::LocalMachine, "");
        fs::remove_all(Config());
        // With a plain file in the folder's place nothing can be created beneath it, whatever
        // rights the test runs with.
        ASSERT_TRUE(platform::WriteFileAtomically(Config(), "not a folder"));
    }

    platform::RegistryStore& store = platform::RegistryStore::Instance();
    fs::path m_dir;
    std::string m_oldLog;
};

// A Moment stands for the time at which it is resolved, so two calls can give different values;
// the others can be compared exactly.
bool IsFixedPreset(const Preset& preset)
{
    return !std::holds_alternative<Moment>(preset);
}

// ---- Initial values and the first-run rule ----

TEST_F(PrefsTest, FreshObjectHoldsTheInitialValues)
{
    auto prefs = MakePrefs();
    // Each number is widened to long so that members of different types fit in one table.
    struct Case {
        const char* what;
        long got;
        long expected;
    } cases[] = {
        {"MinorVersion", prefs->MinorVersion, 59},
        {"CallRequestHistorySize", prefs->CallRequestHistorySize, 1000},
        {"LogMessageCache", prefs->LogMessageCache, 200},
        {"PacketSize", prefs->PacketSize, 200},
        {"RealTimeLabelColour", prefs->RealTimeLabelColour, 0x00FFFF},
        {"RealTime2ndLabelColour", prefs->RealTime2ndLabelColour, 0x88FF88},
        {"TrackedLabelBackColour", prefs->TrackedLabelBackColour, 0x0000FF},
        {"SpeedingReport", prefs->SpeedingReport, 0},
        {"ExtractFilterEndTime", prefs->ExtractFilterEndTime, 64800},
        {"idling accuracy", prefs->ReportCentreIdlingAccuracy, 3},
        {"NumberOfFailedConnectSessionsBeforeReset", prefs->NumberOfFailedConnectSessionsBeforeReset, 8},
        {"TrackStartDate", prefs->TrackStartDate, long(CClock::GetLocalDate())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(prefs->DatabasePath.Get(), "NotSet");
    EXPECT_EQ(prefs->SupportSMSNumber.Get(), "");
    EXPECT_EQ(prefs->CompanyName.Get(), "Unknown");
    EXPECT_EQ(prefs->MapsPath.Get(), "Maps");
    // The member keeps the short name "Maps"; only MapsFolder joins it to the data root.
    EXPECT_EQ(prefs->MapsFolder(), (platform::DataRoot() / "Maps").string());
    // The report centre's first period is today, not a date long past.
    const long now = CClock::ConvertCOleDateTime2DWORD(CClock::GetLocalDateTime());
    for (const auto* date : {&prefs->AnalysisStartDate, &prefs->AnalysisEndDate}) {
        const long stored = CClock::ConvertCOleDateTime2DWORD(date->Get());
        // The clock is read after the object was made, so the difference cannot be negative; five
        // seconds leave room for a slow run.
        EXPECT_LE(now - stored, 5);
        EXPECT_GE(now - stored, 0);
    }
    // 8 * 3600 = 28800 seconds, which is 08:00.
    EXPECT_EQ(prefs->ShiftEndTime.Get(), CClock::MakeTimePartFromSeconds(8 * 3600));
    EXPECT_DOUBLE_EQ(prefs->DRUSKMetres, 1.0);
}

TEST_F(PrefsTest, UnstoredSetIsInitialisedAndWrittenWithoutTouchingTheMachine)
{
    struct Case {
        const char* what;
        std::vector<const char*> stored;  // of MinorVersion and CallRequestHistorySize
    } cases[] = {
        {"no settings at all", {}},
        {"no MinorVersion", {"CallRequestHistorySize"}},
        {"no CallRequestHistorySize", {"MinorVersion"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case wrote, since each case decides for itself which of the two
        // marks exist.
        store.DeleteKey(Hive::CurrentUser, "Software");
        // 77 differs from both 59 and 1000, so the checks below show that a lone mark is
        // overwritten and not kept.
        for (const char* name : c.stored)
            ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kV1, name, 77));
        // Neither the 7 in the store nor the 9 in the object may win: initialising sets both to
        // 200.
        ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kV1, "PacketSize", 7));
        auto prefs = MakePrefs();
        prefs->PacketSize = 9;
        // The company name belongs to the machine settings, so initialising the user's set must
        // leave it as it is.
        prefs->CompanyName = "Kept";

        EXPECT_TRUE(prefs->LoadOrbelPrefs());
        EXPECT_EQ(prefs->PacketSize, 200);
        EXPECT_EQ(prefs->CompanyName.Get(), "Kept");
        EXPECT_EQ(store.GetDword(Hive::CurrentUser, kV1, "MinorVersion"), 59u);
        EXPECT_EQ(store.GetDword(Hive::CurrentUser, kV1, "CallRequestHistorySize"), 1000u);
        EXPECT_EQ(store.GetDword(Hive::CurrentUser, kV1, "LogMessageCache"), 200u);
        EXPECT_EQ(store.GetDword(Hive::CurrentUser, kV1, "PacketSize"), 200u);
        EXPECT_EQ(store.GetDword(Hive::CurrentUser, kReports, "SpeedingReport"), 0u);
        // The file must not even be created, so a user without rights to the machine settings can
        // still do a first run.
        EXPECT_FALSE(fs::exists(Config() / "machine.reg"));
    }
}

TEST_F(PrefsTest, StoredSetTakesEachMissingValuesOwnDefault)
{
    StoreUserSet();
    auto prefs = MakePrefs();
    ASSERT_TRUE(prefs->LoadOrbelPrefs());
    for (const PrefRow& row : UserRows()) {
        // Left out are moments, which change between two calls, the password, which does not come
        // from the settings, and the two marks, which StoreUserSet has stored.
        if (IsFixedPreset(row.missing) && row.form != Form::Secret
            && std::string_view(row.name) != "CallRequestHistorySize" && std::string_view(row.name) != "MinorVersion") {
            EXPECT_EQ(Held(*prefs, row), Resolve(row.missing)) << row.name;
        }
    }
    // A missing value in a stored set differs from a fresh object's: 400 and not 200 here, 1 and
    // not 0 for SpeedingReport. Both sets of numbers have to be kept.
    EXPECT_EQ(prefs->LogMessageCache, 400);
    EXPECT_EQ(prefs->PacketSize, 400);
    EXPECT_EQ(prefs->SpeedingReport, 1);
    EXPECT_EQ(prefs->RealTimeLabelColour, 1000);
    EXPECT_EQ(prefs->TrackEndDate, long(CClock::GetLocalDate()));
    const long now = CClock::ConvertCOleDateTime2DWORD(CClock::GetLocalDateTime());
    const long start = CClock::ConvertCOleDateTime2DWORD(prefs->AnalysisStartDate.Get());
    EXPECT_LE(now - start, 5) << "a missing period starts now";
    EXPECT_GE(now - start, 0);
    // The two names are those StoreUserSet wrote; the defaults used above stay in memory until a
    // save.
    EXPECT_EQ(store.ValueNames(Hive::CurrentUser, kV1).size(), 2u) << "loading a stored set writes nothing";
}

TEST_F(PrefsTest, NumbersAreReadAsTheirRowsSayAndRetriesAreAtLeastOne)
{
    // Marks the set as stored; otherwise the load would initialise the values and not read them.
    StoreUserSet();
    // Some rows keep only 16 bits: 70000 - 65536 = 4464, and 0x1FFFF becomes 0xFFFF, which is -1
    // as a signed number. InCabExtractAtTime keeps all 32 bits. The metres are multiplied by ten
    // so that a stray fraction would show, and 3661 seconds is 01:01:01.
    struct Case {
        std::string key;
        const char* name;
        std::uint32_t stored;
        std::function<long(const COrbelPrefs&)> member;
        long expected;
    } cases[] = {
        {kV1, "CallRequestHistorySize", 70000, [](auto& p) { return long(p.CallRequestHistorySize); }, 4464},
        {kV1, "ExtractFilterIncludeChoice", 0x1FFFF, [](auto& p) { return long(p.ExtractFilterIncludeChoice); }, -1},
        {kV1, "InCabExtractAtTime", 0x1FFFF, [](auto& p) { return long(p.InCabExtractAtTime); }, 0x1FFFF},
        {kV1, "MaxCallBackRetries", 0, [](auto& p) { return long(p.MaxCallBackRetries); }, 1},
        {kV1, "MinorVersion", 12, [](auto& p) { return long(p.MinorVersion); }, 12},
        {kCentre, "DRUSKMetres", 3, [](auto& p) { return long(p.DRUSKMetres * 10); }, 30},
        {kCentre, "ShiftStartTime", 3661,
         [](auto& p) { return long(CClock::GetSecondsInTimePart(p.ShiftStartTime.Get())); }, 3661},
    };
    // Replaces both marks as well, with 70000 and 12; the set still counts as stored because they
    // exist, whatever they hold.
    for (const Case& c : cases)
        ASSERT_TRUE(store.SetDword(Hive::CurrentUser, c.key, c.name, c.stored));
    auto prefs = MakePrefs();
    prefs->LoadOrbelPrefs();
    for (const Case& c : cases)
        EXPECT_EQ(c.member(*prefs), c.expected) << c.name;

    // 65531 - 65536 = -5 as a signed 16-bit number, so negative counts are raised to 1 just like
    // zero.
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kV1, "MaxCallBackRetries", 0xFFFB));  // -5
    prefs->LoadOrbelPrefs();
    EXPECT_EQ(prefs->MaxCallBackRetries, 1);
}

// ---- Saving ----

// A value for every row that is neither its initial value nor its default.
Stored Distinct(const PrefRow& row, std::size_t index)
{
    if (row.readAs == ReadAs::Text)
        return std::string("value ") + row.name;
    // A real date as the base, moved on by one second per row so that no two rows share a value.
    if (row.form == Form::DateSince1970)
        return long(CClock::ConvertCOleDateTime2DWORD(COleDateTime(2024, 2, 29, 13, 14, 15))) + long(index);
    // Stays within one day of 86400 seconds up to index 1416, as 1416 * 61 = 86376.
    if (row.form == Form::SecondsOfDay)
        return long(index * 61);
    // Must fit a signed 16-bit row to come back unchanged, which holds up to an index of 30767.
    return long(index) + 2000;
}

TEST_F(PrefsTest, EverySavedValueLoadsBackEqualAndNothingElseIsWritten)
{
    auto saved = MakePrefs();
    std::set<std::string> writtenNames;
    std::size_t index = 0;
    for (const PrefRow& row : UserRows()) {
        // The index is raised before use, so it starts at 1 and a time of day is never 0.
        Assign(*saved, row, Distinct(row, ++index));
        // The password is left out because it goes to the secret store and must not turn up among
        // the stored names.
        if (row.saving == Saving::Written && row.form != Form::Secret)
            writtenNames.insert(KeyOf(row.section) + "|" + row.name);
    }
    ASSERT_TRUE(saved->SaveOrbelPrefs());

    auto loaded = MakePrefs();
    ASSERT_TRUE(loaded->LoadOrbelPrefs());
    index = 0;
    for (const PrefRow& row : UserRows()) {
        ++index;
        if (row.saving == Saving::Written) {
            EXPECT_EQ(Held(*loaded, row), Held(*saved, row)) << row.name;
        } else {
            // The save skipped this row, so the loaded object falls back on the default although
            // the saved one held a distinct value.
            EXPECT_EQ(Held(*loaded, row), Resolve(row.missing)) << row.name << " is never written";
        }
    }
    std::set<std::string> stored;
    // The key goes in front of each name, so equal names under different keys would stay apart.
    // Comparing whole sets finds both a value not saved and one too many.
    for (const std::string& key : {kV1, kReports, kCentre}) {
        for (const std::string& name : store.ValueNames(Hive::CurrentUser, key))
            stored.insert(key + "|" + name);
    }
    EXPECT_EQ(stored, writtenNames);
    EXPECT_EQ(loaded->FTPPassword.Get(), "value FTPPassword");
}

TEST_F(PrefsTest, ReportCentreFormsAreConvertedBothWays)
{
    auto prefs = MakePrefs();
    // The fraction is cut off on saving, so 2.7 is stored as 2.
    prefs->DRUSKMetres = 2.7;
    prefs->AnalysisEndDate = COleDateTime(2025, 6, 30, 23, 59, 58);
    COleDateTime shift = CClock::MakeTimePartFromSeconds(9 * 3600 + 30 * 60);
    shift.SetStatus(COleDateTime::invalid);  // marked valid before it is saved
    prefs->ShiftEndTime = shift;
    ASSERT_TRUE(prefs->SaveOrbelPrefs());

    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kCentre, "DRUSKMetres"), 2u);
    // Two seconds before 1751328000, which is midnight on 1 July 2025 counted from 1970. The
    // date's fields are taken as they stand, with no shift for a time zone.
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kCentre, "AnalysisEndDate"), 1751327998u);
    // 9 * 3600 + 30 * 60 = 34200.
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kCentre, "ShiftEndTime"), 34200u);
    const long now = CClock::ConvertCOleDateTime2DWORD(CClock::GetLocalDateTime());
    EXPECT_NEAR(double(store.GetDword(Hive::CurrentUser, kCentre, "AnalysisStartDate").value_or(0)), double(now), 5.0)
        << "the first period starts now";
    // Negative values are cut towards zero: -2 and not -3. The store holds it as an unsigned
    // number, 4294967294, and the load below must turn that back into -2.
    prefs->DRUSKMetres = -2.7;
    ASSERT_TRUE(prefs->SaveOrbelPrefs());
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kCentre, "DRUSKMetres"), std::uint32_t(-2));

    auto loaded = MakePrefs();
    loaded->LoadOrbelPrefs();
    EXPECT_DOUBLE_EQ(loaded->DRUSKMetres, -2.0);
    EXPECT_EQ(loaded->AnalysisEndDate.Get(), COleDateTime(2025, 6, 30, 23, 59, 58));
    EXPECT_EQ(loaded->ShiftEndTime.Get().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(CClock::GetSecondsInTimePart(loaded->ShiftEndTime.Get()), 34200u);
}

TEST_F(PrefsTest, HandSetSwitchesSurviveASave)
{
    // Set alone, without the two marks, so the next load is a first run.
    ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kV1, "DevOnlyDisableQuitWarning", 1));
    auto prefs = MakePrefs();
    prefs->LoadOrbelPrefs();  // first run: initialised and saved
    // The first run does not read the switch: the object holds 0 while the store still holds 1.
    EXPECT_EQ(prefs->DevOnlyDisableQuitWarning, 0);
    // The object's 0 must not be written over the stored 1, as a save leaves such switches out.
    ASSERT_TRUE(prefs->SaveOrbelPrefs());
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kV1, "DevOnlyDisableQuitWarning"), 1u);
    // The marks have been written by now, so this load reads the stored set and picks the switch
    // up.
    prefs->LoadOrbelPrefs();
    EXPECT_EQ(prefs->DevOnlyDisableQuitWarning, 1);
}

TEST_F(PrefsTest, ASaveWritesTheUserFileOnceAndTheMachineFileNever)
{
    auto prefs = MakePrefs();
    ASSERT_TRUE(prefs->CanUserWriteToCurrentUser());  // the folder and file exist
    // Watching starts only after the line above has made its own write, which would otherwise be
    // counted.
    const FileReplacements writes(Config());
    ASSERT_TRUE(writes.Watching());
    ASSERT_TRUE(prefs->SaveOrbelPrefs());
    // One replacement for all the values together; writing them one by one would count far more.
    EXPECT_EQ(writes.Count("user.reg"), 1);
    EXPECT_EQ(writes.Count("machine.reg"), 0);
}

TEST_F(PrefsTest, FailedSaveSaysSoAndLogsEachValueByName)
{
    auto prefs = MakePrefs();
    prefs->FTPPassword = kPassword;
    // Blocks the password too, since the secret file lies in the same config folder; that is why
    // FTPPassword is among the names expected below.
    BlockWrites();
    EXPECT_FALSE(prefs->SaveOrbelPrefs());
    const std::string log = Log();
    // The names come from different keys, so a failure under one key must not stop the others from
    // being tried and logged.
    for (const char* name : {"PacketSize", "SpeedingReport", "DRUSKMetres", "MasterPhonebookUpdate", "FTPPassword"})
        EXPECT_NE(log.find(std::string("Could not write ") + name), std::string::npos) << name;
    EXPECT_EQ(log.find("DevOnly"), std::string::npos) << "read-only values are not written";
    // The log may name the password's row but must not show its value.
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
}

// ---- The protected password ----

TEST_F(PrefsTest, PasswordIsKeptInTheSecretStoreNeverInTheSettingsFileOrLog)
{
    auto prefs = MakePrefs();
    prefs->FTPPassword = kPassword;
    ASSERT_TRUE(prefs->SaveOrbelPrefs());
    EXPECT_EQ(UserFile().find("hunter2"), std::string::npos);
    // A separate store object reads the file, which shows that the password has reached the disk.
    EXPECT_EQ(platform::FileSecretStore(SecretsFile()).Lookup("FTPPassword"), kPassword);

    // A second object holds nothing from the first, so its password can only come from the secret
    // file.
    auto loaded = MakePrefs();
    loaded->LoadOrbelPrefs();
    EXPECT_EQ(loaded->FTPPassword.Get(), kPassword);
    EXPECT_EQ(Log().find("hunter2"), std::string::npos);
}

TEST_F(PrefsTest, ClearPasswordOfAnEarlierVersionIsAcceptedThenRemoved)
{
    StoreUserSet();
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, kV1, "FTPPassword", kPassword));
    // The secret store cannot keep it: the clear value stays, the save fails.
    auto blocked = MakePrefs(m_dir / "blocker" / "secrets");
    // A file where the folder should be, so the secret store cannot create anything beneath it.
    ASSERT_TRUE(platform::WriteFileAtomically(m_dir / "blocker", "a file, not a folder"));
    blocked->LoadOrbelPrefs();
    EXPECT_EQ(blocked->FTPPassword.Get(), kPassword);
    EXPECT_FALSE(blocked->SaveOrbelPrefs());
    // The clear value may go only once the secret store has taken the password; removing it
    // earlier would lose the only copy.
    EXPECT_EQ(store.GetString(Hive::CurrentUser, kV1, "FTPPassword"), kPassword);

    auto prefs = MakePrefs();
    prefs->LoadOrbelPrefs();
    EXPECT_EQ(prefs->FTPPassword.Get(), kPassword);
    ASSERT_TRUE(prefs->SaveOrbelPrefs());
    // With a working secret store the save moves the password over and deletes the clear value.
    EXPECT_EQ(store.GetString(Hive::CurrentUser, kV1, "FTPPassword"), std::nullopt);
    EXPECT_EQ(UserFile().find("hunter2"), std::string::npos);
    EXPECT_EQ(Log().find("hunter2"), std::string::npos);
    // The protected form wins over a clear value set by hand later.
    ASSERT_TRUE(store.SetString(Hive::CurrentUser, kV1, "FTPPassword", "stale"));
    // The clear value is read only when the secret store has none, so "stale" is passed over.
    prefs->LoadOrbelPrefs();
    EXPECT_EQ(prefs->FTPPassword.Get(), kPassword);
}

// Real peer: the program saves into a keyring of its own, where secret-tool
// finds the password under the documented attributes.
constexpr const char* kKeyringChild = "KOVRA_PREFS_KEYRING_CHILD";

TEST(PrefsKeyringPeer, ChildSavesThroughTheSecretService)
{
    // The variable marks the child process. In an ordinary run it is unset, and the test must not
    // write to the real user's keyring and settings.
    if (std::getenv(kKeyringChild) == nullptr)
        GTEST_SKIP() << "runs only inside the keyring session that PrefsKeyringPeer.SecretToolFindsTheSavedPassword starts";
    // A relative name: the session runs in the folder the parent made, and the parent looks for
    // the log there.
    CLog::SetLogFileName("test.log");
    platform::RegistryStore::Instance().Reload();
    // Made directly and not through MakePrefs, which would put a secret file in place of the
    // keyring.
    COrbelPrefs prefs;  // the secret store the program itself opens
    prefs.FTPPassword = kPassword;
    EXPECT_TRUE(prefs.SaveOrbelPrefs());
}

TEST(PrefsKeyringPeer, SecretToolFindsTheSavedPassword)
{
    // Keeps the child from starting a further session should it ever run this test too.
    if (std::getenv(kKeyringChild) != nullptr)
        GTEST_SKIP() << "the parent side";
    if (const std::optional<std::string> missing = platform::test::MissingKeyringTool())
        GTEST_SKIP() << *missing;
    std::string pattern = (fs::temp_directory_path() / "kovra-prefs-keyring-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path home = pattern;
    // The shell runs this test program again as "$0", filtered to the child test, with its output
    // sent to child.log. What remains is the password between brackets, so a missing password or
    // added blanks would show, and CHILD-FAILED in front would spoil the comparison.
    const platform::test::KeyringSessionRun run = platform::test::RunInKeyringSession(
        home, kKeyringChild,
        "KOVRA_CONFIG_DIR=\"$PWD/config\" \"$0\" --gtest_filter=PrefsKeyringPeer.ChildSaves* >child.log 2>&1 "
        "|| echo CHILD-FAILED; printf \"[\"; secret-tool lookup application kovra name FTPPassword; printf \"]\"");
    // GTEST_SKIP returns at once, so the folder has to be removed before it.
    if (run.unavailable) {
        fs::remove_all(home);
        GTEST_SKIP() << *run.unavailable;
    }
    // From here on EXPECT and not ASSERT, so that the folder is removed at the end even when a
    // check fails.
    EXPECT_EQ(run.output, std::string("[") + kPassword + "]")
        << platform::ReadWholeFile(home / "child.log").value_or("(no child log)");
    const std::string user = platform::ReadWholeFile(home / "config" / "user.reg").value_or("");
    // A missing file would read as empty text and pass the search for the password, so this first
    // shows that the settings were really written.
    EXPECT_NE(user.find("PacketSize"), std::string::npos) << "the settings were saved";
    EXPECT_EQ(user.find("hunter2"), std::string::npos);
    // The password must be in the keyring alone, with no secret file beside it.
    EXPECT_FALSE(fs::exists(home / "config" / platform::kSecretsFileName));
    EXPECT_EQ(platform::ReadWholeFile(home / "test.log").value_or("").find("hunter2"), std::string::npos);
    fs::remove_all(home);
}

// ---- Machine settings ----

TEST_F(PrefsTest, MachineTextsAreMadeUpAndWrittenBackWhenMissing)
{
    // The maps path is taken from the machine, then from the user's older value, then made up as
    // "Maps". In the last case both are stored, and /maps wins over /old/maps.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> machine;  // Prefs texts stored
        std::string userMapsPath;                                  // "" none
        std::string mapsPath, companyName, companyId;
        std::vector<std::string> logged;
    } cases[] = {
        {"nothing stored", {}, "", "Maps", "Quorvane", "",
         {"Error reading HKEY_CURRENT_USER MapsPath", "Written new MapsPath Maps", "Written new CompanyName Quorvane",
          "Written new CompanyId"}},
        {"maps path of an earlier version", {{"CompanyName", "Acme"}, {"CompanyId", "A1"}}, "/old/maps", "/old/maps",
         "Acme", "A1", {"Written new MapsPath /old/maps"}},
        {"no company id", {{"MapsPath", "/maps"}, {"CompanyName", "Acme"}}, "", "/maps", "Acme", "",
         {"Written new CompanyId"}},
        {"all stored", {{"MapsPath", "/maps"}, {"CompanyName", "Acme"}, {"CompanyId", "A1"}}, "/old/maps", "/maps",
         "Acme", "A1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.DeleteKey(Hive::LocalMachine, "Software");
        store.DeleteKey(Hive::CurrentUser, "Software");
        fs::remove(m_dir / "test.log");
        CLog::SetLogFileName((m_dir / "test.log").string());  // started afresh at once
        for (const auto& [name, text] : c.machine)
            ASSERT_TRUE(store.SetString(Hive::LocalMachine, kPrefs, name, text));
        if (!c.userMapsPath.empty()) {
            ASSERT_TRUE(store.SetString(Hive::CurrentUser, kV1, "MapsPath", c.userMapsPath));
        }

        auto prefs = MakePrefs();
        // The folder must exist before it can be watched.
        fs::create_directories(Config());
        const FileReplacements writes(Config());
        ASSERT_TRUE(writes.Watching());
        // No value means no error text to show the user.
        EXPECT_EQ(prefs->LoadLocalMachinePrefs(), std::nullopt);
        // The texts made up are written together.
        EXPECT_EQ(writes.Count("machine.reg"), c.logged.empty() ? 0 : 1);
        EXPECT_EQ(prefs->MapsPath.Get(), c.mapsPath);
        EXPECT_EQ(prefs->CompanyName.Get(), c.companyName);
        EXPECT_EQ(prefs->CompanyId.Get(), c.companyId);
        // Compares the store as well as the object: a text made up must be kept for the next start
        // and not only held in memory.
        EXPECT_EQ(store.GetString(Hive::LocalMachine, kPrefs, "MapsPath"), c.mapsPath);
        EXPECT_EQ(store.GetString(Hive::LocalMachine, kPrefs, "CompanyName"), c.companyName);
        EXPECT_EQ(store.GetString(Hive::LocalMachine, kPrefs, "CompanyId"), c.companyId);
        const std::string log = Log();
        for (const std::string& line : c.logged) {
            EXPECT_NE(log.find("COrbelPrefs::LoadLocalMachinePrefs() " + line), std::string::npos) << line;
        }
        // Nothing made up, nothing written, so the log stays empty.
        if (c.logged.empty()) {
            EXPECT_EQ(log, "");
        }
    }
}

// The maps folder follows the data root unless the user named a fixed one:
// data and settings copied elsewhere then read the maps there.
TEST_F(PrefsTest, ARelativeMapsPathIsUnderTheDataRootWhereverItIs)
{
    const struct {
        const char* stored;
        const char* dataRoot;
        std::string folder;
    } cases[] = {
        {"Maps", "/first/place", "/first/place/Maps"},
        {"Maps", "/copied/here", "/copied/here/Maps"},
        {"/srv/maps", "/copied/here", "/srv/maps"},
    };
    // One object serves all cases, which shows that the folder is worked out on each call: "Maps"
    // gives two different folders once KOVRA_HOME changes. An absolute path ignores the data root.
    auto prefs = MakePrefs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // TearDown removes the variable again.
        setenv("KOVRA_HOME", c.dataRoot, 1);
        prefs->MapsPath.Set(c.stored);
        EXPECT_EQ(prefs->MapsFolder(), c.folder);
    }
}

TEST_F(PrefsTest, MachineNumbersHaveTheirDefaultsAndTheCompatibleModeIsAFlag)
{
    auto prefs = MakePrefs();
    // Nothing is stored yet, so the numbers checked next are the defaults.
    prefs->LoadLocalMachinePrefs();
    EXPECT_EQ(prefs->ShowCompatibleMode, 0);
    EXPECT_EQ(prefs->NumberOfImmediateRedials, 3);
    EXPECT_EQ(prefs->NumberOfFailedCallSessionsBeforeReset, 5);
    EXPECT_EQ(prefs->NumberOfFailedConnectSessionsBeforeReset, 8);
    EXPECT_EQ(prefs->SteppConfigurationUpdateDelay, 2000);

    ASSERT_TRUE(store.SetDword(Hive::LocalMachine, kPrefs, "ShowCompatibleMode", 7));
    ASSERT_TRUE(store.SetDword(Hive::LocalMachine, kModem, "NumberOfImmediateRedials", 9));
    prefs->LoadLocalMachinePrefs();
    // The stored 7 becomes 1, as this value is a switch; the redials below are a count and keep
    // their 9.
    EXPECT_EQ(prefs->ShowCompatibleMode, 1);
    EXPECT_EQ(prefs->NumberOfImmediateRedials, 9);
    EXPECT_FALSE(store.GetValue(Hive::LocalMachine, kModem, "NumberOfFailedCallSessionsBeforeReset"))
        << "numbers are never written back";
}

TEST_F(PrefsTest, AMachineTextThatCannotBeWrittenIsReportedNotFatal)
{
    // With these two stored, only MapsPath has to be written, so the error text can name no other.
    ASSERT_TRUE(store.SetString(Hive::LocalMachine, kPrefs, "CompanyName", "Acme"));
    ASSERT_TRUE(store.SetString(Hive::LocalMachine, kPrefs, "CompanyId", "A1"));
    BlockWrites();
    auto prefs = MakePrefs();
    // The failed write comes back as text for the user, and the load still goes on to read the
    // other values.
    EXPECT_EQ(prefs->LoadLocalMachinePrefs(),
              "Cannot write MapsPath to Registry.\nPlease re-run KOVRA once as Administrator");
    EXPECT_EQ(prefs->CompanyName.Get(), "Acme");
    EXPECT_FALSE(prefs->WriteCompanyName());
    EXPECT_FALSE(prefs->CanUserWriteToCurrentUser());
}

TEST_F(PrefsTest, AllMachineTextsPresentNeedNoWrite)
{
    for (const char* name : {"MapsPath", "CompanyName", "CompanyId"})
        ASSERT_TRUE(store.SetString(Hive::LocalMachine, kPrefs, name, "x"));
    // Comes after the texts are stored. A load that tried to write anything would now fail and
    // return an error text.
    BlockWrites();
    EXPECT_EQ(MakePrefs()->LoadLocalMachinePrefs(), std::nullopt);
}

TEST_F(PrefsTest, WriteTestLeavesTestWrite999)
{
    EXPECT_TRUE(MakePrefs()->CanUserWriteToCurrentUser());
    // The test value is not removed afterwards, so counting the names under this key gives one
    // more once the check has run.
    EXPECT_EQ(store.GetDword(Hive::CurrentUser, kV1, "TestWrite"), 999u);
}

// ---- The engine's settings ----

TEST_F(PrefsTest, EngineSettingsEqualTheirPreferencesEitherWay)
{
    StoreUserSet();
    // Values picked to show the conversions: 0x10064 keeps its low 16 bits, 0x64 = 100; zero
    // retries become 1; and 2 counts as on for CallBackDownloadAll but as off for
    // Use9LandLinePrefix.
    const std::pair<const char*, std::uint32_t> user[] = {
        {"LogMessageCache", 321}, {"PacketSize", 0x10064 /* 100 as short */}, {"MaxCallBackRetries", 0},
        {"MinsBetweenCallBackRetries", 4}, {"CallBackDownloadAll", 2}, {"DownloadQuickFixMsgs", 1},
        {"PermitInCabReportsViaSMS", 0}, {"PermitInCabReportsViaDataCall", 0}, {"UseDiagnostics", 1},
        {"Use9LandLinePrefix", 2}, {"ShowUnclassifiedTraceableSMS", 0}, {"DevOnlyUseDigitalCBSTHackMode", 1},
        {"UseASCIIProtocol", 1}, {"DefaultToSpotLocationMode", 1}, {"CallBackBaseFollowupCall", 1},
        {"AlertVehicleOutOfContact", 0},
    };
    for (const auto& [name, value] : user)
        ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kV1, name, value));
    ASSERT_TRUE(store.SetDword(Hive::LocalMachine, kModem, "NumberOfImmediateRedials", 6));
    ASSERT_TRUE(store.SetDword(Hive::LocalMachine, kModem, "NumberOfFailedCallSessionsBeforeReset", 7));
    ASSERT_TRUE(store.SetDword(Hive::LocalMachine, kModem, "NumberOfFailedConnectSessionsBeforeReset", 9));
    ASSERT_TRUE(store.SetDword(Hive::LocalMachine, kModem, "SteppConfigurationUpdateDelay", 750));
    // Read as a signed 32-bit number this is -2.
    ASSERT_TRUE(store.SetDword(Hive::LocalMachine, kPrefs, "InstallationNumber", 0xFFFFFFFE));

    auto prefs = MakePrefs();
    // Both loads are needed, since the engine's settings draw on the user's values as well as on
    // the machine's.
    prefs->LoadOrbelPrefs();
    prefs->LoadLocalMachinePrefs();
    using E = drevant::EngineSettings;
    // Each case reads its field through a function, as the fields differ in type. The expected
    // value is worked out here, so the loads must come first.
    struct Case {
        const char* what;
        std::function<long(const E&)> field;
        long preference;
    } cases[] = {
        {"logMessageCache", [](const E& e) { return long(e.logMessageCache); }, prefs->LogMessageCache},
        {"packetSize", [](const E& e) { return long(e.packetSize); }, 100},
        {"maxCallBackRetries", [](const E& e) { return long(e.maxCallBackRetries); }, 1},
        {"minsBetweenCallBackRetries", [](const E& e) { return long(e.minsBetweenCallBackRetries); }, 4},
        {"callBackDownloadAll", [](const E& e) { return long(e.callBackDownloadAll); }, 1},
        {"downloadQuickFixMsgs", [](const E& e) { return long(e.downloadQuickFixMsgs); }, 1},
        {"permitInCabReportsViaSMS", [](const E& e) { return long(e.permitInCabReportsViaSMS); }, 0},
        {"permitInCabReportsViaDataCall", [](const E& e) { return long(e.permitInCabReportsViaDataCall); }, 0},
        {"AreDiagnosticsOn", [](const E& e) { return long(e.AreDiagnosticsOn()); }, prefs->AreDiagnosticsOn()},
        {"UseLandlinePrefix", [](const E& e) { return long(e.UseLandlinePrefix()); }, prefs->UseLandlinePrefix()},
        {"showUnclassifiedTraceableSMS", [](const E& e) { return long(e.showUnclassifiedTraceableSMS); }, 0},
        {"devOnlyUseDigitalCBSTHackMode", [](const E& e) { return long(e.devOnlyUseDigitalCBSTHackMode); }, 1},
        {"useASCIIProtocol", [](const E& e) { return long(e.useASCIIProtocol); }, 1},
        {"defaultToSpotLocationMode", [](const E& e) { return long(e.defaultToSpotLocationMode); }, 1},
        {"callBackBaseFollowupCall", [](const E& e) { return long(e.callBackBaseFollowupCall); }, 1},
        {"alertVehicleOutOfContact", [](const E& e) { return long(e.alertVehicleOutOfContact); }, 0},
        {"numberOfImmediateRedials", [](const E& e) { return long(e.numberOfImmediateRedials); }, 6},
        {"numberOfFailedCallSessionsBeforeReset",
         [](const E& e) { return long(e.numberOfFailedCallSessionsBeforeReset); }, 7},
        {"numberOfFailedConnectSessionsBeforeReset",
         [](const E& e) { return long(e.numberOfFailedConnectSessionsBeforeReset); }, 9},
        {"steppConfigurationUpdateDelayMs", [](const E& e) { return long(e.steppConfigurationUpdateDelayMs); }, 750},
        {"installationNumber", [](const E& e) { return long(e.installationNumber); }, -2},
    };
    // The table compares this field with the preference itself, so this line ties it to the stored
    // 321.
    EXPECT_EQ(prefs->LogMessageCache, 321);
    EXPECT_FALSE(prefs->UseLandlinePrefix()) << "2 is not 1";
    const E fromPrefs = prefs->GetEngineSettings();
    // Reads the store without going through the preferences, so the two ways must agree on each
    // limit and conversion; a change to one has to be made in the other.
    const E fromStore = drevant::LoadEngineSettings(store);
    for (const Case& c : cases) {
        EXPECT_EQ(c.field(fromPrefs), c.preference) << c.what << " from the preferences";
        EXPECT_EQ(c.field(fromStore), c.preference) << c.what << " from LoadEngineSettings";
    }
}

// ---- Accessors ----

TEST_F(PrefsTest, EngineFlagsReadAsOnOnlyAtOne)
{
    using E = drevant::EngineSettings;
    const std::pair<const char*, bool E::*> flags[] = {{"UseASCIIProtocol", &E::useASCIIProtocol},
                                                       {"DefaultToSpotLocationMode", &E::defaultToSpotLocationMode}};
    // Only 1 means on: neither 2 nor 0xFFFF may count, though both are non-zero.
    for (std::uint32_t value : {0u, 1u, 2u, 0xFFFFu}) {
        // The store is not cleared between rounds; each round simply overwrites both flags.
        StoreUserSet();
        for (const auto& [name, field] : flags)
            ASSERT_TRUE(store.SetDword(Hive::CurrentUser, kV1, name, value));
        auto prefs = MakePrefs();
        prefs->LoadOrbelPrefs();
        const E fromPrefs = prefs->GetEngineSettings();
        const E fromStore = drevant::LoadEngineSettings(store);
        for (const auto& [name, field] : flags) {
            EXPECT_EQ(fromPrefs.*field, value == 1) << name << " = " << value;
            EXPECT_EQ(fromStore.*field, value == 1) << name << " = " << value;
        }
    }
}

TEST_F(PrefsTest, FlagsAreTrueOnlyForOneAndMapUnitsFollowTheMetricSwitch)
{
    auto prefs = MakePrefs();
    for (int value : {0, 1, 2, -1}) {
        prefs->UseDiagnostics = value;
        prefs->WriteDiagnosticsToLog = value;
        prefs->WriteDriverTextToLog = value;
        prefs->Use9LandLinePrefix = value;
        const bool on = value == 1;
        EXPECT_EQ(prefs->AreDiagnosticsOn(), on) << value;
        EXPECT_EQ(prefs->IsDiagnosticLoggingOn(), on) << value;
        EXPECT_EQ(prefs->IsTextLoggingOn(), on) << value;
        EXPECT_EQ(prefs->UseLandlinePrefix(), on) << value;
        prefs->UseMetricMeasures = value;
        // Unlike the flags above, any value but zero selects kilometres, so 2 and -1 give "Km"
        // here.
        EXPECT_EQ(prefs->GetMapUnits(), value != 0 ? 1u : 0u);
        EXPECT_EQ(prefs->GetMapUnitsString(), value != 0 ? "Km" : "Miles");
    }
}

TEST_F(PrefsTest, TrackReplayChoiceComesBackAsWholeDays)
{
    auto prefs = MakePrefs();
    // The times of day are cut off and not rounded: 17:45 on 1 March comes back as midnight of 1
    // March, and one second past midnight on 4 March as midnight.
    prefs->SetTrackVehicleLastValues(42, COleDateTime(2026, 3, 1, 17, 45, 0), COleDateTime(2026, 3, 4, 0, 0, 1), 2, 0);
    std::uint32_t unit = 0, period = 0;
    // Starts at a value other than the expected 0, and the start date is made invalid, so the
    // checks show that the getter really sets them.
    int afterStart = 5;
    COleDateTime start, end;
    CClock::InvalidateDateTime(start);
    prefs->GetTrackVehicleLastValues(unit, start, end, period, afterStart);
    EXPECT_EQ(unit, 42u);
    EXPECT_EQ(start, COleDateTime(2026, 3, 1, 0, 0, 0));
    EXPECT_EQ(start.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(end, COleDateTime(2026, 3, 4, 0, 0, 0));
    EXPECT_EQ(period, 2u);
    EXPECT_EQ(afterStart, 0);
}

TEST_F(PrefsTest, InCabExtractionTimes)
{
    auto prefs = MakePrefs();
    // Without a stored time the getter answers with an invalid date, which callers have to check
    // for.
    EXPECT_EQ(prefs->GetInCabLastAutoExtractTime().GetStatus(), COleDateTime::invalid);
    const COleDateTime when(2026, 11, 5, 6, 7, 8);
    prefs->SetInCabLastAutoExtractTime(when);
    EXPECT_TRUE(CClock::AreTimesSameToOneSecond(prefs->GetInCabLastAutoExtractTime(), when));
    // 21600 + 420 + 8 = 22028 seconds into the day; the date is kept apart from it.
    EXPECT_EQ(prefs->InCabLastExtractedAtTime, 6 * 3600 + 7 * 60 + 8);

    EXPECT_EQ(prefs->GetExtractInCabAtTime().GetStatus(), COleDateTime::invalid);
    // Only the time of day is kept, 3600 seconds; the getter joins it to today's date, so the year
    // 2000 is gone.
    prefs->SetInCabExtractAtTime(COleDateTime(2000, 1, 1, 1, 0, 0));
    EXPECT_EQ(prefs->InCabExtractAtTime, 3600);
    const COleDateTime today = CClock::GetDateOnly(CClock::ConvertSmartlyFromUTCToLocal(COleDateTime::GetCurrentTime()));
    const COleDateTime at = prefs->GetExtractInCabAtTime();
    EXPECT_EQ(at.GetStatus(), COleDateTime::valid);
    // Dates count in days, so 1.0 / 24 is one hour: 01:00 today.
    EXPECT_TRUE(CClock::AreTimesSameToOneSecond(at, COleDateTime(double(today) + 1.0 / 24)));
}

// ---- Threads ----

// Workers read single members while the user interface thread loads and
// saves; run under the thread sanitizer this must find nothing.
TEST_F(PrefsTest, WorkersReadWhileTheUserInterfaceWrites)
{
    auto prefs = MakePrefs();
    std::atomic<bool> done {false};
    std::atomic<long> reads {0};
    std::thread worker([&] {
        // Reads each member on its own, with no lock held across them, so one sum may mix values
        // from before and after a load.
        while (!done) {
            long sum = prefs->PacketSize + prefs->LogMessageCache + long(prefs->DatabasePath.Get().size())
                       + long(prefs->DRUSKMetres) + long(prefs->AnalysisStartDate.Get().GetStatus())
                       + long(prefs->GetEngineSettings().packetSize);
            // Uses the sum, so that the reads are needed, and counts the rounds for the wait
            // below.
            reads += sum != -12345;
        }
    });
    for (int round = 0; round < 20; ++round) {
        prefs->PacketSize = short(round);
        prefs->DatabasePath = std::string(round, 'x');
        prefs->LoadOrbelPrefs();
        prefs->SaveOrbelPrefs();
    }
    // On a busy machine the worker may not have run yet; without this wait the test could end with
    // nothing read.
    while (reads == 0)
        std::this_thread::yield();
    done = true;
    // The worker holds references to the objects of this test, so it must have ended before they
    // are destroyed.
    worker.join();
}

}  // namespace
}  // namespace drevant::prefs
