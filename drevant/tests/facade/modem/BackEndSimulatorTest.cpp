// The started back end with a GSM modem played by the simulator on a
// pseudo-terminal: the modem thread asks the facade's own back end, and its
// SMS reach the handler window's SMS logging through the relay.
#include "drevant/tests/engine/downloads/DownloadTestSupport.h"
#include "drevant/tests/facade/operations/StartedFacade.h"

#include "comms/sms/InCabSms.h"
#include "comms/sms/SnippetSms.h"
#include "comms/sms/SmsPduFields.h"
#include "comms/tests/sms/SmsPduSupport.h"
#include "drevant/engine/modem/ModemThread.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "shared/tests/serial/SerialTestSupport.h"
#include "tools/unitsim/UnitSimProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace drevant::test {
namespace {

namespace fs = std::filesystem;

// Runs the engine against a simulator process and judges it by what arrives on the application's
// side and by the simulator's exit status. StartWithModem starts the engine, then the simulator
// with the test's script, then activates the modem and waits until it is idle. The test next polls
// for an effect, either the history count or the stored log entries, and calls Stop, which ends
// the engine before the simulator. Stop needs a successful StartWithModem, since it uses the
// simulator process without checking for null.
constexpr double kWaitScale = 0.05;
constexpr std::chrono::seconds kLimit {30};
// Must match kCom: the engine is given the number, while the folder, the simulator and
// ActivateModem are given the name.
constexpr int kPort = 12;
constexpr const char* kCom = "COM12";
constexpr const char* kUnitNumber = "07700900101";   // U1's data number
constexpr const char* kTrackBoxVoice = "07700900222";  // U2's voice number
constexpr int kTrackBoxLogEntries = 10;

class BackEndSimulatorTest : public StartedFacade {
protected:
    BackEndSimulatorTest() : m_configDir("KOVRA_CONFIG_DIR", store.Root())
    {
        facade.SetSmsHistory(&history);
        CModemThread::SetWaitScale(kWaitScale);
    }
    // The scale is static, so without this reset it would carry over into later tests in the same
    // process.
    ~BackEndSimulatorTest() override { CModemThread::SetWaitScale(1.0); }

    // Starts the engine with one modem (outgoing and call-back) on the
    // simulator playing `script`; true once the modem is idle.
    bool StartWithModem(const std::string& script)
    {
        EngineStartUp engine;
        engine.schedules = &document.schedules;
        engine.modemPorts = {kPort};
        OnUiThread(ui, [&] { facade.StartUp(&mainWindow, &document, &preferences, engine); });
        const fs::path folder = fs::path(store.Root()) / kCom;
        fs::create_directories(folder);
        unitsim::UnitSimOptions options;
        options.port = kCom;
        // The two settings come first and end in a newline, so that the script starts on a line of
        // its own.
        m_sim = unitsim::StartUnitSim(folder, std::string("pace off\nescape-guard 10\n") + script, options);
        if (!m_sim || !m_sim->Ready()) return false;
        const CBaseModemInfo settings("South", "07700800012", kPort, 0, true, true, false);
        if (!facade.GetModemCollection()->ActivateModem(kCom, settings)) return false;
        return Eventually([&] { return facade.GetModemCollection()->GetModem(kPort)->IsModemWaitingForCallRequest(); },
                          kLimit);
    }

    // Ends the engine, then the simulator: 0 when it saw what it expected.
    int Stop()
    {
        OnUiThread(ui, [&] { facade.ShutDown(); });
        const int status = m_sim->Stop();
        if (status != 0) ADD_FAILURE() << m_sim->Output();
        return status;
    }

    int HistoryCount()
    {
        int count = 0;
        // Runs on the user-interface thread, where the history is filled; count is captured by
        // reference, so OnUiThread has to finish before the return.
        OnUiThread(ui, [&] { count = history.GetCount(); });
        return count;
    }

    CSmsHistory history;

private:
    serial_test::ScopedEnvironment m_configDir;
    std::unique_ptr<unitsim::UnitSimProcess> m_sim;
};

TEST_F(BackEndSimulatorTest, AWhereRequestFromAKnownUnitIsLoggedAndAnswered)
{
    const std::string pdu = sms_test::Deliver(CSmsAddress(kUnitNumber).GetEncoded(), "00", "60605121000000",
                                              sms_test::UserData7(CTolvinWhereRequestSMS::s_strResponseCode));
    const CUnclassifiedOutgoingSMS reply(kUnitNumber, "U1", "Sorry not yet implemented!");
    std::string replyPdu = reply.GetEncodedForModem();
    // Drops the Ctrl-Z that ends a PDU sent to a modem, and anything after it, for the script's
    // text line; erase would throw if it were not there.
    replyPdu.erase(replyPdu.find('\x1A'));
    ASSERT_TRUE(StartWithModem("incoming 300 4 " + pdu + "\nexpect deleted 4\nexpect sent " + replyPdu + "\n"));
    // The where-request and the reply sent are both in the SMS history.
    ASSERT_TRUE(Eventually([&] { return HistoryCount() == 2; }, kLimit));
    OnUiThread(ui, [&] {
        EXPECT_EQ(history.GetTextMessage(0)->GetCallerId(), "U1");
        // The cast shows that the text was recognised as a where-request and not kept as a general
        // message.
        EXPECT_NE(dynamic_cast<const CTolvinWhereRequestSMS*>(history.GetTextMessage(0)), nullptr);
        EXPECT_EQ(history.GetTextMessage(1)->GetDecodedAsText(), "Sorry not yet implemented!");
    });
    EXPECT_EQ(Stop(), 0);
}

TEST_F(BackEndSimulatorTest, ATrackBoxUnitRingingFromItsVoiceNumberIsBoundAndDownloaded)
{
    if (!drevant_test::SzInstalled()) GTEST_SKIP() << "sz (lrzsz) is not installed";
    document.units.WithVehicle("U2", [](CVehicle& unit) {
        unit.SetDataCommsMethod(CVehicle::eTrackBox);
        unit.SetVoicePhoneNumber(kTrackBoxVoice);
    });
    std::string log;
    for (int i = 0; i < kTrackBoxLogEntries; ++i) log += drevant_test::TrackBoxEntry(i);
    const std::string file = store.Root() + "trackbox.log";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // simulator opens it.
    std::ofstream(file, std::ios::binary) << log;
    ASSERT_TRUE(StartWithModem("ring " + std::string(kTrackBoxVoice) + " after=500 every=3000\nunit " +
                               kTrackBoxVoice + " device=trackbox trackbox-file=" + file + "\n"));
    const auto downloaded = [&] {
        // Entries may still wait in the unit's queue, so each poll flushes it before reading the
        // files.
        facade.GetLogArbitratorThread()->FlushSingleQueue("U2", std::chrono::seconds(1));
        const auto classes = drevant_test::WeeklyClasses(store.Root(), "U2");
        return std::count(classes.begin(), classes.end(), drevant_test::kTrackBox) == kTrackBoxLogEntries;
    };
    // Not an ASSERT, so that Stop still runs after a timeout.
    EXPECT_TRUE(Eventually(downloaded, kLimit));
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace drevant::test
