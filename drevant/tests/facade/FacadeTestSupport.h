// Helpers of the facade tests: windows as receivers on one user-interface
// thread (a loop dispatcher), each recording the messages it handled, and a
// main window over the same thread, and a back end a test makes itself with
// the preferences it sets.
#pragma once

#include "drevant/facade/Drevant.h"
#include "drevant/facade/MainWindow.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "platform/dispatch/Dispatcher.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace drevant::test {

// One window: a receiver on the user-interface thread with its relay slot.
class RecordingWindow {
public:
    using Answer = std::function<intptr_t(const platform::AppMessage&)>;

    RecordingWindow(platform::IUserInterfaceThread& ui, platform::AppWindow window, Answer answer = {})
        : m_answer(std::move(answer)),
          m_target(ui.AddReceiver([this](const platform::AppMessage& m) { return Handle(m); })),
          m_slot(window, *m_target)
    {
    }

    void Connect(CWindowMessageRelay& relay) { m_slot.Connect(relay); }

    std::vector<platform::AppMessage> Messages() const
    {
        std::lock_guard guard(m_lock);
        return m_seen;
    }
    std::vector<std::uint32_t> Ids() const
    {
        std::vector<std::uint32_t> ids;
        for (const auto& message : Messages()) ids.push_back(message.id);
        return ids;
    }

private:
    intptr_t Handle(const platform::AppMessage& message)
    {
        {
            std::lock_guard guard(m_lock);
            m_seen.push_back(message);
        }
        return m_answer ? m_answer(message) : 0;
    }

    mutable std::mutex m_lock;
    std::vector<platform::AppMessage> m_seen;
    Answer m_answer;
    std::unique_ptr<platform::IDispatcher> m_target;
    CWindowRelaySlot m_slot;
};

// The main window: its title and the requests it received.
class RecordingMainWindow final : public IMainWindow {
public:
    using Answer = std::function<intptr_t(const platform::AppMessage&)>;

    explicit RecordingMainWindow(platform::LoopDispatcher& ui, Answer answer = {})
        : m_ui(ui), m_answer(std::move(answer)), m_requests(ui.AddReceiver([this](const platform::AppMessage& m) {
              {
                  std::lock_guard guard(m_lock);
                  m_seen.push_back(m);
              }
              return m_answer ? m_answer(m) : 0;
          }))
    {
    }

    void SetWindowText(const std::string& text) override
    {
        std::lock_guard guard(m_lock);
        m_title = text;
    }
    platform::IDispatcher& Requests() override { return *m_requests; }
    platform::IUserInterfaceThread& UserInterfaceThread() override { return m_ui; }
    void BringToForeground() override { ++broughtToFront; }

    std::string Title() const
    {
        std::lock_guard guard(m_lock);
        return m_title;
    }
    std::vector<platform::AppMessage> Requested() const
    {
        std::lock_guard guard(m_lock);
        return m_seen;
    }

    std::atomic<int> broughtToFront {0};

private:
    platform::LoopDispatcher& m_ui;
    mutable std::mutex m_lock;
    std::string m_title;
    std::vector<platform::AppMessage> m_seen;
    Answer m_answer;
    std::unique_ptr<platform::IDispatcher> m_requests;
};

// Runs `action` on the user-interface thread and waits for it.
template <class Action>
void OnUiThread(platform::LoopDispatcher& ui, Action action)
{
    auto runner = ui.AddReceiver([&](const platform::AppMessage&) {
        action();
        return intptr_t {0};
    });
    runner->Send({});
}

// The back end, made directly (outside the application its constructor is
// not public).
struct TestDrevant : CDrevant {};

// The preferences the back end reads, as a test sets them.
class TestPreferences final : public IFacadePreferences {
public:
    EngineSettings GetEngineSettings() const override { return settings; }
    std::string GetCompanyName() const override { return company; }
    EngineSettings settings;
    std::string company;
};

}  // namespace drevant::test
