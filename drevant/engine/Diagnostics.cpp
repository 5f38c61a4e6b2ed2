/*
 * Routes one diagnostics line to the first receiver that exists: the replaceable sink, the
 * installed services' view, or the main window's queue. The sink sits in a function-local static
 * behind its own mutex, so it can be replaced while other threads write lines.
 */
#include "drevant/engine/Diagnostics.h"

#include "drevant/engine/EngineServices.h"
#include "platform/dispatch/Dispatcher.h"

#include <mutex>

namespace drevant {

namespace {

std::mutex& SinkLock()
{
    static std::mutex lock;
    return lock;
}

DiagnosticsSink& Sink()
{
    static DiagnosticsSink sink;
    return sink;
}

}  // namespace

void DebugDumpToDiagnostics(const std::string& text, int level)
{
    // The sink is copied under the lock and called after its release, so a sink may call
    // SetDiagnosticsSink without deadlocking.
    DiagnosticsSink sink;
    {
        std::lock_guard lock(SinkLock());
        sink = Sink();
    }
    if (sink) {
        sink(text, level);
        return;
    }
    if (IDiagnostics* diagnostics = Services().diagnostics) {
        diagnostics->DebugDumpToDiagnostics(text, level);
        return;
    }
    if (platform::IDispatcher* window = platform::MainWindowDispatcher()) {
        window->Post(platform::MakeMessage<platform::WM_APP_DIAGNOSTICS_TEXT>(DiagnosticLine {text, level}));
    }
}

void SetDiagnosticsSink(DiagnosticsSink sink)
{
    std::lock_guard lock(SinkLock());
    Sink() = std::move(sink);
}

}  // namespace drevant
