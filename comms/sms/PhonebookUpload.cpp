/*
 * Turns the phonebook entries named by a set into upload records and puts them in place of the
 * former list. The overload taking a set only makes a snapshot and passes it on; the one taking a
 * snapshot does the work, copying each entry, collecting the records aside and handing them over
 * in one step with their time stamp.
 */
#include "comms/sms/PhonebookUpload.h"

#include "shared/log/Log.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/sets/Set.h"

void CPhonebookUpload::CreatePhonebookMessagesCollection()
{
    const int none = 0;
    Replace({}, true, &none, nullptr);
}

void CPhonebookUpload::CreatePhonebookMessagesCollection(const CMasterPhonebook* phonebook, const CSet* set,
                                                         const COleDateTime& unitSetChanged)
{
    if (set == nullptr) {
        CreatePhonebookMessagesCollection(phonebook, static_cast<const CSetSnapshot*>(nullptr), unitSetChanged);
        return;
    }
    // The snapshot lives on this stack frame, so the call below may use its pointer only until it
    // returns.
    const CSetSnapshot snapshot = set->GetSnapshot();
    CreatePhonebookMessagesCollection(phonebook, &snapshot, unitSetChanged);
}

void CPhonebookUpload::CreatePhonebookMessagesCollection(const CMasterPhonebook* phonebook, const CSetSnapshot* set,
                                                         const COleDateTime& unitSetChanged)
{
    const COleDateTime setChanged = NUploadTimes::UnitChangeAsUtc(unitSetChanged);
    if (phonebook == nullptr || set == nullptr) {
        CLog::AddToLog(CLog::Warning, "CPhonebookUpload::CreatePhonebookMessagesCollection() %s NULL",
                       phonebook == nullptr ? "pMasterPhonebook" : "pSet");
        // Passes the built mark on as it stands, where the plain reset sets it; the unit's change
        // time is still handed over.
        Replace({}, IsBuilt(), nullptr, &setChanged);
        return;
    }

    Records records;
    for (const Cint64& id : set->items) {
        CPhonebookEntry entry;
        // Zero ids and ids the phonebook does not know are skipped: five ids with one of each give
        // three records.
        if (id == Cint64() || !phonebook->GetEntryCopy(id, entry)) continue;
        records.push_back(std::make_unique<CGsmUploadPhonebookEntry>(
            entry.GetNick(), entry.GetVoiceNumber(), entry.GetAttributes(), CGsmUploadPhonebookEntry::eTrovexUnit));
    }
    Build(std::move(records), NUploadTimes::Latest({phonebook->GetLastUpdated(), set->lastUpdated, setChanged}));
}

std::vector<const CGsmUploadPhonebookEntry*> CPhonebookUpload::GetPhonebookMessagesCollection()
{
    // This build on first use is why the getter is not const.
    if (!IsBuilt()) CreatePhonebookMessagesCollection();
    const std::vector<CGsmUploadPhonebookEntry*> records = Pointers();
    // A vector of plain pointers does not convert to one of pointers to const, so it is copied
    // element by element.
    return {records.begin(), records.end()};
}

bool CPhonebookUpload::IsUploadRequired(const COleDateTime& unitStamp) const { return IsLaterThan(unitStamp); }
