// The SMS history: everything is kept up to the limit, the limit's results,
// and loading that neither trims nor tells a window.
#include "drevant/facade/histories/HistoryPayloads.h"
#include "drevant/facade/histories/sms/SmsHistory.h"

#include "WindowMessageRecorder.h"
#include "platform/archive/Archive.h"

#include <gtest/gtest.h>

namespace {

// Logs text messages in a history and checks which ones stay, at which index, and what the window
// is told. Log hands over a new message and checks that the pointer given back is the one stored
// at the returned index; TextAt reads it back. The recorder stays empty through logging, trimming
// and loading, and gets its one message from InitialiseUI.
std::unique_ptr<CSmsTextMessage> Sms(const std::string& text)
{
    return std::make_unique<CSmsSubmitPDU>("+447700900123", text);
}

class SmsHistoryTest : public ::testing::Test {
protected:
    SmsHistoryTest() { history.SetWindowSender(&windows); }

    int Log(const std::string& text)
    {
        CSmsTextMessage* logged = nullptr;
        int index = -1;
        EXPECT_TRUE(history.LogInHistory(Sms(text), logged, index));
        EXPECT_EQ(logged, history.GetTextMessage(index));
        return index;
    }
    std::string TextAt(int index) const { return history.GetTextMessage(index)->GetDecodedAsText(); }

    // Declared before history, so the recorder outlives the object that was given its address.
    WindowMessageRecorder windows;
    CSmsHistory history;
};

TEST_F(SmsHistoryTest, EveryMessageIsKeptUpToTheLimit)
{
    EXPECT_EQ(Log("same"), 0);
    EXPECT_EQ(Log("same"), 1);
    EXPECT_FALSE(history.SetMaxHistorySize(2));  // nothing to remove
    // At a limit of 2 the oldest message goes and the rest move down, so the third message gets
    // index 1, not 2.
    EXPECT_EQ(Log("third"), 1);
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_EQ(TextAt(0), "same");
    EXPECT_EQ(TextAt(1), "third");
    EXPECT_EQ(history.GetTextMessage(2), nullptr);
    EXPECT_EQ(history.GetTextMessageIndex(history.GetTextMessage(1)), 1);
    EXPECT_TRUE(windows.Messages().empty());
}

TEST_F(SmsHistoryTest, SetMaxHistorySizeSaysWhetherItRemovedMessages)
{
    for (const char* text : {"one", "two", "three"})
        Log(text);
    // A negative size removes nothing and leaves the limit at 1000.
    EXPECT_FALSE(history.SetMaxHistorySize(-5));
    EXPECT_EQ(history.GetMaxHistorySize(), 1000);
    EXPECT_FALSE(history.SetMaxHistorySize(10));
    // Three messages cut to one: the two oldest go.
    EXPECT_TRUE(history.SetMaxHistorySize(1));
    ASSERT_EQ(history.GetCount(), 1);
    EXPECT_EQ(TextAt(0), "three");
    EXPECT_TRUE(windows.Messages().empty());
}

TEST_F(SmsHistoryTest, LoadingKeepsEveryMessageAndTellsNoWindow)
{
    for (const char* text : {"one", "two", "three"})
        Log(text);
    CArchive out;
    history.Serialize(out);

    CSmsHistory loaded;
    loaded.SetWindowSender(&windows);
    // The limit of 2 is set before loading, so three messages afterwards show that loading does
    // not apply it.
    loaded.SetMaxHistorySize(2);
    CArchive in(out.GetBytes());
    loaded.Serialize(in);
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.GetTextMessage(2)->GetDecodedAsText(), "three");
    EXPECT_EQ(loaded.GetTextMessage(0)->GetPhoneNumber(), history.GetTextMessage(0)->GetPhoneNumber());
    EXPECT_TRUE(windows.Messages().empty());

    loaded.InitialiseUI();
    ASSERT_EQ(windows.Messages().size(), 1u);
    EXPECT_EQ(windows.Messages()[0].id, platform::WM_APP_SMS_HISTORY_INITIALISED);
    const auto* shown = platform::PayloadIn<platform::WM_APP_SMS_HISTORY_INITIALISED>(windows.Messages()[0]);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown, &loaded);
}

}  // namespace
