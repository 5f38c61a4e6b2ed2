// Shared pieces of the SMS and upload tests: archive bytes written out by
// hand, and a main window that answers the driver-preset request.
#pragma once

#include <any>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "comms/sms/DriverPresets.h"
#include "comms/sms/SmsPayloads.h"
#include "comms/tests/messages/TestSupport.h"
#include "shared/time/Clock.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"

namespace sms_test {

using Bytes = std::vector<std::uint8_t>;

inline void AppendWord(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void AppendDword(Bytes& out, std::uint32_t value) {
    AppendWord(out, static_cast<std::uint16_t>(value));
    AppendWord(out, static_cast<std::uint16_t>(value >> 16));
}

// A short text (below 255 characters) in the archive's string form.
inline void AppendString(Bytes& out, const std::string& text) {
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// The main window while it lives: answers the driver-preset request by
// copying the given presets into the asker's collection, as the back end
// does with the document's.
class PresetWindow {
public:
    explicit PresetWindow(const CDriverPresetCollection& presets)
        : m_presets(presets), m_window([this](const platform::AppMessage& m) { return OnMessage(m); }) {
        platform::SetMainWindowDispatcher(&m_window);
    }
    ~PresetWindow() { platform::SetMainWindowDispatcher(nullptr); }
    PresetWindow(const PresetWindow&) = delete;
    PresetWindow& operator=(const PresetWindow&) = delete;

    int Requests() const { return m_requests; }

private:
    intptr_t OnMessage(const platform::AppMessage& m) {
        if (const auto* target = platform::PayloadIn<platform::WM_APP_OBTAIN_DRIVER_PRESETS>(m)) {
            ++m_requests;
            if (*target) **target = m_presets;
        }
        return 0;
    }

    CDriverPresetCollection m_presets;
    int m_requests = 0;  // touched only on the window's thread while a send blocks
    platform::LoopDispatcher m_window;
};

// "Now" is the given UTC time while the object lives.
class FixedClock {
public:
    explicit FixedClock(const COleDateTime& utc) {
        const std::time_t now = CClock::ConvertCOleDateTime2DWORD(utc);
        CClock::SetPCTimeSource([now] { return now; });
    }
    ~FixedClock() { CClock::SetPCTimeSource({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// The data root is a fresh temporary folder while the object lives.
class PrivateDataRoot {
public:
    PrivateDataRoot() {
        if (const char* old = std::getenv("KOVRA_HOME")) {
            m_previous = old;
        }
        ::setenv("KOVRA_HOME", m_folder.Path().c_str(), 1);
    }
    ~PrivateDataRoot() {
        if (m_previous) {
            ::setenv("KOVRA_HOME", m_previous->c_str(), 1);
        } else {
            ::unsetenv("KOVRA_HOME");
        }
    }
    PrivateDataRoot(const PrivateDataRoot&) = delete;
    PrivateDataRoot& operator=(const PrivateDataRoot&) = delete;

    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    messages_test::TempFolder m_folder;
    std::optional<std::string> m_previous;
};

}  // namespace sms_test
