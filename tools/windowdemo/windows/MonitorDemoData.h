// Generated traffic for the call and modem monitor demos: a relay and a
// user-interface thread of their own, call requests and notifications of a
// generated fleet, a call history with its recorder, and a script (a timer)
// that queues and hands out calls so the windows move while they are shown.
#pragma once

#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/dialogs/monitors/histories/CallHistoryDialog.h"
#include "lumvex/dialogs/monitors/modems/ModemTable.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/ui/QtUserInterfaceThread.h"
#include "tools/windowdemo/DemoData.h"
#include "tools/windowdemo/DemoRegistry.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace monitordemo {

// What a demo window needs besides itself; parented to the window.
struct Backdrop : QObject {
    platform::ui::QtUserInterfaceThread ui;
    drevant::CWindowMessageRelay relay;
    platform::RecordingUserServices user;
};

inline std::shared_ptr<const CCallRequest> DemoRequest(int i)
{
    auto request =
        std::make_shared<CCallRequest>(windowdemo::NumberedVanId(i), "077009" + std::to_string(10000 + i * 37));
    request->SetArbitraryPriority(1 + (i * 7) % 9, COleDateTime(2024, 3, 4, 8 + i % 10, (i * 13) % 60, 0), 0);
    for (int t = 0; t < i % 3; ++t)
        request->IncrementCompletedTriesCount();
    return request;
}

inline std::shared_ptr<const CCallNotification> DemoNotification(int i)
{
    auto request = i % 5 == 4 ? std::make_unique<CCallRequest>() : std::make_unique<CCallRequest>(*DemoRequest(i));
    auto notification = std::make_shared<CCallNotification>(std::move(request), "COM" + std::to_string(1 + i % 3));
    if (i % 4 != 3)
        notification->SetConnectTime(COleDateTime(2024, 3, 4, 9, (i * 11) % 60, 5));
    notification->SetHangupTime(COleDateTime(2024, 3, 4, 9, (i * 11 + 3) % 60, 40));
    notification->SetCompletionState(i % 2 == 0 ? NPhoneGlobals::eCallOk : NPhoneGlobals::eCommunicationsError);
    for (int m = 0; m < (i * 5) % 23; ++m)
        notification->IncrementGoodMsgCount();
    return notification;
}

// A queue of its own that reports as the engine's queues do (to the relay).
template <class T>
class DemoQueue {
public:
    explicit DemoQueue(drevant::TQueueReportTarget<T> target) : m_target(std::move(target)) {}

    void Queue(std::shared_ptr<const T> item)
    {
        m_items.push_back(item);
        Report(m_target.queued, item);
    }

    void HandOut()
    {
        if (m_items.empty())
            return;
        auto item = m_items.front();
        m_items.pop_front();
        Report(m_target.dequeued, item);
    }

    std::size_t Size() const { return m_items.size(); }

private:
    void Report(const typename drevant::TQueueReportTarget<T>::Poster& post, std::shared_ptr<const T> item)
    {
        drevant::TQueueReport<T> report;
        report.queue = this;
        report.sequence = ++m_sequence;
        report.item = std::move(item);
        report.contents = {m_items.begin(), m_items.end()};
        if (post)
            post(std::move(report));
    }

    drevant::TQueueReportTarget<T> m_target;
    std::deque<std::shared_ptr<const T>> m_items;
    std::uint64_t m_sequence = 0;
};

// A call history of the requests or notifications (T) that a queue of the
// demo's own reports, logged there by the history's recorder.
template <class T>
struct HistoryBackdrop : Backdrop {
    using Reports = drevant::TQueueReportTarget<T> (*)(platform::IDispatcher*);
    explicit HistoryBackdrop(Reports reports) : queue(reports(&relay)) {}
    CCallHistory history;
    monitors::CCallHistoryRecorder recorder {ui, relay, &history};
    DemoQueue<T> queue;
};

// Runs `step` every `ms` milliseconds while the owner lives.
inline void Script(QObject* owner, int ms, std::function<void()> step)
{
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, std::move(step));
    timer->start(ms);
}

// Four ports: modems on COM1 and COM2, COM4 held by another program.
class DemoModemTable final : public monitors::IModemTable {
public:
    std::set<int> running {0, 1};
    std::set<int> awaiting {2};  // an unplugged modem, ticked, waited for
    std::vector<unsigned> Ports() const override { return {1, 2, 3, 4}; }
    bool HasModem(int row) const override { return running.count(row) != 0; }
    bool AwaitsDevice(int row) const override { return awaiting.count(row) != 0; }
    std::uint64_t ThreadNumberOf(int) const override { return 0; }
    bool Activate(int row) override { return running.insert(row).second; }
    bool Deactivate(int row) override { return running.erase(row) != 0; }
    drevant::CBaseModemInfo SettingsOf(int row) const override
    {
        return drevant::CBaseModemInfo("Line " + std::to_string(row + 1), "", row + 1, row, true, row == 1, false);
    }
    int ActiveCount() const override { return static_cast<int>(running.size()); }
    int OutgoingActiveCount() const override { return ActiveCount(); }
    std::string TransferType() const override { return "Binary"; }
    std::string PortName(int row) const override { return "COM" + std::to_string(row + 1); }
    int RowOfPort(int port) const override { return port - 1; }
    void NotifyModemProblem(const std::string&, bool) override {}
    void NotifyDeviceGone(const std::string&) override {}
    drevant::CBaseModemInfo PortSettings(const std::string& com) const override
    {
        return SettingsOf(std::stoi(com.substr(3)) - 1);
    }
    void StoreProperties(const std::string&, const drevant::CBaseModemInfo&) override {}
    bool IsModemActive(const std::string& com) const override { return HasModem(std::stoi(com.substr(3)) - 1); }
    bool RunningSettings(const std::string& com, drevant::CBaseModemInfo& settings, bool& landLine) const override
    {
        settings = SettingsOf(std::stoi(com.substr(3)) - 1);
        landLine = false;
        return true;
    }
    bool CheckForGoodProperties(const std::string&, const drevant::CBaseModemInfo&) const override { return true; }
    void ApplyProperties(const std::string&, const drevant::CBaseModemInfo&) override {}
};

// What the modem thread of a row reports with its state.
inline drevant::ModemStateContext DemoStateContext(int row)
{
    return {true, row == 1, "07700900" + std::to_string(400 + row), windowdemo::NumberedVanId(row)};
}

}  // namespace monitordemo
