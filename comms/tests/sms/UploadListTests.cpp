/*
 * Checks how the geofence and phonebook uploads of a unit are built. A set names places or
 * phonebook entries by id; the build looks them up, leaves out those it cannot use and makes a
 * record for each of the rest. Geofences also get a short id from the unit's cross reference,
 * which outlives a rebuild of the list. A complete build is stamped with the latest change time
 * among its inputs, and that stamp is what shows whether the unit is out of date.
 */
#include "comms/fleet/Vehicle.h"
#include "comms/sms/GeofenceCrossReference.h"
#include "comms/sms/GeofenceUpload.h"
#include "comms/sms/PhonebookUpload.h"
#include "comms/tests/fleet/FleetArchiveBuilder.h"
#include "comms/tests/fleet/LogLines.h"
#include "comms/tests/messages/TestSupport.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/Set.h"
#include "shared/tests/time/ZoneTestSupport.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

using fleet_test::CArchiveBuilder;
using fleet_test::LogContains;

namespace {

Cint64 Id(std::uint32_t n) { return Cint64(0, n); }

// Gives the short ids in list order, which is most recently used first, not in number order.
std::vector<int> ShortIds(const CGeofenceCrossReference& reference)
{
    std::vector<int> ids;
    for (const auto& item : reference.GetItems()) ids.push_back(item.shortId);
    return ids;
}

CGeofenceCrossReference Filled(int count, int firstShortId = 1)
{
    CGeofenceCrossReference reference;
    // The maximum equals the count by default, so no short id is reused while filling: Id(1000 +
    // i) gets short id i + 1, and Id(1000) ends up as the least recently used.
    for (int i = 0; i < count; ++i) reference.AddFullGeofenceId(Id(1000 + i), count + firstShortId - 1);
    return reference;
}

CUserPlace Place(std::uint32_t id, bool geofence)
{
    CUserPlace place;
    place.SetItemId(Id(id));
    place.SetUseAsGeofence(geofence ? 1 : 0);
    // The label carries the id, so a test can tell from a built header which place it came from.
    place.SetMapLabelText("P" + std::to_string(id));
    return place;
}

}  // namespace

TEST(GeofenceCrossReferenceTest, ShortIdsByRecentUse)
{
    CGeofenceCrossReference phone;  // a maximum of 1
    EXPECT_EQ(phone.AddFullGeofenceId(Id(1), 1), 1);
    // With a maximum of 1 the second place takes over the only short id, and the first is
    // forgotten.
    EXPECT_EQ(phone.AddFullGeofenceId(Id(2), 1), 1);
    EXPECT_EQ(phone.GetFullGeofenceId(1), Id(2));
    EXPECT_EQ(phone.AddFullGeofenceId(Id(2), 1), 1);
    EXPECT_EQ(phone.GetItems().size(), 1u);

    // Short ids 1, 2 and 4 in use, as a stored cross reference holds them.
    CArchive out;
    // The record is a count, then a short id and a full id for each entry. Reading it in is how
    // the test gets a gap, since adding places one by one hands out 1, 2, 3 without one.
    out << std::uint32_t(3);
    for (int shortId : {1, 2, 4}) {
        out << std::int32_t(shortId);
        Id(static_cast<std::uint32_t>(shortId)).Serialize(out);
    }
    CArchive in(out.GetBytes());
    CGeofenceCrossReference withGap;
    withGap.Serialize(in);
    // The free short id 3 is used before any number above 4.
    EXPECT_EQ(withGap.AddFullGeofenceId(Id(50), 240), 3);

    CGeofenceCrossReference stepp = Filled(99);
    EXPECT_EQ(stepp.GetItems().back().shortId, 1);  // least recently used
    // All 99 are in use, so the new place takes short id 1 from Id(1000), which has gone unused
    // longest.
    EXPECT_EQ(stepp.AddFullGeofenceId(Id(5000), 99), 1);
    // Short ids start at 1, so 0 means that the place has none.
    EXPECT_EQ(stepp.GetShortGeofenceId(Id(1000)), 0);
    // Id(1050) was the 51st added and is still listed: it keeps its short id and only moves to the
    // front.
    EXPECT_EQ(stepp.AddFullGeofenceId(Id(1050), 99), 51);
    EXPECT_EQ(stepp.GetItems().front().fullId, Id(1050));
    EXPECT_EQ(stepp.GetItems().size(), 99u);
    EXPECT_EQ(stepp.GetFullGeofenceId(51), Id(1050));

    CGeofenceCrossReference own = Filled(240);
    // With the maximum lowered from 240 to 99, the new place is expected to be the only entry
    // left: even the entries whose short ids are within 99 are gone.
    EXPECT_EQ(own.AddFullGeofenceId(Id(7), 99), 1);
    EXPECT_EQ(own.GetItems().size(), 1u);
}

TEST(GeofenceCrossReferenceTest, ShortIdsAboveANewMaximumAreDropped)
{
    CGeofenceCrossReference reference;
    reference.AddFullGeofenceId(Id(1), 240);
    reference.AddFullGeofenceId(Id(2), 240);
    reference.AddFullGeofenceId(Id(3), 240);  // short ids 1, 2, 3
    // The unit became a phone (maximum 1): only short id 1 can stay.
    EXPECT_EQ(reference.AddFullGeofenceId(Id(3), 1), 1);
    EXPECT_EQ(ShortIds(reference), (std::vector<int>{1}));
    // Short id 1 belonged to Id(1) before; now it stands for the place just added, which gave up
    // short id 3.
    EXPECT_EQ(reference.GetFullGeofenceId(1), Id(3));
}

TEST(GeofenceCrossReferenceTest, ArchiveRecord)
{
    CGeofenceCrossReference reference;
    reference.AddFullGeofenceId(Cint64(0xA, 0xB), 240);
    reference.AddFullGeofenceId(Cint64(0xC, 0xD), 240);
    CArchive out;
    out.WriteObject(&reference);
    // The first 2 is the count and the second is a short id. The entry added last is written
    // first, so the order of use survives saving.
    EXPECT_EQ(out.GetBytes(), CArchiveBuilder()
                                  .Object("CGeofenceCrossReference", 1)
                                  .U32(2)
                                  .U32(2)
                                  .Id(0xC, 0xD)
                                  .U32(1)
                                  .Id(0xA, 0xB)
                                  .Get());
    CArchive in(out.GetBytes());
    std::unique_ptr<CGeofenceCrossReference> back;
    in >> back;
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == reference);

    CGeofenceCrossReferenceCollection old;
    old.AddFullGeofenceId("Van 1", 0, Cint64(0, 9));
    CArchive oldOut;
    old.Serialize(oldOut);
    CArchive oldIn(oldOut.GetBytes());
    CGeofenceCrossReferenceCollection oldBack;
    oldBack.Serialize(oldIn);
    EXPECT_EQ(oldBack.GetFullGeofenceId("Van 1", 1), Cint64(0, 9));
    // A unit name that was never added gives a zero id, not an error.
    EXPECT_EQ(oldBack.GetFullGeofenceId("Van 2", 1), Cint64());
}

TEST(GeofenceUploadTest, BuildsHeadersForTheSetsGeofences)
{
    CUserPlaceCollection places;
    places.AddUserPlace(Id(1), Place(1, true));
    places.AddUserPlace(Id(2), Place(2, false));  // an address label only
    places.AddUserPlace(Id(3), Place(3, true));
    places.SetLastUpdatedTime(COleDateTime(2006, 6, 1, 0, 0, 0));
    CSet set;
    // The order matters: records follow the set, so P3 comes first and gets short id 1, and P1
    // gets 2. Places 2 and 9 are left out and use up no short id.
    for (std::uint32_t n : {3, 2, 9, 1}) set.InsertItem(Id(n), false);  // 9 names no place
    set.SetLastUpdatedTime(COleDateTime(2006, 6, 3, 0, 0, 0));

    CVehicle unit("Van 1", "07700900123");
    unit.SetGeofenceSetId(Id(77), false);
    CGeofenceUpload& upload = *unit.GetGeofenceUploadPointer();
    upload.CreateGeofenceMessagesCollection(&unit, &places, &set);
    ASSERT_EQ(upload.GetNumEnabledEntries(), 2);
    EXPECT_EQ(upload.GetGeofenceEntry(0)->GetGeofenceDescriptionString(), "P3");
    EXPECT_EQ(upload.GetGeofenceEntry(0)->GetGeofenceId(), 1);
    EXPECT_EQ(upload.GetGeofenceEntry(1)->GetGeofenceId(), 2);
    EXPECT_EQ(upload.GetGeofenceEntry(2), nullptr);
    EXPECT_EQ(unit.GetGeofenceCrossReference().GetFullGeofenceId(2), Id(1));
    // The unit's set-change time (now) is the latest of the three.
    EXPECT_EQ(upload.GetLastUpdatedTime(), unit.GetGeofenceSetIdLastChanged());

    // Rebuilding keeps each place's short id.
    upload.CreateGeofenceMessagesCollection(&unit, &places, &set);
    // The short ids live in the unit, not in the list, so clearing and rebuilding the list does
    // not renumber places the unit already knows.
    EXPECT_EQ(upload.GetGeofenceEntry(1)->GetGeofenceId(), 2);

    // The walk has to be put back to the start first. Once at the end, GetNext goes on giving null
    // and does not wrap round.
    upload.GotoStart();
    int walked = 0;
    while (upload.GetNext() != nullptr) ++walked;
    EXPECT_EQ(walked, 2);
    EXPECT_EQ(upload.GetNext(), nullptr);
}

// A radius the 16-bit field cannot hold goes as the largest it holds, with
// one warning naming the place and the unit; one it holds goes unchanged.
TEST(GeofenceUploadTest, ARadiusBeyondTheFieldIsSentAsItsLargest)
{
    messages_test::UsePrivateLog();
    CUserPlaceCollection places;
    CUserPlace wide = Place(1, true);
    // Cut to 16 bits, 70000 would turn into 4464, a far smaller fence; hence the limit of 65535.
    wide.SetGeofenceRadius(70000);
    places.AddUserPlace(Id(1), wide);
    CUserPlace edge = Place(2, true);
    // The largest value that still fits. Both headers then hold the same radius, so only the log
    // tells a limited one from an unchanged one.
    edge.SetGeofenceRadius(65535);
    places.AddUserPlace(Id(2), edge);
    CSet set;
    for (std::uint32_t n : {1, 2}) set.InsertItem(Id(n), false);

    CVehicle unit("Van 1", "07700900123");
    CGeofenceUpload& upload = *unit.GetGeofenceUploadPointer();
    upload.CreateGeofenceMessagesCollection(&unit, &places, &set);
    ASSERT_EQ(upload.GetNumEnabledEntries(), 2);
    EXPECT_EQ(upload.GetGeofenceEntry(0)->GetRadius(), 65535);
    EXPECT_EQ(upload.GetGeofenceEntry(1)->GetRadius(), 65535);
    std::list<std::string> lines;
    CLog::ReadFromLog(lines);
    // Counts lines, so the test catches a repeated warning as well as an absent one.
    const auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("Geofence radius 70000 m of place 'P1' for unit Van 1 is more than 65535 m: 65535 m sent"), 1);
    EXPECT_EQ(count("of place 'P2'"), 0);
}

TEST(GeofenceUploadTest, WithoutASetOnlyTheStampMoves)
{
    messages_test::UsePrivateLog();
    CVehicle unit("Van 1", "07700900123");
    CGeofenceUpload upload;
    // Places and set are both null, and the call must still return with an empty list. The stamp
    // then comes from the unit alone.
    upload.CreateGeofenceMessagesCollection(&unit, nullptr, static_cast<const CSet*>(nullptr));
    EXPECT_TRUE(LogContains("CGeofenceUpload::CreateGeofenceMessagesCollection() pGeofenceSet NULL"));
    EXPECT_EQ(upload.GetLastUpdatedTime(), unit.GetGeofenceSetIdLastChanged());
    EXPECT_EQ(upload.GetNumEnabledEntries(), 0);
    EXPECT_EQ(upload.GetGeofenceEntry(0), nullptr);
}

TEST(GeofenceUploadTest, BorrowedAndOwnedEntries)
{
    CGeofenceUpload owner;
    // The build without arguments makes an empty list that counts as built. That state decides
    // ownership: a built list takes over what is added to it, an unbuilt one only borrows.
    owner.CreateGeofenceMessagesCollection();
    owner.AddGeofenceEntry(new CGsmUploadGeofenceHeader());  // taken over: the list is built
    CGeofenceUpload selection;
    selection.AddGeofenceEntry(owner.GetGeofenceEntry(0));  // borrowed
    EXPECT_EQ(selection.GetGeofenceEntry(0), owner.GetGeofenceEntry(0));
    EXPECT_EQ(selection.GetNumEnabledEntries(), 0);
    // If an unbuilt list deleted its entries, the header would be destroyed while the owner still
    // holds it.
    selection.DeleteGeofenceMessages();  // not built: nothing happens
    EXPECT_NE(selection.GetGeofenceEntry(0), nullptr);
    // Adding an entry does not raise the count, which is set by the build; reach appended entries
    // by index.
    EXPECT_EQ(owner.GetNumEnabledEntries(), 0);  // appended after the build
    EXPECT_GT(owner.GetLastUpdatedTime(), COleDateTime(2006, 1, 1, 0, 0, 0));
    // The owner is cleared last, since the selection still holds the same pointer and must not be
    // read afterwards.
    owner.DeleteGeofenceMessages();
    EXPECT_EQ(owner.GetGeofenceEntry(0), nullptr);
}

TEST(PhonebookUploadTest, BuildsRecordsForTheSetsEntries)
{
    CMasterPhonebook phonebook;
    CPhonebookEntryAttributes attributes;
    attributes.SetAttributes(true, true, false, false, false, false);
    const Cint64 ann = phonebook.AddEntry("Ann", "07700900111", "Smith", attributes);
    phonebook.SetLastUpdated(COleDateTime(2006, 6, 9, 0, 0, 0));
    CSet set;
    // No phonebook entry has this id; it stands first to show that the build skips it and goes on
    // to Ann.
    set.InsertItem(Id(424242), false);
    set.InsertItem(ann, false);
    set.SetLastUpdatedTime(COleDateTime(2006, 6, 2, 0, 0, 0));

    CPhonebookUpload upload;
    // Before a build the count is -1, which keeps "not built" apart from "built but empty".
    EXPECT_EQ(upload.GetNumEnabledEntries(), -1);
    upload.CreatePhonebookMessagesCollection(&phonebook, &set, COleDateTime(2006, 6, 5, 0, 0, 0));
    const auto records = upload.GetPhonebookMessagesCollection();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(upload.GetNumEnabledEntries(), 1);
    EXPECT_EQ(records[0]->GetNameString(), "Ann");
    EXPECT_EQ(records[0]->GetNumberString(), "07700900111");
    // The first two attributes are on and give bits 0 and 1, so 0x01 + 0x02 = 0x03.
    EXPECT_EQ(records[0]->GetAttributes(), 0x03);
    EXPECT_EQ(records[0]->GetUnitType(), CGsmUploadPhonebookEntry::eTrovexUnit);
    // The inputs changed on 2, 5 and 9 June; the phonebook is the latest.
    EXPECT_EQ(upload.GetLastUpdatedTime(), COleDateTime(2006, 6, 9, 0, 0, 0));

    const COleDateTime stamp = upload.GetLastUpdatedTime();
    // A unit that already has this stamp needs nothing; one even a second older does.
    EXPECT_FALSE(upload.IsUploadRequired(stamp));
    EXPECT_TRUE(upload.IsUploadRequired(stamp - COleDateTimeSpan(0, 0, 0, 1)));
}

TEST(PhonebookUploadTest, EmptyBuildsAndMissingInputs)
{
    messages_test::UsePrivateLog();
    CMasterPhonebook phonebook;
    CSet unknown;
    unknown.InsertItem(Id(5), false);
    unknown.SetLastUpdatedTime(COleDateTime(2006, 6, 7, 0, 0, 0));
    CPhonebookUpload upload;
    upload.CreatePhonebookMessagesCollection(&phonebook, &unknown, COleDateTime(2006, 6, 5, 0, 0, 0));
    EXPECT_TRUE(upload.GetPhonebookMessagesCollection().empty());
    EXPECT_EQ(upload.GetNumEnabledEntries(), 0);
    // An empty result still takes the latest time, here the 7 June of the set, so emptying a set
    // reaches the unit as a change.
    EXPECT_EQ(upload.GetLastUpdatedTime(), COleDateTime(2006, 6, 7, 0, 0, 0));

    CPhonebookUpload fresh;
    EXPECT_TRUE(fresh.GetPhonebookMessagesCollection().empty());
    // Asking for the records of an upload that was never built leaves it built and empty: the
    // count is 0 here, not -1.
    EXPECT_EQ(fresh.GetNumEnabledEntries(), 0);

    CPhonebookUpload missing;
    missing.CreatePhonebookMessagesCollection(nullptr, &unknown, COleDateTime(2006, 6, 1, 0, 0, 0));
    EXPECT_TRUE(LogContains("CPhonebookUpload::CreatePhonebookMessagesCollection() pMasterPhonebook NULL"));
    EXPECT_EQ(missing.GetLastUpdatedTime(), COleDateTime(2006, 6, 1, 0, 0, 0));
    // Without a phonebook nothing is built, so the count stays at -1, and the stamp is the time
    // passed in, not the later one of the set.
    EXPECT_EQ(missing.GetNumEnabledEntries(), -1);
}

// A unit's set chosen just now is the latest change of its upload, whatever
// the office's zone: the unit keeps the time it was chosen in local time and
// the collections stamp themselves in UTC. West of UTC the local time lies
// hours behind the places changed a minute ago (the new set would never be
// sent); east of it hours ahead (edits to the set in those hours would not be).
TEST(UploadTimesTest, AUnitsSetChosenNowIsItsLatestChangeInAnyZone)
{
    // In these zone names a positive number lies west: EST5 is five hours behind UTC and XST-3
    // three hours ahead.
    for (const char* zone : {"EST5", "XST-3"}) {
        SCOPED_TRACE(zone);
        kovra_test::ScopedZone scoped(zone);
        const COleDateTime before = CClock::GetUTCCurrentDateTime();
        // Places, phonebook and set all get this time, so only the choice of the set can account
        // for a stamp of now.
        const COleDateTime minuteAgo = before - COleDateTimeSpan(0, 0, 1, 0);
        CUserPlaceCollection places;
        places.AddUserPlace(Id(1), Place(1, true));
        places.SetLastUpdatedTime(minuteAgo);
        CMasterPhonebook phonebook;
        const Cint64 ann = phonebook.AddEntry("Ann", "07700900111", "Smith", CPhonebookEntryAttributes());
        phonebook.SetLastUpdated(minuteAgo);
        CSet set;
        set.InsertItem(Id(1), false);
        set.InsertItem(ann, false);
        set.SetLastUpdatedTime(minuteAgo);

        CVehicle unit("Van 1", "07700900123");
        unit.SetGeofenceSetId(Id(77), true);
        unit.SetPhonebookSetId(Id(78), true);
        unit.GetGeofenceUploadPointer()->CreateGeofenceMessagesCollection(&unit, &places, &set);
        CPhonebookUpload phonebookUpload;
        phonebookUpload.CreatePhonebookMessagesCollection(&phonebook, &set, unit.GetPhonebookSetIdLastChanged());

        const auto secondsFromBefore = [&](const COleDateTime& time) {
            // A DATE counts days, so the difference is multiplied up to seconds.
            return (static_cast<DATE>(time) - static_cast<DATE>(before)) * CClock::GetSecondsInDay();
        };
        // Five seconds allow for a slow run, yet the wrong answers stay far outside: -60 for the
        // other inputs, -18000 or +10800 for local time taken as UTC.
        EXPECT_NEAR(secondsFromBefore(unit.GetGeofenceUploadPointer()->GetLastUpdatedTime()), 0.0, 5.0);
        EXPECT_NEAR(secondsFromBefore(phonebookUpload.GetLastUpdatedTime()), 0.0, 5.0);
    }
}
