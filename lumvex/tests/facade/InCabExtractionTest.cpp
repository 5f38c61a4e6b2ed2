// The daily in-cab extraction: when it runs, what period each unit is read
// over, and what a run writes, marks and tells.
#include "lumvex/facade/extraction/InCabExtraction.h"
#include "lumvex/tests/facade/FacadeFixture.h"
#include "shared/time/Clock.h"
#include "shared/time/TimeZoneRules.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace lumvex::testing {
namespace {

using platform::RecordingUserServices;
using ::testing::ElementsAre;

COleDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return COleDateTime(year, month, day, hour, minute, second);
}

// Built on the clock's current local date, so the timer tests work on whatever day they run:
// Today(2, 1) is 02:01 of that day.
COleDateTime Today(int hour, int minute)
{
    return CClock::GetLocalDate() + COleDateTimeSpan(0, hour, minute, 0);
}

// Units whose records end at a scripted time; each extraction writes one
// line naming the unit.
struct ScriptedSource : IInCabExtractionSource {
    struct Read {
        std::string unit;
        COleDateTime from;
        COleDateTime to;
        bool local;
    };

    std::vector<std::string> units;
    std::map<std::string, COleDateTime> lastRecord;  // absent: no records
    std::map<std::string, COleDateTime> marks;
    NOrbelDatabase::ExportStatus statusPerUnit;
    std::vector<Read> reads;
    // One entry for each finished run, so its size tells how many runs came to an end and its maps
    // which marks would move.
    std::vector<std::map<std::string, COleDateTime>> completions;

    std::vector<std::string> UnitIds() override { return units; }
    COleDateTime GetLastExtracted(const std::string& unit) override
    {
        const auto it = marks.find(unit);
        // A unit without a scripted mark counts as never extracted.
        return it != marks.end() ? it->second : CClock::GetSafeDateInPast();
    }
    void NotifyExtractionComplete(const COleDateTime&, const std::map<std::string, COleDateTime>& reached) override
    {
        completions.push_back(reached);
    }
    COleDateTime Extract(const std::string& unit, const COleDateTime& from, const COleDateTime& to, bool local,
                         platform::ExclusiveFile& file, NOrbelDatabase::ExportStatus& status) override
    {
        reads.push_back({unit, from, to, local});
        // Written even for a unit without records, so the target's text shows which units were
        // read and in what order.
        file.Write(unit + "\n");
        // Or-ed in, so that damage already noted in the caller's status is not wiped out by a
        // later unit.
        status.damagedFile |= statusPerUnit.damagedFile;
        const auto it = lastRecord.find(unit);
        if (it != lastRecord.end())
            return it->second;
        // An invalid time means that no record was found; the run then leaves the unit's mark
        // where it was.
        COleDateTime none;
        none.SetStatus(COleDateTime::invalid);
        return none;
    }
};

// Runs the extraction against the scripted source, with its target in a temporary folder. The
// tests judge a run by the target's text, the recorded reads and completions, and what the user
// was shown.
class InCabExtractionTest : public ::testing::Test {
protected:
    InCabExtractionTest()
    {
        target = folder.filePath("incab.txt").toStdString();
        prefs.InCabExtractTarget = target;
        prefs.OldestDataInCabToExtractDays = 7;
        prefs.UseLocalTimeZoneForExtraction = 0;
        prefs.UseInCabAutoExtraction = 1;
        // Counted in seconds from midnight: 7200 is 02:00.
        prefs.InCabExtractAtTime = 2 * 3600;
        // With no earlier run on record, the first tick after 02:00 is free to start one.
        prefs.SetInCabLastAutoExtractTime(COleDateTime());
        prefs.InCabLastExtractedAtDate = -1;
        // Waits of a millisecond keep the test with a held target file short.
        extraction.SetWaits({3, std::chrono::milliseconds(1), 1, std::chrono::milliseconds(1)});
    }

    // Gives an empty string for an empty file and for a missing one alike.
    std::string TargetText() const
    {
        std::ifstream file(target);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& call : user.Calls()) {
            if (call.kind == RecordingUserServices::CallKind::MessageBox)
                texts.push_back(call.texts.at(1));
        }
        return texts;
    }

    QTemporaryDir folder;
    std::string target;
    COrbelPrefs prefs;
    ScriptedSource source;
    RecordingUserServices user;
    // Refers to the three members above, so it is declared after them and destroyed before them.
    CInCabExtraction extraction {prefs, source, user};
};

TEST_F(InCabExtractionTest, RunsOnTheFirstTickAfterTheTimeOfDayAndOnceADay)
{
    source.units = {"van 01"};
    // One minute before the set time nothing runs, one minute after it does. The two later ticks
    // fall on the same day and are refused, so there is one read in all.
    EXPECT_FALSE(extraction.OnTimer(Today(1, 59)));
    EXPECT_TRUE(extraction.OnTimer(Today(2, 1)));
    EXPECT_FALSE(extraction.OnTimer(Today(2, 2)));
    EXPECT_FALSE(extraction.OnTimer(Today(23, 0)));
    EXPECT_EQ(source.reads.size(), 1u);

    prefs.UseInCabAutoExtraction = 0;
    // Clearing the last run leaves the switch as the only reason to refuse at 03:00.
    prefs.SetInCabLastAutoExtractTime(COleDateTime());
    EXPECT_FALSE(extraction.OnTimer(Today(3, 0)));
}

TEST(InCabExtractionPeriod, StartsAfterTheMarkButNoEarlierThanTheSpan)
{
    // With a span of seven days the earliest start is 13 January 09:00. A mark of 19 January
    // 10:15:30 lies inside the span and gives the next second, 10:15:31; the mark of 1 January
    // lies before it and is raised to the limit. A mark in the far past or an invalid one also
    // gives the limit.
    const COleDateTime now = At(2026, 1, 20, 9, 0, 0);
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    struct Case {
        const char* name;
        COleDateTime mark;
        COleDateTime expected;
    } const cases[] = {
        {"never extracted", CClock::GetSafeDateInPast(), At(2026, 1, 13, 9, 0, 0)},
        {"no resource", invalid, At(2026, 1, 13, 9, 0, 0)},
        {"yesterday", At(2026, 1, 19, 10, 15, 30), At(2026, 1, 19, 10, 15, 31)},
        {"beyond the span", At(2026, 1, 1, 0, 0, 0), At(2026, 1, 13, 9, 0, 0)},
    };
    for (const Case& c : cases) {
        const COleDateTime from = CInCabExtraction::PeriodStart(c.mark, now, 7, false);
        EXPECT_EQ(from.Format("%Y-%m-%d %H:%M:%S"), c.expected.Format("%Y-%m-%d %H:%M:%S")) << c.name;
    }
}

TEST(InCabExtractionPeriod, ALocalPeriodStartsAfterTheMarkReadInLocalTime)
{
    const char* before = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer; afterwards "before" serves only to
    // tell whether the variable was set.
    const std::string saved = before ? before : "";
    // A POSIX rule: GMT, with BST one hour ahead from the last Sunday in March to the last Sunday
    // in October.
    setenv("TZ", "GMT0BST,M3.5.0/1,M10.5.0", 1);
    // The C library takes up the new TZ first, then the program's own zone rules are set, so both
    // are in place before the period is worked out.
    tzset();
    NQuirnTime::SetTimeZone();
    // 10:00 UTC in July is 11:00 in London: the next record is after 11:00:00 local.
    const COleDateTime from =
        CInCabExtraction::PeriodStart(At(2026, 7, 1, 10, 0, 0), At(2026, 7, 2, 9, 0, 0), 7, true);
    // The span would allow a start as early as 25 June, so the mark decides: 10:00:00 UTC becomes
    // 11:00:00 local, plus one second.
    EXPECT_EQ(from.Format("%Y-%m-%d %H:%M:%S"), "2026-07-01 11:00:01");
    // The zone belongs to the whole process and must be put back for later tests. The check above
    // is an EXPECT, so a failure there still reaches these lines.
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    NQuirnTime::SetTimeZone(NQuirnTime::ZoneDefinition {});
}

TEST_F(InCabExtractionTest, ARunReadsEveryUnitInOrderAndMovesOnlyMarksWithRecords)
{
    source.units = {"van 01", "Truck 02", "Truck 03"};
    // Truck 02 is given a mark but no records, so its mark must stay still while the units on
    // either side of it move.
    source.lastRecord["van 01"] = At(2026, 1, 20, 8, 0, 0);
    source.lastRecord["Truck 03"] = At(2026, 1, 20, 7, 0, 0);
    source.marks["Truck 02"] = At(2026, 1, 19, 10, 15, 30);
    extraction.Run(At(2026, 1, 20, 9, 0, 0));

    EXPECT_EQ(TargetText(), "van 01\nTruck 02\nTruck 03\n");
    ASSERT_EQ(source.reads.size(), 3u);
    // One second after Truck 02's mark, which shows that each unit is read from its own start.
    EXPECT_EQ(source.reads[1].from.Format("%H:%M:%S"), "10:15:31");
    ASSERT_EQ(source.completions.size(), 1u);
    // Van 01 and Truck 03, the two with records.
    EXPECT_EQ(source.completions[0].size(), 2u);
    EXPECT_EQ(source.completions[0].count("Truck 02"), 0u);

    std::vector<std::string> texts;
    for (const auto& call : user.Calls()) {
        if (call.kind == RecordingUserServices::CallKind::SetProgressText)
            texts.push_back(call.texts.at(0));
    }
    // ElementsAre checks the order and allows no further texts. The count in brackets starts at 1.
    EXPECT_THAT(texts, ElementsAre("Querying Log Database", "Scanning: 'van 01' archive (1 / 3)...",
                                   "Scanning: 'Truck 02' archive (2 / 3)...",
                                   "Scanning: 'Truck 03' archive (3 / 3)..."));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(InCabExtractionTest, CancellingAfterTheFirstUnitKeepsThatUnitOnly)
{
    source.units = {"van 01", "Truck 02", "Truck 03"};
    // Truck 02 has records too, so only the cancelling can explain its absence.
    source.lastRecord = {{"van 01", At(2026, 1, 20, 8, 0, 0)}, {"Truck 02", At(2026, 1, 20, 8, 0, 0)}};
    // Answers yes the first time the run asks whether it was cancelled. Van 01 is read all the
    // same, so that question comes after a unit, not before the first.
    user.QueueCancelled(true);
    extraction.Run(At(2026, 1, 20, 9, 0, 0));

    EXPECT_EQ(TargetText(), "van 01\n");
    ASSERT_EQ(source.completions.size(), 1u);
    // A cancelled run still reports what it reached, so the mark of the finished unit moves.
    EXPECT_EQ(source.completions[0].size(), 1u);
    EXPECT_EQ(source.completions[0].count("van 01"), 1u);
    EXPECT_THAT(Boxes(), ElementsAre(CInCabExtraction::kCancelledText));
}

TEST_F(InCabExtractionTest, WithoutUnitsTheFileIsEmptiedAndTheRunEnds)
{
    // The temporary stream is closed at the end of the statement, so the old text is in the file
    // and the file is free when the run opens it.
    std::ofstream(target) << "yesterday's extract\n";
    extraction.Run(At(2026, 1, 20, 9, 0, 0));
    EXPECT_EQ(TargetText(), "");
    EXPECT_TRUE(source.reads.empty());
    // Completion is told even when there was nothing to read.
    EXPECT_EQ(source.completions.size(), 1u);
}

TEST_F(InCabExtractionTest, ADamagedWeeklyFileIsToldOnceAfterTheRun)
{
    source.units = {"van 01", "Truck 02"};
    source.statusPerUnit.damagedFile = true;
    extraction.Run(At(2026, 1, 20, 9, 0, 0));
    // Damage in the first unit does not stop the second from being read, and the two reports lead
    // to one box.
    EXPECT_EQ(source.reads.size(), 2u);
    EXPECT_THAT(Boxes(), ElementsAre(CInCabExtraction::kDamagedText));
}

TEST_F(InCabExtractionTest, AnExtractFileHeldElsewhereEndsTheRunWithNoMarkMoved)
{
    source.units = {"van 01"};
    source.lastRecord["van 01"] = At(2026, 1, 20, 8, 0, 0);
    // Keeps the target open until the test ends, so no retry can succeed. OpenOrCreate is used
    // because the file does not exist yet.
    platform::ExclusiveFile holder;
    ASSERT_EQ(holder.Open(target, platform::ExclusiveFile::Access::ReadWrite,
                          platform::ExclusiveFile::Disposition::OpenOrCreate),
              platform::ExclusiveFile::OpenResult::Opened);
    extraction.Run(At(2026, 1, 20, 9, 0, 0));

    // The target is opened before any unit is read: without it there is no read, no completion and
    // so no moved mark.
    EXPECT_TRUE(source.reads.empty());
    EXPECT_TRUE(source.completions.empty());
    // An ASSERT, because the next line takes the first box.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(target), std::string::npos);
    int pumps = 0;
    // Each comparison adds 0 or 1. At least one pump is expected, since the run handles messages
    // while it waits for the file.
    for (const auto& call : user.Calls())
        pumps += call.kind == RecordingUserServices::CallKind::PumpMessages;
    EXPECT_GE(pumps, 1);
}

TEST_F(InCabExtractionTest, TheFacadeTimerRunsTheExtractionOverItsSource)
{
    // This fixture does not configure the facade, so the test does so itself, with the fixture's
    // preferences: they name the target file that is read at the end.
    TestDocument document;
    RecordedFacadeBackEnd backEnd {&document, prefs};
    RecordedFacadeDialogs dialogs;
    source.units = {"van 01"};
    CLumvex::GetInstance()->Configure({&backEnd, &dialogs, &user, &source});
    // The facade runs an extraction of its own, so the waits set in the fixture do not apply to
    // it.
    CLumvex::GetInstance()->SetExtractionWaits({3, std::chrono::milliseconds(1), 1, std::chrono::milliseconds(1)});
    EXPECT_TRUE(CLumvex::GetInstance()->OnTimerAutomatedInCabExtractAt(Today(2, 1)));
    // The document, back end and dialogs are locals, so the facade must drop its pointers before
    // they go out of scope.
    CLumvex::GetInstance()->Configure({});
    EXPECT_EQ(TargetText(), "van 01\n");
}

}  // namespace
}  // namespace lumvex::testing
