/*
 * Checks the events for driver messages received from and sent to a vehicle: their texts, the read
 * state and the stored record. A received message carries a preset number and the text that
 * arrived, and the full wording comes from the presets that the main window supplies. PresetWindow
 * stands in for that window, and a test without one gets the unrecognised text. Showing the full
 * description marks a received message as read, which in turn changes its short text and is kept
 * in the record.
 */
#include <gtest/gtest.h>

#include "EventTestSupport.h"
#include "comms/fleet/DriverMessageEvents.h"
#include "comms/tests/sms/SmsTestSupport.h"

namespace {
namespace driver_message_events_cases {

using namespace events_test;

namespace {

class DriverMessageEvents : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }

    static CDriverPresetCollection Presets()
    {
        CDriverPresetCollection presets;
        // The preset is a local copy, so the new text reaches the collection only through Replace.
        CDriverPresetMessage preset = presets.GetPreset(5);
        preset.SetPresetText("Running late by 10 min");
        presets.Replace(preset);
        return presets;
    }
};

TEST_F(DriverMessageEvents, ReceivedTextMustBeginThePresetText)
{
    struct Case {
        int index;
        const char* received;
        const char* expected;
    };
    // The received text may be cut short, even to nothing, but it has to match from the first
    // character and must not run past the preset.
    const Case cases[] = {
        {5, "Running", "Running late by 10 min"},
        {5, "", "Running late by 10 min"},
        {5, "Running late by 10 min", "Running late by 10 min"},
        {5, "late", "<Unrecognised>"},
        {5, "Running late by 10 minutes", "<Unrecognised>"},
        {6, "x", "<Unrecognised>"},    // an empty preset
        {200, "R", "<Unrecognised>"},  // no such preset
    };
    sms_test::PresetWindow window(Presets());
    for (const Case& c : cases) {
        const COrbelInCabMsgReceivedEvent event(SampleData(), "ref", static_cast<std::uint8_t>(c.index), c.received);
        EXPECT_EQ(event.GetMessageText(), c.expected) << c.index << " '" << c.received << "'";
    }
    // One request for each message, including those that end up unrecognised.
    EXPECT_EQ(window.Requests(), static_cast<int>(std::size(cases)));
}

TEST_F(DriverMessageEvents, WithoutAMainWindowTheMessageIsUnrecognised)
{
    const COrbelInCabMsgReceivedEvent event(SampleData(), "ref", 5, "Running");
    EXPECT_EQ(event.GetMessageText(), "<Unrecognised>");
}

TEST_F(DriverMessageEvents, ReceivedMessageStaysUnreadUntilItsDescriptionIsProduced)
{
    sms_test::PresetWindow window(Presets());
    const COrbelInCabMsgReceivedEvent event(SampleData(), "ref", 5, "Run");
    EXPECT_TRUE(event.TouchHistoryOnDisplay());
    EXPECT_FALSE(event.IsMessageRead());
    EXPECT_EQ(event.GetMoreInfoText(), "** NEW **  Running late by 10 min");
    // Asked twice on purpose: producing the short text must not mark the message as read.
    EXPECT_EQ(event.GetMoreInfoText(), "** NEW **  Running late by 10 min");

    const std::string par = "\\plain\\f5\\fs24\\cf0\\par";
    // Producing this description is what marks the message as read, although the event is const.
    // The checks for the unread state therefore have to come before it.
    EXPECT_EQ(event.GetRTFDescription(),
              std::string("{\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 "
                          "Symbol;}{\\f2\\fswiss\\fprq2 Impact;}{\\f3\\froman Times New Roman;}{\\f4\\froman\\fprq2 "
                          "Times New Roman;}{\\f5\\froman Times New Roman;}}{\\colortbl\\red0\\green0\\blue0;"
                          "\\red255\\green0\\blue0;\\red128\\green128\\blue0;\\red0\\green0\\blue255;}\\deflang2057"
                          "\\pard\\qc\\plain\\f2\\fs40\\cf3 Information:\\par\\plain\\f2\\fs48\\cf3 'Received Driver "
                          "Message'\\par") +
                  par + "\\plain\\f5\\fs24\\cf0 from vehicle:" + par + "\\plain\\f4\\fs48\\cf3\\b VAN7" + par +
                  "\"Running late by 10 min\"" + par + par + "\\plain\\f5\\fs24\\cf0 Sent at:\\par" +
                  "\\plain\\f5\\fs28\\cf0\\b 14:05:09\\plain\\f5\\fs28\\cf0  on \\plain\\f5\\fs28\\cf0\\b "
                  "15/03/2006" +
                  par + "\\plain\\f5\\fs24\\cf0 Received at:\\par" +
                  "\\plain\\f5\\fs28\\cf0\\b 14:06:00\\plain\\f5\\fs28\\cf0  on \\plain\\f5\\fs28\\cf0\\b "
                  "15/03/2006" +
                  par);
    EXPECT_TRUE(event.IsMessageRead());
    EXPECT_EQ(event.GetMoreInfoText(), "Running late by 10 min");
}

TEST_F(DriverMessageEvents, ReadStateIsStoredFromVersionTwo)
{
    const COrbelInCabMsgReceivedEvent unread(SampleData(), "ref", 5, "Run");
    std::vector<std::uint8_t> saved = SaveRecord(unread);
    // The event's version is the 16-bit value at offset 126, and the read state is the last byte
    // of the record, 0 for unread.
    EXPECT_EQ(ValueAt<std::int16_t>(saved, 126), 2);
    EXPECT_EQ(saved.back(), 0);

    std::unique_ptr<COrbelEvent> loaded = LoadEvent(saved);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(dynamic_cast<COrbelInCabMsgReceivedEvent&>(*loaded).IsMessageRead());

    // A version-1 record: no read byte, loads as read.
    saved.pop_back();
    // The low byte comes first and the high byte is 0 already, so changing this one byte turns
    // version 2 into 1. The read byte has to go as well, since a version-1 record ends before it.
    saved[126] = 1;
    loaded = LoadEvent(saved);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(dynamic_cast<COrbelInCabMsgReceivedEvent&>(*loaded).IsMessageRead());
    // No window supplies presets in this test, hence the unrecognised text; the missing "** NEW
    // **" confirms the read state.
    EXPECT_EQ(loaded->GetMoreInfoText(), "<Unrecognised>");
}

TEST_F(DriverMessageEvents, SentMessageTexts)
{
    const COrbelInCabMsgSentEvent sent(COleDateTime(2006, 3, 15, 13, 5, 9), "VAN7", "ref", "Call the office");
    EXPECT_EQ(sent.GetMoreInfoText(), "VAN7: Call the office");
    EXPECT_EQ(sent.GetShortDescription(), "Message Sent To Driver");
    const std::string par = "\\plain\\f5\\fs24\\cf0\\par";
    const std::string rtf = sent.GetRTFDescription();
    // Only the end of the description is compared; the font and colour tables in front are spelt
    // out in the test for received messages.
    const std::string tail = "\\plain\\f2\\fs40\\cf3 Information:\\par\\plain\\f2\\fs48\\cf3 'Sent Driver Message'\\par" +
                             par + "\\plain\\f5\\fs24\\cf0 to vehicle:" + par + "\\plain\\f4\\fs48\\cf3\\b VAN7" + par +
                             par + "\"Call the office\"" + par + par + "\\plain\\f5\\fs24\\cf0 Sent at:\\par" +
                             "\\plain\\f5\\fs28\\cf0\\b 13:05:09\\plain\\f5\\fs28\\cf0  on \\plain\\f5\\fs28\\cf0\\b "
                             "15/03/2006" +
                             par;
    // Has to hold before the subtraction below: the sizes are unsigned, so a shorter text would
    // wrap round to a huge start position and substr would throw.
    ASSERT_GE(rtf.size(), tail.size());
    EXPECT_EQ(rtf.substr(rtf.size() - tail.size()), tail);
}

}  // namespace

}  // namespace driver_message_events_cases
}  // namespace
