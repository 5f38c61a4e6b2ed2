#include "comms/sms/PhonebookUpload.h"

#include "comms/sms/UploadTimes.h"
#include "shared/log/Log.h"
#include "shared/phonebook/MasterPhonebook.h"
#include "shared/sets/Set.h"

void CPhonebookUpload::Replace(Records records, bool built, int count, const COleDateTime* lastUpdated)
{
    {
        std::lock_guard lock(m_mutex);
        m_records.swap(records);
        m_bBuilt = built;
        m_nNumEntries = count;
        if (lastUpdated != nullptr) m_lastUpdated = *lastUpdated;
    }
    // The old records go with records, outside the lock.
}

void CPhonebookUpload::CreatePhonebookMessagesCollection() { Replace({}, true, 0, nullptr); }

void CPhonebookUpload::CreatePhonebookMessagesCollection(const CMasterPhonebook* phonebook, const CSet* set,
                                                         const COleDateTime& setChanged)
{
    if (set == nullptr) {
        CreatePhonebookMessagesCollection(phonebook, static_cast<const CSetSnapshot*>(nullptr), setChanged);
        return;
    }
    const CSetSnapshot snapshot = set->GetSnapshot();
    CreatePhonebookMessagesCollection(phonebook, &snapshot, setChanged);
}

void CPhonebookUpload::CreatePhonebookMessagesCollection(const CMasterPhonebook* phonebook, const CSetSnapshot* set,
                                                         const COleDateTime& setChanged)
{
    if (phonebook == nullptr || set == nullptr) {
        CLog::AddToLog(CLog::Warning, "CPhonebookUpload::CreatePhonebookMessagesCollection() %s NULL",
                       phonebook == nullptr ? "pMasterPhonebook" : "pSet");
        bool built = false;
        int count = 0;
        {
            std::lock_guard lock(m_mutex);
            built = m_bBuilt;
            count = m_nNumEntries;
        }
        Replace({}, built, count, &setChanged);
        return;
    }

    Records records;
    for (const Cint64& id : set->items) {
        CPhonebookEntry entry;
        if (id == Cint64() || !phonebook->GetEntryCopy(id, entry)) continue;
        records.push_back(std::make_unique<CGsmUploadPhonebookEntry>(
            entry.GetNick(), entry.GetVoiceNumber(), entry.GetAttributes(), CGsmUploadPhonebookEntry::eTrovexUnit));
    }
    const int count = static_cast<int>(records.size());
    const COleDateTime lastUpdated = NUploadTimes::Latest({phonebook->GetLastUpdated(), set->lastUpdated, setChanged});
    Replace(std::move(records), true, count, &lastUpdated);
}

std::vector<const CGsmUploadPhonebookEntry*> CPhonebookUpload::GetPhonebookMessagesCollection()
{
    bool built = false;
    {
        std::lock_guard lock(m_mutex);
        built = m_bBuilt;
    }
    if (!built) CreatePhonebookMessagesCollection();
    std::lock_guard lock(m_mutex);
    std::vector<const CGsmUploadPhonebookEntry*> records;
    records.reserve(m_records.size());
    for (const auto& record : m_records) records.push_back(record.get());
    return records;
}

int CPhonebookUpload::GetNumEnabledEntries() const
{
    std::lock_guard lock(m_mutex);
    return m_nNumEntries;
}

COleDateTime CPhonebookUpload::GetLastUpdatedTime() const
{
    std::lock_guard lock(m_mutex);
    return m_lastUpdated;
}

bool CPhonebookUpload::IsUploadRequired(const COleDateTime& unitStamp) const
{
    return GetLastUpdatedTime() > unitStamp;
}
