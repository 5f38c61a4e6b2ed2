// Fuzz target: event-history records over arbitrary bytes, as a damaged or
// foreign document gives them. Persistent records are loaded one after
// another through the factory list; each loaded event produces all its
// texts, is actualised, cloned, compared and saved, and what it saves must
// load again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "comms/fleet/OrbelEvent.h"
#include "platform/archive/Archive.h"
#include "shared/log/ScratchLog.h"

namespace {

class CNamesFromInput : public IEventCallbacks {
public:
    std::string GetEventName(int id) const override { return id % 2 == 0 ? "Name" : ""; }
};

void Exercise(COrbelEvent& event)
{
    const CNamesFromInput names;
    event.Actualise(nullptr);
    event.Actualise(&names);
    (void)event.GetIcon();
    (void)event.GetCategoryDescription();
    (void)event.GetShortDescription();
    (void)event.GetMoreInfoText();
    (void)event.GetRTFDescription();
    (void)event.TouchHistoryOnDisplay();
    (void)event.GetRaisedUTCTimeDifference(COleDateTime(2006, 3, 15, 13, 5, 9));
    const std::unique_ptr<COrbelEvent> clone = event.Clone();
    (void)event.IsEventIdentical(*clone);
    if (auto* fix = dynamic_cast<COrbelEventFix*>(&event)) {
        (void)fix->GetPositionAtEvent();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    CArchive archive(std::vector<std::uint8_t>(data, data + size));
    CPersistentStore store(archive);
    for (int records = 0; records < 16; ++records) {
        CPersistent::eError error = CPersistent::eSuccess;
        std::unique_ptr<CPersistent> loaded = CPersistent::Load(store, &error);
        if (!loaded) {
            break;
        }
        if (auto* event = dynamic_cast<COrbelEvent*>(loaded.get())) {
            Exercise(*event);
        }
        CArchive saved;
        CPersistentStore out(saved);
        if (loaded->Save(out) == CPersistent::eSuccess) {
            CArchive again(saved.GetBytes());
            CPersistentStore in(again);
            if (!CPersistent::Load(in, nullptr)) {
                __builtin_trap();  // what was saved must load again
            }
        }
    }
    return 0;
}
