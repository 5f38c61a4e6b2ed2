// The preset editors: send texts in alphabetical and manual order, the 32
// driver presets with their rows and images, the upload question, and the
// one-text editor's limits.
#include "DriverMessagesTestSupport.h"

#include "lumvex/dialogs/drivermessages/common/InCabEdit.h"
#include "lumvex/dialogs/drivermessages/presets/PresetDialogs.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace drivermessages::test {
namespace {

using platform::MessageAnswer;
using Texts = std::vector<std::string>;

// The dialogs are driven through their handler methods, with a scripted function in place of the
// modal text editor. What the dialog passed to that editor is recorded, so a test can check both
// the starting text and the limit.
class PresetEditorsTest : public ::testing::Test, public uitest::WithApp {
protected:
    // Answers each edit with the next scripted text (nullopt: cancelled).
    TextEditor Script(std::vector<std::optional<std::string>> answers)
    {
        // The answer is chosen by the number of edits recorded so far: the first call makes the
        // size 1 and takes answer 0. Opening the editor more often than scripted makes at() throw.
        // The count belongs to the fixture, so a second script in the same test would not start
        // again at 0.
        return [this, answers](const std::string& text, int limit) {
            edited.push_back(text);
            limits.push_back(limit);
            return answers.at(edited.size() - 1);
        };
    }
    uitest::TempConfig config;
    RecordedUi ui;
    FakeDocument document;
    COrbelPrefs prefs;
    Texts edited;
    std::vector<int> limits;
};

TEST_F(PresetEditorsTest, SendTextsInAlphabeticalAndManualOrder)
{
    // Stored deliberately out of alphabetical order, so that the displayed row and the stored
    // index differ: "a" is row 0 but index 1.
    document.presets.GetTexts() = {"b", "a", "c\r\nd"};
    prefs.PresetMessagesSortType = 0;
    CPresetSendMessagesDialog dialog(&document, prefs);
    dialog.SetTextEditor(Script({std::string("A2"), std::string("new one"), std::string()}));
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(0), "a");
    // A line break inside a text is shown as the single character U+00AC, which keeps the text on
    // one row.
    EXPECT_EQ(dialog.List().topLevelItem(2)->text(0), QString::fromUtf8("c\u00ACd"));
    EXPECT_FALSE(dialog.UpButton().isEnabled());
    EXPECT_FALSE(dialog.DownButton().isEnabled()) << "alphabetical order disables Up and Down";

    dialog.OnEdit();  // the first row, "a"
    EXPECT_EQ(edited.at(0), "a");
    EXPECT_EQ(limits.at(0), 160);
    // The edit lands at stored index 1, where "a" was; sorting affects only the display and leaves
    // the stored order alone.
    EXPECT_EQ(document.presets.GetTexts(), (Texts {"b", "A2", "c\r\nd"}));

    dialog.OnSort(false);
    dialog.OnSort(false);
    EXPECT_EQ(prefs.PresetMessagesSortType, 1);
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(0), "b") << "manual twice leaves the list unsorted";
    // SelectIndex takes the stored index, here that of "c\r\nd". Moving up exchanges it with "A2"
    // at index 1, and the selection follows the moved text.
    dialog.SelectIndex(2);
    dialog.OnMove(true);
    EXPECT_EQ(document.presets.GetTexts(), (Texts {"b", "c\r\nd", "A2"}));
    EXPECT_EQ(dialog.SelectedIndex(), 1);
    EXPECT_TRUE(dialog.UpButton().isEnabled());

    dialog.OnNew();
    EXPECT_EQ(document.presets.GetTexts().back(), "new one");
    // Without a selection, OnEdit behaves as OnNew does. The third scripted answer is an empty
    // string, so the count stays at the four reached by "new one".
    dialog.List().clearSelection();
    dialog.OnEdit();  // nothing selected: a new text, and an empty one is not added
    EXPECT_EQ(document.presets.GetTexts().size(), 4u);

    dialog.SelectIndex(0);
    // Only the first question is answered No, so the first OnDelete keeps "b" and the second
    // removes it. Both questions are recorded all the same.
    ui.recorder.QueueMessageAnswer(MessageAnswer::No);
    dialog.OnDelete();
    dialog.OnDelete();
    EXPECT_EQ(document.presets.GetTexts(), (Texts {"c\r\nd", "A2", "new one"}));
    EXPECT_EQ(ui.Texts(), (Texts {"Delete Message?", "Delete Message?"}));
}

TEST_F(PresetEditorsTest, DriverPresetRowsImagesAndMoves)
{
    document.SetDriverPreset(0, "Yes");
    // The third argument makes this preset a report, where the others are replies; the image of
    // its row shows the difference.
    document.SetDriverPreset(1, "Arrived", true);
    document.SetDriverPreset(5, "Running\r\nlate");
    CDriverPresetsDialog dialog(document.driverPresets, "Kovra");
    // There is a row for each of the 32 presets, including the empty ones, so the row number
    // equals the preset number.
    ASSERT_EQ(dialog.List().topLevelItemCount(), 32);
    struct Case {
        int row;
        const char* text;
        int image;
    };
    // A row is the two-digit preset number, a point, a space and the text. The bytes C2 AC are
    // U+00AC in UTF-8, standing for the line break; the escape ends there because "l" is not a
    // hexadecimal digit.
    const Case cases[] = {{0, "00. Yes", kPresetImageReply},
                          {1, "01. Arrived", kPresetImageReport},
                          {5, "05. Running\xC2\xAClate", kPresetImageReply},
                          {31, "31. ", kPresetImageEmpty}};
    for (const Case& c : cases) {
        EXPECT_EQ(dialog.List().topLevelItem(c.row)->text(0), QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.Editor().Row(c.row).image, c.image) << c.row;
    }

    dialog.SelectRow(5);
    dialog.OnClear();
    EXPECT_EQ(dialog.List().topLevelItem(5)->text(0), "05. ");
    EXPECT_EQ(dialog.Editor().Row(5).image, kPresetImageEmpty);
    // An empty preset has no kind to choose, so clearing the text disables both kind buttons.
    EXPECT_FALSE(dialog.ReplyButton().isEnabled());
    EXPECT_FALSE(dialog.ReportButton().isEnabled());

    dialog.SelectRow(0);
    EXPECT_FALSE(dialog.UpButton().isEnabled());
    // Called directly, past the disabled button, to show that the handler itself also refuses to
    // leave the range.
    dialog.OnMove(true);
    EXPECT_EQ(dialog.SelectedRow(), 0) << "preset 0 does not move up";
    dialog.SelectRow(31);
    EXPECT_FALSE(dialog.DownButton().isEnabled());
    dialog.SelectRow(0);
    // The number belongs to the position and the text moves: "Yes" was "00. Yes" and becomes "01.
    // Yes", with the selection following to row 1.
    dialog.OnMove(false);
    EXPECT_EQ(dialog.List().topLevelItem(1)->text(0), "01. Yes");
    EXPECT_EQ(dialog.SelectedRow(), 1);

    // The scripted editor ignores the limit it is given and returns 32 characters. The stored text
    // is still 24 long, so the limit is also enforced after the editor returns, leaving "A much
    // longer reply than".
    dialog.SetTextEditor(Script({std::string("A much longer reply than allowed")}));
    dialog.OnEdit();
    EXPECT_EQ(limits.at(0), 24);
    EXPECT_EQ(dialog.Editor().Working().GetPreset(1).GetPresetText().size(), 24u);
}

TEST_F(PresetEditorsTest, OkAsksOnlyAfterChangesAndNoLeavesThePresets)
{
    document.SetDriverPreset(0, "Yes");
    // A copy taken before any dialog opens, to compare with the time after the confirmed change.
    const COleDateTime stamped = document.driverPresets.GetLastUpdatedTime();
    {
        CDriverPresetsDialog dialog(document.driverPresets, "Kovra");
        dialog.OnOk();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(ui.Texts().empty()) << "no changes: no question";
    }
    {
        CDriverPresetsDialog dialog(document.driverPresets, "Kovra");
        dialog.SelectRow(0);
        // Turns the reply into a report, which is the smallest change that makes OK ask its
        // question.
        dialog.OnKind(true);
        ui.recorder.QueueMessageAnswer(MessageAnswer::No);
        dialog.OnOk();
        EXPECT_EQ(ui.Texts().at(0), CDriverPresetEditor::kUploadQuestion);
        // Edits are made on a working copy, so refusing the upload leaves the document's presets
        // as they were.
        EXPECT_FALSE(document.driverPresets.GetPreset(0).IsUnsolicitedPermitted()) << "No leaves them unchanged";
    }
    {
        // Starts from the same unchanged presets as the block before, so the only difference is
        // the accepted question.
        CDriverPresetsDialog dialog(document.driverPresets, "Kovra");
        dialog.SelectRow(0);
        dialog.OnKind(true);
        dialog.OnOk();
        EXPECT_TRUE(document.driverPresets.GetPreset(0).IsUnsolicitedPermitted());
        // Confirming writes the change, stamps the presets and leaves them not marked as modified.
        EXPECT_FALSE(document.driverPresets.IsModified());
        EXPECT_FALSE(document.driverPresets.GetLastUpdatedTime() == stamped) << "stamped on confirmation";
    }
}

TEST_F(PresetEditorsTest, OneTextEditorStopsAtItsLimit)
{
    struct Case {
        bool sendText;
        std::size_t limit;
    };
    for (const Case c : {Case {true, 160}, Case {false, 24}}) {
        CEditPresetMessageDialog dialog("");
        // The dialog serves both uses; the limit has to be set after construction and before any
        // typing.
        c.sendText ? dialog.SetTextLimitForSendText() : dialog.SetTextLimitForReceiveText();
        EXPECT_EQ(dialog.windowTitle(), "New Preset Message");
        // One key more than fits, 161 or 25, so the last one has to be dropped for the length to
        // equal the limit.
        QTest::keyClicks(&dialog.Edit(), QString(static_cast<int>(c.limit) + 1, QLatin1Char('x')));
        EXPECT_EQ(dialog.Text().size(), c.limit);
        // The counter shows the characters left, not those used, padded to three digits.
        EXPECT_EQ(dialog.Counter().text(), "Available:  000");
    }
    // The title depends on the initial text alone: an empty one means a new message.
    EXPECT_EQ(CEditPresetMessageDialog("Hello").windowTitle(), "Edit Preset Message");
}

}  // namespace
}  // namespace drivermessages::test
