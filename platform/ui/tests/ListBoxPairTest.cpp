/*
 * Runs a pair of list boxes and its two move buttons through real widgets, checking what the boxes
 * then hold and what the move callback was told. The fixture joins four widgets to one pair; each
 * case fills the left box and then moves items by direct call, button or double click. Results are
 * read back as the texts of a side and, for moves made through the widgets, as the recorded source
 * side and value.
 */
#include "platform/ui/ListBoxPair.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using platform::ui::CListBoxPair;

namespace {

class ListBoxPairTest : public ::testing::Test, public uitest::WithApp {
protected:
    ListBoxPairTest()
    {
        // The window's layout makes the window the parent of the four widgets, so they are
        // destroyed with it and the fixture deletes none of them.
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* widget : std::initializer_list<QWidget*> {left, add, remove, right}) layout->addWidget(widget);
        pair.SetMoveCallback([this](CListBoxPair::Side from, std::intptr_t value) { moves.emplace_back(from, value); });
    }

    std::vector<std::string> Texts(CListBoxPair::Side side) const
    {
        std::vector<std::string> texts;
        for (int row = 0; row < pair.GetCount(side); ++row) texts.push_back(pair.GetText(side, row));
        return texts;
    }

    // Declared before the pair, and so destroyed after it: the widgets still exist while the pair
    // goes.
    QWidget window;
    QListWidget* left = new QListWidget;
    QListWidget* right = new QListWidget;
    QPushButton* add = new QPushButton("Add >>>");
    QPushButton* remove = new QPushButton("<<< Remove");
    CListBoxPair pair {left, right, add, remove};
    std::vector<std::pair<CListBoxPair::Side, std::intptr_t>> moves;
};

TEST_F(ListBoxPairTest, KeepsBothBoxesSortedWithoutRegardToCase)
{
    for (const char* text : {"zulu", "Alpha", "bravo", "alpha"}) pair.AddItem(CListBoxPair::Left, text, 1);
    // "Alpha" and "alpha" tie when case is ignored, and the one added first stays first.
    EXPECT_EQ(Texts(CListBoxPair::Left), (std::vector<std::string> {"Alpha", "alpha", "bravo", "zulu"}));
    // Row 3 is "zulu". Taking the last row first leaves row 0 as it was, and "Alpha", arriving
    // second, must still be sorted ahead of it.
    pair.MoveItem(CListBoxPair::Left, 3);
    pair.MoveItem(CListBoxPair::Left, 0);
    EXPECT_EQ(Texts(CListBoxPair::Right), (std::vector<std::string> {"Alpha", "zulu"}));
}

TEST_F(ListBoxPairTest, ButtonsMoveTheSelectedItemAndReportEachMove)
{
    pair.AddItem(CListBoxPair::Left, "Base", 10);
    pair.AddItem(CListBoxPair::Left, "Depot", 20);
    EXPECT_FALSE(add->isEnabled()) << "nothing selected yet";
    EXPECT_FALSE(remove->isEnabled());

    left->setCurrentRow(1);
    ASSERT_TRUE(add->isEnabled());
    add->click();
    EXPECT_EQ(Texts(CListBoxPair::Right), std::vector<std::string> {"Depot"});
    EXPECT_EQ(pair.GetValue(CListBoxPair::Right, 0), 20);
    EXPECT_TRUE(remove->isEnabled()) << "the moved item is selected where it went";

    remove->click();
    EXPECT_EQ(Texts(CListBoxPair::Left), (std::vector<std::string> {"Base", "Depot"}));
    // The side reported is the one the item left: Left on the way out, Right on the way back.
    EXPECT_EQ(moves, (std::vector<std::pair<CListBoxPair::Side, std::intptr_t>> {
                         {CListBoxPair::Left, 20}, {CListBoxPair::Right, 20}}));
}

TEST_F(ListBoxPairTest, DoubleClickMovesTheItemClicked)
{
    pair.AddItem(CListBoxPair::Left, "Base", 10);
    pair.AddItem(CListBoxPair::Left, "Depot", 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();  // the list lays its items out late
    // Item rectangles are in viewport coordinates, so the mouse events go to the viewport, not to
    // the list.
    const QRect cell = left->visualItemRect(left->item(0));
    QTest::mousePress(left->viewport(), Qt::LeftButton, {}, cell.center());  // the view wants the press first
    QTest::mouseDClick(left->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Texts(CListBoxPair::Right), std::vector<std::string> {"Base"});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].second, 10);
}

TEST_F(ListBoxPairTest, DisabledPairMovesNothingAndBadRowsAreRefused)
{
    pair.AddItem(CListBoxPair::Left, "Base", 10);
    left->setCurrentRow(0);
    pair.SetEnabled(false);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(left->isEnabled());
    add->click();
    EXPECT_EQ(pair.GetCount(CListBoxPair::Right), 0);
    // One item is on the left and none on the right, so row 5 and row 0 are both past the end.
    EXPECT_FALSE(pair.MoveItem(CListBoxPair::Left, 5));
    EXPECT_FALSE(pair.MoveItem(CListBoxPair::Right, 0));
    EXPECT_TRUE(moves.empty());
}

TEST_F(ListBoxPairTest, ScreenshotAfterAMoveShowsTheItemInTheRightBox)
{
    window.resize(200, 300);
    window.show();
    pair.AddItem(CListBoxPair::Left, "Base", 10);
    pair.AddItem(CListBoxPair::Left, "Depot", 20);
    const QColor base = right->palette().color(QPalette::Base);
    // Measured after show(), when the layout has given the box its width. The ink of the empty box
    // is the baseline, so a frame or highlight in the strip is not taken for the item's text.
    const QRect firstRow(4, 4, right->width() - 8, 14);
    const int emptyInk = uitest::InkIn(right->grab().toImage(), firstRow, base);
    pair.MoveItem(CListBoxPair::Left, 1);
    const QImage shot = uitest::Shot(window, "listboxpair-after-move");
    EXPECT_GT(uitest::InkIn(right->grab().toImage(), firstRow, base), emptyInk + 20);
    EXPECT_FALSE(shot.isNull());
}

}  // namespace
