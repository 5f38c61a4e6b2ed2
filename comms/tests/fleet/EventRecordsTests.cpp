/*
 * Saves sample event records into in-memory archives, loads them back and checks that bytes,
 * fields and texts survive. One function supplies the samples as base pointers, and a single loop
 * drives them through SaveRecord and LoadRecord, then through deliberately shortened copies.
 * Real-time warnings need one more step: the name of their event is not restored by loading, so
 * Actualise has to fetch it through a callback object before texts are compared. Further tests
 * cover exact positions, assignment, event identity and the id-to-name table behind those
 * callbacks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "../messages/TestSupport.h"
#include "EventTestSupport.h"
#include "comms/fleet/DriverMessageEvents.h"
#include "comms/fleet/RealTimeEventCollection.h"
#include "comms/fleet/StationEvents.h"
#include "comms/fleet/UnitEvents.h"
#include "comms/fleet/WarningEvents.h"
#include "platform/archive/Archive.h"

namespace {
namespace event_records_cases {

using namespace events_test;

namespace {

const COleDateTime kUtc(2006, 3, 15, 13, 5, 9);

class EventRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

// One sample of every loadable class, each with fields that differ from
// its defaults.
std::vector<std::unique_ptr<CPersistent>> EveryLoadableClass()
{
    // Held through the common base so that one loop can treat them alike. A new loadable class
    // needs an entry here, or the round-trip test does not see it.
    std::vector<std::unique_ptr<CPersistent>> all;
    const CGsmDownloadFix fix = SampleFix();
    all.push_back(std::make_unique<COrbelEventData>(SampleData()));
    // Kept as its concrete type until it is acknowledged, then moved into the list. The
    // acknowledge time of 15:00:00 differs from the three times in SampleData, so a mix-up between
    // them can show.
    auto sos = std::make_unique<COrbelSOSEvent>(SampleData(), fix);
    sos->Acknowledge(COleDateTime(2006, 3, 15, 15, 0, 0));
    all.push_back(std::move(sos));
    all.push_back(std::make_unique<COrbelOutOfContactEvent>("VAN7", kUtc));
    all.push_back(std::make_unique<COrbelStartUpEvent>(kUtc));
    all.push_back(std::make_unique<COrbelShutDownEvent>(kUtc));
    all.push_back(std::make_unique<COrbelImproperShutDownEvent>(kUtc));
    all.push_back(std::make_unique<COrbelBaseModemNotResponding>("COM3", kUtc));
    // Flags 0x03 set both the oil pressure and the water temperature warning, so the text compared
    // after loading contains both parts.
    all.push_back(std::make_unique<COrbelGeneralPurposeWarningEvent>(
        "VAN7", kUtc, kUtc, 0x03, CVehiclePos(-0.12, 51.5, 12.5, 270, kUtc)));
    all.push_back(std::make_unique<COrbelAllOutgoingModemsInactive>(kUtc));
    all.push_back(std::make_unique<COrbelIncomingModemInactive>(kUtc));
    all.push_back(std::make_unique<COrbelEmergencyModemInactive>(kUtc));
    all.push_back(std::make_unique<COrbelLogOnBaseEvent>(kUtc, "COM4", "BASE1"));
    all.push_back(std::make_unique<COrbelLogOffBaseEvent>(kUtc, "COM4", "BASE1"));
    all.push_back(std::make_unique<COrbelGeofenceEvent>(fix, CGeofenceEventType::eLeft, "VAN7", kUtc, kUtc, "Depot",
                                                        17));
    // The alarm value 270.5 lies above the range 250.25 to 260.0, which makes this an
    // over-temperature sample.
    all.push_back(std::make_unique<COrbelTempalmEvent>(fix, "VAN7", kUtc, kUtc, 270.5, 250.25, 260.0, 2));
    all.push_back(std::make_unique<COrbelFreeTextWarningEvent>("Check the van", kUtc));
    // The four numbers all differ (12 messages in 5 minutes against 10 in 4), so exchanging two of
    // them on loading would change the text.
    all.push_back(std::make_unique<COrbelSmsHazardWarningEvent>(COrbelSmsHazardWarningEvent::eIncomingUnidentifiedSms,
                                                                "flood", 12, 5, 10, 4, kUtc));
    all.push_back(std::make_unique<COrbelNumberWarningEvent>(COrbelNumberWarningEvent::eSmsOverflowEvents,
                                                             COrbelNumberWarningEvent::eSmsOverflowCheck, "VAN7", 9,
                                                             4, kUtc));
    // The actual text must equal what CSampleNameCallbacks returns. The loaded copy gets its text
    // from there, and its descriptions are then compared with this original.
    all.push_back(std::make_unique<COrbelSimpleRealTimeWarningEvent>(
        fix, "VAN7", kUtc, kUtc, 8194, "'SMSOverflow'", COrbelSimpleRealTimeWarningEvent::eActualText));
    all.push_back(std::make_unique<COrbelInCabMsgReceivedEvent>(SampleData(), "ref 1", 5, "Run"));
    all.push_back(std::make_unique<COrbelInCabMsgSentEvent>(kUtc, "VAN7", "ref 2", "Call the office"));
    return all;
}

// Names every real-time event as the sample warning was raised.
class CSampleNameCallbacks : public IEventCallbacks {
public:
    // Ignores the id, which is enough because the samples contain a single real-time warning.
    std::string GetEventName(int) const override { return "'SMSOverflow'"; }
};

// Checks each sample in stages: the factory rebuilds the same class, saving again gives the same
// bytes, and for events the visible texts and identity agree as well.
TEST_F(EventRecords, EveryLoadableClassLoadsBackEqualThroughLoadAlone)
{
    const CSampleNameCallbacks names;
    for (const auto& original : EveryLoadableClass()) {
        const std::string name = original->GetRunTimeTypeName();
        const std::vector<std::uint8_t> saved = SaveRecord(*original);
        // Only feeds the failure message below; the verdict rests on the returned pointer.
        CPersistent::eError error = CPersistent::eNotLoaded;
        const std::unique_ptr<CPersistent> loaded = LoadRecord(saved, &error);
        // A fatal check, because the lines below dereference the pointer. Samples later in the
        // list are then not reached.
        ASSERT_NE(loaded, nullptr) << name << " error " << error;
        EXPECT_EQ(loaded->GetRunTimeTypeName(), name);
        // Compared before Actualise runs, so the bytes reflect what loading alone restored.
        EXPECT_EQ(SaveRecord(*loaded), saved) << name;
        // Records that are not events skip this block and are judged by class name and bytes
        // alone.
        if (auto* event = dynamic_cast<const COrbelEvent*>(original.get())) {
            auto* copy = dynamic_cast<COrbelEvent*>(loaded.get());
            ASSERT_NE(copy, nullptr);
            copy->Actualise(&names);  // as the history does after loading
            EXPECT_EQ(copy->GetEventData(), event->GetEventData()) << name;
            EXPECT_EQ(copy->GetMoreInfoText(), event->GetMoreInfoText()) << name;
            EXPECT_EQ(copy->GetRTFDescription(), event->GetRTFDescription()) << name;
            if (!event->GetEventData().IsBaseStationSource()) {
                EXPECT_TRUE(copy->IsEventIdentical(*event)) << name;
            }
        }
        // Every shorter stream fails as a whole.
        for (std::size_t length : {std::size_t(0), std::size_t(127), saved.size() - 1}) {
            EXPECT_EQ(LoadRecord({saved.begin(), saved.begin() + static_cast<long>(length)}), nullptr)
                << name << " cut at " << length;
        }
    }
}

// Runs an initialised and an uninitialised position through the same round trip. Exact equality is
// intended: the numbers must come back unchanged even when the position counts as absent.
TEST_F(EventRecords, InputWarningRestoresItsPositionExactly)
{
    CVehiclePos unset;  // not initialised, but not the default values either
    {
        CArchive archive;
        // The operand types fix the byte widths, so they must match what Serialize reads, in this
        // order: three doubles, a 16-bit value, a date-time and one byte.
        archive << 1.0 << 2.0 << 3.0 << std::uint16_t(4) << kUtc << std::uint8_t(0);
        CArchive reader(archive.GetBytes());
        unset.Serialize(reader);
    }
    for (const CVehiclePos& position : {CVehiclePos(-0.12, 51.5, 12.5, 270, kUtc), unset}) {
        const COrbelGeneralPurposeWarningEvent event("VAN7", kUtc, kUtc, 0x02, position);
        // Must stay alive for the rest of the loop body, since the cast pointer and the position
        // reference below both point into this object.
        std::unique_ptr<COrbelEvent> loaded = LoadEvent(SaveRecord(event));
        auto* copy = dynamic_cast<COrbelGeneralPurposeWarningEvent*>(loaded.get());
        ASSERT_NE(copy, nullptr);
        const CVehiclePos& p = copy->GetSimpleLocationInfo();
        EXPECT_EQ(p.GetLongitude(), position.GetLongitude());
        EXPECT_EQ(p.GetLatitude(), position.GetLatitude());
        EXPECT_EQ(p.GetSpeed(), position.GetSpeed());
        EXPECT_EQ(p.GetHeading(), position.GetHeading());
        EXPECT_EQ(p.GetUTCDateTimeStamp(), position.GetUTCDateTimeStamp());
        // The loaded event reports a position only if the original was initialised, although the
        // numbers checked above are restored in both cases.
        EXPECT_EQ(copy->DoesExistSimpleLocationInfo(), position.IsInitialised());
        EXPECT_EQ(copy->GetMoreInfoText(), "High Water Temperature!");
    }
}

// The back end's callbacks over the document's event-name table.
class CTableCallbacks : public IEventCallbacks {
public:
    // Keeps only a reference, so the document must outlive this object.
    explicit CTableCallbacks(IOrbelDoc& doc) : m_doc(doc) {}
    std::string GetEventName(int id) const override
    {
        // Fetched anew on each call, so a table set on the document later is used too. A missing
        // table and an id the table does not hold both end as an empty name.
        const CRealTimeEventCollection* table = m_doc.GetRealTimeEventCollection();
        return table != nullptr ? table->GetEventName(id) : std::string();
    }

private:
    IOrbelDoc& m_doc;
};

TEST_F(EventRecords, RealTimeWarningKeepsItsOriginalTextAndNamesTheEventAsTheTableDoesNow)
{
    const COrbelSimpleRealTimeWarningEvent raised("VAN7", kUtc, kUtc, 8194, "Old name",
                                                  COrbelSimpleRealTimeWarningEvent::eOriginalText);
    // Saved once and loaded afresh for each case, because Actualise changes the loaded object.
    const std::vector<std::uint8_t> saved = SaveRecord(raised);

    CRealTimeEventCollection names;
    names.AddEvent(8194, "SMS overflow");
    CDocumentDouble doc;
    doc.m_pEventNames = &names;
    const CTableCallbacks knows(doc);
    const CDocumentDouble emptyDoc;
    CDocumentDouble docWithoutNames;
    const CTableCallbacks doesNotKnow(docWithoutNames);

    struct Case {
        const char* name;
        const IEventCallbacks* callbacks;
        const char* actual;
    };
    // The second row gets its empty name from a document with no table at all; the third passes no
    // callbacks and expects a different error text.
    const Case cases[] = {
        {"table knows the id", &knows, "SMS overflow"},
        {"table lacks the id", &doesNotKnow, "Error: Couldn't find Name for Event Id 8194"},
        {"no callbacks", nullptr, "Error: Not yet implemented"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<COrbelEvent> loaded = LoadEvent(saved);
        auto* warning = dynamic_cast<COrbelSimpleRealTimeWarningEvent*>(loaded.get());
        ASSERT_NE(warning, nullptr);
        // Until Actualise runs the actual text is blank, which shows that loading does not bring
        // back a stored name.
        EXPECT_EQ(warning->GetActualText(), "") << c.name;
        warning->Actualise(c.callbacks);
        EXPECT_EQ(warning->GetActualText(), c.actual) << c.name;
        EXPECT_EQ(warning->GetMoreInfoText(),
                  std::string("Original is displayed. Original: 'Old name', Actual: '") + c.actual +
                      "', Event Id: 8194")
            << c.name;
        // The description shows the original text whichever name was found, since the warning was
        // raised with eOriginalText.
        EXPECT_NE(warning->GetRTFDescription().find("\\plain\\f2\\fs48\\cf0 Old name"), std::string::npos) << c.name;
    }
}

TEST_F(EventRecords, RealTimeWarningAssignmentCopiesItsFixToo)
{
    COrbelSimpleRealTimeWarningEvent target;
    const COrbelSimpleRealTimeWarningEvent source(SampleFix(), "VAN7", kUtc, kUtc, 12, "'OverspeedStart'",
                                                  COrbelSimpleRealTimeWarningEvent::eActualText);
    // The target starts default-constructed, so a valid fix afterwards can only come from the
    // assignment.
    target = source;
    EXPECT_TRUE(target.IsFixValid());
    EXPECT_NEAR(target.GetPositionAtEvent().GetLatitude(), 51.5, 1e-6);
    EXPECT_EQ(target.GetEventId(), 12);
    EXPECT_EQ(target.GetRTFDescription(), source.GetRTFDescription());
}

// The second event is a separate object with equal values, the third differs only in type. The
// fourth differs in both area name and number, so it does not tell which of the two decides.
TEST_F(EventRecords, IdentityComparesOwnFieldsOfUnitWarnings)
{
    const COrbelGeofenceEvent entered(CGeofenceEventType::eEntered, "VAN7", kUtc, kUtc, "Depot", 3);
    const COrbelGeofenceEvent enteredAgain(CGeofenceEventType::eEntered, "VAN7", kUtc, kUtc, "Depot", 3);
    const COrbelGeofenceEvent left(CGeofenceEventType::eLeft, "VAN7", kUtc, kUtc, "Depot", 3);
    const COrbelGeofenceEvent otherFence(CGeofenceEventType::eEntered, "VAN7", kUtc, kUtc, "Yard", 4);
    EXPECT_TRUE(entered.IsEventIdentical(enteredAgain));
    EXPECT_FALSE(entered.IsEventIdentical(left));
    EXPECT_FALSE(entered.IsEventIdentical(otherFence));
}

TEST(RealTimeEventCollection, FirstNameWinsAndCopiesAreIndependent)
{
    CRealTimeEventCollection table;
    EXPECT_EQ(table.GetEventName(1), "");
    EXPECT_TRUE(table.AddEvent(1, "PTO on"));
    // A second name for a known id is refused with false, and the count and first name stay as
    // they were.
    EXPECT_FALSE(table.AddEvent(1, "Other"));
    EXPECT_EQ(table.GetNumEvents(), 1);
    EXPECT_EQ(table.GetEventName(1), "PTO on");
    // Copied before Clear, so finding the name in the copy afterwards proves that it does not
    // share entries with the source.
    CRealTimeEventCollection copy = table;
    table.Clear();
    EXPECT_EQ(table.GetNumEvents(), 0);
    EXPECT_EQ(table.GetEventName(1), "");
    EXPECT_EQ(copy.GetEventName(1), "PTO on");
}

}  // namespace

}  // namespace event_records_cases
}  // namespace
