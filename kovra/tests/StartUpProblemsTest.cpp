// What start-up finds wrong and how it says it: folders that cannot be
// written, damaged user files set aside, settings not written.
#include "kovra/app/StartUpProblems.h"

#include "platform/files/WholeFile.h"
#include "platform/files/WriteAll.h"
#include "platform/registry/RegistryStore.h"
#include "shared/phonebook/MasterPhonebook.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary tree, with a home folder and a settings folder named by
// KOVRA_CONFIG_DIR, and causes failures there or under /sys. FindStartUpProblems gathers the
// findings and DescribeStartUpProblems turns them into the text that is checked. The RegistryStore
// instance and the list behind TakeFilesMovedAside outlive a single test, so SetUp resets both.
// The variable has to be set before the store is reloaded.
class StartUpProblemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so it needs a writable string, and m_root
        // can be taken only after the call.
        std::string pattern = (fs::temp_directory_path() / "kovra-problems-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // The config folder is deliberately not made: one test puts a file in its place and
        // another asks about it while it is missing.
        fs::create_directories(m_root / "home" / "UnitDatabase");
        setenv("KOVRA_CONFIG_DIR", (m_root / "config").c_str(), 1);
        platform::RegistryStore::Instance().Reload();
        // The result is dropped; the call is made so that files set aside by an earlier test do
        // not turn up in this one's findings.
        TakeFilesMovedAside();
    }
    void TearDown() override
    {
        unsetenv("KOVRA_CONFIG_DIR");
        platform::RegistryStore::Instance().Reload();
        fs::remove_all(m_root);
    }

    std::string Home() const { return (m_root / "home").string(); }

    fs::path m_root;
};

TEST_F(StartUpProblemsTest, ASoundStartFindsNothingAndSaysNothing)
{
    const StartUpFindings findings = FindStartUpProblems(Home(), Home() + "/UnitDatabase/");
    EXPECT_TRUE(findings.Empty());
    EXPECT_EQ(DescribeStartUpProblems(findings), "");
    // A unit database folder not made yet counts as writable where its
    // parent is.
    EXPECT_TRUE(FindStartUpProblems(Home(), Home() + "/Elsewhere/Logs/").Empty());
}

TEST_F(StartUpProblemsTest, EveryProblemIsSaidInOneTextWithWhatToDo)
{
    // A unit database on a folder that refuses new files (even to root).
    const std::string units = "/sys/kovra-units/";
    // A damaged phonebook, read as the document reads it.
    const fs::path phonebook = m_root / "home" / "MasterPhonebook.vcf";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the phonebook is read.
    std::ofstream(phonebook) << "BEGIN:VCARD\nno phonebook\n";
    CMasterPhonebook book;
    // This failed read is what moves the file aside, and so what fills setAside below.
    EXPECT_FALSE(book.ReadFromVCards(phonebook));
    // Settings that cannot be written: the settings folder is a file.
    ASSERT_TRUE(platform::WriteFileAtomically(m_root / "config", "not a folder"));
    EXPECT_FALSE(platform::RegistryStore::Instance().SetDword(platform::Hive::CurrentUser, "Software", "A", 1));

    // The call uses up what it reports: config is still a file when the question is put again at
    // the end, yet that answer is empty. Keep the findings in a variable.
    const StartUpFindings findings = FindStartUpProblems(Home(), units);
    ASSERT_TRUE(findings.unitDatabase.has_value());
    // The reason names /sys, the nearest folder that exists, while the text names the missing
    // /sys/kovra-units/ that was asked for.
    EXPECT_EQ(findings.unitDatabase->reason, "no new file can be made in /sys: Permission denied");
    ASSERT_EQ(findings.setAside.size(), 1u);
    EXPECT_EQ(findings.setAside[0].file, phonebook);
    EXPECT_FALSE(fs::exists(phonebook));
    EXPECT_TRUE(fs::exists(findings.setAside[0].aside));
    ASSERT_TRUE(findings.settingsNotWritten.has_value());

    const std::string text = DescribeStartUpProblems(findings);
    // Plain literals are wrapped in std::string because a braced list in a range-for must hold a
    // single type.
    for (const std::string& part :
         {std::string("KOVRA started, but needs your attention:"),
          "The unit database folder " + units + " cannot be written (no new file can be made in /sys: Permission "
                                                "denied): logs downloaded from units cannot be stored.",
          std::string("choose another database folder in the preferences"),
          "    " + phonebook.string() + "  (kept as " + findings.setAside[0].aside.filename().string() + ")",
          std::string("a damaged phonebook shows as an empty one"),
          std::string("put a good copy (from a backup) in each file's place"),
          "The settings file " + (m_root / "config" / "user.reg").string() + " could not be written (",
          std::string("Free space on the disk")}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
    }
    EXPECT_EQ(text.find("The data folder"), std::string::npos);

    // Each is said once.
    EXPECT_TRUE(FindStartUpProblems(Home(), Home()).Empty());
}

TEST_F(StartUpProblemsTest, AnUnwritableDataRootIsSaidOnceForTheFoldersBelowIt)
{
    // /sys/UnitDatabase/ would fail like /sys/kovra-units/ above, but it lies below the failing
    // data root, so only dataRoot is set.
    const StartUpFindings findings = FindStartUpProblems("/sys", "/sys/UnitDatabase/");
    ASSERT_TRUE(findings.dataRoot.has_value());
    EXPECT_FALSE(findings.unitDatabase.has_value());
    const std::string text = DescribeStartUpProblems(findings);
    EXPECT_NE(text.find("The data folder /sys cannot be written (no new file can be made in /sys: Permission denied): "
                        "documents, unit logs, places and reports cannot be saved. Make the folder writable for this "
                        "user, or start KOVRA with KOVRA_HOME set to a folder that is"),
              std::string::npos)
        << text;
}

TEST_F(StartUpProblemsTest, AFullDiskIsSaidAsFullWithTheFolderAndWhatToDo)
{
    // Declared outside the block so that the text outlives the simulated full disk and is checked
    // with writing restored.
    std::string text;
    {
        // A disk with no room left cannot be made without root: every file
        // write fails as it would there.
        const platform::ScopedWriteError diskFull(ENOSPC);
        EXPECT_TRUE(IsOnAFullDisk(Home()));
        EXPECT_TRUE(IsOnAFullDisk((m_root / "config").string())) << "a folder not made yet: its parent answers";
        EXPECT_FALSE(platform::RegistryStore::Instance().SetDword(platform::Hive::CurrentUser, "Software", "A", 1));
        // Both the search for problems and the description run while writes still fail.
        text = DescribeStartUpProblems(FindStartUpProblems(Home(), Home() + "/UnitDatabase/"));
    }
    // The same question gets the opposite answer once the scope ends, so an earlier full disk is
    // not remembered.
    EXPECT_FALSE(IsOnAFullDisk(Home()));
    for (const std::string& part :
         {"The disk holding the data folder " + Home() + " is full (no file can be written in " + Home() +
              ": No space left on device): documents, unit logs, places and reports cannot be saved. Free space "
              "on that disk (move or delete files you no longer need), then start KOVRA again.",
          "The disk holding the settings folder " + (m_root / "config").string() + " is full: the settings file " +
              (m_root / "config" / "user.reg").string() + " could not be written (",
          std::string("Free space on the disk")}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
    }
    // This advice belongs to a folder that refuses writing, as in the /sys test; a full disk must
    // not bring it up.
    EXPECT_EQ(text.find("Make the folder writable"), std::string::npos) << text;
    EXPECT_EQ(text.find("unit database"), std::string::npos) << "said once, under the data folder";
}

}  // namespace
}  // namespace kovra
