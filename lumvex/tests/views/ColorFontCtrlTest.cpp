/*
 * Checks the colours and fonts that controls take from their public members. ControlColors turns
 * the set members into a background and a text colour for a kind of control, CColorCtrl paints a
 * widget with them and can blink, and CFontCtrl changes the font of the widget it wraps. The tests
 * set the members first and then show, update or grab the widget, because the blink timer and the
 * changed font come with creation. Painted results are read from single pixels or by counting
 * coloured ones.
 */
#include "lumvex/views/ColorCtrl.h"
#include "lumvex/views/FontCtrl.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using platform::ui::ColorFromColorRef;

class ColorFontCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::App(); }

    // Reads one pixel three columns in from the right edge at half height, (97, 12) in a 100 by 24
    // picture. The texts used here are short and end well before it, so it gives the background.
    static QColor Corner(QWidget& widget, const char* name)
    {
        const QImage shot = uitest::Shot(widget, name);
        return shot.pixelColor(shot.width() - 3, shot.height() / 2);
    }
};

TEST_F(ColorFontCtrlTest, ColourRulesByKindOfControl)
{
    const QColor red(255, 0, 0);
    ControlColors colors;
    EXPECT_FALSE(colors.Resolve(CTLCOLOR_STATIC));  // nothing set: usual colours
    colors.m_crText = RGB(255, 0, 0);

    // With only the text colour set, the background comes from the system colour for the kind: the
    // button face for static, dialog and button, the window colour for edit and list box. A scroll
    // bar shows no text, so it gets no colours at all.
    const struct {
        int kind;
        bool custom;
        int background;
        int text;
    } cases[] = {
        {CTLCOLOR_STATIC, true, COLOR_BTNFACE, -1},
        {CTLCOLOR_DLG, true, COLOR_BTNFACE, -1},
        {CTLCOLOR_BTN, true, COLOR_BTNFACE, -1},
        {CTLCOLOR_EDIT, true, COLOR_WINDOW, -1},
        {CTLCOLOR_LISTBOX, true, COLOR_WINDOW, -1},
        {CTLCOLOR_SCROLLBAR, false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto resolved = colors.Resolve(c.kind);
        // This has to stop the test on a mismatch, since reading through an empty optional below
        // would be undefined.
        ASSERT_EQ(resolved.has_value(), c.custom) << c.kind;
        if (c.custom) {
            EXPECT_EQ(resolved->background, SystemColorValue(c.background)) << c.kind;
            EXPECT_EQ(resolved->text, red);
        }
    }

    // The reverse case: the missing text colour is filled in by kind, button text for a button and
    // window text for a static.
    ControlColors backOnly;
    backOnly.m_crBackground = RGB(0, 0, 255);
    EXPECT_EQ(backOnly.Resolve(CTLCOLOR_BTN)->text, SystemColorValue(COLOR_BTNTEXT));
    EXPECT_EQ(backOnly.Resolve(CTLCOLOR_STATIC)->text, SystemColorValue(COLOR_WINDOWTEXT));
    EXPECT_TRUE(backOnly.Resolve(CTLCOLOR_SCROLLBAR));  // a set background colours a scroll bar too
    // The low byte is red: 0x78 red, 0x56 green, 0x34 blue.
    EXPECT_EQ(ColorFromColorRef(0x12345678u), QColor(0x78, 0x56, 0x34));  // top byte ignored

    ControlColors opaque;
    opaque.m_crText = RGB(1, 1, 1);
    EXPECT_FALSE(opaque.Resolve(CTLCOLOR_STATIC)->opaque);
    opaque.m_bNearestColors = true;
    EXPECT_TRUE(opaque.Resolve(CTLCOLOR_STATIC)->opaque);
}

TEST_F(ColorFontCtrlTest, SystemColoursAreReadAtEachRequest)
{
    // The palette belongs to the whole application, so it is put back at the end; otherwise later
    // tests in the same process would see the changed colours.
    const QPalette saved = QApplication::palette();
    ControlColors colors;
    // The member keeps which system colour is meant, not its value at this moment. Both palette
    // changes below therefore show in the next Resolve without setting the member again.
    colors.m_crBackground = SystemColor(COLOR_WINDOW);
    QPalette changed = saved;
    changed.setColor(QPalette::Base, QColor(10, 20, 30));
    QApplication::setPalette(changed);
    EXPECT_EQ(colors.Resolve(CTLCOLOR_STATIC)->background, QColor(10, 20, 30));
    changed.setColor(QPalette::Base, QColor(40, 50, 60));
    QApplication::setPalette(changed);
    EXPECT_EQ(colors.Resolve(CTLCOLOR_STATIC)->background, QColor(40, 50, 60));
    QApplication::setPalette(saved);
}

TEST_F(ColorFontCtrlTest, LabelAndEditShowTheirColours)
{
    CColorCtrl<QLabel> label("Same Time!");
    label.m_crText = RGB(255, 0, 0);
    label.resize(100, 24);
    // A text colour alone is enough to fill the label with the button face colour.
    EXPECT_EQ(Corner(label, "colour-label"), SystemColorValue(COLOR_BTNFACE));
    label.m_crBackground = RGB(255, 255, 0);
    label.update();
    EXPECT_EQ(Corner(label, "colour-label-yellow"), QColor(255, 255, 0));
    const QImage shot = uitest::Shot(label, "colour-label-text");
    EXPECT_GT(uitest::InkOfHue(shot, shot.rect(), uitest::kRedHue), 0) << "red text on the yellow";

    // With both members unset the label goes back to its own palette, as if no colour had ever
    // been given.
    label.m_crText = CLR_UNSET;
    label.m_crBackground = CLR_UNSET;
    label.update();
    EXPECT_EQ(Corner(label, "colour-label-plain"), label.palette().color(QPalette::Window));

    CColorCtrl<QLineEdit> edit;
    edit.m_crText = RGB(255, 0, 0);
    edit.setText("abc");
    edit.resize(100, 24);
    // Comparing the packed values leaves alpha and the way each QColor stores its colour out of
    // the check.
    EXPECT_EQ(Corner(edit, "colour-edit").rgb(), SystemColorValue(COLOR_WINDOW).rgb());
}

TEST_F(ColorFontCtrlTest, BlinkingSwapsColoursOnItsTimerStartedOnlyAtCreation)
{
    CColorCtrl<QLabel> blinking;
    // The blink members are set before show, because creation is the moment at which the timer is
    // started or not.
    blinking.m_bBkBlink = true;
    blinking.m_crBlinkBk[0] = RGB(255, 0, 0);
    blinking.m_crBlinkBk[1] = RGB(0, 0, 0);
    blinking.m_nBlinkPeriod = 500;
    blinking.resize(60, 20);
    EXPECT_EQ(blinking.m_nTimerId, 0);
    blinking.show();  // created: the timer starts
    ASSERT_NE(blinking.m_nTimerId, 0);

    EXPECT_EQ(Corner(blinking, "blink-0"), QColor(255, 0, 0));
    // Calling the handler directly stands for one tick, so the test needn't wait 500 ms. The phase
    // goes from 0 to 1 and the second background is painted.
    blinking.OnTimer(blinking.m_nTimerId);
    EXPECT_EQ(Corner(blinking, "blink-1"), QColor(0, 0, 0));
    blinking.OnTimer(blinking.m_nTimerId + 1);  // another timer: no change
    EXPECT_EQ(blinking.m_nBlinkPhase, 1);
    blinking.OnTimer(blinking.m_nTimerId);
    EXPECT_EQ(Corner(blinking, "blink-0-again"), QColor(255, 0, 0));
    // Destruction clears the timer id and also sets the phase back to 0, so a later creation would
    // begin with the first colour.
    blinking.OnDestroy();
    EXPECT_EQ(blinking.m_nTimerId, 0);
    EXPECT_EQ(blinking.m_nBlinkPhase, 0);

    CColorCtrl<QLabel> steady;
    steady.show();
    steady.m_bTextBlink = true;  // too late: no timer
    EXPECT_EQ(steady.m_nTimerId, 0);
}

TEST_F(ColorFontCtrlTest, FontFlagsAndHeight)
{
    QDialog dialog;
    dialog.setFont(QFont("DejaVu Sans", 10));
    CFontCtrl<CColorCtrl<QLabel>> label("TODAY", &dialog);
    // Bold is both set and cleared here, and clearing wins: the label ends up italic with normal
    // weight.
    label.m_nSetFlags = FONT_BOLD | FONT_ITALIC;
    label.m_nClearFlags = FONT_BOLD;
    // A negative height is the character height in pixels, so -20 gives a pixel size of 20.
    label.m_nHeight = -20;
    label.m_crText = RGB(0, 0, 255);
    dialog.show();
    EXPECT_TRUE(label.font().italic());
    EXPECT_EQ(label.font().weight(), QFont::Normal);
    EXPECT_EQ(label.font().pixelSize(), 20);

    label.m_nSetFlags = FONT_UNDERLINE | FONT_STRIKEOUT;
    label.m_nClearFlags = FONT_ITALIC;
    // Zero leaves the height alone. As ChangeFont starts from the label's present font, the 20
    // pixels from the first change remain.
    label.m_nHeight = 0;
    label.ChangeFont(true);
    EXPECT_FALSE(label.font().italic());
    EXPECT_TRUE(label.font().underline());
    EXPECT_TRUE(label.font().strikeOut());
    EXPECT_EQ(label.font().pixelSize(), 20);  // built on its own font

    // With no font to start from, the flags and the height have no effect and no font is made.
    CFontCtrl<CColorCtrl<QLineEdit>> orphan;  // no parent, no font of its own
    const QFont before = orphan.font();
    orphan.m_nSetFlags = FONT_BOLD;
    orphan.m_nHeight = 20;
    orphan.show();
    EXPECT_EQ(orphan.font(), before);
    EXPECT_FALSE(orphan.m_font);
}

TEST_F(ColorFontCtrlTest, BoldFontIsDrawnWider)
{
    QDialog dialog;
    CFontCtrl<QLabel> plain("MESSAGE", &dialog);
    CFontCtrl<QLabel> bold("MESSAGE", &dialog);
    bold.m_nSetFlags = FONT_BOLD;
    bold.move(0, 30);
    dialog.resize(200, 60);
    dialog.show();
    const QColor back = dialog.palette().color(QPalette::Window);
    const QImage p = uitest::Shot(plain, "font-plain");
    const QImage b = uitest::Shot(bold, "font-bold");
    // Both labels have the same text and the same dialog font, so the thicker strokes alone
    // account for the extra coloured pixels.
    EXPECT_GT(uitest::InkIn(b, b.rect(), back), uitest::InkIn(p, p.rect(), back));
}

}  // namespace
