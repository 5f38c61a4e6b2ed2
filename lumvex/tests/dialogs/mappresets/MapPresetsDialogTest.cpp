/*
 * Checks the map presets dialog in two parts: first the plain rule that maps a selected row to
 * button states, then the dialog itself over a real preset collection. Renaming, deleting and
 * moving show up in the list's rows, while saving and viewing go out as messages to a recorder
 * that plays the main frame. Questions to the user are answered from a queue in the recorded
 * services, so an answer must be queued before the click that asks for it.
 */
#include "lumvex/dialogs/mappresets/MapPresetsDialog.h"

#include "drevant/facade/histories/presets/PresetMapCollection.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace map_presets_dialog_cases {

namespace {

using namespace mappresets;

// A row counts as selected only from 0 to count - 1, so -1 and 3 of 3 switch everything off. Up
// also needs a row above and Down a row below: row 0 of 3 allows Down only, row 2 of 3 Up only,
// and the single row of 1 neither.
TEST(MapPresetsRulesTest, ButtonsFollowTheSelectedRow)
{
    struct Case {
        int row, count;
        bool selected, up, down;
    };
    const Case cases[] = {
        {-1, 3, false, false, false}, {0, 3, true, false, true}, {1, 3, true, true, true},
        {2, 3, true, true, false},    {0, 1, true, false, false}, {-1, 0, false, false, false},
        {3, 3, false, false, false},
    };
    for (const Case& c : cases) {
        const ButtonStates s = ButtonsForSelection(c.row, c.count);
        EXPECT_EQ(s.deleteButton, c.selected) << c.row << "/" << c.count;
        EXPECT_EQ(s.rename, c.selected);
        EXPECT_EQ(s.viewSelected, c.selected);
        EXPECT_EQ(s.up, c.up) << c.row << "/" << c.count;
        EXPECT_EQ(s.down, c.down) << c.row << "/" << c.count;
    }
}

// The main frame as the dialog meets it through the relay: 0x81FC saves the
// current map under a new name, 0x81FD shows the preset of an index.
class FrameRecorder : public platform::IDispatcher {
public:
    explicit FrameRecorder(CPresetMapCollection& collection) : m_collection(collection) {}
    void Post(platform::AppMessage message) override { Send(std::move(message)); }
    intptr_t Send(platform::AppMessage message) override
    {
        // For a view message the wParam is the index of the preset, which is why it is kept beside
        // the id.
        messages.emplace_back(message.id, message.wParam);
        // The preset is added before Send returns, so the dialog can list it as soon as its call
        // comes back.
        if (message.id == platform::WM_APP_SAVE_MAP_AS_PRESET) {
            m_collection.AddPresetMap({-1, 51, 0, 52}, "Saved");
        }
        return 0;
    }
    std::vector<std::pair<std::uint32_t, intptr_t>> messages;

private:
    CPresetMapCollection& m_collection;
};

class MapPresetsDialogTest : public testing::Test, public uitest::WithApp {
protected:
    // Clears the global pointer while m_boxes still exists, since the members are destroyed only
    // after this.
    void TearDown() override { platform::SetUserServices(nullptr); }

    // All three presets cover the same area, so only their names and their order tell them apart.
    static CPresetMapCollection Filled()
    {
        CPresetMapCollection collection;
        for (const char* name : {"North", "Middle", "South"}) {
            collection.AddPresetMap({-2, 52, -1, 53}, name);
        }
        return collection;
    }

    // Reads the list control and not the collection, so a change shows here only if the dialog has
    // refreshed its rows.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < m_dialog.List()->GetItemCount(); ++i) {
            rows.push_back(m_dialog.List()->GetItemText(i, 0));
        }
        return rows;
    }
    void Select(int row) { m_dialog.List()->SelectItem(row); }

    uitest::TempConfig m_config;
    platform::RecordingUserServices m_boxes;
    // The comma expression installs the recorder during member initialisation, after m_boxes
    // exists and before the dialog is built. The order of these members matters: the frame and the
    // dialog hold on to members declared above them.
    bool m_services = (platform::SetUserServices(&m_boxes), true);
    CPresetMapCollection m_collection = Filled();
    FrameRecorder m_frame {m_collection};
    CMapPresetsDialog m_dialog {&m_collection, &m_frame, "Kovra"};
};

TEST_F(MapPresetsDialogTest, SelectionEnablesTheButtons)
{
    m_dialog.show();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"North", "Middle", "South"}));
    EXPECT_EQ(m_dialog.List()->GetColumnTitle(0), "Map Name");
    EXPECT_FALSE(m_dialog.DeleteButton()->isEnabled());
    EXPECT_FALSE(m_dialog.RenameButton()->isEnabled());
    EXPECT_FALSE(m_dialog.ViewSelectedButton()->isEnabled());
    EXPECT_TRUE(m_dialog.SaveCurrentButton()->isEnabled());
    EXPECT_TRUE(m_dialog.CloseButton()->isEnabled());

    Select(0);
    EXPECT_EQ(m_dialog.Presets().GetSelectedName(), "North");
    EXPECT_FALSE(m_dialog.UpButton()->isEnabled());
    EXPECT_TRUE(m_dialog.DownButton()->isEnabled());
    EXPECT_TRUE(m_dialog.DeleteButton()->isEnabled());
    EXPECT_FALSE(uitest::Shot(m_dialog, "mappresets").isNull());
    Select(2);
    EXPECT_TRUE(m_dialog.UpButton()->isEnabled());
    EXPECT_FALSE(m_dialog.DownButton()->isEnabled());
    // Up and Down with nothing selected move nothing.
    m_dialog.List()->clearSelection();
    EXPECT_EQ(m_dialog.Presets().GetSelectedName(), "");
    m_dialog.UpButton()->click();
    m_dialog.DownButton()->click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"North", "Middle", "South"}));
}

TEST_F(MapPresetsDialogTest, SaveCurrentAndViewSelectedGoThroughTheMainFrame)
{
    m_dialog.show();
    m_dialog.SaveCurrentButton()->click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"North", "Middle", "South", "Saved"}));
    Select(1);
    m_dialog.ViewSelectedButton()->click();
    // Calls the double click handler directly. It must send the same message as the button, with
    // index 1 for Middle.
    m_dialog.OnDblclkMapPresetsList();
    const std::vector<std::pair<std::uint32_t, intptr_t>> expected = {
        {platform::WM_APP_SAVE_MAP_AS_PRESET, 0}, {platform::WM_APP_VIEW_PRESET_MAP, 1},
        {platform::WM_APP_VIEW_PRESET_MAP, 1}};
    EXPECT_EQ(m_frame.messages, expected);
    EXPECT_TRUE(m_dialog.isVisible());
    // A double click with nothing selected shows nothing.
    m_dialog.List()->clearSelection();
    m_dialog.OnDblclkMapPresetsList();
    EXPECT_EQ(m_frame.messages.size(), 3u);
}

TEST_F(MapPresetsDialogTest, RenameAsksAndTheCollectionRefusesANameInUse)
{
    m_dialog.show();
    Select(1);
    m_boxes.QueueString(std::string("East"));
    m_dialog.RenameButton()->click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"North", "East", "South"}));
    EXPECT_EQ(m_dialog.Presets().GetSelectedName(), "East");
    const auto calls = m_boxes.Calls();
    ASSERT_FALSE(calls.empty());
    // The question quotes the name from before the renaming, although the row already shows the
    // new one.
    EXPECT_EQ(calls.back().texts, (std::vector<std::string>{"Kovra", "Rename preset map 'Middle':"}));

    m_boxes.Clear();
    m_boxes.QueueString(std::string("North"));
    m_dialog.RenameButton()->click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"North", "East", "South"}));
    // Two calls: the question for the name, then the box that refuses it. The row keeps the name
    // East.
    ASSERT_EQ(m_boxes.Calls().size(), 2u);
    EXPECT_EQ(m_boxes.Calls()[1].texts.at(1), CPresetMapCollection::s_szNewNameInUse);

    m_boxes.Clear();  // cancelled, then empty: nothing renamed
    // Nothing is queued for this question, which the recorder answers as a cancel. The next one
    // gets an empty name.
    m_dialog.RenameButton()->click();
    m_boxes.QueueString(std::string());
    m_dialog.RenameButton()->click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"North", "East", "South"}));
}

TEST_F(MapPresetsDialogTest, DeleteAsksThenSelectsTheFirstRowAndMovesKeepTheSelection)
{
    m_dialog.show();
    Select(2);
    // The selection travels with the preset: South goes from row 2 to row 1 and stays selected, so
    // the Down click below moves the same preset back.
    m_dialog.UpButton()->click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"North", "South", "Middle"}));
    EXPECT_EQ(m_dialog.List()->GetSelectedItem(), 1);
    m_dialog.DownButton()->click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"North", "Middle", "South"}));
    EXPECT_EQ(m_dialog.List()->GetSelectedItem(), 2);

    Select(1);
    // The first round answers No and must leave all three rows. The second answers Yes to the same
    // selection.
    m_boxes.QueueMessageAnswer(platform::MessageAnswer::No);
    m_dialog.DeleteButton()->click();
    EXPECT_EQ(Rows().size(), 3u);
    const auto question = m_boxes.Calls().back();
    EXPECT_EQ(question.texts.at(1), "Are you sure you wish to delete the preset called: 'Middle' ?");
    EXPECT_EQ(question.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(question.icon, platform::MessageIcon::Question);

    m_boxes.QueueMessageAnswer(platform::MessageAnswer::Yes);
    m_dialog.DeleteButton()->click();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"North", "South"}));
    // After deleting row 1 the selection goes to the first row, not to South, which took the
    // deleted one's place. Up is therefore disabled again.
    EXPECT_EQ(m_dialog.List()->GetSelectedItem(), 0);
    EXPECT_EQ(m_dialog.Presets().GetSelectedName(), "North");
    EXPECT_FALSE(m_dialog.UpButton()->isEnabled());
}

}  // namespace

}  // namespace map_presets_dialog_cases
