// Fuzz target: the walk over an event snippet text, as the snippet SMS and
// its log record read it: the information reading and the snippets made,
// each asked for its event.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "comms/fleet/OrbelEvent.h"
#include "comms/sms/EventSnippets.h"
#include "comms/sms/SnippetSms.h"
#include "shared/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        CLog::SetLogFileName("/dev/null");
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string sender;
    DWORD map = 0;
    CVehiclePos pos;
    COleDateTime first;
    std::list<WORD> fences;
    CSnippetContainerSMS::GetInfoFromUserData(text, sender, map, pos, first, fences);
    CSnippetCollection snippets;
    CSnippetContainerSMS::CreateSnippetsFromUserData(nullptr, text, snippets);
    for (const auto& snippet : snippets) {
        (void)snippet->CreateOrbelEvent("unit", nullptr);
    }
    return 0;
}
