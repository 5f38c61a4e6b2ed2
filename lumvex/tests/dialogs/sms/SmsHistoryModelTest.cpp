// The SMS history's rows without a window, over a real SMS history.
#include "lumvex/dialogs/sms/SmsHistoryModel.h"

#include "comms/sms/SmsTextMessage.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "lumvex/tests/dialogs/HistoryTestSupport.h"

#include <gtest/gtest.h>

namespace sms_history_model_cases {

using lumvex::sms::CSmsHistoryModel;

namespace {

using historytest::NoWindows;

// Every text gets the same date and hour, so the minute alone fixes the time order the sorting
// tests rely on. An empty callerId leaves the phone number as the only thing to show for the
// sender.
std::unique_ptr<CSmsTextMessage> Sent(const std::string& number, const std::string& callerId, int minute)
{
    auto message = std::make_unique<CSmsSubmitPDU>(number, "hello " + number);
    message->SetCallerId(callerId);
    message->SetTransactionLocalTimeStamp(COleDateTime(2026, 3, 4, 10, minute, 0));
    return message;
}

std::vector<std::string> Column(const CSmsHistoryModel& model, int column)
{
    std::vector<std::string> texts;
    for (const auto& row : model.Rows()) texts.push_back(row[column]);
    return texts;
}

struct SmsRows : ::testing::Test {
    SmsRows() { history.SetWindowSender(&noWindows); }
    void Log(std::unique_ptr<CSmsTextMessage> message)
    {
        CSmsTextMessage* logged = nullptr;
        int index = -1;
        // The history takes ownership of the message and reports the stored object through logged,
        // which starts as null, so the model gets a row only when there is a stored message to
        // read.
        history.LogInHistory(std::move(message), logged, index);
        if (logged != nullptr) model.NewItem(*logged);
    }
    NoWindows noWindows;
    CSmsHistory history;
    CSmsHistoryModel model {false};
};

TEST_F(SmsRows, NumbersFromOneAfterStartAndClearAndShowsTheNumberWithoutCallerId)
{
    model.NewList(&history);
    Log(Sent("+447700900001", "VAN1", 1));
    Log(Sent("+447700900002", "", 2));
    EXPECT_EQ(Column(model, 0), (std::vector<std::string> {"1", "2"}));
    // The expected text comes from a second message built the same way, so the check holds
    // whatever form GetPhoneNumber gives the number.
    EXPECT_EQ(Column(model, 1), (std::vector<std::string> {"VAN1", Sent("+447700900002", "", 2)->GetPhoneNumber()}));
    EXPECT_EQ(model.Rows()[0].size(), 6u);
    // Only the model is cleared, not the history, and its numbering still starts again at 1 for
    // the third text.
    model.ClearList();
    Log(Sent("+447700900003", "VAN3", 3));
    EXPECT_EQ(Column(model, 0), (std::vector<std::string> {"1"}));
}

TEST_F(SmsRows, NewRowsGoAtTheEndWhateverTheSortAndARebuildSortsThemIn)
{
    model.NewList(&history);
    Log(Sent("1", "B", 1));
    Log(Sent("2", "A", 2));
    model.HeaderClicked(4);  // "Transaction Time", in the header's direction: ascending
    EXPECT_TRUE(model.Ascending());
    model.HeaderClicked(4);  // descending
    // Descending by time puts A (minute 2) before B (minute 1).
    EXPECT_EQ(Column(model, 1), (std::vector<std::string> {"A", "B"}));
    Log(Sent("3", "C", 3));
    // C is the latest at minute 3 and belongs first in this order, yet a new item is appended
    // without sorting.
    EXPECT_EQ(Column(model, 1), (std::vector<std::string> {"A", "B", "C"}));
    model.NewList(&history);
    // NewList reads the history again and applies the kept sort: minutes 3, 2, 1 give C, A, B.
    EXPECT_EQ(Column(model, 1), (std::vector<std::string> {"C", "A", "B"}));
    EXPECT_EQ(model.SortColumn(), 4);
    EXPECT_FALSE(model.Ascending());
}

TEST_F(SmsRows, HeaderClicksFlipTheSortColumnAndKeepTheShownDirectionForAnother)
{
    model.NewList(&history);
    for (int i = 1; i <= 10; ++i) Log(Sent(std::to_string(i), "U" + std::to_string(i), i));
    model.HeaderClicked(0);
    // Rows start sorted ascending by column 0, so the first click there already flips the
    // direction.
    EXPECT_FALSE(model.Ascending());
    EXPECT_EQ(Column(model, 0).front(), "10");  // numeric order, not "9"
    model.HeaderClicked(0);
    EXPECT_TRUE(model.Ascending());
    model.HeaderClicked(0);
    // The third click on column 0 left it descending, and column 3 takes over that direction
    // instead of starting ascending.
    model.HeaderClicked(3);
    EXPECT_EQ(model.SortColumn(), 3);
    EXPECT_FALSE(model.Ascending());
}

TEST(SmsRowsColumns, SevenColumnsOnlyWithTheExtendedHistory)
{
    CSmsHistoryModel extended(true);
    extended.ClearList();
    // The message is destroyed at the end of this statement, so the row read below must not depend
    // on it.
    extended.NewItem(*Sent("1", "VAN1", 1));
    EXPECT_EQ(extended.ColumnCount(), 7);
    ASSERT_EQ(extended.Rows()[0].size(), 7u);
    EXPECT_FALSE(extended.Rows()[0][6].empty());
    EXPECT_EQ(CSmsHistoryModel(false).ColumnCount(), 6);
}

TEST_F(SmsRows, RowsOutnumberAShrunkHistoryUntilTheNextRebuild)
{
    history.SetMaxHistorySize(2);
    model.NewList(&history);
    for (int i = 1; i <= 3; ++i) Log(Sent(std::to_string(i), "U", i));
    // The history keeps two texts, but each logged one was also passed to NewItem, so the model
    // holds three rows until NewList rereads the history.
    EXPECT_EQ(model.Rows().size(), 3u);
    model.NewList(&history);
    EXPECT_EQ(model.Rows().size(), 2u);
}

}  // namespace

}  // namespace sms_history_model_cases
