// What the modem thread's tests against the simulator share: a back end
// that knows one unit, and a fixture that starts the simulator and a GSM
// modem thread on it, with a private log store, quick waits and readers of
// what the thread left behind (notifications, the application log, the
// diagnostics view, the unit's weekly files).
#pragma once

#include "comms/messages/PhoneGlobals.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/modem/BaseGSMThread.h"
#include "drevant/engine/EngineServices.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/engine/modem/NullModemBackEnd.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"

#include <fstream>
#include <numeric>
#include <sstream>

namespace drevant_test {

using drevant::CBaseGSMThread;
using drevant::CModemThread;
using drevant::test::Eventually;

inline constexpr const char* kUnitNumber = "01234567890";
inline constexpr const char* kUnitId = "VAN1";

// A back end that knows one unit (kUnitId, data number kUnitNumber) and the
// uploads a test gives it.
class FakeBackEnd final : public NullModemBackEnd {
public:
    std::optional<drevant::UploadBatch> geofences;
    std::vector<std::string> boundNumbers;

    std::optional<drevant::UploadBatch> GetGeofenceUpload(const std::string&) override
    {
        if (!geofences) return std::nullopt;
        drevant::UploadBatch copy{geofences->lastUpdated, {}};
        for (const auto& item : geofences->items) copy.items.push_back(item->Clone());
        return copy;
    }
    void BindIncomingCall(const std::string& number, CCallNotification& notification) override
    {
        boundNumbers.push_back(number);
        if (NPhoneGlobals::CleanPhoneNumber(number) == kUnitNumber)
            notification.SetRequest(std::make_unique<CCallRequest>(kUnitId, kUnitNumber, CVehicle::eNoDataComms, 7));
    }
    std::string LookupVehicleFromDataNumber(const std::string&) override { return kUnitId; }
    // The request SMS of units served by SMS: recorded by kind, sent to the unit's number.
    std::vector<drevant::ERequestSms> requestSms;
    std::unique_ptr<CSmsSubmitPDU> BuildRequestSms(drevant::ERequestSms kind, const CCallRequest& request,
                                                   const std::string&, const std::string&) override
    {
        requestSms.push_back(kind);
        return std::make_unique<CSmsSubmitPDU>(request.GetDataPhoneNumber(), "?LOC");
    }
};

class ModemSimFixture : public PortSimTest {
protected:
    void SetUp() override
    {
        PortSimTest::SetUp();
        m_store.emplace();
        m_services.settings.callBackDownloadAll = true;
        m_scoped.emplace(m_services);
        CModemThread::SetWaitScale(kWaitScale);
        CModemThread::SetMaxNumOfImmediateRedials(3);
        CModemThread::SetNumFailedCallSessionsBeforeReset(5);
        CModemThread::SetNumFailedConnectSessionsBeforeReset(8);
    }
    void TearDown() override
    {
        StopThread();
        m_scoped.reset();
        PortSimTest::TearDown();
        m_store.reset();
        CModemThread::SetWaitScale(1.0);
    }

    // Starts the simulator and a GSM modem thread on it.
    void StartThread(const std::string& script)
    {
        Start(kLine + script);
        drevant::CBaseModemInfo info;
        info.port = 7;
        m_thread = std::make_unique<CBaseGSMThread>(
            info, drevant::ModemQueues{&m_requests, &m_notifications, &m_realTime, nullptr}, &m_backEnd, nullptr,
            true);
        m_thread->ResumeThread();
    }
    bool WaitIdle()
    {
        return Eventually([&] { return m_thread->IsModemWaitingForCallRequest(); }, std::chrono::milliseconds(20000));
    }
    void StopThread()
    {
        if (!m_thread) return;
        m_thread->TerminateThread();
        m_thread.reset();
    }
    void Request(const std::string& number, CVehicle::E_DataCommsMethod method = CVehicle::eNoDataComms)
    {
        auto* request = new CCallRequest(kUnitId, number, method, 7, "CODE", CVehicle::ePrimary,
                                         false, m_backEnd.geofences.has_value());
        ASSERT_TRUE(m_requests.Queue(request));
    }
    std::unique_ptr<CCallNotification> Notification(int seconds = 60)
    {
        std::unique_ptr<CCallNotification> notification;
        Eventually([&] { return (notification = m_notifications.DeQueue()) != nullptr; },
                   std::chrono::milliseconds(seconds * 1000));
        return notification;
    }
    std::string Root() const { return m_store->Root(); }
    std::string ApplicationLog() const
    {
        std::ifstream log(Root() + "Application.log");
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
    bool Diagnosed(const std::string& part)
    {
        for (const auto& [text, level] : Diagnostics())
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    // Succeeds once the unit's weekly files hold fixes 0 to count - 1, each once.
    ::testing::AssertionResult WeeklyFilesHoldEachFixOnce(int count)
    {
        std::vector<std::uint16_t> expected(static_cast<std::size_t>(count));
        std::iota(expected.begin(), expected.end(), std::uint16_t{0});
        std::vector<std::uint16_t> fixes;
        std::string problems;
        if (Eventually([&] { return (fixes = drevant::test::WeeklyFixes(Root(), kUnitId, &problems)) == expected; }))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "the weekly files hold fixes";
        for (std::uint16_t fix : fixes) failure << " " << fix;
        return failure << (problems.empty() ? "" : "; unreadable: " + problems);
    }

    std::optional<drevant::test::ScopedLogStore> m_store;
    drevant::EngineServices m_services;
    std::optional<drevant::ScopedEngineServices> m_scoped;
    drevant::TPriorityQueue<CCallRequest> m_requests{drevant::descending, 300, 100};
    drevant::TSafeQueue<CCallNotification> m_notifications{300, 100};
    drevant::RealTimeQueue m_realTime{100, 10000};
    FakeBackEnd m_backEnd;
    std::unique_ptr<CModemThread> m_thread;
};

}  // namespace drevant_test
