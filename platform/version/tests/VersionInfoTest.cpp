/*
 * Checks the version table through its public functions: an entry that was registered can be read
 * back by name, an unregistered name gives an empty optional, and a repeated name keeps the newer
 * entry.
 */
#include "platform/version/VersionInfo.h"

#include <gtest/gtest.h>

TEST(VersionInfo, RegisteredNameIsFoundAndUnknownIsNot)
{
    platform::RegisterVersion({"TestDeliverable", "2.3.4.0", "Kovra", "2.3.4.0", "test"});
    auto info = platform::FindVersion("TestDeliverable");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->fileVersion, "2.3.4.0");
    EXPECT_EQ(info->productName, "Kovra");
    EXPECT_FALSE(platform::FindVersion("NoSuchDeliverable").has_value());
}

TEST(VersionInfo, LaterRegistrationReplacesEarlier)
{
    platform::RegisterVersion({"Twice", "1.0.0.0", "Kovra", "1.0.0.0", ""});
    platform::RegisterVersion({"Twice", "1.1.0.0", "Kovra", "1.1.0.0", ""});
    EXPECT_EQ(platform::FindVersion("Twice")->fileVersion, "1.1.0.0");
}
