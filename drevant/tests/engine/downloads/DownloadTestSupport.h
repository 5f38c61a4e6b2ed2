// A device download against a peer on a pseudo-terminal: the call's
// notification and request, a real unsequenced log thread on a store of its
// own, the real-time queue, and readers of what reached the weekly files.
#pragma once

#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/ports/ModemPort.h"
#include "drevant/engine/downloads/UnitLogDownload.h"
#include "drevant/tests/engine/logging/LogTestSupport.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "drevant/tests/engine/units/PtySupport.h"
#include "comms/messages/TrackBoxRecords.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace drevant_test {

// The record class a TrackBox log entry is stored as.
inline constexpr std::uint16_t kTrackBox = 1200;

// One TrackBox log entry, `minute` minutes into a day of March 2024; `bad`
// spoils its header.
inline std::string TrackBoxEntry(int minute, bool bad = false)
{
    TRACKBOX_LOG_ENTRY entry {};
    entry.header = bad ? '?' : '!';
    entry.validity = '*';
    entry.battery = 80;
    const STrackBoxTime time {static_cast<std::uint8_t>(10 + minute / 60), static_cast<std::uint8_t>(minute % 60), 0,
                              5, 3, 24};
    entry.positionTime = time;
    entry.gsmTime = time;
    entry.latitude[0] = 51;
    entry.latitude[3] = 0x80;
    std::string bytes(sizeof entry, '\0');
    std::memcpy(bytes.data(), &entry, sizeof entry);
    return bytes;
}

// Whether the ZModem sender of lrzsz is there to play a TrackBox unit.
inline bool SzInstalled()
{
    return std::system("command -v sz >/dev/null 2>&1") == 0;
}

// The records of a unit's weekly files under `root` (class ids, the map
// and index left out), in file order.
inline std::vector<std::uint16_t> WeeklyClasses(const std::string& root, const std::string& unitId)
{
    std::vector<std::uint16_t> classes;
    const fs::path permanent = fs::path(root) / NOrbelDatabase::kPermanentLogFolder;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(permanent, error); !error && it != fs::end(it);
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file() || name.rfind("V-" + unitId + "-", 0) != 0) continue;
        for (const auto& record : drevant::test::ScanRecords(drevant::test::ReadFileBytes(it->path().string())))
            if (record.classId != 490 && record.classId != 491) classes.push_back(record.classId);
    }
    return classes;
}

class DownloadTest : public PortSimTest {
public:
    static constexpr const char* kUnit = "STEPP1";

protected:

    void SetUp() override
    {
        PortSimTest::SetUp();
        m_store.emplace();
        m_pty = std::make_unique<CPtyDevice>(kSimPort);
        ASSERT_TRUE(m_pty->Ok());
        m_port = std::make_unique<drevant::CModemPort>(kSimPort);
        ASSERT_NE(m_port->InitialiseCommPort(9600), 0);
        m_logThread = std::make_unique<drevant::CUnsequencedLogThread>(&m_logQueue, &m_realTime, 400);
        ASSERT_TRUE(m_logThread->ResumeThread());
        ASSERT_EQ(m_logThread->WaitForThreadToStart(), drevant::kWaitObject0);
    }
    void TearDown() override
    {
        m_logThread.reset();
        m_port.reset();
        m_pty.reset();
        m_store.reset();
        PortSimTest::TearDown();
    }

    drevant::UnitLogDownloadContext Context(std::unique_ptr<CCallRequest> request)
    {
        m_notification = std::make_unique<CCallNotification>(std::move(request), kSimPort);
        drevant::UnitLogDownloadContext context;
        context.port = m_port.get();
        context.portName = kSimPort;
        context.unitId = kUnit;
        context.notification = m_notification.get();
        context.logThread = m_logThread.get();
        context.realTime = &m_realTime;
        context.showRecord = [this](const CMessage&) { ++m_shown; };
        context.refreshWindows = [this] { ++m_refreshes; };
        return context;
    }

    // Class ids of what the real-time queue holds, in order; empties it.
    std::vector<std::uint16_t> TakeRealTime()
    {
        std::vector<std::uint16_t> classes;
        while (!m_realTime.IsEmpty()) {
            std::unique_ptr<CTraceableMessage> item = m_realTime.DeQueue();
            if (item && item->PeekMessage() != nullptr) classes.push_back(item->PeekMessage()->GetThisMessageType());
        }
        return classes;
    }

    std::vector<std::uint16_t> WeeklyClasses(const std::string& unitId)
    {
        return drevant_test::WeeklyClasses(m_store->Root(), unitId);
    }

    std::optional<drevant::test::ScopedLogStore> m_store;
    std::unique_ptr<CPtyDevice> m_pty;
    std::unique_ptr<drevant::CModemPort> m_port;
    drevant::MessageQueue m_logQueue {20, 100};
    drevant::RealTimeQueue m_realTime {20, 1000};
    std::unique_ptr<drevant::CUnsequencedLogThread> m_logThread;
    std::unique_ptr<CCallNotification> m_notification;
    int m_shown = 0;
    int m_refreshes = 0;
};

}  // namespace drevant_test
