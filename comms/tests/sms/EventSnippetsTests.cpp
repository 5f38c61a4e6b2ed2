/*
 * Checks how snippets turn into events and how a collection holds them. The fixture freezes the
 * clock first, because an event's received time depends on the current time. The tests then build
 * snippets directly, convert them with or without a fix, and examine the events through their
 * concrete types. The last test works on the collection alone.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "../fleet/EventTestSupport.h"
#include "../messages/TestSupport.h"
#include "comms/fleet/WarningEvents.h"
#include "comms/sms/EventSnippets.h"
#include "shared/time/Clock.h"

namespace {
namespace event_snippets_cases {

using namespace events_test;

namespace {

// "Now" is 2006-03-15 12:00:00 UTC for these tests.
class EventSnippets : public ::testing::Test {
protected:
    void SetUp() override
    {
        messages_test::UsePrivateLog();
        CClock::SetPCTimeSource([] { return std::time_t(1142424000); });
    }
    // The time source is static and outlives the fixture, so an empty one is set here to keep the
    // frozen time out of later tests.
    void TearDown() override { CClock::SetPCTimeSource({}); }
};

const COleDateTime kNow(2006, 3, 15, 12, 0, 0);

TEST_F(EventSnippets, EventsAreRaisedAtTheSnippetTimeAndReceivedNoEarlier)
{
    struct Case {
        const char* name;
        COleDateTime time;
        // The expected value is the later of the snippet time and "now": 11:00 is received at
        // 12:00, while 13:00 is received at 13:00.
        COleDateTime received;
    };
    const Case cases[] = {
        {"past snippet", COleDateTime(2006, 3, 15, 11, 0, 0), kNow},
        {"future snippet", COleDateTime(2006, 3, 15, 13, 0, 0), COleDateTime(2006, 3, 15, 13, 0, 0)},
    };
    for (const Case& c : cases) {
        const CSnippetSimple snippet(c.time, 8194, "'SMSOverflow'");
        const std::unique_ptr<COrbelEvent> event = snippet.CreateOrbelEvent("VAN7", nullptr);
        ASSERT_NE(event, nullptr);
        // The clock has no zone rules here: local time is UTC.
        EXPECT_EQ(event->GetEventRaisedTimestamp(), c.time) << c.name;
        EXPECT_EQ(event->GetEventReceivedTimestamp(), c.received) << c.name;
        EXPECT_EQ(event->GetEventData().GetRaisedId(), CClock::GenerateTimeStampId(c.time)) << c.name;
    }
}

TEST_F(EventSnippets, EachKindRaisesItsWarningWithOrWithoutTheFix)
{
    const CGsmDownloadFix fix = SampleFix();
    const CSnippetSimple simple(kNow, 12, "'OverspeedStart'");
    const CSnippetTempalm tempalm(kNow, 270.0, 250.0, 260.0, 1);

    // The casts give both list entries one type; a derived pointer beside a bare nullptr would not
    // deduce an element type.
    for (const CGPSFix* withFix : {static_cast<const CGPSFix*>(&fix), static_cast<const CGPSFix*>(nullptr)}) {
        const std::unique_ptr<COrbelEvent> warning = simple.CreateOrbelEvent("VAN7", withFix);
        auto* realTime = dynamic_cast<COrbelSimpleRealTimeWarningEvent*>(warning.get());
        ASSERT_NE(realTime, nullptr);
        EXPECT_EQ(realTime->GetEventId(), 12);
        EXPECT_EQ(realTime->GetOriginalText(), "'OverspeedStart'");
        EXPECT_EQ(realTime->GetSource(), "VAN7");
        EXPECT_EQ(realTime->IsFixValid(), withFix != nullptr);
        EXPECT_TRUE(realTime->ShouldMoreInfoBeInitiallyDisplayed());

        const std::unique_ptr<COrbelEvent> alarm = tempalm.CreateOrbelEvent("VAN7", withFix);
        auto* temperature = dynamic_cast<COrbelTempalmEvent*>(alarm.get());
        ASSERT_NE(temperature, nullptr);
        EXPECT_EQ(temperature->GetShortDescription(), "Over Temperature");
        // 270.0 K less 273.15 is -3.15, which is shown as -3.1, and sensor index 1 is shown as
        // No2.
        EXPECT_EQ(temperature->GetMoreInfoText(),
                  "Temperature measured by Sensor No2 has risen to -3.1 Degrees Celsius");
        EXPECT_EQ(temperature->IsFixValid(), withFix != nullptr);
        EXPECT_TRUE(temperature->ShouldMoreInfoBeInitiallyDisplayed());
    }
}

TEST_F(EventSnippets, CollectionKeepsTheReadingOrder)
{
    CSnippetCollection snippets;
    snippets.Add(std::make_unique<CSnippetSimple>(kNow, 1, "a"));
    // A null snippet is dropped, not stored, so the count below is 2 and the loop can dereference
    // its entries.
    snippets.Add(nullptr);
    snippets.Add(std::make_unique<CSnippetSimple>(kNow, 2, "b"));
    ASSERT_EQ(snippets.GetCount(), 2);
    int expected = 1;
    for (const auto& snippet : snippets) {
        // The cast to a reference throws if an entry has another type, and the expected id moves
        // on by one per entry.
        EXPECT_EQ(dynamic_cast<const CSnippetSimple&>(*snippet).GetEventId(), expected++);
    }
    EXPECT_EQ(snippets.begin()->get()->GetInfo(), "No Info");
    EXPECT_EQ(snippets.begin()->get()->GetDescription(),
              "Snippet: Timestamp at 15/03/2006 12:00:00 , no further description available");
}

}  // namespace

}  // namespace event_snippets_cases
}  // namespace
