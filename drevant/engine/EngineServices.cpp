/*
 * Keeps the one process-wide pointer to the installed services and the helpers that act through
 * it. The helpers read it through Services(), which answers an empty record when nothing is
 * installed, so callers test single members for null and never the record itself. The pointer is
 * atomic, but the record behind it is not copied and must outlive its installation.
 */
#include "drevant/engine/EngineServices.h"

#include "comms/messages/TraceableMessage.h"
#include "drevant/engine/TypedMessages.h"
#include "platform/dispatch/AppMessages.h"
#include "shared/log/Log.h"

#include <atomic>

namespace drevant {

IEventManager::~IEventManager() = default;

namespace {
// The log names the unit only: a recipient's number and the message are
// the customer's, and the log is read by support.
void LogSmsSendFailed(const std::string& callerId)
{
    CLog::AddToLog(CLog::Error, "An SMS for unit %s was given up after failed sends", callerId.c_str());
}
}  // namespace

void IEventManager::NotifySmsSendFailed(const std::string&, const std::string& callerId, const std::string&,
                                        const COleDateTime&)
{
    LogSmsSendFailed(callerId);
}
IDiagnostics::~IDiagnostics() = default;

void WindowDiagnostics::DebugDumpToDiagnostics(const std::string& text, int level)
{
    if (m_window == nullptr)
        return;
    m_window->Post(platform::MakeMessage<platform::WM_APP_DIAGNOSTICS_TEXT>(DiagnosticLine {text, level}));
}

namespace {

const EngineServices kNoServices {};
std::atomic<const EngineServices*> s_installed {nullptr};

}  // namespace

const EngineServices& Services()
{
    const EngineServices* installed = s_installed.load();
    return installed != nullptr ? *installed : kNoServices;
}

void InstallEngineServices(const EngineServices* services)
{
    s_installed.store(services);
}

// The exchange installs the new record and fetches the old one in a single step. Nested scopes
// must end in reverse order, because each destructor puts back exactly the pointer it found here.
ScopedEngineServices::ScopedEngineServices(const EngineServices& services) : m_previous(s_installed.exchange(&services))
{
}

ScopedEngineServices::~ScopedEngineServices()
{
    s_installed.store(m_previous);
}

intptr_t SendWindowsMessage(platform::AppMessage message)
{
    platform::IDispatcher* window = Services().window;
    return window != nullptr ? window->Send(std::move(message)) : 0;
}

void PostWindowsMessage(platform::AppMessage message)
{
    if (platform::IDispatcher* window = Services().window) window->Post(std::move(message));
}

void NotifyEventableMessage(CTraceableMessage*& message)
{
    const EngineServices& services = Services();
    if (services.events != nullptr) {
        services.events->NotifyEventableMessage(services.document, message);
        return;
    }
    // Ownership leaves the caller on both paths. Without a manager the record is freed here, and
    // the caller's pointer is cleared so that it cannot be used or freed again.
    delete message;
    message = nullptr;
}

}  // namespace drevant

namespace drevant {

void NotifySmsSendFailed(const std::string& number, const std::string& callerId, const std::string& text,
                         const COleDateTime& utc)
{
    if (IEventManager* events = Services().events)
        events->NotifySmsSendFailed(number, callerId, text, utc);
    else
        LogSmsSendFailed(callerId);
}

}  // namespace drevant
