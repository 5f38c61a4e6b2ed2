/*
 * Checks a group box that enables or disables the controls lying within its rectangle, whether or
 * not they are its children. The fixture lays out nested boxes by hand, and the tests switch them
 * in different orders, while hidden, and with pictures taken before and after. When boxes overlap,
 * the last one applied decides.
 */
#include "platform/ui/EnablingGroupBox.h"

#include "UiTestSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::ui::CEnablingGroupBoxStatic;

// A dialog with an outer box, an inner box inside it, and controls placed
// by hand: some inside the inner box, some only in the outer one, one
// outside both, and a plain container inside the outer box.
class EnablingGroupBoxTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        uitest::App();
        dialog.resize(400, 300);
        outer.setGeometry(10, 10, 300, 200);
        // Covers x 150 to 290 and y 30 to 130, wholly within the outer box. The outer edit ends at
        // x 120 and so belongs to the outer box alone.
        inner.setGeometry(150, 30, 140, 100);
        outerEdit.setGeometry(20, 40, 100, 24);
        innerEdit.setGeometry(160, 60, 100, 24);
        // Starts at x 320, just past the outer box's right edge at 310.
        outside.setGeometry(320, 40, 60, 24);
        panel.setGeometry(20, 140, 120, 60);
        // Placed relative to the panel, so in the dialog it lies at 25, 145, inside the outer box.
        panelCheck.setGeometry(5, 5, 100, 20);
        childOfInner.setGeometry(10, 70, 100, 20);  // a child of the inner box
    }

    // Declared first and so destroyed last: each control removes itself from its parent before the
    // parent goes, and Qt never tries to delete a member.
    QDialog dialog;
    CEnablingGroupBoxStatic outer{"Outer", &dialog};
    CEnablingGroupBoxStatic inner{"Inner", &dialog};
    QLineEdit outerEdit{&dialog};
    QLineEdit innerEdit{&dialog};
    QPushButton outside{"Out", &dialog};
    QWidget panel{&dialog};
    QCheckBox panelCheck{"In panel", &panel};
    QCheckBox childOfInner{"Child", &inner};
};

TEST_F(EnablingGroupBoxTest, SwitchesEveryControlInsideItsRectangleAndNoContainer)
{
    outer.SetEnableAll(false);
    EXPECT_FALSE(outerEdit.isEnabled());
    EXPECT_FALSE(innerEdit.isEnabled());
    EXPECT_FALSE(panelCheck.isEnabled());
    EXPECT_FALSE(childOfInner.isEnabled());
    EXPECT_TRUE(outside.isEnabled());
    // Boxes and the panel stay enabled because Qt disables the children of a disabled widget, and
    // a child could then not be enabled on its own.
    EXPECT_TRUE(outer.isEnabled());
    EXPECT_TRUE(inner.isEnabled());
    EXPECT_TRUE(panel.isEnabled());

    outer.SetEnableAll(true);
    EXPECT_TRUE(outerEdit.isEnabled());
    EXPECT_TRUE(childOfInner.isEnabled());
}

TEST_F(EnablingGroupBoxTest, AnInnerBoxAppliedAfterItsOuterBoxDecidesItsOwnControls)
{
    // The order matters: the outer box also reaches the controls of the inner one, so applying it
    // last would overwrite the inner box's decision.
    outer.SetEnableAll(false);
    inner.SetEnableAll(true);
    EXPECT_FALSE(outerEdit.isEnabled());
    EXPECT_TRUE(innerEdit.isEnabled());
    EXPECT_TRUE(childOfInner.isEnabled());

    outer.SetEnableAll(true);
    inner.SetEnableAll(false);
    EXPECT_TRUE(outerEdit.isEnabled());
    EXPECT_FALSE(innerEdit.isEnabled());
    EXPECT_FALSE(childOfInner.isEnabled());
}

TEST_F(EnablingGroupBoxTest, AHiddenBoxStillSwitchesItsArea)
{
    dialog.show();
    inner.hide();
    // The area comes from the box's geometry, which hiding does not change.
    inner.SetEnableAll(false);
    EXPECT_FALSE(innerEdit.isEnabled());
    EXPECT_TRUE(outerEdit.isEnabled());
}

TEST_F(EnablingGroupBoxTest, DisabledControlsAreDrawnGreyed)
{
    outerEdit.setText("outer");
    innerEdit.setText("inner");
    dialog.show();
    const QImage before = uitest::Shot(dialog, "groupbox-enabled");
    inner.SetEnableAll(false);
    const QImage after = uitest::Shot(dialog, "groupbox-inner-disabled");
    const QRect innerArea(innerEdit.geometry());
    const QRect outerArea(outerEdit.geometry());
    EXPECT_NE(before.copy(innerArea), after.copy(innerArea));
    // The outer edit must look exactly the same in both pictures, which shows that the change was
    // confined to the inner box.
    EXPECT_EQ(before.copy(outerArea), after.copy(outerArea));
}

}  // namespace
