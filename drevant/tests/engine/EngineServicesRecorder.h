// Recorders standing in for the back end in engine tests: they keep what the
// engine hands to the event manager, the diagnostics view and the window, so
// a test can compare it with what it expects. Installing an
// EngineServicesRecorder makes it the engine's services for its lifetime.
#pragma once

#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/EngineServices.h"
#include "platform/dispatch/Dispatcher.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace drevant::test {

class EventRecorder final : public IEventManager {
public:
    struct Seen {
        std::string what;        // the operation, e.g. "Eventable", "DamagedLogFile"
        std::string subject;     // originator, unit or port
        std::uint16_t recordClass = 0;  // of an eventable record
    };

    void NotifyEventableMessage(IOrbelDoc*, CTraceableMessage*& message) override
    {
        std::unique_ptr<CTraceableMessage> owned(message);
        message = nullptr;
        const CMessage* record = owned->PeekMessage();
        Add({"Eventable", owned->GetOriginator(), record ? record->GetThisMessageType() : std::uint16_t {0}});
    }
    void NotifyVehicleOutOfContact(const std::string& unitId, const COleDateTime&, bool) override
    {
        Add({"OutOfContact", unitId});
    }
    void NotifyVehicleInSOS(const COrbelEventData&, const CGPSFix*) override { Add({"SOS", {}}); }
    void NotifyBaseModemNotResponding(const std::string& port, const COleDateTime&) override
    {
        Add({"ModemNotResponding", port});
    }
    void NotifyLogOnBaseUnit(const COleDateTime&, const std::string& port, const std::string&) override
    {
        Add({"LogOn", port});
    }
    void NotifyLogOffBaseUnit(const COleDateTime&, const std::string& port, const std::string&) override
    {
        Add({"LogOff", port});
    }
    void NotifyDamagedLogFile(const std::string& unitId, const std::filesystem::path& movedTo,
                              const COleDateTime&) override
    {
        Add({"DamagedLogFile", unitId});
        std::lock_guard lock(m_lock);
        damagedFiles.push_back(movedTo);
    }

    void NotifySmsSendFailed(const std::string& number, const std::string&, const std::string&,
                             const COleDateTime&) override
    {
        Add({"SmsSendFailed", number});
    }

    std::vector<Seen> Events() const
    {
        std::lock_guard lock(m_lock);
        return m_seen;
    }
    std::vector<std::filesystem::path> damagedFiles;

private:
    void Add(Seen seen)
    {
        std::lock_guard lock(m_lock);
        m_seen.push_back(std::move(seen));
    }
    mutable std::mutex m_lock;
    std::vector<Seen> m_seen;
};

class DiagnosticsRecorder final : public IDiagnostics {
public:
    void DebugDumpToDiagnostics(const std::string& text, int level) override
    {
        std::lock_guard lock(m_lock);
        m_lines.push_back({text, level});
    }
    std::vector<DiagnosticLine> Lines() const
    {
        std::lock_guard lock(m_lock);
        return m_lines;
    }

private:
    mutable std::mutex m_lock;
    std::vector<DiagnosticLine> m_lines;
};

// A window on a loop thread of its own that keeps every message it handles.
class WindowRecorder {
public:
    WindowRecorder()
        : dispatcher([this](const platform::AppMessage& message) {
              if (message.id == 0)
                  return intptr_t {0};  // the flushing send of Messages()
              std::lock_guard lock(m_lock);
              m_seen.push_back(message);
              return intptr_t {0};
          })
    {
    }

    // Everything posted or sent so far, once the loop has handled it.
    std::vector<platform::AppMessage> Messages()
    {
        dispatcher.Send({});
        std::lock_guard lock(m_lock);
        return m_seen;
    }
    std::vector<std::uint32_t> Ids()
    {
        std::vector<std::uint32_t> ids;
        for (const auto& message : Messages())
            ids.push_back(message.id);
        return ids;
    }

private:
    // Declared before the dispatcher, so that its loop thread has stopped
    // before the list it writes to is destroyed.
    std::mutex m_lock;
    std::vector<platform::AppMessage> m_seen;

public:
    platform::LoopDispatcher dispatcher;
};

// All three recorders installed as the engine's services for the lifetime
// of the object.
class EngineServicesRecorder {
public:
    explicit EngineServicesRecorder(EngineSettings settings = {}, IOrbelDoc* document = nullptr)
        : m_services {document, &events, &diagnostics, &window.dispatcher, settings, {}}, m_install(m_services)
    {
    }

    EventRecorder events;
    DiagnosticsRecorder diagnostics;
    WindowRecorder window;

private:
    EngineServices m_services;
    ScopedEngineServices m_install;
};

}  // namespace drevant::test
