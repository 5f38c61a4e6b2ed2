// The phonebook-entry records prepared for one unit's next call.
//
// When a call to a unit with phonebook upload enabled is taken on, the
// unit's phonebook set is turned into one record per entry of the master
// phonebook the set names (own-unit attribute bits); the session sends the
// list when the unit's phonebook is older than the list's last updated time.
//
// Invariants:
// - The list is built from copies taken under the phonebook's and the set's
//   own locks and handed over whole: a reader sees the old list or the new
//   one, never a part. Every record is the list's own; pointers handed out
//   stay valid until the next build.
// - The number of entries at the last build is -1 before the first build.
// - The last updated time is the latest of the master phonebook's, the
//   set's and the unit's phonebook-set change time, all in UTC (the unit
//   keeps its change time in local time; it is turned into UTC here).
#pragma once

#include "comms/messages/UploadPhonebookEntry.h"
#include "comms/sms/UploadList.h"
#include "platform/datetime/COleDateTime.h"

#include <vector>

class CMasterPhonebook;
class CSet;
struct CSetSnapshot;

class IUploadablePhonebook {
public:
    virtual ~IUploadablePhonebook() = default;
    virtual bool IsUploadRequired(const COleDateTime& unitStamp) const = 0;
    virtual void CreatePhonebookMessagesCollection() = 0;
    virtual std::vector<const CGsmUploadPhonebookEntry*> GetPhonebookMessagesCollection() = 0;
    virtual int GetNumEnabledEntries() const = 0;
};

class CPhonebookUpload : public IUploadablePhonebook, public TUploadList<CGsmUploadPhonebookEntry> {
public:
    CPhonebookUpload() : TUploadList(-1) {}
    ~CPhonebookUpload() override = default;
    CPhonebookUpload(const CPhonebookUpload&) = delete;
    CPhonebookUpload& operator=(const CPhonebookUpload&) = delete;

    bool IsUploadRequired(const COleDateTime& unitStamp) const override;
    // Deletes every record and marks an empty list built.
    void CreatePhonebookMessagesCollection() override;
    // Builds an empty list first when none was ever built.
    std::vector<const CGsmUploadPhonebookEntry*> GetPhonebookMessagesCollection() override;
    int GetNumEnabledEntries() const override { return TUploadList::GetNumEnabledEntries(); }
    // `unitSetChanged`: the unit's phonebook-set change time, in local time
    // as the unit's settings keep it.
    void CreatePhonebookMessagesCollection(const CMasterPhonebook* phonebook, const CSet* set,
                                           const COleDateTime& unitSetChanged);
    void CreatePhonebookMessagesCollection(const CMasterPhonebook* phonebook, const CSetSnapshot* set,
                                           const COleDateTime& unitSetChanged);
};
