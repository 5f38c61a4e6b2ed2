/*
 * Tests the logic behind the set selection dialog without a window. LoadSet selects a set and
 * splits the items into those in it and those available. StartAction begins a new, rename, copy or
 * delete step, which Accept or Cancel ends, and Save stores a list of items in the loaded set.
 * Accept only reports which set to select next, so the caller has to load it, and GetControls
 * tells after each step what may be used. One suite covers this behaviour under several
 * installation numbers, the other adds up upload bytes against the limit.
 */
#include "lumvex/dialogs/settings/sets/SetSelectionModel.h"

#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"
#include "shared/tests/ids/InstallationNumbers.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Model = CSetSelectionModel;

std::vector<std::string> Names(const std::vector<IOrbelCollectionItem*>& items)
{
    std::vector<std::string> names;
    for (IOrbelCollectionItem* item : items) names.push_back(item->GetItemName());
    return names;
}

// Lists the items in the collection's own order. The collection keeps the reading position itself,
// so it has to be rewound before the loop. The pointers still refer to the collection's items and
// are valid only as long as those are.
std::vector<IOrbelCollectionItem*> AllItems(IOrbelCollection& collection)
{
    std::vector<IOrbelCollectionItem*> items;
    collection.GotoStartItem();
    IOrbelCollectionItem* item = nullptr;
    while (collection.GetNextItem(item)) items.push_back(item);
    return items;
}

// A phonebook whose entries take the given upload sizes (6 to 21 bytes each:
// the number "123" takes 2, the overhead 3, the short name the rest).
void FillPhonebook(CMasterPhonebook& phonebook, const std::vector<int>& sizes)
{
    // A running number followed by filler is cut to size - 5 characters, so sizes 6, 7, 8 and 9
    // give "0", "00", "002" and "003x". Below 8 the number itself is cut, so repeated small sizes
    // would produce equal names. A size under 5 would ask for a negative length.
    int n = 0;
    for (const int size : sizes) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%03d", n++);
        phonebook.AddEntry((prefix + std::string(size - 5, 'x')).substr(0, size - 5), "123", "", {});
    }
}

// Places used as geofences whose labels take the given lengths (size 18 + length).
void FillPlaces(CUserPlaceCollection& places, const std::vector<int>& labelLengths)
{
    int n = 0;
    for (const int length : labelLengths) {
        CUserPlace place;
        char prefix[16];
        // Length 10 gives "000ppppppp", then "001ppppppp", so labels of equal length still differ.
        // Such a place takes 18 + 10 = 28 bytes.
        std::snprintf(prefix, sizeof prefix, "%03d", n++);
        place.SetMapLabelText((prefix + std::string(length, 'p')).substr(0, length));
        place.SetUseAsGeofence(1);
        const Cint64 id = places.CreateNewUserPlaceId();
        place.SetItemId(id);
        places.AddUserPlace(id, place);
    }
}

// Each case runs under an installation number whose top bit is clear and
// one whose top bit is set (every id negative as a signed number).
class SetSelectionModelTest : public ::testing::TestWithParam<std::uint32_t> {
protected:
    SetSelectionModelTest()
    {
        // The high parts are set before the phonebook is filled and before any set is added, so
        // new ids carry the installation number. The four entries add up to 30 bytes, far below
        // the limit of 1799, so the saves in this suite are not refused.
        phonebook.SetHighPart(GetParam());
        sets.SetHighPart(GetParam());
        FillPhonebook(phonebook, {6, 7, 8, 9});
        model.SetCollections(&phonebook, &sets);
        model.SetDialogTitle("Phonebook");
        model.SetItemsName("Phone Numbers");
        model.SetMaxUploadBytes(1799);
    }

    // Goes through the whole sequence for a new set and leaves that set loaded, so a test can call
    // Save or ItemMoved straight away.
    Cint64 NewSet(const std::string& name)
    {
        model.LoadSet(model.GetSelectedSet());
        model.StartAction(Model::eNew);
        const Model::Outcome outcome = model.Accept(name);
        model.LoadSet(outcome.select);
        return outcome.select;
    }

    CMasterPhonebook phonebook;
    CSetCollection sets;
    Model model;
};

TEST_P(SetSelectionModelTest, TextsCarryTheTitleWordAndTheItemNoun)
{
    EXPECT_EQ(model.WindowTitle(), "Phonebook Set Selection");
    EXPECT_EQ(model.NameColumnTitle(), "Phonebook Set Name");
    EXPECT_EQ(model.AvailableLabel(), "Phone Numbers Availiable:");
    EXPECT_EQ(model.InSetLabel(), "Phone Numbers In Set:");
}

TEST_P(SetSelectionModelTest, EmptyCollectionOffersOnlyNewThenTheNewSetHoldsNothing)
{
    Model::Controls controls = model.GetControls();
    EXPECT_TRUE(controls.newSet);
    EXPECT_TRUE(controls.close);
    EXPECT_FALSE(controls.setList || controls.renameSet || controls.copySet || controls.deleteSet);
    EXPECT_FALSE(controls.accept || controls.cancel || controls.nameEdit || controls.save || controls.undo);

    model.StartAction(Model::eNew);
    controls = model.GetControls();
    EXPECT_EQ(controls.nameLabel, "New Set Name:");
    EXPECT_TRUE(controls.nameEdit && controls.accept && controls.cancel);
    // While a name is being entered the lists and New are off, but Close stays available.
    EXPECT_FALSE(controls.lists || controls.newSet);
    EXPECT_TRUE(controls.close);

    const Model::Outcome outcome = model.Accept("Drivers");
    // refill tells the caller that the rows have changed and must be read again.
    ASSERT_TRUE(outcome.refill);
    EXPECT_FALSE(outcome.message.has_value());
    const Model::Loaded loaded = model.LoadSet(outcome.select);
    EXPECT_EQ(loaded.name, "Drivers");
    EXPECT_TRUE(loaded.inSet.empty());
    EXPECT_EQ(loaded.available.size(), 4u);
    EXPECT_EQ(Model::RowToSelect(model.Rows(), outcome.select), 0);
    EXPECT_TRUE(model.GetControls().renameSet);
}

TEST_P(SetSelectionModelTest, NamesMustDifferExactlyFromEverySetIncludingItsOwn)
{
    const Cint64 drivers = NewSet("Drivers");
    struct Case {
        Model::EAction action;
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {Model::eNew, "Drivers", true},
        {Model::eRename, "Drivers", true},  // its own current name
        {Model::eCopy, "Drivers", true},
        {Model::eNew, "drivers", false},  // byte for byte: case counts
        {Model::eNew, "", false},         // an empty name is accepted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " action " + std::to_string(c.action));
        // Rename and copy act on the loaded set, so it is loaded again after the previous case.
        model.LoadSet(drivers);
        const int before = sets.GetNumberInCollection();
        model.StartAction(c.action);
        const Model::Outcome outcome = model.Accept(c.name);
        EXPECT_EQ(outcome.message.has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(*outcome.message, "Already have set of this name");
        }
        // Both accepted cases create a set, so the count grows by one. An accepted rename would
        // leave it unchanged and could not use this check.
        EXPECT_EQ(sets.GetNumberInCollection(), before + (c.refused ? 0 : 1));
        EXPECT_EQ(model.GetAction(), Model::eNone) << "the action ends either way";
    }
}

TEST_P(SetSelectionModelTest, RenameCopyAndDeleteActOnTheSelectedSet)
{
    const Cint64 drivers = NewSet("Drivers");
    const auto items = AllItems(phonebook);
    // Save takes item pointers, but the set keeps only their ids.
    model.Save({items[0], items[2]});

    model.LoadSet(drivers);
    model.StartAction(Model::eRename);
    EXPECT_EQ(model.GetControls().nameLabel, "Change Set Name:");
    model.Accept("Day drivers");
    EXPECT_EQ(sets.GetSet(drivers)->GetSetName(), "Day drivers");

    model.LoadSet(drivers);
    model.StartAction(Model::eCopy);
    EXPECT_EQ(model.GetControls().nameLabel, "Name for Copy of Set:");
    const Model::Outcome copied = model.Accept("Night drivers");
    // The copy must have an id of its own. Otherwise the next check would compare the set with
    // itself.
    ASSERT_NE(copied.select, drivers);
    EXPECT_EQ(sets.GetSet(copied.select)->GetItems(), sets.GetSet(drivers)->GetItems());

    model.LoadSet(drivers);
    model.StartAction(Model::eDelete);
    EXPECT_EQ(model.GetControls().nameLabel, "Set to be Deleted:");
    EXPECT_FALSE(model.GetControls().nameEdit);
    // Deleting needs no name, so the text passed here has no effect.
    const Model::Outcome deleted = model.Accept("ignored");
    EXPECT_EQ(sets.GetSet(drivers), nullptr);
    EXPECT_EQ(deleted.select, Cint64()) << "the first row is selected next";
    EXPECT_EQ(sets.GetNumberInCollection(), 1);

    model.LoadSet(copied.select);
    model.StartAction(Model::eDelete);
    model.Accept("");
    // An empty id loads no set. Both lists come back empty although the phonebook still has four
    // entries, and with no rows left RowToSelect gives -1.
    const Model::Loaded none = model.LoadSet(Cint64());
    EXPECT_EQ(none.name, "");
    EXPECT_TRUE(none.inSet.empty() && none.available.empty());
    EXPECT_EQ(Model::RowToSelect(model.Rows(), Cint64()), -1);
}

TEST_P(SetSelectionModelTest, LoadingDropsStaleIdsEvenSideBySide)
{
    const Cint64 drivers = NewSet("Drivers");
    const auto items = AllItems(phonebook);
    // A reference to the stored set, so ids can be added without the model and the effect of
    // LoadSet on the stored list can be seen directly.
    CSet& set = *sets.GetSet(drivers);
    // No phonebook entry has these two ids. They are inserted next to each other because removing
    // goneA moves goneB into its place, where a loop that steps on after each removal would miss
    // it.
    const Cint64 goneA(static_cast<std::int64_t>(0x7001)), goneB(static_cast<std::int64_t>(0x7002));
    for (const Cint64& id : {items[1]->GetItemId(), goneA, goneB, items[3]->GetItemId()}) set.InsertItem(id, false);

    const Model::Loaded loaded = model.LoadSet(drivers);
    EXPECT_TRUE(loaded.staleRemoved);
    EXPECT_EQ(Names(loaded.inSet), (std::vector<std::string> {items[1]->GetItemName(), items[3]->GetItemName()}));
    EXPECT_EQ(set.GetItems(), (std::vector<Cint64> {items[1]->GetItemId(), items[3]->GetItemId()}));
    EXPECT_EQ(Names(loaded.available), (std::vector<std::string> {items[0]->GetItemName(), items[2]->GetItemName()}));
    // The first load already removed the ids from the stored set, so a second one finds nothing to
    // drop.
    EXPECT_FALSE(model.LoadSet(drivers).staleRemoved);
}

TEST_P(SetSelectionModelTest, MovesEnableSaveAndUndoAndCloseAsksUntilSaved)
{
    const Cint64 drivers = NewSet("Drivers");
    EXPECT_EQ(model.OnClose(), Model::ECloseAnswer::Close);
    // Only marks the set as changed. The model doesn't learn which item moved, as the whole list
    // is handed over by Save.
    model.ItemMoved();
    EXPECT_TRUE(model.GetControls().save && model.GetControls().undo);
    EXPECT_EQ(model.OnClose(), Model::ECloseAnswer::AskAbandon);
    EXPECT_EQ(model.OnEscape(), Model::ECloseAnswer::Close) << "Escape does not ask";
    model.StartAction(Model::eNew);
    EXPECT_FALSE(model.GetControls().save) << "disabled while an action is pending";
    model.Cancel();
    // Loading the set again is what clears the change mark, so Save goes off and Close no longer
    // asks.
    model.LoadSet(drivers);  // Undo
    EXPECT_FALSE(model.GetControls().save);
    EXPECT_EQ(model.OnClose(), Model::ECloseAnswer::Close);
}

TEST_P(SetSelectionModelTest, EveryItemOutsideTheSetIsAvailableAndNewSelectsTheNewSet)
{
    const Cint64 drivers = NewSet("Drivers");
    EXPECT_EQ(drivers.GetHighPart(), GetParam());
    const auto items = AllItems(phonebook);
    model.Save({items[1]});
    const Model::Loaded loaded = model.LoadSet(drivers);
    EXPECT_EQ(Names(loaded.inSet), std::vector<std::string> {items[1]->GetItemName()});
    EXPECT_EQ(Names(loaded.available),
              (std::vector<std::string> {items[0]->GetItemName(), items[2]->GetItemName(), items[3]->GetItemName()}));
    EXPECT_EQ(model.GetSelectedSet(), drivers);
    // The set is left with unsaved moves before the new one is made, and the new set must still be
    // the one selected.
    model.ItemMoved();
    EXPECT_TRUE(model.GetControls().save);

    model.StartAction(Model::eNew);
    const Model::Outcome outcome = model.Accept("Fitters");
    const std::vector<Model::Row> rows = model.Rows();
    const int row = Model::RowToSelect(rows, outcome.select);
    // An index of -1 would become a huge number in the cast below, so the test has to stop here.
    ASSERT_GE(row, 0);
    EXPECT_EQ(rows[static_cast<size_t>(row)].name, "Fitters") << "the new set is selected, not the old one";
    EXPECT_EQ(model.LoadSet(outcome.select).available.size(), items.size());
}

INSTANTIATE_TEST_SUITE_P(Installations, SetSelectionModelTest, ::testing::ValuesIn(idtest::kInstallations),
                         [](const auto& info) { return idtest::InstallationName(info.param); });

// One limit check. config also provides the test's name, and a limit of 0 means that no limit
// applies.
struct LimitCase {
    const char* config;
    long limit;
    bool places;
    std::vector<int> sizes;  // entry bytes, or label lengths for places
    bool tooMany;
};

class SetUploadLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SetUploadLimitTest, SaveSumsTheUploadBytesAgainstTheLimit)
{
    const LimitCase& c = GetParam();
    CMasterPhonebook phonebook;
    CUserPlaceCollection places;
    // Both collections share this interface, so the rest of the test is the same for phonebook
    // entries and places.
    IOrbelCollection* items = &phonebook;
    if (c.places) {
        FillPlaces(places, c.sizes);
        items = &places;
    } else {
        FillPhonebook(phonebook, c.sizes);
    }
    CSetCollection sets;
    Model model;
    model.SetCollections(items, &sets);
    model.SetMaxUploadBytes(c.limit);
    model.StartAction(Model::eNew);
    const Cint64 id = model.Accept("All").select;
    // Save writes to the loaded set, so the new set has to be loaded first.
    model.LoadSet(id);
    const auto all = AllItems(*items);

    // Save returns a message when the total is above the limit, but stores the items all the same.
    // Until a smaller set is saved the model blocks Close, the set list and New, and refuses
    // Escape.
    const std::optional<std::string> refused = model.Save(all);
    EXPECT_EQ(refused.has_value(), c.tooMany);
    EXPECT_EQ(model.IsTooMany(), c.tooMany);
    EXPECT_EQ(sets.GetSet(id)->GetNumberOfItems(), static_cast<int>(all.size())) << "saved either way";
    const Model::Controls controls = model.GetControls();
    EXPECT_EQ(controls.close, !c.tooMany);
    EXPECT_EQ(controls.setList, !c.tooMany);
    EXPECT_EQ(controls.newSet, !c.tooMany);
    EXPECT_EQ(model.OnEscape(), c.tooMany ? Model::ECloseAnswer::RefuseTooMany : Model::ECloseAnswer::Close);
    if (!c.tooMany) return;
    EXPECT_EQ(*refused, "Too many entries in set to upload, delete one or more");
    // The braces build a list from a pair of iterators that leaves out the last entry. At most
    // 1785 of 1799 or 1261 of 1288 bytes remain, so this save passes.
    EXPECT_FALSE(model.Save({all.begin(), all.end() - 1}).has_value());
    EXPECT_FALSE(model.IsTooMany()) << "a save within the limit clears the block";
}

// Gives count copies of value followed by tail, so a case can set its total to the byte with the
// last entry.
std::vector<int> Repeat(int value, int count, std::vector<int> tail)
{
    std::vector<int> sizes(static_cast<size_t>(count), value);
    sizes.insert(sizes.end(), tail.begin(), tail.end());
    return sizes;
}

// The phonebook cases add up to 85 * 21 + 14 = 1799, which is allowed, and one byte more, which is
// not. The geofence cases do the same with 46 * 28 = 1288 and 45 * 28 + 29 = 1289. The last case
// takes 60 * 58 = 3480 bytes and passes because its limit is 0.
INSTANTIATE_TEST_SUITE_P(
    BothConfigurations, SetUploadLimitTest,
    ::testing::Values(LimitCase {"phonebook exactly 1799", 1799, false, Repeat(21, 85, {14}), false},
                      LimitCase {"phonebook 1800", 1799, false, Repeat(21, 85, {15}), true},
                      LimitCase {"geofences exactly 1288", 1288, true, Repeat(10, 46, {}), false},
                      LimitCase {"geofences 1289", 1288, true, Repeat(10, 45, {11}), true},
                      LimitCase {"no limit", 0, true, Repeat(40, 60, {}), false}),
    [](const auto& info) {
        std::string name = info.param.config;
        for (char& c : name) {
            // GoogleTest names may hold only letters, digits and underscores, so "phonebook 1800"
            // becomes "phonebook_1800". The cast is needed because isalnum is undefined for
            // negative char values.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

}  // namespace
