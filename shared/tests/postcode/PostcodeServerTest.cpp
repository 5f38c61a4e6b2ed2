#include "shared/address/PostCode.h"

#include "shared/postcode/OSTransformation.h"
#include "shared/tests/grid/Cs2csPeer.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/util/RegistryFuncs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <mutex>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kovra_test::Cs2csPoint;
using kovra_test::RunCs2cs;

// The OSTN15 grid kept beside the project for tests (never committed to it).
const fs::path kGridFolder = fs::path(KOVRA_SOURCE_ROOT) / ".." / "shared" / "data" / "proj";
constexpr const char* kGridFile = "uk_os_OSTN15_NTv2_OSGBtoETRS.tif";

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Each test has a data root of its own, and PROJ's user data folder is an
// empty one of its own, so a grid the developer installed does not count.
class PostcodeServerTest : public testing::Test {
protected:
    void SetUp() override { CPostCode::RemoveQuestDLL(); }
    void TearDown() override { CPostCode::RemoveQuestDLL(); }

    static fs::path Made(const fs::path& folder)
    {
        fs::create_directories(folder);
        return folder;
    }
    static bool GridIsHere() { return fs::is_regular_file(kGridFolder / kGridFile); }
    static void SetGridFolder(const fs::path& folder)
    {
        ASSERT_TRUE(CRegistryFuncs::WriteRegistryStr(HKEY_LOCAL_MACHINE, CProjOSTransformation::s_sGridFolderKey,
                                                     CProjOSTransformation::s_sGridFolderValue, folder.string()));
    }
    std::unique_ptr<CProjOSTransformation> SetUpServer()
    {
        auto server = CProjOSTransformation::Create();
        EXPECT_TRUE(server);
        EXPECT_EQ(server->SetDataFilesPath(m_root.Folder().string()), 0);
        EXPECT_EQ(server->SetArea(0), 0);
        return server;
    }
    // cs2cs with PROJ's user data folder where the server's is.
    std::optional<std::vector<Cs2csPoint>> Cs2cs(const char* from, const char* to, const std::vector<Cs2csPoint>& points,
                                                 const fs::path& userFolder) const
    {
        return RunCs2cs(from, to, points, "PROJ_USER_WRITABLE_DIRECTORY='" + userFolder.string() + "'");
    }

    CTemporaryDataRoot m_root{"postcode-server"};
    const fs::path m_emptyProjFolder = Made(m_root.Folder() / "proj");
    ScopedEnvironment m_projUserFolder{"PROJ_USER_WRITABLE_DIRECTORY", m_emptyProjFolder.string()};
};

// Caister water tower, the Ordnance Survey's worked example of OSTN15:
// ETRS89 52 39 28.8282 N, 1 42 57.8663 E is National Grid 651409.80 313177.45.
constexpr double kCaisterLatitude = 52 + 39 / 60.0 + 28.8282 / 3600;
constexpr double kCaisterLongitude = 1 + 42 / 60.0 + 57.8663 / 3600;

// Random points over Great Britain, inside the grid.
std::vector<Cs2csPoint> GridPointsOverGreatBritain(std::size_t count)
{
    std::mt19937 random(20061029);
    std::uniform_real_distribution<double> easting(100000, 650000), northing(20000, 1200000);
    std::vector<Cs2csPoint> points;
    while (points.size() < count) {
        points.push_back({easting(random), northing(random)});
    }
    return points;
}

TEST_F(PostcodeServerTest, ConvertsBothWaysOnceSetUpAndSaysWhichTransformation)
{
    unsigned e = 0, n = 0;
    EXPECT_FALSE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(51.5, -0.1, &e, &n));  // no server yet

    ASSERT_TRUE(CPostCode::SetupQuestDLL(m_root.Folder().string()));
    EXPECT_EQ(m_root.LogLinesWith("CProjOSTransformation::SetArea()"), 1);

    ASSERT_TRUE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(52.6575703, 1.7179215, &e, &n));
    if (const auto expected = Cs2cs("EPSG:4258", "EPSG:27700", {{52.6575703, 1.7179215}}, m_emptyProjFolder)) {
        EXPECT_NEAR(e, expected->at(0).first, 0.5 + 1e-9);
        EXPECT_NEAR(n, expected->at(0).second, 0.5 + 1e-9);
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

// The set-up started on a thread of its own (as the program starts): the
// first conversion, asked at once from any thread, waits for it and
// answers as after the set-up in place; the set-up is made only once.
TEST_F(PostcodeServerTest, ASetUpStartedInTheBackgroundServesTheFirstConversions)
{
    CPostCode::StartQuestDLLSetup(m_root.Folder().string());
    unsigned e = 0, n = 0;
    std::thread other(
        [&] { EXPECT_TRUE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(52.6575703, 1.7179215, &e, &n)); });
    other.join();
    EXPECT_NEAR(e, 651539, 5.0);
    EXPECT_NEAR(n, 313138, 5.0);
    double lat = 0, lon = 0;
    EXPECT_TRUE(CPostCode::ConvertOSGB36EandNtoETRS89LatandLong(e, n, &lat, &lon));
    EXPECT_NEAR(lat, 52.6575703, 1e-5);
    EXPECT_FALSE(CPostCode::SetupQuestDLL(m_root.Folder().string()));
    EXPECT_EQ(m_root.LogLinesWith("CProjOSTransformation::SetArea()"), 1);

    // A set-up that fails leaves no server, as in place.
    CPostCode::RemoveQuestDLL();
    CPostCode::StartQuestDLLSetup((m_root.Folder() / "missing").string());
    EXPECT_FALSE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(52.6575703, 1.7179215, &e, &n));
    EXPECT_EQ(m_root.LogLinesWith("CPostCode::SetupQuestDLL() SetDataFilesPath Failed retval="), 1);
}

// What waits for the set-up's end (the tote's addresses, as the program
// starts) runs once, after it, and finds the server ready; when no set-up
// is under way it runs at once, on the caller's thread.
TEST_F(PostcodeServerTest, WhatWaitsForTheSetUpRunsOnceItIsOver)
{
    struct Seen {
        std::thread::id thread;
        bool over = false;
        bool converts = false;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Seen> seen;
    const auto record = [&] {
        unsigned e = 0, n = 0;
        Seen now {std::this_thread::get_id(), CPostCode::ServerSetUpOver(),
                  CPostCode::ConvertETRS89LatandLongToOSGB36EandN(52.6575703, 1.7179215, &e, &n)};
        std::lock_guard guard(lock);
        seen.push_back(now);
        changed.notify_all();
    };
    const auto seenCount = [&](std::size_t count) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(30), [&] { return seen.size() >= count; });
    };

    CPostCode::StartQuestDLLSetup(m_root.Folder().string());
    CPostCode::WhenServerSetUp(record);
    CPostCode::AwaitServerSetUp();
    ASSERT_TRUE(seenCount(1));
    EXPECT_TRUE(CPostCode::ServerSetUpOver());

    CPostCode::WhenServerSetUp(record);
    ASSERT_TRUE(seenCount(2));
    std::lock_guard guard(lock);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.over);
        EXPECT_TRUE(s.converts);
    }
    EXPECT_EQ(seen[1].thread, std::this_thread::get_id());
}

// PROJ loaded and its database opened ahead of the set-up, as the program
// does on the set-up's thread, and again on another thread while the set-up
// runs (as the map reader does): the server answers as without them.
TEST_F(PostcodeServerTest, PROJOpenedAheadOfTheSetUpChangesNothingItAnswers)
{
    CProjOSTransformation::LoadProj();
    CProjOSTransformation::OpenProjDatabase();
    std::thread alongside(&CProjOSTransformation::OpenProjDatabase);
    CPostCode::StartQuestDLLSetup(m_root.Folder().string());
    alongside.join();
    unsigned e = 0, n = 0;
    ASSERT_TRUE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(52.6575703, 1.7179215, &e, &n));
    EXPECT_NEAR(e, 651539, 5.0);
    EXPECT_NEAR(n, 313138, 5.0);
    EXPECT_EQ(m_root.LogLinesWith("CProjOSTransformation::SetArea()"), 1);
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
}

// Without the grid PROJ's Helmert serves, metres out: the log says so once,
// naming the file and where it belongs. A grid folder without the grid
// changes nothing.
TEST_F(PostcodeServerTest, WithoutTheGridTheFallbackIsLoggedOnce)
{
    SetGridFolder(Made(m_root.Folder() / "grids"));
    const auto server = SetUpServer();
    if (server->UsesGrid()) {
        GTEST_SKIP() << "PROJ's system data folder holds the OSTN15 grid";
    }
    EXPECT_EQ(m_root.LogLinesWith("OSTN15 grid uk_os_OSTN15_NTv2_OSGBtoETRS.tif not found"), 1);
    EXPECT_EQ(m_root.LogLinesWith("put the file in PROJ's data folder " + m_emptyProjFolder.string()), 1);
    EXPECT_EQ(m_root.LogLinesWith("machine setting PostcodeServer\\GridFolder"), 1);
    unsigned e = 0, n = 0;
    ASSERT_TRUE(CPostCode::SetupQuestDLL(m_root.Folder().string()));
    ASSERT_TRUE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(kCaisterLatitude, kCaisterLongitude, &e, &n));
    EXPECT_EQ(e, 651411u);  // Helmert: a metre and more from the definitive position
    EXPECT_EQ(n, 313181u);
    EXPECT_EQ(m_root.LogLinesWith("OSTN15 grid uk_os_OSTN15_NTv2_OSGBtoETRS.tif not found"), 2);
}

// With the grid folder set, OSTN15 serves: the worked example lands on the
// Ordnance Survey's position, and random points over Great Britain agree with
// PROJ's cs2cs on the same grid to the millimetre, both ways.
TEST_F(PostcodeServerTest, GridFolderSettingGivesTheDefinitiveTransformation)
{
    if (!GridIsHere()) {
        GTEST_SKIP() << "no OSTN15 grid in " << kGridFolder << ": the grid cases are not run";
    }
    SetGridFolder(kGridFolder);
    const auto server = SetUpServer();
    ASSERT_TRUE(server->UsesGrid()) << server->GetTransformationName();
    EXPECT_EQ(m_root.LogLinesWith("Grid conversions by Inverse of OSGB36 to ETRS89 (2)"), 1);
    EXPECT_EQ(m_root.LogLinesWith(kGridFile), 1);

    double e = 0, n = 0;
    ASSERT_EQ(server->ToGrid(kCaisterLatitude, kCaisterLongitude, 108.05, 1, e, n), 0);
    EXPECT_NEAR(e, 651409.80, 0.01);
    EXPECT_NEAR(n, 313177.45, 0.01);
    ASSERT_TRUE(CPostCode::SetupQuestDLL(m_root.Folder().string()));
    unsigned wholeE = 0, wholeN = 0;
    ASSERT_TRUE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(kCaisterLatitude, kCaisterLongitude, &wholeE, &wholeN));
    EXPECT_EQ(wholeE, 651410u);
    EXPECT_EQ(wholeN, 313177u);

    const std::vector<Cs2csPoint> grid = GridPointsOverGreatBritain(200);
    const auto etrs = Cs2cs("EPSG:27700", "EPSG:4258", grid, kGridFolder);
    ASSERT_TRUE(etrs) << "cs2cs (proj-bin) did not answer";
    const auto back = Cs2cs("EPSG:4258", "EPSG:27700", *etrs, kGridFolder);
    ASSERT_TRUE(back);
    constexpr double kMillimetre = 0.001;
    constexpr double kMillimetreInDegrees = 1e-8;
    std::size_t compared = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        SCOPED_TRACE(std::to_string(grid[i].first) + " " + std::to_string(grid[i].second));
        double lat = 0, lon = 0;
        // Far out at sea the grid holds no shifts: the server refuses those
        // points (cs2cs answers them by another transformation).
        const long status = server->ToETRS89(grid[i].first, grid[i].second, 0, 1, lat, lon);
        if (status == CProjOSTransformation::s_ConversionFailed) {
            continue;
        }
        ASSERT_EQ(status, 0);
        ++compared;
        EXPECT_NEAR(lat, (*etrs)[i].first, kMillimetreInDegrees);
        EXPECT_NEAR(lon, (*etrs)[i].second, kMillimetreInDegrees);
        ASSERT_EQ(server->ToGrid((*etrs)[i].first, (*etrs)[i].second, 0, 1, e, n), 0);
        EXPECT_NEAR(e, (*back)[i].first, kMillimetre);
        EXPECT_NEAR(n, (*back)[i].second, kMillimetre);
    }
    EXPECT_GT(compared, grid.size() * 3 / 4);
}

// Our folder comes ahead of PROJ's own search path and never replaces it: a
// grid in PROJ's user data folder is found with no folder of ours set.
TEST_F(PostcodeServerTest, ProjsOwnSearchPathStaysInForce)
{
    if (!GridIsHere()) {
        GTEST_SKIP() << "no OSTN15 grid in " << kGridFolder << ": the grid cases are not run";
    }
    ScopedEnvironment projUserFolder("PROJ_USER_WRITABLE_DIRECTORY", kGridFolder.string());
    EXPECT_TRUE(SetUpServer()->UsesGrid());
    SetGridFolder(Made(m_root.Folder() / "grids"));
    EXPECT_TRUE(SetUpServer()->UsesGrid());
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
