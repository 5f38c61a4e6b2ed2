/*
 * Checks looking up version information that deliverables have registered in the process, in place
 * of reading it from a file. A deliverable is opened by name, and its texts are then read either
 * as registered or rebuilt from four numbers of 16 bits each. Tests that need known values
 * register two deliverables first, while others rely on the entry of the shared library itself.
 * Closing, or failing to open, must leave empty texts.
 */
#include "shared/util/FileVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Deliverables of the tests' own, registered like the generated ones.
void RegisterTestDeliverables()
{
    // The fields are the deliverable name, file version, product name, product version and
    // description. Several tests register the same two entries again, so each can also run alone.
    platform::RegisterVersion({"TestRelease", "5.3.7.0", "Kovra", "5.3.7.0", "Test release"});
    platform::RegisterVersion({"TestBeta", "6.1.70000.9", "Kovra", "5.3.7.2", "Test beta"});
}

TEST(FileVersionTest, OpensByDeliverableNameOrFileName)
{
    RegisterTestDeliverables();
    // Folder, extension and letter case do not count, and both kinds of path separator are
    // understood. Each of these comes down to TestRelease.
    const char* const names[] = {"TestRelease", "TestRelease.dll", "testrelease.DLL",
                                 "C:\\Program Files\\Kovra\\TestRelease.dll", "/opt/kovra/TestRelease.so"};
    for (const char* name : names) {
        CFileVersion version;
        EXPECT_TRUE(version.Open(name)) << name;
        EXPECT_EQ(version.GetFileDescription(), "Test release") << name;
    }
    CFileVersion version;
    EXPECT_FALSE(version.Open("NoSuchDeliverable.dll"));
    EXPECT_FALSE(version.Open(nullptr));
}

TEST(FileVersionTest, StringValuesByName)
{
    RegisterTestDeliverables();
    CFileVersion version;
    ASSERT_TRUE(version.Open("TestBeta"));
    EXPECT_EQ(version.GetFileVersion(), "6.1.70000.9");
    EXPECT_EQ(version.GetProductName(), "Kovra");
    EXPECT_EQ(version.GetProductVersion(), "5.3.7.2");
    EXPECT_EQ(version.QueryValue("ProductName", CFileVersion::s_dwTranslation), "Kovra");
    EXPECT_EQ(version.QueryValue("ProductName", 0x04070000), "");  // no such translation
    EXPECT_EQ(version.GetCompanyName(), "");  // not registered for this deliverable
}

TEST(FileVersionTest, GeneratedInformationOfTheLibraryItself)
{
    CFileVersion version;
    // Nothing is registered in this test, so the library's own entry must already be present.
    ASSERT_TRUE(version.Open("Shared"));
    EXPECT_EQ(version.GetInternalName(), "Shared");
    EXPECT_EQ(version.GetCompanyName(), "Kovra");
    EXPECT_EQ(version.GetOriginalFilename(), "libShared.so");
    EXPECT_FALSE(version.GetLegalCopyright().empty());
}

TEST(FileVersionTest, FixedVersionTexts)
{
    RegisterTestDeliverables();
    struct Case {
        const char* name;
        const char* fileVersion;
        const char* productVersion;
        const char* buildVersion;
    };
    const Case cases[] = {
        {"TestRelease", "5,3,7,0", "5.3.7", "5.3"},
        {"TestBeta", "6,1,65535,9", "5.3.7 Beta 2", "5.3"},
    };
    for (const Case& c : cases) {
        CFileVersion version;
        ASSERT_TRUE(version.Open(c.name));
        EXPECT_EQ(version.GetFixedFileVersion(), c.fileVersion) << c.name;
        EXPECT_EQ(version.GetFixedProductVersion(), c.productVersion) << c.name;
        EXPECT_EQ(version.GetFixedBuildVersion(), c.buildVersion) << c.name;
    }
    CFileVersion beta;
    ASSERT_TRUE(beta.Open("TestBeta"));
    CFixedFileInfo info;
    ASSERT_TRUE(beta.GetFixedInfo(info));
    // Two numbers share each 32-bit word, the first in the upper half: 5.3 is 5 << 16 | 3, and 7.2
    // is 7 << 16 | 2.
    EXPECT_EQ(info.dwProductVersionMS, 0x00050003u);
    EXPECT_EQ(info.dwProductVersionLS, 0x00070002u);
}

TEST(FileVersionTest, NothingOpenGivesEmptyTexts)
{
    RegisterTestDeliverables();
    CFileVersion version;
    ASSERT_TRUE(version.Open("TestRelease"));
    version.Close();
    CFixedFileInfo info;
    EXPECT_FALSE(version.GetFixedInfo(info));
    EXPECT_EQ(version.GetProductName(), "");
    EXPECT_EQ(version.GetFixedFileVersion(), "");
    EXPECT_EQ(version.GetFixedProductVersion(), "");
    EXPECT_EQ(version.GetFixedBuildVersion(), "");
    // A failed open leaves nothing open either.
    ASSERT_TRUE(version.Open("TestRelease"));
    // The earlier successful open matters: its texts must be gone afterwards instead of showing
    // through under the wrong name.
    EXPECT_FALSE(version.Open("Missing"));
    EXPECT_EQ(version.GetProductName(), "");
}

TEST(FileVersionTest, SharedLibraryHasItsGeneratedVersion)
{
    CFileVersion version;
    ASSERT_TRUE(version.Open("Shared.dll"));
    EXPECT_EQ(version.GetProductName(), "Kovra");
    EXPECT_FALSE(version.GetFixedProductVersion().empty());
}

}  // namespace
