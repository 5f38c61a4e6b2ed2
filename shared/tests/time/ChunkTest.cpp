/*
 * Checks time intervals and the lists of sub-chunks they can hold: borders, overlap, splitting,
 * day counts, widening, texts, the stopwatch and the step from exclusive to inclusive end dates.
 * The table tests loop over rows of fixed calendar dates, with inputs and expected results side by
 * side. The stopwatch test replaces the process-wide PC time source and clears it again at its
 * end. The sub-chunk tests hand heap objects to a parent and keep raw pointers, so they can see
 * how the parent changed each one.
 */
#include "shared/time/Chunk.h"
#include "shared/tests/time/DateTestSupport.h"
#include "shared/time/Clock.h"
#include "shared/time/CuteChunk.h"
#include "shared/time/DialogConverter.h"
#include "shared/time/WatchChunk.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kovra_test::At;

// The day is fixed at 1 March 2006, so no result depends on when the tests run.
COleDateTime Today(int h, int mi = 0, int s = 0)
{
    return At(2006, 3, 1, h, mi, s);
}

// Comparing this text checks a date to the second and shows a readable value on failure, where the
// raw value is a fractional day number.
std::string Text(const COleDateTime& dt)
{
    return dt.Format("%Y-%m-%d %H:%M:%S");
}

TEST(Chunk, ContainmentFollowsTheInclusiveFlags)
{
    const CChunk chunk(Today(10), Today(11));
    struct Case {
        COleDateTime t;
        bool startInclusive, endInclusive;
        bool contained;
        CAnyChunk::E_TimeLocationType location;
    };
    // The first four rows sit exactly on a border, where the flag of that border alone decides:
    // 10:00 with an exclusive start counts as before the chunk. The other flag has the opposite
    // value there, so swapped arguments would fail. The last three rows lie off the borders, where
    // the flags change nothing: 10:30 is inside with both exclusive, and 11:00:01 is after with
    // both inclusive.
    const Case cases[] = {
        {Today(10), true, false, true, CAnyChunk::eInside},
        {Today(10), false, true, false, CAnyChunk::eBefore},
        {Today(11), false, true, true, CAnyChunk::eInside},
        {Today(11), true, false, false, CAnyChunk::eAfter},
        {Today(10, 30), false, false, true, CAnyChunk::eInside},
        {Today(9, 59, 59), true, true, false, CAnyChunk::eBefore},
        {Today(11, 0, 1), true, true, false, CAnyChunk::eAfter},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chunk.DoesContain(c.t, c.startInclusive, c.endInclusive), c.contained) << Text(c.t);
        EXPECT_EQ(chunk.GetLocationInTime(c.t, c.startInclusive, c.endInclusive), c.location) << Text(c.t);
    }
    EXPECT_TRUE(chunk.DoesCompletelyContain(CChunk(Today(10), Today(11)), true, true));
    // The inner chunk starts at 10:00 too, so an exclusive start already leaves that one instant
    // uncontained.
    EXPECT_FALSE(chunk.DoesCompletelyContain(CChunk(Today(10), Today(11)), false, true));
    EXPECT_FALSE(chunk.DoesCompletelyContain(CChunk(Today(10), Today(12)), true, true));
}

TEST(Chunk, OverlapIntersectionAndUnion)
{
    struct Case {
        CChunk a, b;
        bool outsideInclusive, outsideExclusive;
        CChunk intersection, unionOf;
    };
    // The first pair shares only 11:00. With inclusive borders the two meet, with exclusive ones
    // they lie outside each other, and the intersection is the zero-length chunk at 11:00. A union
    // also covers a gap: 10 to 11 and 12 to 13 give 10 to 13, in either order.
    const Case cases[] = {
        {{Today(10), Today(11)}, {Today(11), Today(12)}, false, true, {Today(11), Today(11)}, {Today(10), Today(12)}},
        {{Today(10), Today(11)}, {Today(12), Today(13)}, true, true, {}, {Today(10), Today(13)}},
        {{Today(12), Today(13)}, {Today(10), Today(11)}, true, true, {}, {Today(10), Today(13)}},
        {{Today(10), Today(12)}, {Today(11), Today(13)}, false, false, {Today(11), Today(12)}, {Today(10), Today(13)}},
        {{Today(10), Today(13)}, {Today(11), Today(12)}, false, false, {Today(11), Today(12)}, {Today(10), Today(13)}},
    };
    for (const auto& c : cases) {
        const std::string name = c.a.GetFormatedStart() + " and " + c.b.GetFormatedStart();
        EXPECT_EQ(c.a.IsCompletelyOutsideOf(c.b, true, true), c.outsideInclusive) << name;
        EXPECT_EQ(c.a.IsCompletelyOutsideOf(c.b, false, false), c.outsideExclusive) << name;
        const CChunk intersection = c.a.GetIntersection(c.b);
        // Pairs with a gap expect the borders of a default-built chunk, which here stands for no
        // intersection.
        EXPECT_EQ(intersection.GetStart(), c.intersection.GetStart()) << name;
        EXPECT_EQ(intersection.GetEnd(), c.intersection.GetEnd()) << name;
        EXPECT_EQ(c.a.GetUnion(c.b).GetStart(), c.unionOf.GetStart()) << name;
        EXPECT_EQ(c.a.GetUnion(c.b).GetEnd(), c.unionOf.GetEnd()) << name;
    }
}

TEST(Chunk, CleavageSplitsOnlyStrictlyInside)
{
    CCuteChunk chunk(Today(10), Today(11));
    chunk.SetFlag(true);
    // A cut on either border would leave one part empty, so it gives null and the chunk keeps its
    // end.
    EXPECT_EQ(chunk.Cleavage(Today(10)), nullptr);
    EXPECT_EQ(chunk.Cleavage(Today(11)), nullptr);
    EXPECT_EQ(chunk.GetEnd(), Today(11));
    // The caller owns the returned part, hence the unique_ptr. The original shrinks to 10:00 to
    // 10:30 and the new chunk takes 10:30 to 11:00. It has the same kind, but the flag stays with
    // the original.
    std::unique_ptr<CAnyChunk> second(chunk.Cleavage(Today(10, 30)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetType(), CAnyChunk::eCute);
    EXPECT_EQ(second->GetStart(), Today(10, 30));
    EXPECT_EQ(second->GetEnd(), Today(11));
    EXPECT_FALSE(second->IsFlagged());
    EXPECT_EQ(chunk.GetEnd(), Today(10, 30));
    EXPECT_TRUE(chunk.IsFlagged());
}

TEST(Chunk, DaysSpansAndWidening)
{
    struct Case {
        COleDateTime start, end;
        int days;
        int seconds;
    };
    // Days are the calendar days touched, not the length divided by 24 hours: 47 hours from Monday
    // to Wednesday touch three. An end at midnight does not enter its day, so 6 to 8 March is two,
    // and an empty chunk still counts as one.
    const Case cases[] = {
        {At(2006, 3, 6, 10), At(2006, 3, 6, 14), 1, 4 * 3600},
        {At(2006, 3, 6, 10), At(2006, 3, 8, 9), 3, 47 * 3600},  // Monday 10:00 to Wednesday 09:00
        {At(2006, 3, 6), At(2006, 3, 6), 1, 0},
        {At(2006, 3, 6), At(2006, 3, 8), 2, 48 * 3600},
    };
    for (const auto& c : cases) {
        const CChunk chunk(c.start, c.end);
        EXPECT_EQ(chunk.GetNumberOfDays(), c.days) << chunk.GetDiagnosticString();
        EXPECT_EQ(chunk.GetSpanInSeconds(), c.seconds) << chunk.GetDiagnosticString();
    }
    CChunk chunk(At(2006, 3, 6, 10), At(2006, 3, 8, 9));
    EXPECT_FALSE(chunk.DoesSpanOverFullDays());
    // The start goes back to its own midnight and the end forward to the next one, so 09:00 on the
    // 8th becomes midnight of the 9th.
    chunk.BloatToFullDay();
    EXPECT_EQ(chunk.GetStart(), At(2006, 3, 6));
    EXPECT_EQ(chunk.GetEnd(), At(2006, 3, 9));
    EXPECT_TRUE(chunk.DoesSpanOverFullDays());
    chunk.Bloat(2, 0);
    EXPECT_EQ(chunk.GetStart(), At(2006, 3, 4));
    EXPECT_EQ(chunk.GetEnd(), At(2006, 3, 9));
    // A negative count is ignored and does not shrink the chunk: the start stays on the 4th while
    // the end still moves one day.
    chunk.Bloat(-1, 1);
    EXPECT_EQ(chunk.GetStart(), At(2006, 3, 4));
    EXPECT_EQ(chunk.GetEnd(), At(2006, 3, 10));
}

TEST(Chunk, TimeOfDayWithinTheChunk)
{
    // These 32 hours hold each time of day at least once and some twice, such as 05:00 on the 2nd
    // and on the 3rd. The earliest match is expected.
    const CChunk chunk(At(2006, 3, 1, 22), At(2006, 3, 3, 6));
    struct Case {
        COleDateTime timeOfDay;
        bool startInclusive;
        bool contained;
        const char* found;
    };
    // Only the time part of the argument counts, so the row dated 2010 works like those on
    // 1899-12-30, the day zero of OLE dates. An exclusive start skips 22:00 on the 1st and finds
    // it a day later.
    const Case cases[] = {
        {At(1899, 12, 30, 23), true, true, "2006-03-01 23:00:00"},
        {At(1899, 12, 30, 8), true, true, "2006-03-02 08:00:00"},
        {At(1899, 12, 30, 22), true, true, "2006-03-01 22:00:00"},
        {At(1899, 12, 30, 22), false, true, "2006-03-02 22:00:00"},
        {At(2010, 5, 5, 5, 0, 0), true, true, "2006-03-02 05:00:00"},
    };
    for (const auto& c : cases) {
        COleDateTime found;
        EXPECT_EQ(chunk.DoesContainTime(c.timeOfDay, c.startInclusive, true, found), c.contained);
        EXPECT_EQ(Text(found), c.found);
    }
    const CChunk short1(At(2006, 3, 1, 10), At(2006, 3, 1, 11));
    // A real date goes in to show that a miss overwrites the output with a valid zero date.
    COleDateTime found = At(2001, 1, 1);
    EXPECT_FALSE(short1.DoesContainTime(At(1899, 12, 30, 12), true, true, found));
    EXPECT_EQ(found.m_dt, 0.0);
    EXPECT_EQ(found.GetStatus(), COleDateTime::valid);
}

TEST(Chunk, TextsOfTheKinds)
{
    CChunk chunk(At(2002, 1, 17, 10, 30, 15), At(2002, 1, 17, 11, 0, 0));
    EXPECT_EQ(chunk.GetFormatedStart(), "17/01/02-10:30:15");
    // The decimals are days since 1899-12-30: 10:30:15 is 37815 of 86400 seconds, or 0.438 of a
    // day.
    EXPECT_EQ(chunk.GetDiagnosticString(),
        "Chunk       37273.438 -> 37273.458 (17/01/02-10:30:15 -> 17/01/02-11:00:00) ");
    chunk.SetFlag(true);
    EXPECT_EQ(chunk.GetDiagnosticString().substr(chunk.GetDiagnosticString().size() - 9), " Flagged!");
    const CWatchChunk watch(At(2002, 1, 17, 10, 30, 15), At(2002, 1, 17, 10, 30, 20));
    EXPECT_EQ(watch.GetDiagnosticString(), "WatchChunk\t\t5 sec 17/01/02-10:30:15->17/01/02-10:30:20");
    EXPECT_EQ(CChunk().GetType(), CAnyChunk::eChunk);
    EXPECT_EQ(CCuteChunk().GetFormatedType(), "Cute");
    EXPECT_EQ(watch.GetType(), CAnyChunk::eWatch);
    std::unique_ptr<CAnyChunk> similar(watch.CreateSimilar(Today(1), Today(2)));
    EXPECT_EQ(similar->GetType(), CAnyChunk::eWatch);
    EXPECT_EQ(similar->GetStart(), Today(1));
}

TEST(Chunk, StopWatchMeasuresFromRun)
{
    std::time_t now = 1151755200;  // 2006-07-01 12:00:00 UTC
    // The lambda reads now by reference, so adding to the variable moves the clock without any
    // waiting.
    CClock::SetPCTimeSource([&now] { return now; });
    CWatchChunk watch(Today(1), Today(2));
    EXPECT_EQ(watch.Stop(), "Chunk StopWatch Error: You have to call Run() before calling first Stop() !!\n");
    EXPECT_EQ(watch.GetStart(), Today(1));
    EXPECT_EQ(watch.GetEnd(), Today(2));
    EXPECT_EQ(watch.Run(), "StopWatch Run:\nStart Time UTC: 01/07/06-12:00:00\n");
    now += 7;
    EXPECT_EQ(watch.Stop(), "Chunk Stop:\nWatchChunk\t\t7 sec 01/07/06-12:00:00->01/07/06-12:00:07");
    // Stop does not end the measurement. A second call counts from the same Run, so 7 and 3
    // seconds give 10.
    now += 3;
    EXPECT_EQ(watch.Stop(), "Chunk Stop:\nWatchChunk\t\t10 sec 01/07/06-12:00:00->01/07/06-12:00:10");
    // The source refers to a local variable, so it has to be replaced before the test returns.
    CClock::SetPCTimeSource({});
}

TEST(CuteChunk, AppendTilesTheParent)
{
    CCuteChunk parent(Today(10), Today(13));
    parent.SetFlag(true);
    auto* first = new CChunk(Today(9), Today(11));
    auto* second = new CChunk(Today(0), Today(12));
    auto* third = new CChunk(Today(0), Today(14));
    // Each appended chunk is fitted to what is left of the parent. The second starts where the
    // first ends, at 11:00, and the third is also cut from 14:00 to the parent's end at 13:00.
    // They take on the parent's flag as well.
    EXPECT_TRUE(parent.AppendSubChunk(*first));
    EXPECT_TRUE(parent.AppendSubChunk(*second));
    EXPECT_TRUE(parent.AppendSubChunk(*third));
    EXPECT_EQ(first->GetStart(), Today(9));  // the first keeps its start
    EXPECT_EQ(second->GetStart(), Today(11));
    EXPECT_EQ(third->GetStart(), Today(12));
    EXPECT_EQ(third->GetEnd(), Today(13));
    EXPECT_EQ(parent.GetNumFlaggedSubChunks(), 3);
    // The result is a count of flaws, with 0 for parts that tile the parent exactly.
    EXPECT_EQ(parent.verifyPerfectSequence(), 1);  // the first starts before the parent
    first->SetStart(Today(10));
    EXPECT_EQ(parent.verifyPerfectSequence(), 0);
    third->SetEnd(Today(12, 30));
    EXPECT_EQ(parent.verifyPerfectSequence(), 1);  // the last ends early
    // This looks at the order of the parts, so it passes although the tiling has a flaw.
    EXPECT_TRUE(parent.testSequence());
}

TEST(CuteChunk, SubChunkQueriesAndNestedFlaws)
{
    CCuteChunk parent(Today(10), Today(14));
    EXPECT_EQ(parent.GetFirstSubChunk(), nullptr);
    EXPECT_EQ(parent.GetFirstFlaggedSubChunk(), nullptr);
    EXPECT_EQ(parent.verifyPerfectSequence(), 0);

    auto* a = new CChunk(Today(10), Today(11));
    auto* b = new CCuteChunk(Today(11, 30), Today(13));  // a gap before it
    auto* c = new CChunk(Today(13), Today(15));
    EXPECT_TRUE(parent.AddSubChunk(*a));
    EXPECT_TRUE(parent.AddSubChunk(*b));
    // Unlike AppendSubChunk, this call trims nothing: c keeps its end at 15:00, and false only
    // reports the misfit.
    EXPECT_FALSE(parent.AddSubChunk(*c));  // added, though it sticks out
    b->AddSubChunk(*new CChunk(Today(12), Today(13)));  // b's own first part starts late
    b->SetFlag(true);
    c->SetFlag(true);

    EXPECT_EQ(parent.GetNumSubChunks(), 3);
    EXPECT_EQ(parent.GetFirstSubChunk(), a);
    EXPECT_EQ(parent.GetLastSubChunk(), c);
    EXPECT_EQ(parent.GetFirstFlaggedSubChunk(), b);
    EXPECT_EQ(parent.GetLastFlaggedSubChunk(), c);
    // The lengths are added as they are, 16200 seconds in all, including the hour of c that lies
    // beyond the parent. With true only the flagged b and c count.
    EXPECT_EQ(parent.GetSubChunkSpanInSeconds(false), 3600 + 5400 + 7200);
    EXPECT_EQ(parent.GetSubChunkSpanInSeconds(true), 5400 + 7200);
    EXPECT_EQ(parent.verifyPerfectSequence(), 3);  // b's gap, inside b, and c's end beyond the parent
    EXPECT_TRUE(parent.testSequence());
    // GetSubChunks gives access to the parent's own list, so reversing it changes the parent.
    parent.GetSubChunks().reverse();
    EXPECT_FALSE(parent.testSequence());

    const CCuteChunk copy(parent);  // the interval and flag only
    EXPECT_EQ(copy.GetNumSubChunks(), 0);
    parent.DestroySubChunks();
    EXPECT_EQ(parent.GetNumSubChunks(), 0);
}

TEST(DialogConverter, InclusiveEndDates)
{
    // The end is exclusive, so this period covers 1 and 2 March. Taking off one second makes the
    // end fall on the last day included.
    CChunk period(At(2006, 3, 1), At(2006, 3, 3));
    EXPECT_TRUE(CDialogConverter::ConvertToDialogAnalysisPeriod(period));
    EXPECT_EQ(Text(period.GetEnd()), "2006-03-02 23:59:59");
    EXPECT_EQ(period.GetStart(), At(2006, 3, 1));

    CChunk notMidnight(At(2006, 3, 1), At(2006, 3, 2, 0, 0, 1));
    EXPECT_FALSE(CDialogConverter::ConvertToDialogAnalysisPeriod(notMidnight));
    EXPECT_EQ(notMidnight.GetEnd(), At(2006, 3, 2, 0, 0, 1));
    // An empty period is refused, as one second less would put its end before its start.
    CChunk sameDay(At(2006, 3, 1), At(2006, 3, 1));
    EXPECT_FALSE(CDialogConverter::ConvertToDialogAnalysisPeriod(sameDay));
}

}  // namespace
