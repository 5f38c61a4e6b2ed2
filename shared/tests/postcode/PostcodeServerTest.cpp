#include "shared/address/PostCode.h"

#include "shared/tests/postcode/PostcodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

class PostcodeServerTest : public testing::Test {
protected:
    void SetUp() override { CPostCode::RemoveQuestDLL(); }
    void TearDown() override { CPostCode::RemoveQuestDLL(); }

    CTemporaryDataRoot m_root{"postcode-server"};
};

// PROJ's own answer for ETRS89 to the National Grid, through cs2cs.
bool Cs2csGrid(double latitude, double longitude, double& easting, double& northing)
{
    char command[256];
    std::snprintf(command, sizeof command,
                  "echo %.9f %.9f | LC_ALL=C cs2cs -f %%.3f EPSG:4258 EPSG:27700 2>/dev/null", latitude, longitude);
    FILE* pipe = ::popen(command, "r");
    if (pipe == nullptr) {
        return false;
    }
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    std::istringstream fields(line);
    return read && static_cast<bool>(fields >> easting >> northing);
}

TEST_F(PostcodeServerTest, ConvertsBothWaysOnceSetUpAndSaysWhichTransformation)
{
    unsigned e = 0, n = 0;
    EXPECT_FALSE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(51.5, -0.1, &e, &n));  // no server yet

    ASSERT_TRUE(CPostCode::SetupQuestDLL(m_root.Folder().string()));
    EXPECT_EQ(m_root.LogLinesWith("CProjOSTransformation::SetArea()"), 1);

    ASSERT_TRUE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(52.6575703, 1.7179215, &e, &n));
    double expectedE = 0, expectedN = 0;
    if (Cs2csGrid(52.6575703, 1.7179215, expectedE, expectedN)) {
        EXPECT_NEAR(e, expectedE, 0.5 + 1e-9);
        EXPECT_NEAR(n, expectedN, 0.5 + 1e-9);
    }
    // ETRS89 and OSGB36 positions of one point differ by about a hundred metres here.
    EXPECT_NEAR(e, 651539, 5.0);
    EXPECT_NEAR(n, 313138, 5.0);

    double lat = 0, lon = 0;
    ASSERT_TRUE(CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(e, n, &lat, &lon));
    EXPECT_NEAR(lat, 52.6575703, 1e-5);  // within the metre of rounding
    EXPECT_NEAR(lon, 1.7179215, 1e-5);

    // Outside the transformation's coverage: refused, outputs untouched.
    e = n = 7;
    EXPECT_FALSE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(40.0, -75.0, &e, &n));
    EXPECT_FALSE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(49.5, 1.0, &e, &n));
    EXPECT_EQ(e, 7u);
    EXPECT_FALSE(CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(4000000, 4000000, &lat, &lon));
}

TEST_F(PostcodeServerTest, SecondSetUpIsRefusedAndLeavesTheServer)
{
    ASSERT_TRUE(CPostCode::SetupQuestDLL(m_root.Folder().string()));
    EXPECT_FALSE(CPostCode::SetupQuestDLL(m_root.Folder().string()));
    unsigned e = 0, n = 0;
    EXPECT_TRUE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(51.5, -0.1, &e, &n));
    CPostCode::RemoveQuestDLL();
    EXPECT_FALSE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(51.5, -0.1, &e, &n));
}

// A server whose set-up fails part way is released: no conversion runs with
// a datum and heights that were never set, and a later set-up may succeed.
TEST_F(PostcodeServerTest, FailedSetUpLeavesNoServer)
{
    EXPECT_FALSE(CPostCode::SetupQuestDLL((m_root.Folder() / "missing").string()));
    EXPECT_EQ(m_root.LogLinesWith("CPostCode::SetupQuestDLL() SetDataFilesPath Failed retval="), 1);
    unsigned e = 0, n = 0;
    EXPECT_FALSE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(51.5, -0.1, &e, &n));
    double lat = 0, lon = 0;
    EXPECT_FALSE(CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(530000, 180000, &lat, &lon));
    EXPECT_TRUE(CPostCode::SetupQuestDLL(m_root.Folder().string()));
}

TEST_F(PostcodeServerTest, ServerRefusesConversionsUntilFullySetUp)
{
    auto server = CProjOSTransformation::Create();
    ASSERT_TRUE(server);
    double e = 0, n = 0;
    EXPECT_EQ(server->ToGrid(51.5, -0.1, 50.0, 1, e, n), CProjOSTransformation::s_NotSetUp);
    EXPECT_EQ(server->SetArea(0), CProjOSTransformation::s_NotSetUp);
    ASSERT_EQ(server->SetDataFilesPath(m_root.Folder().string()), 0);
    EXPECT_EQ(server->SetArea(3), CProjOSTransformation::s_UnknownArea);
    ASSERT_EQ(server->SetArea(0), 0);
    EXPECT_EQ(server->ToGrid(51.5, -0.1, 50.0, 1, e, n), 0);
    EXPECT_FALSE(server->GetTransformationName().empty());
    EXPECT_FALSE(server->UsesGrid());  // the OSTN15 grid is not installed here
}

TEST(PostcodeDistanceTest, DistanceDiffTruncatesToWholeMetres)
{
    struct Case {
        long long e1, n1, e2, n2;
        unsigned metres;
    } const cases[] = {
        {0, 0, 3, 4, 5},
        {0, 0, 1, 1, 1},
        {471101, 173330, 471121, 173415, 87},
        {0, 0, 0, 0, 0},
        {0, 0, 700000, 1300000, 1476482},
        {-4000000000LL, 0, 4000000000LL, 0, 4294967295u},  // saturates
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPostCode::DistanceDiff(c.e1, c.n1, c.e2, c.n2), c.metres) << c.e2 << "," << c.n2;
    }
}

}  // namespace
