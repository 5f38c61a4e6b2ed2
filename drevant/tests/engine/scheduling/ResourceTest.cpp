// A unit's resource and the resource collection: due rules, the request's
// single holder, pending upload ids, configuration changes, map messages,
// the archive records, and following the unit list and unit edits.
#include "comms/messages/FreeTextMessages.h"
#include "drevant/engine/scheduling/MapPayloads.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "drevant/engine/scheduling/SchedulingPayloads.h"
#include "drevant/tests/engine/EngineServicesRecorder.h"
#include "drevant/tests/engine/FleetFixture.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "platform/archive/tests/ArchiveTestSupport.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/UserServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <tuple>

using archive_test::Bytes;
using archive_test::Stored;

namespace drevant::test {
namespace {

// Runs a unit's resource and the collection of such resources through their public calls, and
// checks both the state read back and the application messages that reach a recording window. A
// test makes a resource from a unit of a small fleet, then moves the fleet's clock, takes the call
// request out and puts it back, or stores the resource and reads it again. The collection tests
// derive from the same fixture and bind a collection to that fleet, so units, resources and
// recorded messages are shared within one test but start afresh in the next. Teardown empties the
// collection first and drains the window last.
class ResourceTest : public ::testing::Test {
protected:
    // Declared before the fleet, so it is built first and destroyed last, and can still record
    // while the fleet goes away.
    EngineServicesRecorder services;
    FleetFixture fleet {2};

    // The unit must be in the fleet, because the lookup's result is dereferenced unchecked. Making
    // a resource already posts two messages, one to create its map symbol and one to customise it,
    // so a test that counts messages has to allow for them.
    std::unique_ptr<CResource> MakeResource(int n = 0)
    {
        return std::make_unique<CResource>(*fleet.vehicles.GetVehicleWithId(UnitId(n)));
    }
    // Reading does not clear the list: the ids build up over the whole test, so positions found
    // earlier stay valid.
    std::vector<std::uint32_t> Messages() { return services.window.Ids(); }
    // Let the window handle what was posted before the recorders go.
    void TearDown() override { services.window.Messages(); }
};

// The first row meets the three conditions and is due. The other rows each switch off one
// condition, so a failure names the rule that broke.
TEST_F(ResourceTest, DueOnlyWhenLiveHoldingItsRequestAndPastAValidNextCallTime)
{
    struct Case {
        const char* name;
        bool live;
        bool validTime;
        bool requestHeld;
        bool due;
    };
    const Case cases[] = {
        {"live, due", true, true, true, true},
        {"dormant", false, true, true, false},
        {"no next call time", true, false, true, false},
        {"call in progress", true, true, false, false},
    };
    for (const auto& c : cases) {
        auto resource = MakeResource();
        resource->SetResourceLiveness(c.live, nullptr);
        if (c.validTime)
            resource->SetNextCallTimeForRetry(0);
        // Lives outside the if so that the request is still held here, away from the resource,
        // when the due check runs.
        std::unique_ptr<CCallRequest> out;
        if (!c.requestHeld)
            out = resource->ExtractTransitCallRequestObject();
        // A retry time of zero minutes means the present moment, which is not yet due, so the
        // clock has to move before the check.
        fleet.clock.Advance(60);
        EXPECT_EQ(resource->IsCallRequiredNow(), c.due) << c.name;
    }
}

// A call is due strictly after its time: at the same second the answer is no, one second later it
// is yes.
TEST_F(ResourceTest, RetryTimeZeroIsDueOnlyOnceTheEpochHasMovedOn)
{
    auto resource = MakeResource();
    resource->SetResourceLiveness(true, nullptr);
    resource->SetNextCallTimeForRetry(0);
    EXPECT_FALSE(resource->IsCallRequiredNow());
    fleet.clock.Advance(1);
    EXPECT_TRUE(resource->IsCallRequiredNow());
    resource->SetNextCallTimeForRetry(kRetryWaitMinutes);
    // The clock counts seconds and the retry wait is in minutes. This stops one second short of
    // the due time, and the later step of two seconds lands one second past it.
    fleet.clock.Advance(kRetryWaitMinutes * 60 - 1);
    EXPECT_FALSE(resource->IsCallRequiredNow());
    fleet.clock.Advance(2);
    EXPECT_TRUE(resource->IsCallRequiredNow());
}

// Whoever holds the request object may make the call. Taking it out marks the call as in progress,
// and a second taker gets null until it is put back.
TEST_F(ResourceTest, TheRequestHasOneHolder)
{
    auto resource = MakeResource();
    // Raises the priority of the request the resource holds to urgent, which is why the same call
    // returns false below, once the request is out and there is no priority to raise.
    EXPECT_TRUE(resource->IsUrgentCallRequired(COleDateTime()));
    EXPECT_EQ(resource->GetPriority()->GetLevel(), CCallPriority::eUrgent);

    auto request = resource->ExtractTransitCallRequestObject();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->GetResourceName(), UnitId(0));
    EXPECT_EQ(request->GetDataPhoneNumber(), fleet.vehicles.GetVehicleWithId(UnitId(0))->GetDialPhoneNumber());
    EXPECT_TRUE(resource->IsCallInProgress());
    EXPECT_FALSE(resource->IsUrgentCallRequired(COleDateTime()));
    EXPECT_FALSE(resource->GetPriority());
    EXPECT_FALSE(resource->ExtractTransitCallRequestObject());

    // The pointer is passed by reference: on success the resource takes the object and leaves the
    // caller's pointer null.
    EXPECT_TRUE(resource->ReplaceTransitCallRequestObject(request));
    EXPECT_EQ(request, nullptr);
    auto second = std::make_unique<CCallRequest>(UnitId(0));
    // Refused because the resource already has its request again. Accepting it would give one unit
    // two requests.
    EXPECT_FALSE(resource->ReplaceTransitCallRequestObject(second));
    EXPECT_NE(second, nullptr);  // the caller keeps it
}

// The edit thread holds the transit lock while this thread tries to take the request. If taking it
// waited for the lock, the test would hang, since the lock is released only after that call
// returns.
TEST_F(ResourceTest, AUnitEditOnAnotherThreadKeepsTheRequestWithoutBlockingItsTaker)
{
    auto resource = MakeResource();
    std::promise<void> locked, release;
    std::thread edit([&] {
        std::lock_guard transit(resource->TransitLock());
        locked.set_value();
        release.get_future().wait();
    });
    // Without this wait the request could be taken before the other thread has the lock, and the
    // null result would not be certain.
    locked.get_future().wait();
    EXPECT_EQ(resource->ExtractTransitCallRequestObject(), nullptr);  // returns at once
    release.set_value();
    // Joining makes sure the lock has been released before the second attempt. The null above
    // therefore meant "not now"; the request itself was kept.
    edit.join();
    EXPECT_NE(resource->ExtractTransitCallRequestObject(), nullptr);
}

// The window hears of the change from none to some and from some to none, not of the steps
// between. Here the count goes 0, 1, 2, 1, 0 and posts two messages, with pending 1 and then 0.
// Adding a known id or finishing an unknown one returns false and posts nothing.
TEST_F(ResourceTest, PendingIdsTellTheWindowOnFirstAndLast)
{
    auto resource = MakeResource();
    services.window.Messages();
    // Leaves out the messages posted when the resource was made, so the two expected ones sit at
    // this index and the next.
    const auto before = services.window.Messages().size();
    EXPECT_TRUE(resource->AddPendingUploadMessageId("A"));
    EXPECT_FALSE(resource->AddPendingUploadMessageId("A"));
    EXPECT_TRUE(resource->AddPendingUploadMessageId("B"));
    EXPECT_TRUE(resource->NotifyUploadMessageProcessed("A"));
    EXPECT_FALSE(resource->NotifyUploadMessageProcessed("A"));
    EXPECT_TRUE(resource->NotifyUploadMessageProcessed("B"));
    const auto messages = services.window.Messages();
    ASSERT_EQ(messages.size(), before + 2);
    const auto first = *platform::PayloadIn<platform::WM_APP_RESOURCE_PENDING_UPLOADS>(messages[before]);
    const auto last = *platform::PayloadIn<platform::WM_APP_RESOURCE_PENDING_UPLOADS>(messages[before + 1]);
    EXPECT_EQ(messages[before].id, platform::WM_APP_RESOURCE_PENDING_UPLOADS);
    EXPECT_EQ(first.identifier, UnitId(0));
    EXPECT_EQ(first.pending, 1);
    EXPECT_EQ(last.pending, 0);
}

// A new resource starts with change 1 pending. Flagging 1 again still reads 1, not 2, so the value
// is not a running count. Confirming 0 clears nothing; confirming 1 clears it.
TEST_F(ResourceTest, ConfigurationChangesStayPendingUntilACallConfirmsThem)
{
    auto resource = MakeResource();
    EXPECT_EQ(resource->GetPendingConfigurationChanges(), 1u);
    resource->FlagNewConfigurationChanges(1);
    EXPECT_EQ(resource->GetPendingConfigurationChanges(), 1u);
    resource->SetSentConfigurationChanges(0);
    EXPECT_EQ(resource->GetPendingConfigurationChanges(), 1u);
    resource->SetSentConfigurationChanges(1);
    EXPECT_EQ(resource->GetPendingConfigurationChanges(), 0u);
}

TEST_F(ResourceTest, MapMessagesDependOnThePosition)
{
    auto resource = MakeResource();
    EXPECT_EQ(Messages(), (std::vector<std::uint32_t> {platform::WM_APP_CREATE_NEW_VEHICLE_SYMBOL,
                                                       platform::WM_APP_CUSTOMISE_VEHICLE_ATTRIBUTES}));
    // The results tell the cases apart: -1 for no position yet, -2 for a position that cannot be
    // shown, 0 when the map was told to centre.
    EXPECT_EQ(resource->CentreMapOnResource(1), -1);
    EXPECT_EQ(resource->SelectResourceInMap(), -1);
    EXPECT_EQ(Messages().size(), 2u);  // nothing sent without a position

    // An out-of-range position is still stored and still announced to the map, as message 2 below;
    // it is centring that refuses it.
    resource->UpdateLatestPosition(CVehiclePos(500.0, 500.0, 0, 0, COleDateTime(45000.0)));
    EXPECT_EQ(resource->CentreMapOnResource(1), -2);
    resource->UpdateLatestPosition(CVehiclePos(-1.5, 52.0, 0, 0, COleDateTime(45000.0)));
    EXPECT_EQ(resource->CentreMapOnResource(1), 0);
    const auto messages = services.window.Messages();
    // Two messages from making the resource, one for each of the two position updates, and one for
    // the centring that succeeded. The refused calls added none.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[2].id, platform::WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION);
    const auto* located = platform::PayloadIn<platform::WM_APP_NOTIFY_MAP_OF_VEHICLE_LOCATION>(messages[3]);
    ASSERT_NE(located, nullptr);
    EXPECT_EQ(located->position->GetLatitude(), 52.0);
    EXPECT_EQ(messages[4].id, platform::WM_APP_CENTRE_MAP_ON_RESOURCE);
}

// The expected record is put together by hand, field by field, so a change in field order or width
// shows up even if writing and reading still agree with each other.
TEST_F(ResourceTest, ArchivesByteForByteAndReadsOlderSchemasWithDefaults)
{
    std::unique_ptr<CResource> source = MakeResource();
    CResource& resource = *source;
    CVehiclePos position(-1.5, 52.0, 3.0, 90, COleDateTime(45000.0));
    resource.SetResourceLiveness(true, nullptr);
    resource.UpdateLatestPosition(position);
    resource.UpdateLatestCallInfo(COleDateTime(45001.0), NPhoneGlobals::eCallOk, 2);
    resource.AddPendingUploadMessageId("M1");
    resource.NotifyNewInCabMsgIsUnread();
    resource.NotifyTankroExtractActioned(COleDateTime(45002.0), COleDateTime(45001.5));
    const COleDateTime nextLogEntry(45003.0);
    resource.SetNextLogEntryTime(nextLogEntry);

    // These two stand-alone objects repeat what was done to the resource above, so that their
    // stored bytes can be placed in the expected record. Their arguments must stay the same as
    // those given to the resource.
    CPendingIdStringArray ids({"M1"});
    CPeriodicActions actions;
    actions.NotifyTankroExtractActioned(COleDateTime(45002.0), COleDateTime(45001.5));
    // Builds the part that schemas 3 and 6 share: the name with its length byte, the live flag,
    // the position, then the latest call's time, result and number of tries. A date is written as
    // a 32-bit status, 0 here, followed by a double.
    auto prefix = [&](uint16_t schema) {
        Bytes bytes;
        bytes.NewClass(schema, "CResource").U8(2).Text("U0").U8(1);
        bytes.Append(Stored([&](CArchive& ar) { ar.WriteObject(&position); }));
        bytes.U32(0).F64(45001.0).U32(NPhoneGlobals::eCallOk).U8(2);
        return bytes;
    };
    // Every object inside is a first record of its class, so each one's
    // bytes are those it has alone.
    auto objects = [&] {
        return Bytes()
            .Append(Stored([&](CArchive& ar) { ar.WriteObject(&ids); }))
            .Append(Stored([&](CArchive& ar) { ar.WriteObject(&actions); }));
    };
    Bytes expected = prefix(6);
    // Schema 6 goes on with the unread count and the pending changes, both 1 here, and then the
    // next log entry time as status and value.
    expected.Append(objects()).U32(1).U32(1).U32(0).F64(nextLogEntry);
    const auto stored = Stored([&](CArchive& ar) { ar.WriteObject(&resource); });
    EXPECT_EQ(stored, expected.Get());

    CArchive in(stored);
    std::unique_ptr<CResource> read;
    in >> read;
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetId(), "U0");
    EXPECT_TRUE(read->IsResourceLive());
    EXPECT_EQ(read->GetIdsOfPendingUploadMessages(), std::vector<std::string> {"M1"});
    EXPECT_EQ(read->GetUnreadInCabMsgCount(), 1);
    // The second argument of the extraction call is the one read back, not the 45002.0 passed
    // first.
    EXPECT_EQ(read->GetTankroLastExtracted(), COleDateTime(45001.5));
    EXPECT_EQ(read->GetNextLogEntryTime(), nextLogEntry);
    EXPECT_EQ(read->GetPendingConfigurationChanges(), 1u);
    EXPECT_TRUE(read->IsCallInProgress());  // no request without a unit

    // Schema 3: no unread count, changes or next log entry time.
    const std::vector<uint8_t> old = prefix(3).Append(objects());
    // This record ends after the two objects, so a reader that went on to the later fields would
    // run out of bytes.
    CArchive in3(old);
    std::unique_ptr<CResource> read3;
    in3 >> read3;
    ASSERT_TRUE(read3);
    EXPECT_EQ(read3->GetUnreadInCabMsgCount(), 0);
    EXPECT_EQ(read3->GetPendingConfigurationChanges(), 1u);
    // Dates count in days, so 1.0 / 1440 is one minute. The default is compared with that of
    // another new resource within this margin, not exactly.
    EXPECT_LT(std::fabs(read3->GetNextLogEntryTime() - CResource().GetNextLogEntryTime()), 1.0 / 1440);
    EXPECT_EQ(read3->GetIdsOfPendingUploadMessages(), std::vector<std::string> {"M1"});
}

class ResourceCollectionTest : public ResourceTest {
protected:
    CResourceCollection resources;

    // Binding the fleet makes a resource for each of its units, so the tests start with U0 and U1
    // present.
    void SetUp() override { resources.AssignVehicleCollection(&fleet.vehicles); }
    void TearDown() override
    {
        // Must come before the base teardown, so that messages posted by the removal are drained
        // while the recorder and fleet still exist.
        resources.RemoveAllResources();
        ResourceTest::TearDown();
    }

    std::unique_ptr<CPendingUploadMessage> InCabText(const std::string& text, int number)
    {
        MessagePtr message(new CGsmUploadInCabFreeText(text, false, 0u, false, 1));
        return std::make_unique<CPendingUploadMessage>(std::move(message), number);
    }
};

// The collection holds one resource per unit and is brought into line with the fleet when it is
// told of a change.
TEST_F(ResourceCollectionTest, FollowsTheUnitList)
{
    EXPECT_EQ(resources.GetResourceCount(), 2);
    auto copy = MakeResource(0);
    // A second resource for U0 is refused, yet the caller's pointer is emptied all the same. This
    // differs from putting back a request, where a refusal leaves the object with the caller.
    EXPECT_FALSE(resources.AddResource(copy));
    EXPECT_EQ(copy, nullptr);

    fleet.AddUnit(5, kSchedule);
    fleet.vehicles.RemoveVehicle(UnitId(0));
    resources.NotifyVehicleCollectionChanged(&fleet.vehicles);
    EXPECT_EQ(resources.GetResourceWithName(UnitId(0)), nullptr);
    EXPECT_NE(resources.GetResourceWithName(UnitId(5)), nullptr);
    EXPECT_TRUE(resources.RemoveResource(UnitId(5)));
    EXPECT_FALSE(resources.RemoveResource(UnitId(5)));
}

// An opened document's resources: each unit is given the resource read for
// it, every saved field kept (the periodic extraction's marks too), and
// its symbol made once; a unit with none saved gets a new one; a saved
// resource of no unit is left out; the saved pending messages come along.
TEST_F(ResourceCollectionTest, AssignedWithSavedResourcesEachUnitTakesItsOwnReadResource)
{
    fleet.AddUnit(5, kSchedule);
    resources.NotifyVehicleCollectionChanged(&fleet.vehicles);
    auto saved0 = resources.Find(UnitId(0));
    saved0->SetResourceLiveness(true, nullptr);
    saved0->UpdateLatestPosition(CVehiclePos(-1.5, 52.0, 0, 0, COleDateTime(45000.0)));
    saved0->UpdateLatestCallInfo(COleDateTime(45000.25), NPhoneGlobals::eCallOk, 3);
    saved0->NotifyNewInCabMsgIsUnread();
    saved0->SetNextLogEntryTime(COleDateTime(44990.5));
    saved0->NotifyTankroExtractActioned(COleDateTime(45000.75), COleDateTime(45000.5));
    auto message = InCabText("Return to depot", 2);
    resources.SendUploadMessage(message, {UnitId(0), UnitId(5)});
    ASSERT_TRUE(resources.RemoveResource(UnitId(1)));  // U1 has no saved resource
    // At this point the collection holds U0 and U5 but not U1, while the fleet has all three
    // units. Removing unit U5 after the save then gives the three cases: saved with a unit, unit
    // without saved, saved without a unit.
    const std::vector<uint8_t> bytes = Stored([&](CArchive& ar) { ar.WriteObject(&resources); });
    CArchive in(bytes);
    std::unique_ptr<CResourceCollection> saved;
    in >> saved;
    ASSERT_TRUE(saved);
    // Kept as a plain pointer to compare identity later, after the object has moved to the other
    // collection.
    const CResource* read0 = saved->GetResourceWithName(UnitId(0));
    ASSERT_TRUE(fleet.vehicles.RemoveVehicle(UnitId(5)));  // U5's saved resource has no unit

    auto symbolsMade = [this] {
        const auto ids = Messages();  // their ids
        return std::count(ids.begin(), ids.end(), platform::WM_APP_CREATE_NEW_VEHICLE_SYMBOL);
    };
    // Earlier steps made symbols too, and the recorded list keeps growing, so the difference is
    // what counts.
    const auto before = symbolsMade();
    CResourceCollection opened;
    opened.AssignVehicleCollection(&fleet.vehicles, saved.get());
    // One symbol for U0's read resource and one for U1's new one; U5 gets none.
    EXPECT_EQ(symbolsMade() - before, 2);
    EXPECT_EQ(opened.GetResourceCount(), 2);
    // Assigning takes the resources out of the saved collection, so it must not be used as a
    // source again.
    EXPECT_EQ(saved->GetResourceCount(), 0);
    EXPECT_EQ(opened.Find(UnitId(5)), nullptr);
    const auto resource0 = opened.Find(UnitId(0));
    ASSERT_NE(resource0, nullptr);
    EXPECT_EQ(resource0.get(), read0);  // the resource read, not a copy of it
    EXPECT_FALSE(resource0->IsCallInProgress());  // holds the request made from its unit
    CVehiclePos position;
    ASSERT_TRUE(opened.GetResourceLocation(UnitId(0), position));
    EXPECT_EQ(position.GetLatitude(), 52.0);
    EXPECT_TRUE(resource0->IsResourceLive());
    COleDateTime callTime;
    NPhoneGlobals::E_OutboundCallCompletionType completion {};
    std::uint8_t tries = 0;
    resource0->GetLatestCallInfo(callTime, completion, tries);
    EXPECT_EQ(std::make_tuple(callTime, completion, tries),
              std::make_tuple(COleDateTime(45000.25), NPhoneGlobals::eCallOk, std::uint8_t {3}));
    EXPECT_EQ(resource0->GetUnreadInCabMsgCount(), 1);
    EXPECT_EQ(resource0->GetNextLogEntryTime(), COleDateTime(44990.5));
    EXPECT_EQ(resource0->GetTankroLastExtracted(), COleDateTime(45000.5));
    EXPECT_TRUE(opened.DoesResourceHavePendingMessages(UnitId(0)));
    // Written again, the resource gives the record it was read from.
    EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(resource0.get()); }),
              Stored([&](CArchive& ar) { ar.WriteObject(saved0.get()); }));
    opened.RemoveAllResources();
}

TEST_F(ResourceCollectionTest, AUnitWithNoSavedResourceGetsANewOne)
{
    CResourceCollection none;  // a document saved before its units had resources
    CResourceCollection opened;
    // An empty saved collection is accepted, and both units get a fresh resource: dormant, holding
    // its request, with no position and no pending messages.
    opened.AssignVehicleCollection(&fleet.vehicles, &none);
    ASSERT_EQ(opened.GetResourceCount(), 2);
    EXPECT_FALSE(opened.Find(UnitId(1))->IsResourceLive());
    EXPECT_FALSE(opened.Find(UnitId(1))->IsCallInProgress());
    CVehiclePos position;
    EXPECT_FALSE(opened.GetResourceLocation(UnitId(1), position));
    EXPECT_FALSE(opened.DoesResourceHavePendingMessages(UnitId(1)));
    opened.RemoveAllResources();
}

TEST_F(ResourceCollectionTest, PendingUploadsAreSentCancelledAndDelivered)
{
    auto nobody = InCabText("to nobody", 1);
    // With no targets the message is still taken from the caller, but nothing is left pending.
    resources.SendUploadMessage(nobody, {});
    EXPECT_EQ(nobody, nullptr);
    EXPECT_EQ(resources.GetListOfPendingMessagesAndTargets().size(), 0u);

    auto message = InCabText("Return to depot", 2);
    // Read before sending, because sending takes the message out of this pointer.
    const std::string id = message->PeekId();
    // A name without a resource is dropped from the targets, and the message goes to the other
    // two.
    resources.SendUploadMessage(message, {UnitId(0), UnitId(1), "nobody"});
    std::vector<MessagePtr> pending;
    ASSERT_TRUE(resources.GetPendingUploadMessagesForResource(UnitId(0), pending));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_FALSE(resources.GetPendingUploadMessagesForResource("nobody", pending));
    const auto list = resources.GetListOfPendingMessagesAndTargets();
    ASSERT_EQ(list.size(), 1u);
    // A row holds a description, the message id and then the targets. The description is compared
    // with itself here, so its text is checked on the next line.
    EXPECT_EQ(list[0], (std::vector<std::string> {list[0][0], id, UnitId(0), UnitId(1)}));
    EXPECT_NE(list[0][0].find("Return to depot"), std::string::npos);

    // U1 has a call in progress: it keeps the message.
    auto out = resources.Find(UnitId(1))->ExtractTransitCallRequestObject();
    // Returns false because not every target could be cancelled: U0 drops the message, while U1
    // may be sending it.
    EXPECT_FALSE(resources.CancelSendForPendingMessage(id, {UnitId(0), UnitId(1)}));
    EXPECT_FALSE(resources.DoesResourceHavePendingMessages(UnitId(0)));
    EXPECT_TRUE(resources.DoesResourceHavePendingMessages(UnitId(1)));

    const auto before = services.window.Messages().size();
    // U1 was the last target, so reporting the message as sent also removes it from the
    // collection's own list, as the debug text shows.
    EXPECT_TRUE(resources.NotifyUploadMessagesSentForResource(UnitId(1), {id}));
    EXPECT_FALSE(resources.DoesResourceHavePendingMessages(UnitId(1)));
    EXPECT_EQ(resources.GetPendingMessageRefsDebugString(), "PendingMessagesInResources: *** EMPTY ***\nEnd: Resource Pendings\n\n");
    std::vector<platform::AppMessage> delivered;
    for (const auto& m : services.window.Messages())
        if (m.id == platform::WM_APP_IN_CAB_TEXT_DELIVERED)
            delivered.push_back(m);
    // One delivery, for U1. Cancelling U0 did not count as a delivery.
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_GT(services.window.Messages().size(), before);
    const auto delivery = *platform::PayloadIn<platform::WM_APP_IN_CAB_TEXT_DELIVERED>(delivered[0]);
    EXPECT_EQ(delivery.identifier, UnitId(1));
    EXPECT_EQ(static_cast<const CGsmUploadInCabFreeText&>(*delivery.message).GetText(), "Return to depot");
}

TEST_F(ResourceCollectionTest, AUnitEditWaitsForTheCallWithoutBlockingTheUserInterface)
{
    platform::RecordingUserServices ui;
    // Sets a global pointer to a local object, so it has to be reset before the test ends. The
    // checks in between are non-fatal, so a failed one does not skip the reset.
    platform::SetUserServices(&ui);
    auto resource = resources.Find(UnitId(0));
    auto out = resource->ExtractTransitCallRequestObject();

    // The call ends while the edit waits.
    auto edited = fleet.vehicles.GetVehicleCopyWithId(UnitId(0));
    edited->SetAccessCode("NEW");
    const auto pumped = [&ui] {
        for (const auto& call : ui.Calls())
            if (call.kind == platform::RecordingUserServices::CallKind::PumpMessages)
                return true;
        return false;
    };
    // Returned once the edit has kept the user interface turning while it waits.
    auto returner = std::async(std::launch::async, [&] {
        const bool seen = Eventually(pumped);
        resource->ReplaceTransitCallRequestObject(out);
        return seen;
    });
    EXPECT_EQ(resources.NotifySingleVehicleUpdate(edited), CResourceCollection::EditOutcome::Done);
    // Getting the result also waits until the other thread has finished with the request pointer,
    // which is used again below.
    EXPECT_TRUE(returner.get()) << "the messages were pumped during the wait";
    // The edit reaches both the unit and the request, so the next call uses the new access code.
    EXPECT_EQ(resource->GetRequestCopy()->GetAccessCode(), "NEW");
    EXPECT_EQ(fleet.vehicles.GetVehicleWithId(UnitId(0))->GetAccessCode(), "NEW");

    // The user closes the wait window: the unit stays as it was.
    out = resource->ExtractTransitCallRequestObject();
    // Forgets the calls of the first edit, so a message box found below belongs to the second.
    ui.Clear();
    // Nobody returns the request this time, so the queued cancel is what ends the wait.
    ui.QueueCancelled(true);
    auto again = fleet.vehicles.GetVehicleCopyWithId(UnitId(0));
    again->SetAccessCode("LATER");
    EXPECT_EQ(resources.NotifySingleVehicleUpdate(again), CResourceCollection::EditOutcome::CallStillInProgress);
    // A refused edit stays with the caller, and neither the unit nor the request takes "LATER".
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(fleet.vehicles.GetVehicleWithId(UnitId(0))->GetAccessCode(), "NEW");
    bool told = false;
    for (const auto& call : ui.Calls())
        told = told || call.kind == platform::RecordingUserServices::CallKind::MessageBox;
    EXPECT_TRUE(told);
    EXPECT_TRUE(resource->ReplaceTransitCallRequestObject(out));
    EXPECT_EQ(resource->GetRequestCopy()->GetAccessCode(), "NEW");
    platform::SetUserServices(nullptr);
}

}  // namespace
}  // namespace drevant::test
