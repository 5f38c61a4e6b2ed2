// Helpers of the event tests: an event history kept by a keeper on the back
// end's relay (the process's CDrevant, as the event manager raises there),
// served by a user-interface thread of its own, with a listener recording
// what the keeper told the windows.
#pragma once

#include "drevant/facade/Drevant.h"
#include "drevant/facade/events/EventKeeper.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/tests/facade/FacadeTestSupport.h"

#include "comms/messages/FixRecords.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace drevant::test {

// When the events of the tests happen (UTC).
inline const COleDateTime kEventUtc(2026, 5, 4, 9, 30, 0);

// What a window was told: "appended" or "completed", the event's short
// description and its index.
struct Told {
    std::string what;
    std::string event;
    int index;
    bool operator==(const Told&) const = default;
};

class ListenerRecorder final : public events::IEventLogListener {
public:
    void EventAppended(COrbelEvent& event, int index) override { Add({"appended", event.GetShortDescription(), index}); }
    void EventCompleted(COrbelEvent& event, int index) override
    {
        Add({"completed", event.GetShortDescription(), index});
    }
    std::vector<Told> Seen() const
    {
        std::lock_guard guard(m_lock);
        return m_seen;
    }

private:
    void Add(Told told)
    {
        std::lock_guard guard(m_lock);
        m_seen.push_back(std::move(told));
    }
    mutable std::mutex m_lock;
    std::vector<Told> m_seen;
};

// A history, its keeper on the process's relay and a listener.
class KeptHistory {
public:
    KeptHistory()
    {
        OnUiThread(ui, [&] { keeper.AddListener(&listener); });
    }
    ~KeptHistory()
    {
        Flush();
    }

    // Waits until the keeper has handled what this thread posted so far.
    void Flush() { OnUiThread(ui, [] {}); }

    std::vector<std::string> Descriptions()
    {
        Flush();
        std::vector<std::string> texts;
        for (int i = 0; i < history.GetCount(); ++i) texts.push_back(history.GetEvent(i)->GetShortDescription());
        return texts;
    }

    platform::LoopDispatcher ui;
    COrbelEventHistory history;
    std::atomic<bool> permitIdentical {false};
    std::atomic<bool> hasHistory {true};
    ListenerRecorder listener;
    events::CEventKeeper keeper {ui, CDrevant::GetInstance().GetWindowsMessageRelay(),
                                 [this] { return hasHistory ? &history : nullptr; },
                                 [this] { return permitIdentical.load(); }};
};

inline CGsmDownloadFix FixAt(const COleDateTime& utc)
{
    CGsmDownloadFix fix;
    fix.SetLatitude(51.5);
    fix.SetLongitude(-0.12);
    fix.SetFixTimeStamp(utc);
    return fix;
}

}  // namespace drevant::test
