/*
 * Holds the process-wide string entry behind an atomic pointer, with a built-in fallback that logs
 * a warning and answers as cancelled.
 */
#include "drevant/facade/histories/presets/StringEntry.h"

#include "shared/log/Log.h"

#include <atomic>

namespace drevant::histories {

namespace {

class CCancellingStringEntry final : public IStringEntry {
public:
    std::optional<std::string> AskForString(const std::string& prompt) override
    {
        CLog::AddToLog(CLog::Warning, "No string entry installed: '%s' answered as cancelled", prompt.c_str());
        return std::nullopt;
    }
};

CCancellingStringEntry g_cancelling;
std::atomic<IStringEntry*> g_entry {nullptr};

}  // namespace

IStringEntry& StringEntry()
{
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread replaces it meanwhile.
    IStringEntry* entry = g_entry.load();
    return entry != nullptr ? *entry : g_cancelling;
}

void SetStringEntry(IStringEntry* entry)
{
    g_entry.store(entry);
}

}  // namespace drevant::histories
