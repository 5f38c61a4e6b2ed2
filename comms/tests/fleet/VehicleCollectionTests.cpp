/*
 * Exercises CVehicleCollection as the owner of the fleet's units: what it refuses, how it finds a
 * unit by id, number or port, and how it lists, saves, copies and shares them. Small helpers build
 * units and hand them over, and the tests then compare the collection's answers with what was put
 * in. Lookups and uniqueness checks rest on indexes that must follow the units, so several tests
 * change the fleet and ask again. Others read hand-built archive records, or watch the log, the
 * user messages and the engine's notifications.
 */
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/tests/fleet/UnitTestSupport.h"
#include "comms/tests/fleet/LogLines.h"
#include "comms/tests/messages/TestSupport.h"
#include "platform/archive/Archive.h"
#include "platform/dispatch/UserServices.h"
#include "platform/files/WholeFile.h"
#include "shared/log/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <functional>
#include <list>
#include <memory>

using fleet_test::AppendUnitRecord;
using fleet_test::CArchiveBuilder;
using fleet_test::LogContains;
using fleet_test::CResourceChangeRecorder;

namespace {

std::unique_ptr<CVehicle> Own(const std::string& id, const std::string& number)
{
    return std::make_unique<CVehicle>(id, number);
}

// Builds a radio unit without a data number. The first character of link decides where the rest
// goes: ":COM4" sets the base unit's port to COM4, "\\Base T" names the base that a remote belongs
// to. An empty link sets neither, since link[0] is then the string's terminating zero.
std::unique_ptr<CVehicle> Radio(const std::string& id, int type, const std::string& link, std::uint16_t remoteId = 0)
{
    auto unit = std::make_unique<CVehicle>(id, "");
    unit->SetUnitType(type);
    if (link[0] == ':') unit->SetBaseUnitPortId(link.substr(1));
    if (link[0] == '\\') unit->SetBaseUnitId(link.substr(1));
    unit->SetRemoteUnitId(remoteId);
    return unit;
}

// AddVehicle takes its pointer by reference and so cannot bind to a temporary. Taking the unit by
// value here lets callers pass the result of Own or Radio directly; a refused unit is gone when
// this returns.
bool Add(CVehicleCollection& units, std::unique_ptr<CVehicle> unit) { return units.AddVehicle(unit); }

}  // namespace

TEST(VehicleCollectionTest, TheNineRefusals)
{
    // The four accepted units are what the cases below collide with: a data number in +44 form, a
    // phone with its own voice number, a TDMA base on COM4, and remote 5 on that base.
    CVehicleCollection units;
    ASSERT_TRUE(Add(units, Own("Van 1", "+447700900001")));
    auto phone = Own("Phone 1", "07700900002");
    phone->SetUnitType(CVehicle::eBenefon);
    phone->SetVoicePhoneNumber("07700900003");
    ASSERT_TRUE(Add(units, std::move(phone)));
    ASSERT_TRUE(Add(units, Radio("Base T", CVehicle::eTDMABase, ":COM4")));
    ASSERT_TRUE(Add(units, Radio("Remote T1", CVehicle::eTDMARemote, "\\Base T", 5)));

    const struct {
        const char* name;
        // A function rather than a finished unit, because unique_ptr cannot be copied out of the
        // const table and AddVehicle uses the unit up.
        std::function<std::unique_ptr<CVehicle>()> make;
        CVehicleCollection::eVehicleError error;
        const char* text;
    } cases[] = {
        {"id in other case", [] { return Own("VAN 1", "07700900009"); }, CVehicleCollection::eIdInUse,
         "Error: Unit Id is in use by another unit."},
        {"same number, other prefix", [] { return Own("Van 2", "07700 900001"); },
         CVehicleCollection::eDataNumberInUse, "Error: Data Call Number is in use by another unit."},
        {"remote id on the same base", [] { return Radio("Remote T2", CVehicle::eTDMARemote, "\\Base T", 5); },
         CVehicleCollection::eRemoteTdmaIdInUse,
         "Error: Remote TDMA Unit Id number is in use by another vehicle on this base unit."},
        {"TDMA base on a used port", [] { return Radio("Base T2", CVehicle::eTDMABase, ":COM4"); },
         CVehicleCollection::eComPortInUse, "Error: COM port is in use by another base unit."},
        {"placeholder id", [] { return std::make_unique<CVehicle>(); }, CVehicleCollection::eIdEmpty,
         "Error: Unit Identifier cannot be empty."},
        {"short data number", [] { return Own("Van 3", "12"); }, CVehicleCollection::eDataNumberInvalid,
         "Error: Unit Data Call Number must be a valid phone number."},
        {"limits the wrong way",
         [] {
             // The two limits are 270.0 and 260.0, so the minimum lies above the maximum. The
             // number 07700900004 is free, which leaves the limits as the reason for the refusal.
             auto unit = Own("Van 4", "07700900004");
             unit->SetTemperatureSensorType(CVehicle::eFourSensorDevice);
             unit->SetSensorInfo(3, false, false, 270.0, false, 260.0, false);
             return unit;
         },
         CVehicleCollection::eMinimumAboveMaximum, "Error: Unit has a minimum temperature higher than a maximum."},
        {"phone without voice number",
         [] {
             // The data number is valid and unused, so the absent voice number is what gets the
             // phone refused.
             auto unit = Own("Phone 2", "07700900005");
             unit->SetUnitType(CVehicle::eBenefon);
             return unit;
         },
         CVehicleCollection::eBenefonVoiceNumberInvalid, "Error: Benefon Unit must have valid voice phone number"},
        {"phone voice number is another's data number",
         [] {
             auto unit = Own("Phone 3", "07700900006");
             unit->SetUnitType(CVehicle::eBenefon);
             // 07700900002 is the data number of Phone 1, not its voice number: a voice number
             // must also differ from the data numbers of other units.
             unit->SetVoicePhoneNumber("07700900002");
             return unit;
         },
         CVehicleCollection::eVoiceNumberInUse, "Error: Voice Call Number is in use by another unit"},
    };
    for (const auto& c : cases) {
        auto unit = c.make();
        std::string text;
        // Checked before AddVehicle, which leaves the pointer null even when it refuses. Both
        // calls have to agree, and the text has to belong to the same error.
        EXPECT_EQ(units.ValidateVehicle(unit.get(), true, text), c.error) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_FALSE(units.AddVehicle(unit)) << c.name;
        EXPECT_EQ(unit, nullptr);
    }
    // Lookup by id is exact about case, while the uniqueness check above treats "VAN 1" and "Van
    // 1" as the same id.
    EXPECT_EQ(units.GetVehicleWithId("VAN 1"), nullptr);
    // Still the four units from the start, so no refused unit was stored.
    EXPECT_EQ(units.GetVehicleCount(), 4);

    // Accepted: a remote id in use on another base, an FM base on a used port.
    EXPECT_TRUE(Add(units, Radio("Remote X", CVehicle::eTDMARemote, "\\Base Other", 5)));
    EXPECT_TRUE(Add(units, Radio("Base F1", CVehicle::eFMBase, ":COM7")));
    EXPECT_TRUE(Add(units, Radio("Base F2", CVehicle::eFMBase, ":COM7")));
    EXPECT_FALSE(Add(units, Radio("../Base", CVehicle::eFMBase, ":COM8")));  // names a file outside its folder
}

TEST(VehicleCollectionTest, UpdateKeepsTheStoredUnitWhenTheNewOneIsRefused)
{
    messages_test::UsePrivateLog();
    platform::RecordingUserServices recorder;
    // The recorder is a local object installed in a global place, so it has to be taken out again
    // at the end of the test, before it is destroyed.
    platform::SetUserServices(&recorder);
    CVehicleCollection units;
    ASSERT_TRUE(Add(units, Own("Van 1", "07700900001")));
    ASSERT_TRUE(Add(units, Own("Van 2", "07700900002")));

    // Carries the id of the stored Van 2 but the number of Van 1, so the replacement itself is
    // invalid although its target exists.
    auto clash = Own("Van 2", "07700900001");
    EXPECT_FALSE(units.UpdateVehicle(clash));
    // A refused update uses up the new unit, just as AddVehicle does; the caller cannot repair it
    // and try again with the same pointer.
    EXPECT_EQ(clash, nullptr);
    ASSERT_NE(units.GetVehicleWithId("Van 2"), nullptr);
    EXPECT_EQ(units.GetVehicleWithId("Van 2")->GetDataPhoneNumber(), "07700900002");
    EXPECT_TRUE(LogContains("CVehicleCollection::UpdateVehicle() Serious Error: Failed to validate vehicle"));
    // Taken before the updates further down, so the count of one message belongs to the clash
    // alone.
    const auto calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].texts[1], "Serious Error: Failed to validate vehicle\n"
                                 "Error: Data Call Number is in use by another unit.");

    auto changed = Own("Van 2", "07700900022");
    EXPECT_TRUE(units.UpdateVehicle(changed));
    EXPECT_EQ(units.GetVehicleWithId("Van 2")->GetDataPhoneNumber(), "07700900022");
    auto stranger = Own("Van 9", "07700900099");
    // An update replaces a unit that is already there; an unknown id is refused instead of being
    // added.
    EXPECT_FALSE(units.UpdateVehicle(stranger));
    EXPECT_EQ(units.GetVehicleWithId("Van 9"), nullptr);
    platform::SetUserServices(nullptr);
}

TEST(VehicleCollectionTest, LookupsByNumberAndPort)
{
    CVehicleCollection units;
    Add(units, Own("Van 1", "+447700900001"));
    Add(units, Own("Van 2", "01600900001"));   // the same last 8 digits as Van 1
    Add(units, Own("Van 3", "07700900333"));
    const struct {
        const char* number;
        const char* id;
    } cases[] = {
        {"07700 900001", "Van 1"},  // whole number, either prefix form
        {"01600900001", "Van 2"},
        {"+447700900333", "Van 3"},
        {"+35300900333", "Van 3"},  // a tail only one unit has
        {"+35300900001", ""},       // a tail two units share: nobody
        {"", ""},
    };
    // A whole number is matched first, then the last 8 digits. "+35300900333" ends in 00900333, as
    // Van 3's 07700900333 does, so Van 3 answers. "+35300900001" ends in 00900001, which Van 1 and
    // Van 2 share, so the answer is empty.
    for (const auto& c : cases) EXPECT_EQ(units.GetVehicleIdWithPhoneNumber(c.number), c.id) << c.number;
    EXPECT_EQ(units.GetVehicleWithPhoneNumber("07700900001")->GetUniqueId(), "Van 1");

    // The tails follow the fleet: a shared tail becomes one unit's when the
    // other leaves, and a unit whose two numbers end alike is still one unit.
    ASSERT_TRUE(units.RemoveVehicle("Van 2"));
    EXPECT_EQ(units.GetVehicleIdWithPhoneNumber("+35300900001"), "Van 1");
    // The new voice number also ends in 00900333. The tail now occurs twice but within one unit,
    // so it must not be treated as shared.
    ASSERT_TRUE(units.WithVehicle("Van 3", [](CVehicle& unit) { unit.SetVoicePhoneNumber("01600900333"); }));
    EXPECT_EQ(units.GetVehicleIdWithPhoneNumber("+35300900333"), "Van 3");

    Add(units, Radio("Base", CVehicle::eFMBase, ":COM5"));
    // Remotes name their base, not a port. A query for COM5 therefore goes from the port to the
    // base on it, and from there to the remotes that name that base.
    Add(units, Radio("R2", CVehicle::eFMRemote, "\\Base", 2));
    Add(units, Radio("R7", CVehicle::eFMRemote, "\\Base", 7));
    Add(units, Radio("R99", CVehicle::eFMRemote, "\\Base", 99));
    // The size of the vector sets the range: the remote id is the index, so 8 slots take ids 0 to
    // 7. The "stale" texts show that slots without a remote are emptied.
    std::vector<std::string> ids(8, "stale");
    EXPECT_TRUE(units.GetAllVehicleIdsForComPort("COM5", ids));
    EXPECT_EQ(ids, (std::vector<std::string>{"", "", "R2", "", "", "", "", "R7"}));  // R99 beyond: left out
    EXPECT_FALSE(units.GetAllVehicleIdsForComPort("COM6", ids));
    // COM5 has a base, but an FM one, so the TDMA query finds nothing there.
    EXPECT_FALSE(units.GetAllTDMAVehicleIdsForComPort("COM5", ids));
    EXPECT_TRUE(units.IsAnFMRemoteUnit("R2"));
    EXPECT_FALSE(units.IsAnFMRemoteUnit("Nobody"));
    EXPECT_EQ(units.GetScheduleForVehicle("Van 1"), "Default");
    // A unit that is not there gives an empty name, which differs from the "Default" of a unit
    // whose schedule was not set.
    EXPECT_EQ(units.GetScheduleForVehicle("Nobody"), "");
}

// The id and number checks answer from indexes kept beside the units; every
// way a unit enters, changes or leaves must leave them telling the truth.
TEST(VehicleCollectionTest, TheChecksFollowEveryAddChangeAndRemoval)
{
    messages_test::UsePrivateLog();
    // Each case gets a fresh collection with Van A and Van B, so what one case changes cannot
    // reach the next.
    auto start = [] {
        CVehicleCollection units;
        Add(units, Own("Van A", "07700900001"));
        Add(units, Own("Van B", "07700900002"));
        return units;
    };
    // The number is captured by value, because the inner function runs after renumber has returned
    // and its parameter is gone.
    auto renumber = [](const std::string& number) { return [number](CVehicle& unit) { unit.SetDataPhoneNumber(number); }; };
    const struct {
        const char* path;
        std::function<void(CVehicleCollection&)> change;
        std::vector<const char*> idsHeld;       // ids in use, any case
        std::vector<const char*> numbersHeld;   // numbers in use, as Van Z's would be refused
        // These must also differ in their last 8 digits from the numbers held, or the lookup by
        // tail would still name a unit.
        std::vector<const char*> numbersFree;
    } cases[] = {
        {"added", [](CVehicleCollection& u) { Add(u, Own("Van C", "07700900003")); },
         {"van c", "VAN A"}, {"07700900003", "+447700900001"}, {"07700900004"}},
        {"replaced", [](CVehicleCollection& u) { auto unit = Own("Van A", "07700900011"); u.UpdateVehicle(unit); },
         {"VAN A"}, {"07700900011", "07700900002"}, {"07700900001"}},
        {"changed in place", [&](CVehicleCollection& u) { u.WithVehicle("Van B", renumber("07700900022")); },
         {"van b"}, {"07700900022"}, {"07700900002"}},
        {"regrouped in place", [](CVehicleCollection& u) {
             // Changes the fleet names and leaves id and number alone; the entries for both must
             // survive such an edit.
             u.WithVehicle("Van B", [](CVehicle& unit) {
                 unit.ClearFleetNames();
                 unit.AddFleetName("/Fleet:/Vans:/");
             });
         },
         {"van b", "VAN A"}, {"07700900002", "07700900001"}, {"07700900003"}},
        {"removed", [](CVehicleCollection& u) { u.RemoveVehicle("Van A"); },
         {"Van B"}, {"07700900002"}, {"07700900001"}},
        {"all removed", [](CVehicleCollection& u) { u.RemoveAllVehicles(); },
         {}, {}, {"07700900001", "07700900002"}},
        {"assigned", [](CVehicleCollection& u) {
             CVehicleCollection other;
             Add(other, Own("Van X", "07700900009"));
             // other is destroyed when this function ends, so the assignment has to give u units
             // and index entries of its own.
             u = other;
         },
         {"VAN X"}, {"07700900009"}, {"07700900001", "07700900002"}},
        {"copied", [](CVehicleCollection& u) {
             const CVehicleCollection copy(u);
             // The copy was taken first and must keep both units when the source is emptied; they
             // then come back from the copy.
             u.RemoveAllVehicles();
             u = CVehicleCollection(copy);
         },
         {"van a", "van b"}, {"07700900001", "07700900002"}, {"07700900003"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CVehicleCollection units = start();
        c.change(units);
        for (const char* id : c.idsHeld) {
            // 07700900077 belongs to no unit in these cases, so the id is the one thing that can
            // clash.
            const auto twin = Own(id, "07700900077");
            std::string text;
            EXPECT_EQ(units.ValidateVehicle(twin.get(), true, text), CVehicleCollection::eIdInUse) << id;
        }
        for (const char* number : c.numbersHeld) {
            const auto newcomer = Own("Van Z", number);
            std::string text;
            EXPECT_EQ(units.ValidateVehicle(newcomer.get(), true, text), CVehicleCollection::eDataNumberInUse)
                << number;
            // The refusal and the lookup are asked separately, so that neither can go stale while
            // the other is right.
            EXPECT_NE(units.GetVehicleIdWithPhoneNumber(number), "") << number;
        }
        for (const char* number : c.numbersFree) {
            auto newcomer = Own("Van Z", number);
            EXPECT_EQ(units.GetVehicleIdWithPhoneNumber(number), "") << number;
            // Really adding the unit shows that no old entry blocks a freed number. It is removed
            // at once, so the next number meets the same fleet.
            EXPECT_TRUE(units.AddVehicle(newcomer)) << number;
            EXPECT_TRUE(units.RemoveVehicle("Van Z"));
        }
        // A unit may keep its own number when it is replaced or checked again.
        CVehicle* first = units.GetVehicleWithId(units.GetVehicleCount() > 0 ? "Van A" : "");
        // Van A is gone in the removed, all removed and assigned cases, and there is then nothing
        // to check again. Passing false below says that the unit is not new, so its own entries do
        // not count as a clash.
        if (first != nullptr) {
            std::string text;
            EXPECT_EQ(units.ValidateVehicle(first, false, text), CVehicleCollection::eAcceptable);
        }
    }
}

TEST(VehicleCollectionTest, ListsAndFleetSummaries)
{
    CVehicleCollection units;
    for (int i = 1; i <= 5; ++i) {
        auto unit = Own("U" + std::to_string(i), "0770090000" + std::to_string(i));
        unit->SetLogScheduleName(i <= 2 ? "Nights" : "Days");
        Add(units, std::move(unit));
    }
    std::vector<std::string> ids;
    // The return value is the number of ids found, while the vector has one slot for each of the
    // five units: two ids, then three empty texts. Callers must go by the count, not by the size.
    EXPECT_EQ(units.GetVehiclesInThisSchedule("Nights", ids), 2);
    EXPECT_EQ(ids, (std::vector<std::string>{"U1", "U2", "", "", ""}));
    EXPECT_EQ(units.GetVehiclesInThisFleet("B", ids), 0);
    // With nothing found the vector is emptied, and the ids of the previous query do not remain.
    EXPECT_TRUE(ids.empty());

    units.RemoveAllVehicles();
    auto u1 = Own("U1", "07700900001");
    u1->AddFleetName("B");
    u1->AddFleetName("A:/X");
    Add(units, std::move(u1));
    auto u2 = Own("U2", "07700900002");
    u2->AddFleetName("B");
    Add(units, std::move(u2));
    std::vector<std::string> aliases;
    units.ExtractFleetAliases(aliases);
    // An alias is the fleet name with the unit id joined on, one for each membership. They come
    // out sorted: "A:/XU1" is first although U1 was given "B" before "A:/X".
    EXPECT_EQ(aliases, (std::vector<std::string>{"A:/XU1", "BU1", "BU2"}));
    std::vector<std::string> directories;
    units.ExtractFleetDirectories(directories);
    // Both units are in B, yet it is listed once.
    EXPECT_EQ(directories, (std::vector<std::string>{"A:/X", "B"}));
    EXPECT_EQ(units.GetTopFleetName(), "A:");
    EXPECT_EQ(units.GetVehiclesInThisFleet("B", ids), 2);
    // The rename has to reach both units in B, which the saved file below confirms with CU1 and
    // CU2.
    units.NotifyFleetNameChange("B", "C");
    EXPECT_TRUE(units.IsThisFleetNameReferenced("C"));

    messages_test::TempFolder folder;
    EXPECT_TRUE(units.SaveFleetTreeToFile(folder.Path()));
    EXPECT_EQ(platform::ReadWholeFile(folder.Path() / "FleetInfo.txt"), "A:/XU1\r\nCU1\r\nCU2\r\n");
    // Folders that do not exist are not created; the save reports failure instead.
    EXPECT_FALSE(units.SaveFleetTreeToFile(folder.Path() / "missing" / "deeper"));

    ::setenv("KOVRA_HOME", folder.Path().c_str(), 1);
    std::filesystem::create_directories(folder.Path() / "UnitDatabase");
    // Without a folder the file goes to UnitDatabase under KOVRA_HOME, which is why that folder is
    // created first.
    EXPECT_TRUE(units.SaveFleetTreeToFile({}));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "UnitDatabase" / "FleetInfo.txt"));
    ::unsetenv("KOVRA_HOME");
}

TEST(VehicleCollectionTest, DocumentsKeepTheFirstOfTwoUnitsAndSayWhy)
{
    messages_test::UsePrivateLog();
    CArchiveBuilder document;
    // The document starts with the number of units, so it has to match the three records appended
    // below.
    document.U32(3);
    AppendUnitRecord(document, 3, "Van 1");  // own units, as schema 3 has no comms method
    AppendUnitRecord(document, 3, "Van 2");  // the same data number
    AppendUnitRecord(document, 1, "Van 3", "", 0, "CStandardVehicle").Str("").Str("").Str("").Str("");
    CArchive in(document.Get());
    CVehicleCollection units;
    units.Serialize(in);
    // AppendUnitRecord gives all three records the number 07700900123, so the first one read wins.
    // A dropped unit does not stop the reading of those after it.
    EXPECT_EQ(units.GetVehicleCount(), 1);
    EXPECT_NE(units.GetVehicleWithId("Van 1"), nullptr);
    EXPECT_TRUE(LogContains("Vehicle=Van 2 dropped: Error: Data Call Number is in use by another unit."));
    EXPECT_TRUE(LogContains("Vehicle=Van 3 dropped"));

    // A standard unit is written as a plain unit with every setting.
    auto old = std::make_unique<CStandardVehicle>();
    old->SetUniqueId("Old");
    old->SetDataPhoneNumber("07700900077");
    old->SetUnitType(CVehicle::eOwnCompatible);
    // AddVehicle expects a reference to a pointer of the base type, to which a pointer to
    // CStandardVehicle cannot bind, so ownership is moved over first.
    std::unique_ptr<CVehicle> asUnit = std::move(old);
    ASSERT_TRUE(units.AddVehicle(asUnit));
    CArchive out;
    units.Serialize(out);
    CArchive back(out.GetBytes());
    CVehicleCollection reread;
    reread.Serialize(back);
    ASSERT_EQ(reread.GetVehicleCount(), 2);
    // The object was added as a CStandardVehicle but is read back with type 0, and its
    // eOwnCompatible unit type returns as the base station mode eCompatible.
    EXPECT_EQ(reread.GetVehicleWithId("Old")->GetVehicleType(), 0);
    EXPECT_EQ(reread.GetVehicleWithId("Old")->GetMultipleBaseStationMode(), CVehicle::eCompatible);
}

TEST(VehicleCollectionTest, LoggingIntervalsFromSchedulesAreToldAfterTheLock)
{
    messages_test::UsePrivateLog();
    CLogScheduleCollection schedules;
    CArchiveBuilder old;
    old.Object("CLogSchedule", 2).Str("Zero").Date(1.0).Date(2.0).U8(0).U8(3).U32(5).U16(0);
    old.Object("COneCallCollection", 1).U16(0).Null().U32(0).U32(24);
    CArchive in(old.Get());
    std::unique_ptr<CLogSchedule> zero;
    in >> zero;
    schedules.AddSchedule(zero);

    CVehicleCollection units;
    auto a = Own("A", "07700900001");
    a->SetLogScheduleName("Zero");
    Add(units, std::move(a));
    auto b = Own("B", "07700900002");
    b->SetLogScheduleName("Missing");
    Add(units, std::move(b));  // already 60: unchanged, nothing sent
    // Installed after the units were added, so the ids it records come from the interval update
    // alone.
    CResourceChangeRecorder engine;
    units.InitialiseUnitLoggingIntervalsFromSchedule(schedules);
    // A takes its interval from the schedule Zero and ends at 1. B names a schedule that is not
    // there, keeps 60 and leaves a line in the log.
    EXPECT_EQ(units.GetVehicleWithId("A")->GetLoggingInterval(), 1);
    EXPECT_EQ(units.GetVehicleWithId("B")->GetLoggingInterval(), 60);
    EXPECT_EQ(engine.Ids(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(LogContains("Schedule=Missing not found for Vehicle=B"));
}

TEST(VehicleCollectionTest, CopiesWalksAndChangesInPlace)
{
    CVehicleCollection units;
    Add(units, Own("A", "07700900001"));
    Add(units, Own("B", "07700900002"));
    const CVehicleCollection copy(units);
    // Different addresses show that the copy holds units of its own, which is why the access code
    // set below does not appear in it.
    EXPECT_NE(copy.GetVehicleWithId("A"), units.GetVehicleWithId("A"));
    EXPECT_EQ(copy.GetVehicleCount(), 2);

    EXPECT_TRUE(units.WithVehicle("A", [](CVehicle& unit) { unit.SetAccessCode("42"); }));
    // An unknown id gives false, so a caller can tell that no change was made.
    EXPECT_FALSE(units.WithVehicle("Z", [](CVehicle&) {}));
    EXPECT_EQ(units.GetVehicleCopyWithId("A")->GetAccessCode(), "42");
    EXPECT_EQ(copy.GetVehicleWithId("A")->GetAccessCode(), "");

    CVehicleCollection::POSITION walk;
    EXPECT_EQ(units.GetFirstVehicle(walk)->GetUniqueId(), "A");
    // Removes the unit the walk has just returned. The position must remain usable, and the next
    // step must give B, neither skipping it nor ending early.
    units.RemoveVehicle("A");
    EXPECT_EQ(units.GetNextVehicle(walk)->GetUniqueId(), "B");
    EXPECT_EQ(units.GetNextVehicle(walk), nullptr);
    units.ClearAllEchoPortIds();
    EXPECT_EQ(units.GetVehicleWithId("B")->GetEchoPort(), "");
}

// A collection read from a document is taken whole: the units themselves
// move, the number lookups follow them, and the one read from is left empty.
TEST(VehicleCollectionTest, TakingTheItemsOfAnotherMovesTheUnitsAndTheirLookups)
{
    CVehicleCollection units, read;
    Add(units, Own("Old", "07700900009"));
    Add(read, Own("A", "07700900001"));
    // Keeps the address, not a copy, so that the comparison after TakeItems can tell a moved unit
    // from a duplicated one.
    const CVehicle* unit = read.GetVehicleWithId("A");
    units.TakeItems(read);
    EXPECT_EQ(units.GetVehicleWithId("A"), unit);
    // Units held before are dropped, not merged with those taken over, and their numbers leave the
    // index with them.
    EXPECT_EQ(units.GetVehicleWithId("Old"), nullptr);
    EXPECT_EQ(units.GetVehicleIdWithPhoneNumber("07700900001"), "A");
    EXPECT_EQ(units.GetVehicleIdWithPhoneNumber("07700900009"), "");
    EXPECT_EQ(read.GetVehicleCount(), 0);
    EXPECT_EQ(read.GetVehicleIdWithPhoneNumber("07700900001"), "");
}

TEST(VehicleCollectionTest, EngineReadersAndTheEditorWorkAtOnce)
{
    CVehicleCollection units;
    // Gives U0 to U19 the numbers 07700900010 to 07700900029, so U3 starts with 07700900013, the
    // number the engine thread looks up.
    for (int i = 0; i < 20; ++i) Add(units, Own("U" + std::to_string(i), "077009000" + std::to_string(10 + i)));
    std::atomic<bool> done {false};
    std::thread engine([&] {
        while (!done) {
            int seen = 0;
            units.ForEachVehicle([&seen](const CVehicle&) { return ++seen < 1000; });
            // A copy, because the main thread replaces U3 meanwhile and a pointer into the
            // collection could outlive the unit it points to.
            const auto copy = units.GetVehicleCopyWithId("U3");
            EXPECT_TRUE(copy == nullptr || copy->GetUniqueId() == "U3");
            (void)units.GetVehicleIdWithPhoneNumber("07700900013");
        }
    });
    for (int round = 0; round < 200; ++round) {
        // round % 50 gives numbers ending in 40 to 89, clear of the 10 to 29 used at the start, so
        // no update is refused for a clash.
        auto unit = Own("U3", "077009000" + std::to_string(40 + round % 50));
        units.UpdateVehicle(unit);
        units.RemoveVehicle("U5");
        // U5 returns with its old number, which works just when the removal has also freed its id
        // and number. The fleet is thus back at 20 after each round.
        Add(units, Own("U5", "07700900015"));
    }
    // Set before join, since the engine thread loops until it sees this flag. Joining also keeps
    // units alive until the last reader has finished.
    done = true;
    engine.join();
    EXPECT_EQ(units.GetVehicleCount(), 20);
}
