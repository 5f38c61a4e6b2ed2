/*
 * Reports payloads whose type does not match their message number, and keeps the list of typed
 * handlers made so far. PayloadIn comes here when its cast fails, and TypedHandler records its
 * number and type here as it builds each handler. One mutex guards the reporter and the list; the
 * count is atomic and needs no lock.
 */
#include "platform/dispatch/MessagePayload.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::mutex g_lock;
std::function<void(const std::string&)> g_reporter;
std::vector<HandlerBinding> g_bindings;
std::atomic<unsigned long> g_wrongPayloads {0};

std::string Readable(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it is released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string Hex(uint32_t id)
{
    // "0x", at most eight digits and the terminator take 11 bytes. Shorter ids are padded to four
    // digits: 0x41 gives "0x0041".
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
    return text;
}

}  // namespace

void SetWrongPayloadReporter(std::function<void(const std::string&)> reporter)
{
    std::lock_guard guard(g_lock);
    g_reporter = std::move(reporter);
}

unsigned long WrongPayloadCount()
{
    return g_wrongPayloads.load();
}

void ReportWrongPayload(const AppMessage& message, const char* expected)
{
    ++g_wrongPayloads;
    const AppMessageInfo* info = FindAppMessage(message.id);
    const std::any& payload = detail::PayloadAccess::Of(message);
    const std::string line = "Window message " + Hex(message.id) + " (" + (info ? info->name : "unknown") +
                             ") dropped: its payload is " +
                             (payload.has_value() ? Readable(payload.type()) : std::string("missing")) +
                             ", its handler takes " + expected;
    // Copied under the lock but called after its release, so a reporter that itself sets a
    // reporter or causes another report does not deadlock on g_lock.
    std::function<void(const std::string&)> reporter;
    {
        std::lock_guard guard(g_lock);
        reporter = g_reporter;
    }
    if (reporter) {
        reporter(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::vector<HandlerBinding> HandlerBindings()
{
    std::lock_guard guard(g_lock);
    return g_bindings;
}

void RecordHandlerBinding(uint32_t id, std::type_index takes)
{
    std::lock_guard guard(g_lock);
    for (const HandlerBinding& binding : g_bindings) {
        // A handler made again for the same number and type adds no second entry.
        if (binding.id == id && binding.takes == takes) return;
    }
    g_bindings.push_back({id, takes});
}

}  // namespace platform
