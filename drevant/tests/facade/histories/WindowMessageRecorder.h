// A stand-in for the user-interface thread's relay in the history tests:
// each send is handled at once on the caller's thread, as a send from the
// user-interface thread is, and recorded. An optional handler plays the
// window (it may read the history back during the send).
#pragma once

#include "drevant/facade/histories/HistoryMessages.h"

#include <functional>
#include <vector>

class WindowMessageRecorder final : public drevant::histories::IWindowSender {
public:
    std::intptr_t SendWindowsMessage(platform::AppMessage message) override
    {
        m_messages.push_back(message);
        if (m_window)
            m_window(m_messages.back());
        return 0;
    }

    void SetWindow(std::function<void(const platform::AppMessage&)> window) { m_window = std::move(window); }
    const std::vector<platform::AppMessage>& Messages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    std::vector<platform::AppMessage> m_messages;
    std::function<void(const platform::AppMessage&)> m_window;
};
