// Every kind of description the event classes build, read by the rich-text
// reader into the paragraphs and runs an info window shows.
#include "platform/text/RtfReader.h"

#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"

#include <gtest/gtest.h>

#include <memory>

using platform::ReadRtf;
using platform::RtfAlignment;
using platform::RtfColour;

namespace {

const COleDateTime kUtc(2026, 3, 4, 10, 20, 30);
const RtfColour kRed {255, 0, 0};
const RtfColour kBlue {0, 0, 255};

TEST(EventDescriptions, EachCategoryReadsIntoItsHeadingAndText)
{
    // Acknowledged before the table is built, because the table's entries are made in place; Clone
    // then supplies the owning pointer that the entry needs.
    COrbelSOSEvent acknowledged(COrbelEventData("VAN4", kUtc, kUtc));
    acknowledged.Acknowledge(kUtc);
    struct Case {
        const char* name;
        std::unique_ptr<COrbelEvent> event;
        const char* heading;
        RtfColour headingColour;
        const char* contains;
    };
    // A plain array, as the cases hold unique_ptr and cannot be copied out of an initializer list.
    // The loop takes them by reference for the same reason.
    Case cases[] = {
        {"SOS", std::make_unique<COrbelSOSEvent>(COrbelEventData("VAN1", kUtc, kUtc)), "Emergency:", kRed,
         "Not Acknowledged!"},
        {"acknowledged SOS", acknowledged.Clone(), "Emergency:", kRed, "acknowledged"},
        {"start-up", std::make_unique<COrbelStartUpEvent>(kUtc), "Information:", kBlue, "10:20:30 on 04/03/2026"},
        {"out of contact", std::make_unique<COrbelOutOfContactEvent>("VAN2", kUtc), "Warning:", kRed, "VAN2"},
        {"free text", std::make_unique<COrbelFreeTextWarningEvent>("Log moved aside", kUtc), "Warning:", kRed,
         "Log moved aside"},
    };
    // Each description is generated and parsed again, so the checks cover what a reader would
    // display and do not depend on how the markup is spelled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = ReadRtf(c.event->GetRTFDescription());
        ASSERT_FALSE(doc.paragraphs.empty());
        const auto& heading = doc.paragraphs[0];
        EXPECT_EQ(heading.Text(), c.heading);
        EXPECT_EQ(heading.alignment, RtfAlignment::Centre);
        ASSERT_FALSE(heading.runs.empty());
        EXPECT_EQ(heading.runs[0].colour, c.headingColour);
        EXPECT_EQ(heading.runs[0].font, "Impact");
        // Sizes are in half-points, so 40 is a 20 point heading.
        EXPECT_EQ(heading.runs[0].halfPoints, 40);
        EXPECT_NE(doc.Text().find(c.contains), std::string::npos) << doc.Text();
    }
}

TEST(EventDescriptions, NotAcknowledgedIsLargeAndTheUnitBlueAndBold)
{
    const auto doc = ReadRtf(COrbelSOSEvent(COrbelEventData("VAN1", kUtc, kUtc)).GetRTFDescription());
    // The flags prove that both runs were met; without them the loop would pass on a description
    // containing neither.
    bool sawUnit = false;
    bool sawNotAcknowledged = false;
    for (const auto& paragraph : doc.paragraphs)
        for (const auto& run : paragraph.runs) {
            // Compared for equality, so the unit has to form a run of its own and may not share
            // one with neighbouring text.
            if (run.text == "VAN1") {
                sawUnit = true;
                EXPECT_EQ(run.colour, kBlue);
                EXPECT_TRUE(run.bold);
                EXPECT_EQ(run.halfPoints, 48);
            }
            if (run.text == "Not Acknowledged!") {
                sawNotAcknowledged = true;
                // Half-points again: 30 points here, against 24 for the unit.
                EXPECT_EQ(run.halfPoints, 60);
            }
        }
    EXPECT_TRUE(sawUnit);
    EXPECT_TRUE(sawNotAcknowledged);
}

TEST(EventDescriptions, BracesAndBackslashesFromOutsideStayText)
{
    // Holds each character that has a meaning in RTF. Left unescaped, the braces would open and
    // close a group, and "\par" would be read as a paragraph break and vanish from the text.
    const std::string text = R"(temp {high} \par C:\logs})";
    const auto doc = ReadRtf(COrbelFreeTextWarningEvent(text, kUtc).GetRTFDescription());
    EXPECT_NE(doc.Text().find(text), std::string::npos) << doc.Text();
    // The time after it is still there: nothing was swallowed.
    EXPECT_NE(doc.Text().find("04/03/2026"), std::string::npos);
}

}  // namespace
