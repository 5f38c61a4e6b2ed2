// The tool's numbered messages and the GPS warning, as the user services
// receive them.
#include "pallast/tool/MptpDisplayMessageBox.h"

#include "PagesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Code 13 alone puts the given name into its text, although "Van 7" is passed for every code.
// Codes 0, 9 and 15 must raise no message box at all, not an empty one.
TEST(DisplayMessageTest, EachCodeShowsItsTextAndCodesWithoutATextShowNothing)
{
    const std::pair<int, const char*> cases[] = {
        {0, nullptr},
        {1, "Name already used with this Group"},
        {2, "Group already used"},
        {3, "Phone Number already used"},
        {4, "No item selected to edit"},
        {5, "No item selected to delete"},
        {6, "No item selected to reset"},
        {7, "No item selected to undo"},
        {8, "Cannot send to a Group"},
        {9, nullptr},
        {10, "Sending not required, no changes"},
        {11, "No item selected to load new settings to"},
        {12, "No item selected to load new settings from"},
        {13, "There was an error sending to 'Van 7', Message was not sent"},
        {14, "No unit selected to send"},
        {15, nullptr},
    };
    for (const auto& [code, text] : cases) {
        // A new recorder for each code keeps calls from earlier codes out of the count.
        pages_test::RecordedServices services;
        CMptpDisplayMessageBox().DisplayMessage(code, "Van 7");
        const auto calls = services.Recorder().Calls();
        if (text == nullptr) {
            EXPECT_TRUE(calls.empty()) << code;
            continue;
        }
        // The assertion ends the test when the count is wrong, so calls[0] below is never read
        // from an empty list.
        ASSERT_EQ(calls.size(), 1u) << code;
        EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"Benefon Settings", text})) << code;
        EXPECT_EQ(calls[0].buttons, platform::MessageButtons::Ok);
    }
}

TEST(DisplayMessageTest, TheGpsWarningComesOnlyForOff)
{
    pages_test::RecordedServices services;
    // One recorder covers all five values, so the single expected message means that four of them
    // showed nothing. Zero comes last, after values that a plain "not 1" or "not positive" check
    // would get wrong.
    for (int value : {1, 2, 3, -1, 0}) CMptpDisplayMessageBox().DisplayGpsWarning(value);
    EXPECT_EQ(services.Messages(),
              std::vector<std::string>{"Warning: GPS has been turned off\n Units position no longer available"});
}

}  // namespace
