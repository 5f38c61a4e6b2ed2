#include "shared/sets/OrbelSetModifier.h"

#include "shared/log/Log.h"
#include "shared/sets/SetCollection.h"
#include "shared/time/Clock.h"

#include <vector>

bool COrbelSetModifier::DeleteItem(Cint64 item) { return ChangeSetsForItemChange(item, eItemDeleted); }

bool COrbelSetModifier::ModifyItem(Cint64 item) { return ChangeSetsForItemChange(item, eItemModified); }

// The sets holding the item are found first and changed afterwards, so that
// no lock of the collection is held while a set sends its signal.
bool COrbelSetModifier::ChangeSetsForItemChange(const Cint64& item, E_ItemChangeType change)
{
    if (m_pSetCollection == nullptr) {
        CLog::AddToLog(CLog::Error, "COrbelSetModifier::ChangeSetsForItemChange() m_pSetCollection not set");
        return false;
    }
    std::vector<Cint64> holding;
    m_pSetCollection->ForEachSet([&](const CSet& set) {
        if (set.IsItemInSet(item)) holding.push_back(set.GetSetId());
        return true;
    });

    for (const Cint64& setId : holding) {
        CSet* set = m_pSetCollection->GetSet(setId);
        if (set == nullptr) continue;
        if (change == eItemDeleted) set->RemoveItem(item);
        else if (change == eItemModified) set->SetLastUpdatedTime(CClock::GetUTCCurrentDateTime());
    }
    return !holding.empty();
}
