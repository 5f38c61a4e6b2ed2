// The on/off interval builder in its plain and classified forms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zentrice/journeys/OnOffChunker.h"
#include "zentrice/journeys/OrbelChunk.h"

namespace {
namespace on_off_chunker_cases {

namespace {

// Checks how a series of timed on and off events becomes a row of intervals under a parent chunk.
// The plain form keeps only the stretches from an on to the next off. The classified form labels
// all the time in a window by copying prototype chunks, and marks the parent's time outside the
// window as missing data. Its calls follow a fixed order: set the window, add the leading gap,
// feed the transitions, then finish. Results are compared as short text lines, so a failure shows
// the whole row.
COleDateTime H(int hour, int minute = 0) { return COleDateTime(2006, 6, 15, hour, minute, 0); }

constexpr int On = COnOffChunker::eOn;
constexpr int Off = COnOffChunker::eOff;

struct Event {
    int kind;
    COleDateTime time;
};

// "<type> HH:MM-HH:MM" per sub-chunk.
std::vector<std::string> Describe(const CAnyCuteChunk& parent)
{
    std::vector<std::string> out;
    for (const CAnyChunk* sub : parent.GetSubChunks()) {
        // The text holds only hours and minutes, which is enough because every test time falls on
        // the same day and on a full minute.
        out.push_back(std::to_string(sub->GetType()) + " " + sub->GetStart().Format("%H:%M") + "-" +
            sub->GetEnd().Format("%H:%M"));
    }
    return out;
}

// The tests declare this before the chunker, so the prototypes outlive the chunker that is given
// them.
struct ClassifiedPrototypes {
    CActiveChunk active;
    CInactiveChunk inactive;
    CSuspiciousChunk suspicious;
    CMissingDataChunk missing;
};

}  // namespace

// A repeated on moves the start: on at 08:00 and again at 08:10, then off at 08:30, gives
// 08:10-08:30 and one repeat. An off with no on before it adds no chunk, and as a first event it
// is not a repeat either. An event earlier than the last accepted one changes nothing, so the on
// at 08:00 is still closed at 09:00.
TEST(OnOffChunker, PlainFormPairsOnWithOffAndCountsRepeats)
{
    const struct {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> chunks;
        int repeats;
    } cases[] = {
        {"two pairs", {{On, H(8)}, {Off, H(8, 30)}, {On, H(9)}, {Off, H(9, 10)}}, {"8 08:00-08:30", "8 09:00-09:10"},
            0},
        {"on on off", {{On, H(8)}, {On, H(8, 10)}, {Off, H(8, 30)}}, {"8 08:10-08:30"}, 1},
        {"first event an off", {{Off, H(8)}}, {}, 0},
        {"off off", {{Off, H(8)}, {Off, H(9)}}, {}, 1},
        {"earlier event ignored", {{On, H(8)}, {Off, H(7)}, {Off, H(9)}}, {"8 08:00-09:00"}, 0},
    };
    for (const auto& c : cases) {
        CCuteChunk parent(H(0), H(23));
        COnOffChunker chunker(parent);
        for (const Event& event : c.events) {
            chunker.AddEvent(event.kind, event.time);
        }
        EXPECT_EQ(Describe(parent), c.chunks) << c.name;
        EXPECT_EQ(chunker.GetRepeatedEvents(), c.repeats) << c.name;
    }
}

// The time before the first event gets the opposite state: a first on at 07:00 makes 05:00-07:00
// inactive, a first off makes it active. Time between two offs is suspicious, because an on must
// be missing there. An event before the window leaves no chunk, no state and no repeat behind.
TEST(OnOffChunker, ClassifiedFormTilesTheParent)
{
    // Types: 14 active, 15 inactive, 5 suspicious, 6 missing data.
    const struct {
        const char* name;
        // The parent runs from 05:00 to 19:00. A window of 06:00 to 18:00 therefore leaves an hour
        // of missing data at each end, and a window equal to the parent leaves none.
        COleDateTime windowStart, windowEnd;
        std::vector<Event> events;
        std::vector<std::string> chunks;
        // The offered count includes ignored events. It comes out one higher than the events fed,
        // in line with Finish offering a closing one: one event gives 2, three give 4. Without any
        // event it stays 0.
        int repeats, offered;
    } cases[] = {
        {"narrow window", H(6), H(18), {{On, H(7)}, {Off, H(8)}},
            {"6 05:00-06:00", "15 06:00-07:00", "14 07:00-08:00", "15 08:00-18:00", "6 18:00-19:00"}, 0, 3},
        {"off then off", H(5), H(19), {{Off, H(7)}, {Off, H(8)}},
            {"14 05:00-07:00", "5 07:00-08:00", "15 08:00-19:00"}, 1, 3},
        {"open interval closed at the end", H(5), H(19), {{On, H(7)}}, {"15 05:00-07:00", "14 07:00-19:00"}, 0, 2},
        {"earlier event ignored but offered", H(5), H(19), {{On, H(9)}, {Off, H(8)}, {Off, H(10)}},
            {"15 05:00-09:00", "14 09:00-10:00", "15 10:00-19:00"}, 0, 4},
        {"event before the window", H(6), H(18), {{On, H(5, 30)}, {On, H(7)}},
            {"6 05:00-06:00", "15 06:00-07:00", "14 07:00-18:00", "6 18:00-19:00"}, 0, 3},
        {"no event", H(6), H(18), {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        CCuteChunk parent(H(5), H(19));
        ClassifiedPrototypes prototypes;
        COnOffChunker chunker(parent, prototypes.active, prototypes.inactive, prototypes.suspicious,
            &prototypes.missing);
        chunker.SetWindow(c.windowStart, c.windowEnd);
        chunker.AddLeadingGap();
        for (const Event& event : c.events) {
            chunker.AddTransition(event.kind, event.time);
        }
        // Closes the stretch still open at the window's end and adds the gap after it. Without
        // this call the row would stop at the last event.
        chunker.Finish();
        EXPECT_EQ(Describe(parent), c.chunks) << c.name;
        EXPECT_EQ(chunker.GetRepeatedEvents(), c.repeats) << c.name;
        EXPECT_EQ(chunker.GetEventsOffered(), c.offered) << c.name;
        // With no events the parent stays empty, even without the leading gap, although that
        // window is narrower than the parent. There is then no row to check.
        if (!c.chunks.empty()) {
            EXPECT_EQ(parent.verifyPerfectSequence(), 0) << c.name;
        }
    }
}

TEST(OnOffChunker, WindowKeepsToTheParent)
{
    CCuteChunk parent(H(5), H(19));
    ClassifiedPrototypes prototypes;
    COnOffChunker chunker(parent, prototypes.active, prototypes.inactive, prototypes.suspicious, nullptr);
    EXPECT_EQ(chunker.GetWindow().GetStart(), H(5));
    chunker.SetWindow(H(4), H(20));  // outside: the parent's bounds
    EXPECT_EQ(chunker.GetWindow().GetStart(), H(5));
    EXPECT_EQ(chunker.GetWindow().GetEnd(), H(19));
    chunker.SetWindow(H(10), H(9));  // reversed: unchanged
    EXPECT_EQ(chunker.GetWindow().GetEnd(), H(19));
    COleDateTime invalid;
    // Each bound is judged on its own: the valid start moves to 10:00 while the invalid end leaves
    // 19:00 in place.
    invalid.SetStatus(COleDateTime::invalid);
    chunker.SetWindow(H(10), invalid);
    EXPECT_EQ(chunker.GetWindow().GetStart(), H(10));
    EXPECT_EQ(chunker.GetWindow().GetEnd(), H(19));
    EXPECT_EQ(chunker.AddLeadingGap(), nullptr);  // no missing-data prototype
}

TEST(OnOffChunker, TransitionReturnsTheChunkItAdded)
{
    CCuteChunk parent(H(5), H(19));
    ClassifiedPrototypes prototypes;
    COnOffChunker chunker(parent, prototypes.active, prototypes.inactive, prototypes.suspicious,
        &prototypes.missing);
    // The chunk returned is the one that ends at the event. The on at 06:00 closes the stretch
    // from 05:00, which is why its type is inactive.
    CAnyChunk* inactive = chunker.AddTransition(On, H(6));
    ASSERT_NE(inactive, nullptr);
    EXPECT_EQ(inactive->GetType(), CAnyChunk::eInactive);
    // An unknown kind adds nothing, so the count below stays at 1.
    EXPECT_EQ(chunker.AddTransition(7, H(7)), nullptr);  // no such kind
    EXPECT_EQ(chunker.GetChunksAdded(), 1);
}

}  // namespace on_off_chunker_cases
}  // namespace
