// The choice button: ticks per choice, and its list dropped open.
#include "platform/ui/ChoiceWindowBtn.h"

#include "UiTestSupport.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

TEST(ChoiceWindowBtnTest, HoldsTicksPerChoice)
{
    uitest::App();
    platform::ui::CChoiceWindowBtn button(QStringLiteral("Driver Responses..."));
    button.AddChoice("Yes", true);
    button.AddChoice("No", false);
    EXPECT_EQ(button.GetItemCount(), 2);
    EXPECT_TRUE(button.GetCheck(0));
    EXPECT_FALSE(button.GetCheck(1));
    EXPECT_FALSE(button.GetCheck(5)) << "out of range reads as unticked";
    button.SetCheck(1, true);
    EXPECT_TRUE(button.GetCheck(1));
    // Reset removes the choices themselves and not just their ticks, so the count falls from 2 to
    // 0.
    button.Reset();
    EXPECT_EQ(button.GetItemCount(), 0);
}

TEST(ChoiceWindowBtnTest, OpenListShowsEveryChoice)
{
    uitest::App();
    platform::ui::CChoiceWindowBtn button(QStringLiteral("Driver Responses..."));
    for (const char* text : {"Yes", "No", "Running late"}) button.AddChoice(text, true);
    button.show();
    // popup() returns at once, unlike exec(), so the list is still open when the picture is taken.
    button.Choices()->popup(button.mapToGlobal(QPoint(0, button.height())));
    ASSERT_TRUE(button.Choices()->isVisible());
    const QImage shot = uitest::Shot(*button.Choices(), "choicebutton");
    // Allows at least ten pixels for each of the three rows, so a list with rows missing or
    // collapsed falls short.
    EXPECT_GT(shot.height(), 3 * 10) << "three rows";
    // The background is read one pixel in from the corner, clear of the outermost edge.
    EXPECT_GT(uitest::InkIn(shot, shot.rect(), shot.pixelColor(1, 1)), 50);
    button.Choices()->hide();
}

}  // namespace
