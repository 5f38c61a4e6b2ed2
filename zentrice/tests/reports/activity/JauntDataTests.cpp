// The vehicle activity report over a small hand-built trip of three days:
// the tables and count of each form, journey numbers written back, the
// minimum show time, markers by chunk kind, address look-ups, idling
// display modes over power take-off pieces, the closing standings of
// "Jaunts", and the computed values of "Master".
#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "../ReportFileTest.h"
#include "../ReportTestSupport.h"
#include "zentrice/journeys/OrbelChunk.h"
#include "zentrice/reports/Zentrice.h"
#include "zentrice/reports/activity/ChunkRows.h"
#include "zentrice/reports/activity/JauntReport.h"
#include "zentrice/reports/activity/MasterTables.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"

namespace report_test {
namespace {

using Ids = std::vector<std::string>;
// A shift from midnight to midnight, used where the shift should not matter. Its date lies years
// before the trip's, since the shift contributes times of day.
const CChunk kWholeDay(COleDateTime(1988, 3, 21, 0, 0, 0), COleDateTime(1988, 3, 22, 0, 0, 0));

// Builds a chunk on the heap and hangs it into the parent, which owns it from then on. The
// returned pointer serves for further setting up or as the parent of nested pieces and must not be
// deleted. An unflagged chunk counts as outside the shift.
template <class Chunk>
Chunk* Add(CAnyCuteChunk& parent, const COleDateTime& start, const COleDateTime& end, bool flagged = true)
{
    auto* chunk = new Chunk(start, end);
    chunk->SetFlag(flagged);
    parent.AddSubChunk(*chunk);
    return chunk;
}

// Trip of 1 to 3 March, by position:
//  1 standing   day 1 00:00-07:00
//  2 journey    day 1 07:00-09:00: idling 07:00-07:10 (power take-off on
//               for its first 4 minutes), moving 07:10-08:50, unaccounted
//               08:50-09:00
//  3 standing   day 1 09:00-09:20
//  4 journey    day 1 09:20-09:30, outside the shift, no pieces
//  5 missing    day 1 09:30-10:00
//  6 journey    day 2 10:00-11:00: moving
//  7 standing   day 3 00:00-01:00
//  8 journey    day 3 02:00-03:00: moving
struct STrip {
    CTripChunk trip{At(0), At(3, 0, 3)};
    // A separate list over the same span as the trip, handed to the report beside it, for the
    // pieces with and without power take-off.
    CCuteChunk ptoList{At(0), At(3, 0, 3)};
    // Kept so that a test can see what the report writes into this journey. The trip owns the
    // chunk.
    CJourneyChunk* first = nullptr;

    STrip()
    {
        Add<CStandingChunk>(trip, At(0), At(7))->SetLocation(51.5, -0.1, 51.5, -0.1);
        first = Add<CJourneyChunk>(trip, At(7), At(9));
        // The first pair is the start and the second the end. The two latitudes differ so that the
        // look-up test can tell one end from the other.
        first->SetLocation(51.5, -0.1, 52.0, -1.0);
        CIdlingChunk* idling = Add<CIdlingChunk>(*first, At(7), At(7, 10));
        // The journey owns its pieces' pieces; the list holds copies.
        Add<CActiveChunk>(*idling, At(7), At(7, 4));
        Add<CInactiveChunk>(*idling, At(7, 4), At(7, 10));
        Add<CActiveChunk>(ptoList, At(7), At(7, 4));
        Add<CInactiveChunk>(ptoList, At(7, 4), At(7, 10));
        CJauntChunk* moving = Add<CJauntChunk>(*first, At(7, 10), At(8, 50));
        // The first two figures are 100 km and 10 litres, which make the economy 10 litres per 100
        // km. The unaccounted piece below has 5 km and no fuel, the case in which economy cannot
        // be worked out.
        moving->SetMetrics(100, 10, 90, 60);
        Add<CWonkyChunk>(*first, At(8, 50), At(9))->SetMetrics(5, 0, 10, 5);
        // The journey's totals are set by hand and have to agree with the pieces above: 600 + 6000
        // + 600 seconds are the two hours from 07:00 to 09:00.
        first->AddIdlingTotal(600);
        first->AddMovingTotal(6000);
        first->AddWonkyTotal(600);
        Add<CStandingChunk>(trip, At(9), At(9, 20));
        Add<CJourneyChunk>(trip, At(9, 20), At(9, 30), false);
        Add<CMissingDataChunk>(trip, At(9, 30), At(10));
        // The inner call adds the journey to the trip, and the outer one adds a moving piece of
        // the same span to that journey.
        Add<CJauntChunk>(*Add<CJourneyChunk>(trip, At(10, 0, 2), At(11, 0, 2)), At(10, 0, 2), At(11, 0, 2));
        Add<CStandingChunk>(trip, At(0, 0, 3), At(1, 0, 3));
        Add<CJauntChunk>(*Add<CJourneyChunk>(trip, At(2, 0, 3), At(3, 0, 3)), At(2, 0, 3), At(3, 0, 3));
        // Three incidents and 120 seconds go to the Master row as they are; the threshold of 25.0
        // appears there as 90 km/h, which is 25 times 3.6.
        trip.GetJourneyStats().SetSpeedingStats(3, 120, 25.0);
    }
};

// Totals of the vehicle: standing 100 s, idling 50, moving 3600; 90 km.
CCommonVehicleData Totals()
{
    // These totals deliberately do not match the trip, whose first standing alone lasts 25200
    // seconds. A Master value derived from 100, 50 and 3600 therefore shows that it came from
    // here.
    CCommonVehicleData totals(CChunk(At(0), At(0, 0, 4)));
    totals.SetName("TRUCK");
    totals.AddStandingTime(100);
    totals.AddIdlingTime(50);
    totals.AddMovingTime(3600);
    totals.AddDistance(90);
    totals.AddActiveTime(20);
    // Idling with and without power take-off, 20 + 30, makes up the 50 seconds of idling, which
    // gives the shares their base.
    totals.AddActiveIdlingTime(20);
    totals.AddInactiveIdlingTime(30);
    totals.SealVehicle();
    return totals;
}

class JauntReportTest : public ReportFileTest {
protected:
    void TearDown() override
    {
        // The look-up function is static state of CZentrice, so it is cleared after each test;
        // otherwise the next report would still call the one set here.
        CZentrice::SetAddressAndPostcodeFuncPtr(nullptr, nullptr);
        ReportFileTest::TearDown();
    }

    // Builds a new report over the fixture's trip and leaves the creation of the data to the
    // caller. Each call replaces the previous report, so a reference from an earlier call is no
    // longer valid. The trip is shared by all of them, including the journey numbers written into
    // it.
    CJauntReport& Report(int form, long minimumShowTime = 0, int idlingMode = 3, bool local = false,
                         const CChunk& shift = kWholeDay)
    {
        m_display.SetIdlingDisplayMode(static_cast<CReportDisplayInfo::E_IdlingDisplayMode>(idlingMode));
        // The 30 comes back in the Master row as the seconds between fixes.
        m_report = std::make_unique<CJauntReport>(m_trip.trip, m_trip.ptoList, Totals(), local,
                                                  CChunk(At(0), At(0, 0, 4)), CShiftInfo(shift), m_display, 1, 2,
                                                  3, 4, 5, 30, m_calculation);
        m_report->SetReportType(form);
        m_report->SetMinimumShowTime(minimumShowTime);
        return *m_report;
    }
    const CTableRows& Rows(CJauntData::ETable table) const { return m_report->Data().Rows(table); }
    // One column of a chunk-shaped table, row by row.
    Ids Column(CJauntData::ETable table, const char* column) const
    {
        // The layout is needed only to find the column's position, so the table name given here is
        // of no importance.
        return ColumnOf(Rows(table), NActivity::ChunkTable("x"), column);
    }
    // Finds the column by name in the layout and returns its cells as text, so that tests can
    // compare numbers, strings and dates in one list. The layout has to be that of the table the
    // rows belong to, because the position found in it indexes the row's items.
    static Ids ColumnOf(const CTableRows& rows, const NReportFrame::STable& layout, const std::string& column)
    {
        Ids values;
        for (std::size_t c = 0; c < layout.columns.size(); ++c) {
            if (column != layout.columns[c].name) {
                continue;
            }
            for (const CTableEntry* row : rows.Rows()) {
                const CTableItem::Value& value = row->GetItemArray().at(c)->GetValue();
                if (const double* number = std::get_if<double>(&value)) {
                    char text[32];
                    // Six significant digits without trailing zeros: 10.0 becomes "10", and 7300 /
                    // 75 becomes "97.3333". Expected values have to be written the same way.
                    std::snprintf(text, sizeof text, "%g", *number);
                    values.push_back(text);
                } else if (std::holds_alternative<std::string>(value)) {
                    values.push_back(row->GetStringItem(static_cast<int>(c)));
                } else if (std::holds_alternative<CTableItem::SDate>(value)) {
                    values.push_back(Stored(row->GetDateTimeItem(static_cast<int>(c))));
                } else {
                    // Whatever is neither a double, a string nor a date is read as an integer.
                    values.push_back(std::to_string(row->GetIntegerItem(static_cast<int>(c))));
                }
            }
            return values;
        }
        // Reached only when the layout lacks the column. A known column of a table without rows
        // returns an empty list above and is no failure.
        ADD_FAILURE() << "no column " << column;
        return values;
    }

    STrip m_trip;
    CReportDisplayInfo m_display;
    CReportCalculationInfo m_calculation;
    // Declared after the trip and the display settings it is built from, so it is destroyed before
    // them.
    std::unique_ptr<CJauntReport> m_report;
};

TEST_F(JauntReportTest, EachFormWritesItsTablesAndCountsItsOwnRows)
{
    struct SCase {
        int form;
        long count;
        Ids tables;
    };
    const Ids common = {"Diagnostic PTO", "Chunks", "Master", "Master PTO Info"};
    // The form's own table goes last, and the comparison below depends on that order.
    const auto with = [&](const char* table) {
        Ids tables = common;
        tables.push_back(table);
        return tables;
    };
    // With a minimum of 60 seconds, three flagged journeys, three standings and one idling remain.
    // The twelve rows of form 3 are its fourteen less two standings of no length. Form 4 counts
    // the ten chunk rows, and form 5 has no count and leaves even Master empty.
    const SCase cases[] = {
        {0, 3, with("Journeys")}, {1, 3, with("Standings")}, {2, 1, with("Idlings")},
        {3, 12, with("Jaunts")},  {4, 10, common},           {5, -1, common},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.form);
        const std::string path = Path("form" + std::to_string(test.form) + ".sqlite");
        EXPECT_EQ(Report(test.form, 60).ExportInAccessFormat(path), test.count);
        const SReportFile file = ReadReportFile(path);
        EXPECT_EQ(file.TableNames(), test.tables);
        EXPECT_EQ(file.Table("Master").columns.size(), 98u);
        EXPECT_EQ(file.Table("Master PTO Info").columns.size(), 21u);
        EXPECT_EQ(file.Table("Chunks").columns.size(), 46u);
        EXPECT_EQ(file.Table("Master").rows.size(), test.form == 5 ? 0u : 1u);
        EXPECT_EQ(file.Table("Master PTO Info").rows.size(), test.form == 2 ? 1u : 0u);
    }
}

TEST_F(JauntReportTest, ChunkRowsNumberJourneysByPositionAndMarkByKind)
{
    Report(0).CreateData();
    // The number is the position in the trip, from 1. A journey with pieces gives a row for each
    // piece, so 2 appears three times, while journey 4 has none and gives one row for itself: ten
    // rows from eight chunks.
    EXPECT_EQ(Column(CJauntData::eChunks, "Alpha ID"), (Ids{"1", "2", "2", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(m_trip.first->GetJourneyID(), 2);  // written back into the caller's trip
    // The caller's journey still holds its pieces after the report has been built.
    EXPECT_EQ(m_trip.first->GetSubChunks().front()->GetType(), CAnyChunk::eIdling);
    // 3 is standing, 1 idling, 2 moving, 13 unaccounted, 6 missing data, and 4 a journey as a
    // whole.
    EXPECT_EQ(Column(CJauntData::eChunks, "Line Type"), (Ids{"3", "1", "2", "13", "3", "4", "6", "2", "3", "2"}));
    // Standing; idling, moving and unaccounted pieces; the unflagged journey.
    EXPECT_EQ(Column(CJauntData::eChunks, "Standing Time"),
              (Ids{"25200", "-999", "-999", "-999", "1200", "-999", "-999", "-999", "3600", "-999"}));
    // A row fills the time column of its own kind: 07:00 to 07:10 is 600 seconds, and the missing
    // half hour is 1800. In the standing column above, rows of other kinds show -999.
    EXPECT_EQ(Column(CJauntData::eChunks, "Idling Time")[1], "600");
    EXPECT_EQ(Column(CJauntData::eChunks, "Not Allocated EngineOn Time")[3], "600");
    EXPECT_EQ(Column(CJauntData::eChunks, "NoData Time")[6], "1800");
    // The journey outside the shift has no pieces to give it times, so these four columns say
    // unknown (-1) instead of the -999 seen under standing.
    const Ids journeyOutside = {Column(CJauntData::eChunks, "Idling Time")[5],
                                Column(CJauntData::eChunks, "Moving Time")[5],
                                Column(CJauntData::eChunks, "Not Allocated EngineOn Time")[5],
                                Column(CJauntData::eChunks, "NoData Time")[5]};
    EXPECT_EQ(journeyOutside, (Ids{"-1", "-1", "-1", "-1"}));
    EXPECT_EQ(Column(CJauntData::eChunks, "Inside Shift")[5], "0");
    // A chunk outside the shift belongs to no shift day and shows the zero date of COleDateTime,
    // 30 December 1899.
    EXPECT_EQ(Column(CJauntData::eChunks, "Shift-Day")[5], "1899-12-30 00:00:00");
    EXPECT_EQ(Column(CJauntData::eChunks, "Shift-Day")[7], "2005-03-02 00:00:00");
    EXPECT_EQ(Column(CJauntData::eChunks, "Is Suspicious"), Ids(10, "0"));
    // Economy: 10 litres over 100 km; no fuel over 5 km; no fuel figure.
    EXPECT_EQ(Column(CJauntData::eChunks, "Economy LitresPer100Km")[2], "10");
    EXPECT_EQ(Column(CJauntData::eChunks, "Economy LitresPer100Km")[3], "-1");
    EXPECT_EQ(Column(CJauntData::eChunks, "Economy Imp MPG")[3], "-1");
    EXPECT_EQ(Column(CJauntData::eChunks, "Economy US MPG")[0], "-1");
    // No position: -1; look-ups not done.
    EXPECT_EQ(Column(CJauntData::eChunks, "Start Latitude")[6], "-1");
    EXPECT_EQ(Column(CJauntData::eChunks, "Start Latitude")[0], "51.5");
    EXPECT_EQ(Column(CJauntData::eChunks, "Start Address"), Ids(10, NActivity::kNotDone));
}

TEST_F(JauntReportTest, TheMinimumShowTimeKeepsChunksAtLeastThatLong)
{
    // The standing from 09:00 to 09:20 lasts exactly 1200 seconds, so it is kept at a minimum of
    // 1200 and dropped at 1201, while the longer two stay.
    for (auto [minimum, standings] : {std::pair{1200L, Ids{"25200", "1200", "3600"}}, {1201L, Ids{"25200", "3600"}}}) {
        Report(1, minimum).CreateData();
        EXPECT_EQ(Column(CJauntData::eStandings, "Time"), standings) << minimum;
    }
}

// Start addresses and postcodes of the looked-up kinds; an empty postcode
// shows "-".
TEST_F(JauntReportTest, JourneysLookUpBothEndsAndAnEmptyPostcodeShowsADash)
{
    CZentrice::SetAddressAndPostcodeFuncPtr(
        [](void*, const double& latitude, const double&, std::string& address, std::string& postcode) {
            // 51.7 lies between the first journey's start at 51.5 and its end at 52.0, so the
            // answer tells which end was looked up.
            address = latitude > 51.7 ? "Far" : "Near";
            postcode = latitude > 51.7 ? "" : "N1";
        },
        nullptr);
    Report(0).CreateData();
    EXPECT_EQ(Column(CJauntData::eJourneys, "Start Address")[0], "Near");
    EXPECT_EQ(Column(CJauntData::eJourneys, "Start Postcode")[0], "N1");
    EXPECT_EQ(Column(CJauntData::eJourneys, "End Address")[0], "Far");
    EXPECT_EQ(Column(CJauntData::eJourneys, "End Postcode")[0], "-");
    // Journey 4 is left out because it is outside the shift, yet the others keep their positions
    // in the trip and are not renumbered.
    EXPECT_EQ(Column(CJauntData::eJourneys, "Alpha ID"), (Ids{"2", "6", "8"}));
    // The Chunks table is not looked up even though a look-up function is set.
    EXPECT_EQ(Column(CJauntData::eChunks, "Start Address")[0], NActivity::kNotDone);
}

TEST_F(JauntReportTest, IdlingDisplayModesShowThePowerTakeOffPieces)
{
    struct SCase {
        int mode;
        long minimum;
        Ids types;
    };
    // Mode 3 shows the idling chunk itself, the other modes its pieces from the separate list: 240
    // seconds with power take-off and 360 without. The minimum of 300 lies between the two and is
    // applied to the piece, not to the whole idling of 600 seconds.
    const SCase cases[] = {
        {3, 0, {"1", "13"}},   // the idling chunk and, at 0, the unaccounted piece
        {3, 300, {"1"}},
        {0, 0, {"15"}},        // without power take-off
        {1, 0, {"14"}},        // with it
        {2, 0, {"14", "15"}},  // both
        {2, 300, {"15"}},      // the 240 s piece is too short
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.mode);
        SCOPED_TRACE(test.minimum);
        CJauntReport& report = Report(2, test.minimum, test.mode);
        report.CreateData();
        EXPECT_EQ(Column(CJauntData::eIdlings, "Line Type"), test.types);
        // Pieces from the separate list also carry the number of the journey they fall into, here
        // 2.
        EXPECT_EQ(Column(CJauntData::eIdlings, "Alpha ID"), Ids(test.types.size(), "2"));
        // The diagnostic table holds both pieces whatever the mode and the minimum show time.
        EXPECT_EQ(Column(CJauntData::eDiagnosticPto, "Line Type"), (Ids{"14", "15"}));
    }
}

TEST_F(JauntReportTest, JauntsCloseEachDaysTravelWithAStandingOfNoLength)
{
    Report(3).CreateData();
    // A flagged journey gives a row for itself and one for each piece; journey 4 is absent.
    // Journeys 6 and 8 are the last travel of their days, so each gets a closing standing under
    // its own number. Journey 2 needs none, because standing 3 follows it on the same day.
    EXPECT_EQ(Column(CJauntData::eJaunts, "Alpha ID"),
              (Ids{"1", "2", "2", "2", "2", "3", "5", "6", "6", "6", "7", "8", "8", "8"}));
    EXPECT_EQ(Column(CJauntData::eJaunts, "Line Type"),
              (Ids{"3", "4", "1", "2", "13", "3", "6", "4", "2", "3", "3", "4", "2", "3"}));
    const Ids times = Column(CJauntData::eJaunts, "Time");
    EXPECT_EQ(times[9], "0");
    EXPECT_EQ(times[13], "0");
    // The closing standing starts where the journey ended, at 11:00, and keeps that journey's
    // shift day although the next chunk belongs to the day after.
    EXPECT_EQ(Column(CJauntData::eJaunts, "UTC Chunk Start")[9], Stored(At(11, 0, 2)));
    EXPECT_EQ(Column(CJauntData::eJaunts, "Shift-Day")[9], "2005-03-02 00:00:00");
    EXPECT_EQ(Column(CJauntData::eJaunts, "Shift-Day")[13], "2005-03-03 00:00:00");
    // A minimum of one second is enough to remove the two closing standings: 14 - 2 = 12.
    Report(3, 1).CreateData();
    EXPECT_EQ(Column(CJauntData::eJaunts, "Time").size(), 12u);
}

TEST_F(JauntReportTest, MasterRoundsSharesAndTakesTheTripsFigures)
{
    ScopedReportZone london("GMT0BST,M3.5.0/1,M10.5.0");
    const CChunk dayShift(COleDateTime(1988, 3, 21, 7, 0, 0), COleDateTime(1988, 3, 21, 17, 0, 0));
    m_display.SetIdlingDisplayMode(static_cast<CReportDisplayInfo::E_IdlingDisplayMode>(2));
    // The idling form is used because it is the one that also fills the power take-off row read at
    // the end.
    CJauntReport& report = Report(2, 0, 2, false, dayShift);
    report.CreateData();
    const NReportFrame::STable layout = NActivity::MasterTable();
    const auto master = [&](const char* column) { return ColumnOf(Rows(CJauntData::eMaster), layout, column).at(0); };
    struct SCase {
        const char* column;
        const char* value;
    };
    // The whole is 100 + 50 + 3600 = 3750 seconds, and running is idling plus moving, 3650. So
    // idling is 1.33 percent of the whole and 1.37 of running, both shown as 1, and moving is 98.6
    // percent of running, shown as 99. The average speed is 90 km over 3600 seconds of moving.
    const SCase cases[] = {
        {"M Vehicle ID", "TRUCK"},
        {"M Standing Time Percent", "3"},  // 100 of 3750 s: 2.67
        {"M Idling Time Percent", "1"},
        {"M Moving Time Percent", "96"},
        {"M Idling Time Percent Of Running", "1"},
        {"M Moving Time Percent Of Running", "99"},
        {"M Running Time", "3650"},
        {"M Running Time Percent", "97.3333"},  // not rounded
        {"M Data Time", "3750"},
        {"M Analysis Duration", "3750"},
        {"M Speed Average During Moving KPH", "90"},
        {"M Num Speeding Incidents", "3"},
        {"M Speeding Duration", "120"},
        {"M Speeding Threshold KPH", "90"},
        {"M Num Gear Engamements", "-2"},
        {"M Show Idling Non PTO", "1"},
        {"M Show Idling PTO", "1"},
        {"M Filter For Shift", "1"},
        {"M Shift Start Time", "1899-12-30 07:00:00"},
        {"M Shift End Time", "1899-12-30 17:00:00"},
        {"M UTC Shift End Time", "1899-12-30 17:00:00"},
        {"M Minimum Time", "0"},
        {"M Seconds Between Fixes", "30"},
        {"M Start Address", "Not Done"},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(master(test.column), test.value) << test.column;
    }
    const auto pto = [&](const char* column) {
        return ColumnOf(Rows(CJauntData::eMasterPtoInfo), NActivity::MasterPtoInfoTable(), column).at(0);
    };
    // Of 50 seconds of idling, 20 were with power take-off and 30 without, which makes 40 and 60
    // percent.
    EXPECT_EQ(pto("P Idling-PTO Time Percent Of Idling"), "40");
    EXPECT_EQ(pto("P Idling-Non-PTO Time Percent Of Idling"), "60");
    EXPECT_EQ(pto("P PTO Time"), "20");
}

TEST_F(JauntReportTest, MasterShowsTheShiftInLocalTimeByTheAnalysisDate)
{
    ScopedReportZone london("GMT0BST,M3.5.0/1,M10.5.0");
    const CChunk dayShift(COleDateTime(1988, 3, 21, 7, 0, 0), COleDateTime(1988, 3, 21, 17, 0, 0));
    // Built directly because Report() fixes the analysis period in March. Here it lies in June,
    // when London is an hour ahead, while the trip and the shift's own date are in winter time.
    // The 07:00 start can therefore become 08:00 only by way of the analysis date.
    m_report = std::make_unique<CJauntReport>(m_trip.trip, m_trip.ptoList, Totals(), true,
                                              CChunk(COleDateTime(2006, 6, 1, 0, 0, 0), COleDateTime(2006, 6, 2, 0, 0, 0)),
                                              CShiftInfo(dayShift), m_display, 1, 2, 3, 4, 5, 30, m_calculation);
    m_report->SetReportType(4);
    m_report->CreateData();
    const NReportFrame::STable layout = NActivity::MasterTable();
    EXPECT_EQ(ColumnOf(Rows(CJauntData::eMaster), layout, "M Shift Start Time").at(0), "1899-12-30 08:00:00");
    EXPECT_EQ(ColumnOf(Rows(CJauntData::eMaster), layout, "M Shift End Time").at(0), "1899-12-31 18:00:00");
    // The UTC column keeps the shift start as given, next to the local one that moved by an hour.
    EXPECT_EQ(ColumnOf(Rows(CJauntData::eMaster), layout, "M UTC Shift Start Time").at(0), "1899-12-30 07:00:00");
    EXPECT_EQ(ColumnOf(Rows(CJauntData::eMaster), layout, "M Analysis Start").at(0), "2006-06-01 01:00:00");
}

}  // namespace
}  // namespace report_test

namespace report_test {
namespace {

// A run of the journeys form over one unit's day, through the registered
// factory: the accumulators and the report are the real ones.
class ActivityRunTest : public ReportFileTest {
protected:
    void SetUp() override
    {
        ReportFileTest::SetUp();
        // Without a registered factory the run would not reach the real report classes. The
        // factory is static state, so TearDown takes it away again.
        CReportObjectFactory::Register();
    }
    void TearDown() override
    {
        CZentrice::SetReportObjectFactory(nullptr);
        ReportFileTest::TearDown();
    }
    logdb_test::ScopedStore m_store;
};

TEST_F(ActivityRunTest, TheJourneysFormListsTheUnitsJourney)
{
    // Ignition on at 07:00 and off at 09:00, with a position in between, is the least that makes
    // one journey here.
    ASSERT_TRUE(logdb_test::Download("VAN1", Records(IgnitionRecord(true, At(7), 1, 100), FixRecord(At(8)),
                                              IgnitionRecord(false, At(9), 2, 120))));
    CZentrice request = CZentrice::InternalFormat("VAN1", CChunk(At(0), At(0, 0, 3)), kWholeDay);
    request.SetFileCreationPath(Path("Journeys.sqlite"));
    EXPECT_EQ(request.CreateJourneyReport(CZentrice::eDefaultDestination), CZentrice::eReportWritten);
    const SReportFile file = ReadReportFile(Path("Journeys.sqlite"));
    // Comparing with a list of one value also proves that no second journey was found in the two
    // days asked for.
    EXPECT_EQ(file.Table("Journeys").Column("UTC Chunk Start"), Ids{Stored(At(7))});
    EXPECT_EQ(file.Table("Master").Column("M Vehicle ID"), Ids{"VAN1"});
    // Only the presence of a single Master row is checked here, not its idling time.
    EXPECT_EQ(file.Table("Master").Column("M Idling Time").size(), 1u);
}

}  // namespace
}  // namespace report_test
