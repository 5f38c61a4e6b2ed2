// The modem threads' back end over a document: uploads with their
// missing-object log lines, presets, look-ups by number, request SMS, the
// temperature set-up, and the bounded questions to the user-interface thread.
#include "drevant/facade/modem/DocumentModemBackEnd.h"
#include "drevant/facade/modem/UserQuestions.h"
#include "drevant/facade/relay/HandlerWindow.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/messages/TemperatureRecords.h"
#include "comms/sms/PendingUploads.h"
#include "comms/sms/DriverPresets.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/places/UserPlace.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/sets/SetCollection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <sstream>
#include <thread>

namespace drevant::test {
namespace {

// Calls the modem threads' back end directly, with no modem, over a document holding one unit,
// three places, two geofence sets and one phonebook set. The first fixture reads answers straight
// from that document, and a log store keeps the lines written when an object is absent. The second
// follows a question across threads: the back end passes it to the handler window on the
// user-interface loop, the main window's Answer writes the reply into the message's payload, and
// the asking thread gets that reply or, once its bound has passed, a cancelled answer.
constexpr const char* kVan = "Van";
constexpr const char* kVanData = "07700900100";
constexpr const char* kVanVoice = "07700900199";

Cint64 Id(std::uint32_t n) { return Cint64(0, n); }

// A document whose collections a test may leave out.
class UploadSourceDocument final : public IOrbelDoc {
public:
    CVehicleCollection* GetVehicleCollection() override { return &units; }
    // Gives null when its switch is off, though the collection stays filled, so a later case can
    // switch it on again.
    CUserPlaceCollection* GetUserPlaceCollection() override { return withPlaces ? &places : nullptr; }
    CMasterPhonebook* GetMasterPhonebook() override { return withPhonebook ? &phonebook : nullptr; }
    CGeofenceSetCollection* GetGeofenceSetCollection() override { return withGeofenceSets ? &geofenceSets : nullptr; }
    CPhonebookSetCollection* GetPhonebookSetCollection() override
    {
        return withPhonebookSets ? &phonebookSets : nullptr;
    }
    CDriverPresetCollection* GetDriverPresetCollection() override { return &presets; }

    bool withPlaces = true, withPhonebook = true, withGeofenceSets = true, withPhonebookSets = true;
    CVehicleCollection units;
    CUserPlaceCollection places;
    CMasterPhonebook phonebook;
    CGeofenceSetCollection geofenceSets;
    CPhonebookSetCollection phonebookSets;
    CDriverPresetCollection presets;
};

// Reads the whole log again at each call. A file that cannot be opened gives an empty string, and
// Root() has to end with a separator, since the name is appended to it directly.
std::string ReadLog(const ScopedLogStore& store)
{
    std::ifstream file(store.Root() + "Application.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class DocumentModemBackEndTest : public ::testing::Test {
protected:
    DocumentModemBackEndTest()
    {
        auto unit = std::make_unique<CVehicle>(kVan, kVanData);
        unit->SetVoicePhoneNumber(kVanVoice);
        unit->SetDataCommsMethod(CVehicle::eTrackBox);
        document.units.AddVehicle(unit);
        for (std::uint32_t n : {1, 2, 3}) {
            CUserPlace place;
            place.SetItemId(Id(n));
            place.SetUseAsGeofence(1);
            place.SetMapLabelText("P" + std::to_string(n));
            document.places.AddUserPlace(Id(n), place);
        }
        // Three items against one, so the size of a batch tells which set it was built from.
        geofenceSet = AddSet(document.geofenceSets, {1, 2, 3});
        smallGeofenceSet = AddSet(document.geofenceSets, {1});
        CPhonebookEntryAttributes attributes;
        const Cint64 ann = document.phonebook.AddEntry("Ann", "07700900111", "Smith", attributes);
        // Starts empty because AddSet takes small numbers, whereas the entry's id is the one
        // AddEntry returned; the entry goes in afterwards.
        phonebookSet = AddSet(document.phonebookSets, {});
        document.phonebookSets.GetSet(phonebookSet)->InsertItem(ann, false);
    }

    static Cint64 AddSet(CSetCollection& sets, std::initializer_list<std::uint32_t> items)
    {
        CSet set;
        for (std::uint32_t n : items) set.InsertItem(Id(n), false);
        return sets.AddSet(set);
    }

    // Sets both ids within one WithVehicle call. A default Cint64 stands for no set: the unit then
    // gets no upload, and no line is logged.
    void Assign(const Cint64& geofences, const Cint64& phonebook)
    {
        document.units.WithVehicle(kVan, [&](CVehicle& unit) {
            unit.SetGeofenceSetId(geofences, true);
            unit.SetPhonebookSetId(phonebook, true);
        });
    }

    ScopedLogStore store;
    UploadSourceDocument document;
    CDocumentModemBackEnd backEnd {&document};
    Cint64 geofenceSet, smallGeofenceSet, phonebookSet;
};

TEST_F(DocumentModemBackEndTest, UploadsAreBuiltForTheUnitOrLoggedByTheObjectMissing)
{
    // Each row switches parts of the document on or off and gives the batch sizes and log lines
    // expected. The number 9 cannot be mistaken for a real size, as the sets hold at most three
    // items, and a null line means that nothing is to be logged.
    struct Case {
        const char* name;
        bool assigned, geofenceSets, phonebookSets, places, phonebook;
        std::size_t geofences, entries;  // 9: no upload
        const char* geofenceLine;
        const char* phonebookLine;
    };
    const Case cases[] = {
        {"complete", true, true, true, true, true, 3, 1, nullptr, nullptr},
        {"set id 0", false, true, true, true, true, 9, 9, nullptr, nullptr},
        {"no set collections", true, false, false, true, true, 9, 9,
         "ERROR\troot\tCDrevant::OnObtainGeofenceUpload() pGeofenceSetCollection=NULL",
         "ERROR\troot\tCDrevant::OnObtainPhonebookUpload() pPhonebookSetCollection=NULL"},
        {"no places, no phonebook", true, true, true, false, false, 9, 9,
         "ERROR\troot\tCDrevant::OnObtainGeofenceUpload() pUserPlaceCollection=NULL",
         "ERROR\troot\tCDrevant::OnObtainPhonebookUpload() pMasterPhonebook=NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Assign(c.assigned ? geofenceSet : Cint64(), c.assigned ? phonebookSet : Cint64());
        document.withGeofenceSets = c.geofenceSets;
        document.withPhonebookSets = c.phonebookSets;
        document.withPlaces = c.places;
        document.withPhonebook = c.phonebook;
        const std::string before = ReadLog(store);
        const auto geofences = backEnd.GetGeofenceUpload(kVan);
        const auto entries = backEnd.GetPhonebookUpload(kVan);
        EXPECT_EQ(geofences ? geofences->items.size() : 9u, c.geofences);
        EXPECT_EQ(entries ? entries->items.size() : 9u, c.entries);
        // The log grows from row to row; cutting off the earlier text keeps an old line from
        // satisfying this row.
        const std::string lines = ReadLog(store).substr(before.size());
        for (const char* line : {c.geofenceLine, c.phonebookLine}) {
            if (line != nullptr) {
                EXPECT_NE(lines.find(line), std::string::npos) << lines;
            }
        }
        if (c.geofenceLine == nullptr) {
            EXPECT_EQ(lines.find("OnObtain"), std::string::npos) << lines;
        }
    }
    // A set the collection does not hold is a warning.
    Assign(Id(999), Id(998));
    // Places and phonebook are still switched off from the last row, and the missing set is
    // reported all the same.
    EXPECT_FALSE(backEnd.GetGeofenceUpload(kVan));
    EXPECT_FALSE(backEnd.GetPhonebookUpload(kVan));
    EXPECT_NE(ReadLog(store).find("WARN\troot\tCDrevant::OnObtainGeofenceUpload() pSet=NULL"), std::string::npos);
    EXPECT_NE(ReadLog(store).find("WARN\troot\tCDrevant::OnObtainPhonebookUpload() pSet=NULL"), std::string::npos);
    EXPECT_FALSE(backEnd.GetGeofenceUpload("nobody"));
}

TEST_F(DocumentModemBackEndTest, TwoModemsAndTheEditorNeverSeeATornGeofenceList)
{
    // Two threads build batches while this one swaps the unit between the set of three and the set
    // of one. A batch of any other size, such as 2, would be a mixture.
    std::atomic<bool> stop {false};
    std::atomic<int> torn {0}, built {0};
    auto modem = [&] {
        while (!stop) {
            if (const auto batch = backEnd.GetGeofenceUpload(kVan)) {
                ++built;
                if (batch->items.size() != 3 && batch->items.size() != 1) ++torn;
            }
        }
    };
    std::thread first(modem), second(modem);
    // Even n gives three geofences and odd n one. The wait below for 20 batches keeps the test
    // from passing before the threads have built anything.
    for (int n = 0; n < 200; ++n) Assign(n % 2 == 0 ? geofenceSet : smallGeofenceSet, phonebookSet);
    while (built < 20) std::this_thread::yield();
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(torn, 0);
}

TEST_F(DocumentModemBackEndTest, PresetsAreTheEnabledOnesWithTheCollectionsTime)
{
    // A copy: the edits reach the collection only through Replace. The batch then holds this one
    // preset, since the others are not enabled.
    CDriverPresetMessage preset = document.presets.GetPreset(4);
    preset.SetPresetText("On my way");
    preset.SetEnabled(true);
    document.presets.Replace(preset);
    document.presets.ClearModified();
    const UploadBatch batch = backEnd.GetDriverPresets();
    EXPECT_EQ(batch.items.size(), 1u);
    EXPECT_EQ(batch.lastUpdated, document.presets.GetLastUpdatedTime());

    // Without a document the batch is empty and its time is not valid, so it cannot pass for a
    // real update time.
    CDocumentModemBackEnd empty {nullptr};
    EXPECT_TRUE(empty.GetDriverPresets().items.empty());
    EXPECT_NE(empty.GetDriverPresets().lastUpdated.GetStatus(), COleDateTime::valid);
}

TEST_F(DocumentModemBackEndTest, PendingInCabTextsCarryTheIdsThatRetireThem)
{
    CResourceCollection resources;
    resources.NotifyVehicleCollectionChanged(&document.units);
    backEnd.SetResources(&resources);
    auto pending = std::make_unique<CPendingUploadMessage>(
        MakeMessage<CGsmUploadInCabFreeText>("Call the office", true, std::vector<unsigned> {}, false, 1), 1);
    resources.SendUploadMessage(pending, {kVan});
    const auto texts = backEnd.GetPendingInCabTexts(kVan);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_TRUE(texts[0].message);
    // A cast to a reference throws std::bad_cast if the message is of another class, which fails
    // the test.
    EXPECT_EQ(dynamic_cast<const CGsmUploadInCabFreeText&>(*texts[0].message).GetText(), "Call the office");
    // Reporting the id as delivered takes the text off the unit's pending list.
    backEnd.InCabTextsDelivered(kVan, {texts[0].id});
    EXPECT_TRUE(backEnd.GetPendingInCabTexts(kVan).empty());
    EXPECT_TRUE(backEnd.GetPendingInCabTexts("nobody").empty());
}

TEST_F(DocumentModemBackEndTest, UnitsAreFoundByTheirDataOrVoiceNumber)
{
    // The last is the voice number in international form: the leading 0 of 07700900199 becomes
    // +44.
    for (const char* number : {kVanData, kVanVoice, "+447700900199"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(backEnd.LookupVehicleFromDataNumber(number), kVan);
        EXPECT_EQ(backEnd.DataCommsMethodOfNumber(number), static_cast<std::uint32_t>(CVehicle::eTrackBox));
    }
    EXPECT_EQ(backEnd.LookupVehicleFromDataNumber("0123"), "");
    EXPECT_EQ(backEnd.DataCommsMethodOfNumber("0123"), 0u);
}

TEST_F(DocumentModemBackEndTest, RequestSmsGoToTheUnitsNumberWithTheirOrder)
{
    const CCallRequest request(kVan, kVanData, CVehicle::eTrackBox, 0, {}, CVehicle::ePrimary, false, false, false,
                               CCallRequest::s_nDefaultAutoGeofenceRadius, nullptr, 60);
    struct Case {
        ERequestSms kind;
        const char* text;
    };
    const Case cases[] = {
        {ERequestSms::BenefonLocation, "?LOC"},
        {ERequestSms::TrackBoxConfigure, "?CNF_01/01_0113_0123456_0123456_0114_1_0_2_60_0123456_0123456_0115_0123456_0123456"},
        {ERequestSms::TrackBoxDownload, "?MEM_01/01_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The space is dropped from the number passed in: 0123 456 appears as 0123456 in the
        // configure text. The other two texts do not contain it.
        const auto sms = backEnd.BuildRequestSms(c.kind, request, kVan, "0123 456");
        ASSERT_TRUE(sms);
        EXPECT_EQ(sms->GetDecodedAsText(), c.text);
        EXPECT_EQ(sms->GetDestinationAddress(), kVanData);
        EXPECT_EQ(sms->GetCallerId(), kVan);
    }
}

TEST_F(DocumentModemBackEndTest, TheTemperatureSetUpCarriesTheUnitsSensorsInHundredthsOfADegree)
{
    document.units.WithVehicle(kVan, [](CVehicle& unit) {
        unit.SetTemperatureSensorType(CVehicle::eFourSensorDevice);
        unit.SetTemperatureLoggingSeconds(300);
        // The limit is given in kelvin: 273.15 - 5.5 = 267.65, which is read back below as -5.5
        // degrees Celsius, or -550 hundredths.
        unit.SetSensorInfo(0, true, true, 273.15 - 5.5, false, 0, true);
    });
    const MessagePtr record = backEnd.BuildTemperatureConfiguration(kVan);
    ASSERT_TRUE(record);
    const auto& config = dynamic_cast<const CGsmUploadTemperatureCfg&>(*record);
    EXPECT_EQ(config.GetDeviceType(), 2);
    EXPECT_EQ(config.GetLoggingInterval(), 300);
    EXPECT_EQ(config.GetIsSensorEnabled(0), 1);
    EXPECT_FLOAT_EQ(config.GetMinimumAlarmTempAsDegrees(0), -5.5f);
    EXPECT_NE(config.FormatDebugData().find("X=dis"), std::string::npos);
    EXPECT_FALSE(backEnd.BuildTemperatureConfiguration("nobody"));
}

// ---- questions to the user-interface thread ----

class UserQuestionsTest : public ::testing::Test {
protected:
    UserQuestionsTest()
    {
        // The handler window as the back end serves it: the jobs, and the
        // address lookup (an address for every position).
        handler.SetHandler(platform::WM_APP_USER_INTERFACE_JOB,
                           platform::TypedHandler<platform::WM_APP_USER_INTERFACE_JOB>(
                               [](const std::shared_ptr<CBoundedJob>& job, const platform::AppMessage&) {
                                   CBoundedUserQuestions::RunJob(job);
                                   return intptr_t {0};
                               }));
        handler.SetHandler(platform::WM_APP_ADDRESS_LOOKUP,
                           platform::TypedHandler<platform::WM_APP_ADDRESS_LOOKUP>(
                               [](const std::shared_ptr<AddressLookup>& lookup, const platform::AppMessage&) {
                                   // The payload is shared with the asker, so filling in the
                                   // address here is what answers the lookup; the return value
                                   // carries nothing.
                                   if (lookup != nullptr) lookup->address = std::make_unique<CPostCode>();
                                   return intptr_t {0};
                               }));
        CBoundedUserQuestions::ServeQuestions(handler, mainWindow.Requests());
    }
    ~UserQuestionsTest() override
    {
        // Release comes first: a handler held in Answer blocks the loop, and Stop could not end
        // it. Stopping here also means that no handler runs while the members are destroyed.
        release();
        ui.Stop();
    }

    void release()
    {
        std::lock_guard lock(m_lock);
        // Set under the lock and never cleared, so later waits pass at once.
        m_released = true;
        m_release.notify_all();
    }
    // The main frame's answers: the meter type 3, the registration "AB12 CDE",
    // or no answer until released.
    intptr_t Answer(const platform::AppMessage& message)
    {
        if (hold) {
            std::unique_lock lock(m_lock);
            // The predicate covers a release that came before the wait, and spurious wake-ups.
            // While this waits, the loop handles nothing else.
            m_release.wait(lock, [this] { return m_released; });
        }
        if (const auto* q = platform::PayloadIn<platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST>(message))
            (*q)->answer = 3;
        // The caption is added to the answer, so that it shows whose question was answered: Van
        // gives AB12 CDE Van.
        if (const auto* q = platform::PayloadIn<platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST>(message))
            (*q)->answer = RegistrationAnswer {1, "AB12 CDE " + (*q)->caption};
        return 0;
    }

    // Atomic because the modem thread sets it while the loop reads it.
    std::atomic<bool> hold {false};
    std::mutex m_lock;
    std::condition_variable m_release;
    bool m_released = false;
    // Declared before mainWindow and handler, which are built on it, so it outlives them.
    platform::LoopDispatcher ui;
    RecordingMainWindow mainWindow {ui, [this](const platform::AppMessage& m) { return Answer(m); }};
    CWindowMessageRelay relay;
    CHandlerWindow handler {ui, relay};
};

TEST_F(UserQuestionsTest, AModemThreadGetsTheMainFramesAnswersOrCancelAtTheBound)
{
    ScopedLogStore store;
    CBoundedUserQuestions questions(handler.Target(), mainWindow.Requests(), ui,
                                    QuestionBounds {std::chrono::milliseconds(200), std::chrono::milliseconds(200)});
    CDocumentModemBackEnd backEnd {nullptr};
    backEnd.SetQuestions(&questions);
    std::thread modem([&] {
        EXPECT_EQ(backEnd.AskFuelFlowMeterType(), 3);
        const RegistrationAnswer answer = backEnd.AskRegistration("Van");
        EXPECT_EQ(answer.flags, 1);
        EXPECT_EQ(answer.registration, "AB12 CDE Van");
        EXPECT_NE(backEnd.LookupAddress(CVehiclePos()), nullptr);
        // From here the loop is stuck in the first held question, so both questions below run into
        // their 200 ms bounds; the second need not even reach Answer.
        hold = true;
        EXPECT_EQ(backEnd.AskFuelFlowMeterType(), CDocumentModemBackEnd::kFuelMeterCancelled);
        EXPECT_EQ(backEnd.AskRegistration("Van").flags, 255);
    });
    modem.join();
    // Only after the join, so that both bounds have run out before the loop is let go; the next
    // step needs the loop free again.
    release();
    // On the user-interface thread itself the question is answered at once.
    hold = false;
    int onUi = 0;
    // Waiting for an answer here would block the very loop that has to give it.
    OnUiThread(ui, [&] { onUi = questions.AskFuelFlowMeterType(); });
    EXPECT_EQ(onUi, 3);

    // Two modem threads asking at once each get their own answer.
    std::thread first([&] { EXPECT_EQ(backEnd.AskRegistration("A").registration, "AB12 CDE A"); });
    // The captions A and B come back in the answers, so a mix-up between the threads would show.
    std::thread second([&] { EXPECT_EQ(backEnd.AskRegistration("B").registration, "AB12 CDE B"); });
    first.join();
    second.join();

    // With no questions set, the answers are those of a bound that has passed, and the address is
    // null.
    CDocumentModemBackEnd alone {nullptr};
    EXPECT_EQ(alone.AskFuelFlowMeterType(), CDocumentModemBackEnd::kFuelMeterCancelled);
    EXPECT_EQ(alone.AskRegistration("Van").flags, 255);
    EXPECT_EQ(alone.LookupAddress(CVehiclePos()), nullptr);
}

}  // namespace
}  // namespace drevant::test
