// A data call against the simulated unit in both framings: the
// synchronisation answer after noise, the unit's records with its faults,
// and the office's records checked by the unit.
#include "comms/messages/MsgDiscriminator.h"
#include "drevant/engine/ports/MessageLayers.h"
#include "drevant/tests/engine/ports/MessageBytes.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "tools/unitsim/Records.h"

#include <memory>
#include <set>

namespace drevant_test {
namespace {

using unitsim::Bytes;

// Runs whole data calls against the simulated unit: Connect starts the simulator with a script,
// dials it and writes the synchronisation string, and each test then waits for the answer before
// it reads or sends records. What the reader delivers is compared byte for byte with records
// generated again from the script's seed. The script's expect lines cover the other direction, so
// each call ends by releasing the modem and then checking StopSim's result.
class DataCallSimTest : public PortSimTest {
protected:
    void SetUp() override
    {
        PortSimTest::SetUp();
        // The flag is static and outlives the fixture, so its old value is kept for TearDown to
        // put back.
        m_validate = CMsgDiscriminator::s_ValidateMessages;
        CMsgDiscriminator::s_ValidateMessages = false;  // generated records carry random dates
    }
    void TearDown() override
    {
        CMsgDiscriminator::s_ValidateMessages = m_validate;
        PortSimTest::TearDown();
    }

    // The simulator has to run before the port is opened. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value, so the modem comes back even when a check
    // failed.
    std::unique_ptr<drevant::COrbelModem> Connect(bool binary, const std::string& script)
    {
        Start(script);
        std::unique_ptr<drevant::COrbelModem> modem;
        if (binary) {
            modem = std::make_unique<drevant::CBinaryOrbelModem>(kSimPort, 12);
        } else {
            modem = std::make_unique<drevant::CASCIIOrbelModem>(kSimPort, 12);
        }
        EXPECT_NE(modem->InitialiseCommPort(9600), 0);
        const std::string answer = modem->SendModemCommand("ATD0123", 5000, 300, drevant::CModemPort::eDiagNever);
        EXPECT_NE(answer.find("CONNECT"), std::string::npos) << answer;
        EXPECT_TRUE(modem->WriteText(modem->GetSynchroString()));
        return modem;
    }

    bool m_validate = true;
};

TEST_F(DataCallSimTest, SynchronisationAnswersAfterNoise)
{
    struct Case {
        const char* unit;
        drevant::E_SyncResult expected;
    };
    const Case cases[] = {
        {"unit 0123 noise-before=40", drevant::eSyncCompleted},
        {"reject 0123 02 Invalid access code", drevant::eSyncRejectedAccessCode},
        {"reject 0123 06 Invalid access format", drevant::eSyncRejectedAccessFormat},
        {"reject 0123 99 Whatever", drevant::eSyncRejectedOther},
        {"unit 0123 sync=no", drevant::eSyncNotReceived},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        auto modem = Connect(true, std::string("pace off\necho off\n") + c.unit + "\n");
        EXPECT_EQ(modem->WaitForSync(3000, 500), c.expected);
        modem.reset();
        EXPECT_EQ(StopSim(), 0);
    }
}

TEST_F(DataCallSimTest, RecordsBothWaysWithFaults)
{
    const int records = 7;
    // Must match the record numbers after @ in the script's faults; of the 7 records, numbers 1, 6
    // and 7 are left to arrive.
    const std::set<int> spoiled{2, 3, 4, 5};
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "line form");
        auto modem = Connect(binary, "pace off\necho off\nunit 0123 records=" + std::to_string(records) +
                                         " seed=9 noise-before=25 fault=wrong-tail@2 fault=unknown-type@3"
                                         " fault=bad-checksum@4 fault=long-unknown-type@5\n"
                                         "expect frames 2\nexpect bad-frames 1\n");
        ASSERT_EQ(modem->WaitForSync(3000, 500), drevant::eSyncCompleted);

        std::vector<Bytes> received;
        int corruptCalls = 0;
        // A call may return no message although the line is not silent, as for a faulty frame, so
        // only a time-out ends the loop early; 20 bounds it.
        for (int call = 0; call < 20; ++call) {
            bool timedOut = false, corrupt = false;
            MessagePtr message = modem->GetNextMessage(1500, &timedOut, &corrupt);
            corruptCalls += corrupt ? 1 : 0;
            if (message) received.push_back(Raw(*message));
            if (timedOut) break;
        }
        std::vector<Bytes> expected;
        for (int n = 1; n <= records; ++n) {
            // Seed 9 is the one given in the script; the two must change together.
            if (!spoiled.count(n)) expected.push_back(unitsim::GenerateRecord(9, n));
        }
        EXPECT_EQ(received, expected);
        EXPECT_GE(corruptCalls, 1);

        // Two good records and one with a spoiled checksum back to the unit.
        bool bad = false;
        MessagePtr first = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(expected[0].data(), expected[0].size(), bad);
        ASSERT_TRUE(first);
        EXPECT_TRUE(modem->SendMessageData(*first, false));
        EXPECT_TRUE(modem->SendMessageData(*first, true));
        EXPECT_TRUE(modem->SendMessageData(*first, false));
        // Gives the last frame time to reach the simulator before the port closes; the script
        // expects 2 good frames and 1 bad one.
        Pause(300);
        modem.reset();
        EXPECT_EQ(StopSim(), 0);
    }
}

}  // namespace
}  // namespace drevant_test
