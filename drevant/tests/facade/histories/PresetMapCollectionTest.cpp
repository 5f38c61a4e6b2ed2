// Preset map views: the maximum, the name prompt, unique names, renaming,
// moving, the operator's messages and the stored form.
#include "drevant/facade/histories/presets/PresetMapCollection.h"

#include "platform/archive/Archive.h"
#include "platform/dispatch/UserServices.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Checks a named list of map rectangles through its public calls, while a recording set of user
// services takes the place of real dialogs. The fixture installs the recorder before each test and
// removes it afterwards; tests queue answers to the name prompt, call the collection, and then
// compare its names and the recorded dialogs. Rect gives four different edges so that a swapped
// pair is noticed: Rect(5) is west 5, south 6, east 7 and north 8.
platform::GeoRect Rect(double offset)
{
    return {offset, offset + 1, offset + 2, offset + 3};  // west, south, east, north
}

class PresetMapCollectionTest : public ::testing::Test {
protected:
    PresetMapCollectionTest()
    {
        platform::SetUserServices(&user);
    }
    ~PresetMapCollectionTest() override
    {
        // The members are destroyed after this body, so the services pointer is reset while user
        // still exists.
        platform::SetUserServices(nullptr);
    }

    std::vector<std::string> Names() const
    {
        // The stale entry proves that GetPresetMapNames replaces the contents: had it appended,
        // the comparisons with Names() would fail.
        std::vector<std::string> names {"stale"};
        presets.GetPresetMapNames(names);
        return names;
    }
    // The prompts of the string dialogs shown.
    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> prompts;
        for (const auto& call : user.Calls()) {
            if (call.kind == platform::RecordingUserServices::CallKind::AskString)
                prompts.push_back(call.texts[1]);
        }
        return prompts;
    }
    // The message boxes shown, as "caption|text".
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const auto& call : user.Calls()) {
            if (call.kind == platform::RecordingUserServices::CallKind::MessageBox) {
                EXPECT_EQ(call.buttons, platform::MessageButtons::Ok);
                boxes.push_back(call.texts[0] + "|" + call.texts[1]);
            }
        }
        return boxes;
    }

    // Declared before presets, so it is destroyed after it.
    platform::RecordingUserServices user;
    CPresetMapCollection presets;
};

TEST_F(PresetMapCollectionTest, AtMostFortyPresets)
{
    EXPECT_EQ(presets.GetMaximumCount(), 40);
    // Names P0 to P39 differ, so that no add is refused as a duplicate before the limit is
    // reached.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(presets.AddPresetMap(Rect(i), "P" + std::to_string(i)));
    EXPECT_FALSE(presets.AddPresetMap(Rect(99), "One more"));
    EXPECT_EQ(presets.GetCount(), 40);
    EXPECT_EQ(Boxes(), (std::vector<std::string> {
                           "Error|You have reached the maximum number of preset map views (40)."}));
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(PresetMapCollectionTest, AnEmptyNameIsAskedFor)
{
    // The answers are used up in order, one for each add with an empty name.
    user.QueueString(std::nullopt);
    user.QueueString(std::string());
    user.QueueString(std::string("Depot"));
    EXPECT_FALSE(presets.AddPresetMap(Rect(0), ""));  // cancelled
    EXPECT_FALSE(presets.AddPresetMap(Rect(0), ""));  // nothing entered
    EXPECT_TRUE(presets.AddPresetMap(Rect(0), ""));
    EXPECT_EQ(Names(), (std::vector<std::string> {"Depot"}));
    // Three adds give three prompts: an empty answer ends its call instead of asking again.
    EXPECT_EQ(Prompts(), std::vector<std::string>(3, "Save current map with name:"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PresetMapCollectionTest, NamesAreUniqueAndCaseSensitive)
{
    EXPECT_TRUE(presets.AddPresetMap(Rect(0), "London"));
    EXPECT_FALSE(presets.AddPresetMap(Rect(5), "London"));
    EXPECT_TRUE(presets.AddPresetMap(Rect(5), "LONDON"));
    EXPECT_EQ(Names(), (std::vector<std::string> {"London", "LONDON"}));
    EXPECT_EQ(Boxes(), (std::vector<std::string> {"Error|Map name already in use."}));
    // The refused add must leave the first rectangle alone; had it replaced it, west would read 5.
    EXPECT_EQ(presets.GetPresetMap("London").GetXMin(), 0.0);
    EXPECT_EQ(presets.GetPresetMap("LONDON").GetXMin(), 5.0);
}

TEST_F(PresetMapCollectionTest, LookupsOfWhatIsNotThereGiveEmptyAnswers)
{
    presets.AddPresetMap(Rect(0), "A");
    // With one preset held, index 1 is just past the end, and -1 is what a failed index look-up
    // returns.
    for (const CPresetMap& missing : {presets.GetPresetMap("B"), presets.GetPresetMap(1), presets.GetPresetMap(-1)}) {
        EXPECT_EQ(missing.GetName(), "");
        EXPECT_EQ(missing.GetXMax(), 0.0);
    }
    EXPECT_EQ(presets.GetPresetMapIndex("a"), -1);
    EXPECT_FALSE(presets.RemovePresetMap("B"));
    EXPECT_FALSE(presets.RenamePresetMap("B", "C"));
    EXPECT_FALSE(presets.MovePresetTowardsHeadOfList("B"));
    EXPECT_FALSE(presets.MovePresetTowardsTailOfList("B"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PresetMapCollectionTest, RenamingRefusesANameInUseEvenItsOwn)
{
    presets.AddPresetMap(Rect(0), "A");
    presets.AddPresetMap(Rect(1), "B");
    EXPECT_FALSE(presets.RenamePresetMap("A", "A"));
    EXPECT_FALSE(presets.RenamePresetMap("A", "B"));
    EXPECT_EQ(Boxes(), std::vector<std::string>(2, "Error|New preset map name is already in use."));
    EXPECT_TRUE(presets.RenamePresetMap("A", "C"));
    EXPECT_EQ(Names(), (std::vector<std::string> {"C", "B"}));
    // Renaming keeps the place in the list and the rectangle: Rect(0) has north 3.
    EXPECT_EQ(presets.GetPresetMap("C").GetYMax(), 3.0);
}

TEST_F(PresetMapCollectionTest, MovingTowardsTheHeadAndTheTail)
{
    for (const char* name : {"A", "B", "C"})
        presets.AddPresetMap(Rect(0), name);
    // The two ends differ: moving the head further up reports true, moving the tail further down
    // reports false, and neither changes the order.
    EXPECT_TRUE(presets.MovePresetTowardsHeadOfList("A"));  // at the head: stays
    EXPECT_FALSE(presets.MovePresetTowardsTailOfList("C"));
    EXPECT_EQ(Names(), (std::vector<std::string> {"A", "B", "C"}));
    // A B C becomes A C B, and then moving A down one place gives C A B.
    EXPECT_TRUE(presets.MovePresetTowardsHeadOfList("C"));
    EXPECT_TRUE(presets.MovePresetTowardsTailOfList("A"));
    EXPECT_EQ(Names(), (std::vector<std::string> {"C", "A", "B"}));
    EXPECT_TRUE(presets.RemovePresetMap("A"));
    EXPECT_EQ(Names(), (std::vector<std::string> {"C", "B"}));
}

TEST_F(PresetMapCollectionTest, AssignmentCopiesTheMaximumAndClonesThePresets)
{
    CPresetMapCollection small(2);
    small.AddPresetMap(Rect(0), "A");
    presets.AddPresetMap(Rect(1), "Old");
    presets = small;
    EXPECT_EQ(presets.GetMaximumCount(), 2);
    EXPECT_EQ(Names(), (std::vector<std::string> {"A"}));
    // Emptying the source must not reach the copy, so the two cannot share one list.
    small.DeleteAllMapPresets();
    EXPECT_EQ(presets.GetCount(), 1);
}

TEST_F(PresetMapCollectionTest, ArchivedCollectionReadsBackAsAnObjectOfItsClass)
{
    // The maximum of 5 is not restored: the object read back has the default of 40.
    CPresetMapCollection three(5);
    three.AddPresetMap(Rect(0), "North");
    // These values have exact binary forms, so the edges can be compared with plain equality.
    three.AddPresetMap(Rect(10.25), "South");
    three.AddPresetMap(Rect(-3.5), "Depot");
    CArchive out;
    out.WriteObject(&three);

    CArchive in(out.GetBytes());
    std::unique_ptr<CPresetMapCollection> loaded;
    in >> loaded;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetMaximumCount(), 40);
    std::vector<std::string> names;
    loaded->GetPresetMapNames(names);
    EXPECT_EQ(names, (std::vector<std::string> {"North", "South", "Depot"}));
    for (int i = 0; i < 3; ++i) {
        const CPresetMap a = three.GetPresetMap(i);
        const CPresetMap b = loaded->GetPresetMap(i);
        EXPECT_EQ(std::make_tuple(a.GetXMin(), a.GetXMax(), a.GetYMin(), a.GetYMax()),
                  std::make_tuple(b.GetXMin(), b.GetXMax(), b.GetYMin(), b.GetYMax()));
    }
}

}  // namespace
