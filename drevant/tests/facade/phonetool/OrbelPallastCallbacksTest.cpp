// The phone tool's callbacks: which Benefon order each MPTP message type
// becomes, and that the answer says whether the SMS was queued.
#include "drevant/facade/phonetool/OrbelPallastCallbacks.h"

#include "drevant/facade/Drevant.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include "comms/sms/BenefonOrders.h"
#include "platform/dispatch/UserServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <typeindex>

namespace drevant {
namespace {

using test::TestDrevant;
using Type = CMptpBenefonSettings::E_MessageType;

// A back end started without windows or modems, so its SMS queue exists.
class PallastCallbacksTest : public ::testing::Test {
protected:
    // The user services are set before the start so that they are in place for it; null is passed
    // for the main window, the document and the preferences.
    PallastCallbacksTest()
    {
        platform::SetUserServices(&userServices);
        EngineStartUp engine;
        engine.modemPorts = {};
        facade.StartUp(nullptr, nullptr, nullptr, engine);
    }
    // Shuts down first, while the recording user services can still be called.
    ~PallastCallbacksTest() override
    {
        facade.ShutDown();
        platform::SetUserServices(nullptr);
    }
    // Dereferences without a check, so it may be used only while the facade is started.
    COutgoingSmsQueue& Queue() { return *facade.GetSmsQueue(); }

    test::ScopedLogStore store;
    platform::RecordingUserServices userServices;
    TestDrevant facade;
};

TEST_F(PallastCallbacksTest, EachMessageTypeIsQueuedAsItsOrderOrRefused)
{
    // Numbers and not enumerators, so that values such as -1 can be tried too. Types 2, 6 and 11
    // share one order class; 1, 14 and -1 have none and must be refused.
    struct Case {
        int type;
        std::optional<std::type_index> order;  // none: nothing queued, false
    };
    const Case cases[] = {
        {0, typeid(CBenefonWaypointCreationSMS)},
        {1, std::nullopt},
        {2, typeid(CBenefonWaypointSettingsSMS)},
        {6, typeid(CBenefonWaypointSettingsSMS)},
        {11, typeid(CBenefonWaypointSettingsSMS)},
        {12, typeid(CBenefonParameterSMS)},
        {13, typeid(CBenefonZirWaypointSendingSMS)},
        {14, std::nullopt},
        {-1, std::nullopt},
    };
    COrbelPallastCallbacks callbacks(facade);
    EXPECT_TRUE(callbacks.IsEnabledSendSMS());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(callbacks.SendSMS("VAN1", "07700900123", static_cast<Type>(c.type), "?MPTP text"),
                  c.order.has_value());
        if (!c.order) {
            // Zero is right here because each accepted order was taken out again in its own round.
            EXPECT_EQ(Queue().GetCount(), 0u);
            continue;
        }
        ASSERT_EQ(Queue().GetCount(), 1u);
        const std::unique_ptr<COutgoingSms> queued = Queue().DeQueue();
        // A reference to the base class, so that typeid below yields the class of the order
        // actually queued. It points into the queued object, which lives until the end of the
        // round.
        const CSmsSubmitPDU& sms = queued->Sms();
        EXPECT_EQ(std::type_index(typeid(sms)), *c.order);
        EXPECT_EQ(sms.GetPhoneNumber(), "07700900123");
        EXPECT_EQ(sms.GetCallerId(), "VAN1");
        EXPECT_EQ(sms.GetDecodedAsText(), "?MPTP text");
    }
}

TEST_F(PallastCallbacksTest, AFullQueueAnswersFalseAndKeepsNothing)
{
    // Fills every place; a new message is made for each turn because the queue takes over the one
    // it accepts.
    for (std::uint32_t i = 0; i < COutgoingSmsQueue::kCapacity; ++i) {
        auto sms = std::make_unique<CSmsSubmitPDU>("0777", "filler");
        ASSERT_TRUE(Queue().SendSMS(sms));
    }
    COrbelPallastCallbacks callbacks(facade);
    COrbelPallastCallbacks copy = callbacks;  // copies share the back end
    EXPECT_FALSE(copy.SendSMS("VAN1", "07700900123", CMptpBenefonSettings::eConfiguration, "?CFG"));
    // Still exactly full: the refused order was not added.
    EXPECT_EQ(Queue().GetCount(), COutgoingSmsQueue::kCapacity);
    // Empties the queue so that the fixture does not shut down with the filler messages waiting.
    Queue().ClearQueue();
}

TEST(PallastCallbacksWithoutAnEngine, NothingIsQueuedAndTheAnswerIsFalse)
{
    test::ScopedLogStore store;
    TestDrevant facade;  // never started: no SMS queue
    // The callbacks can be built on a facade that has not been started; the lack of a queue shows
    // only in the answer to SendSMS.
    COrbelPallastCallbacks callbacks(facade);
    EXPECT_FALSE(callbacks.SendSMS("VAN1", "07700900123", CMptpBenefonSettings::eWaypointCreation, "?WPC"));
}

}  // namespace
}  // namespace drevant
