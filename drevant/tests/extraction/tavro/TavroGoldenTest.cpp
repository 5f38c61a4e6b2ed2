// Golden tables of the TAVRO export (4021) over the seeded fleet: the local
// days 25 to 27 March 2006 in Europe/London, sent to the loopback FTP
// server; each day's database as the server received it, unzipped and
// dumped. The zone in the table names is the one in force at the unit's
// first fix of the day, whatever the day the test runs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FtpPeer.h"
#include "drevant/tests/extraction/GoldenFiles.h"
#include "drevant/extraction/tavro/TavroExport.h"
#include "platform/dispatch/UserServices.h"
#include "shared/time/Clock.h"
#include "zentrice/testsupport/ReportDump.h"
#include "zentrice/testsupport/ReportFleet.h"
#include "zentrice/testsupport/ReportZone.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"


namespace {

using tavro_test::CFtpPeer;
using extraction_test::kGolden;
namespace tavro = drevant::tavro;


// Empty when the text equals the golden file (written instead with
// KOVRA_UPDATE_GOLDEN set), else the first line that differs.
std::string CompareDumpWithGolden(const std::string& text, const std::string& goldenPath)
{
    if (std::getenv("KOVRA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(goldenPath, std::ios::binary) << text;
        return {};
    }
    std::ifstream in(goldenPath, std::ios::binary);
    if (!in) {
        return "no golden file " + goldenPath;
    }
    std::stringstream golden;
    golden << in.rdbuf();
    std::istringstream want(golden.str());
    std::istringstream got(text);
    std::string a, b;
    for (int line = 1;; ++line) {
        const bool moreWanted = static_cast<bool>(std::getline(want, a));
        const bool moreGot = static_cast<bool>(std::getline(got, b));
        if (!moreWanted && !moreGot) {
            return {};
        }
        if (a != b || moreWanted != moreGot) {
            return "line " + std::to_string(line) + ": golden \"" + a + "\", got \"" + b + "\"";
        }
    }
}

TEST(TavroGoldenTest, DayDatabases4021)
{
    if (const std::string why = CFtpPeer::WhyUnavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    logdb_test::ScopedStore store;
    report_test::ScopedReportZone zone(report_fleet::kLondon);
    platform::RecordingUserServices services;
    platform::SetUserServices(&services);
    ASSERT_TRUE(report_fleet::SeedFleet());
    logdb_test::TempFolder work;
    CFtpPeer peer(work.Path(), "fleetco", "pw", CFtpPeer::Mode::Ok);
    ASSERT_TRUE(peer.IsRunning());
    tavro::STavroEnvironment environment;
    environment.folder = store.Root();
    environment.readUserName = [] { return std::string("fleetco"); };
    environment.readLogin = [&peer] { return tavro::SFtpLogin {peer.Server(), "fleetco", "pw"}; };
    EXPECT_TRUE(tavro::ExtractToTAVRO("", true, logdb_test::At(2006, 3, 25), logdb_test::At(2006, 3, 27),
                                      {report_fleet::kTruck, report_fleet::kVan}, environment));
    platform::SetUserServices(nullptr);

    for (const char* day : {"25032006", "26032006", "27032006"}) {
        SCOPED_TRACE(day);
        const auto database = tavro_test::Unzip(peer.Home() / ("fleetco_" + std::string(day) + ".gz"), work.Path());
        ASSERT_FALSE(database.empty());
        const std::string dump = report_test::DumpReportFile(database.string());
        EXPECT_EQ(CompareDumpWithGolden(dump, kGolden + "4021-tavro-" + day + ".txt"), "");
    }
}

}  // namespace
