// A scripted feed: from a worker thread of its own, posts to a relay what a
// running engine reports, with the payloads the windows read
// (platform/dispatch/AppMessages.h): modem states and message counts, call
// queue reports, call progress, real-time positions, status-board driver
// messages and diagnostic lines, for the units of a generated fleet.
//
// Every report is followed by a diagnostic line naming it, as the engine's
// diagnostics would. The feed runs from Start until Stop or destruction;
// the reports repeat in a fixed cycle (FeedReport gives report n).
#pragma once

#include "platform/dispatch/Dispatcher.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace windowdemo {

// Report `step` of the cycle for a fleet of `units` units ("VAN101", ...).
std::vector<platform::AppMessage> FeedReports(int units, int step);

class CScriptedFeed {
public:
    CScriptedFeed(platform::IDispatcher& relay, int units, std::chrono::milliseconds interval);
    ~CScriptedFeed();
    CScriptedFeed(const CScriptedFeed&) = delete;
    CScriptedFeed& operator=(const CScriptedFeed&) = delete;

    void Start();
    void Stop();

private:
    void Run();

    platform::IDispatcher& m_relay;
    int m_units;
    std::chrono::milliseconds m_interval;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

}  // namespace windowdemo
