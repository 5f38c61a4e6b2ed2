// The installation's master phonebook: every phonebook entry, keyed by
// identifier, and its file of vCards.
//
// The phonebook makes identifiers for new entries, finds entries by number
// or nick (so the operator cannot enter duplicates), sums what the entries
// take in a unit's memory, lets the set editor and the uploads walk it as an
// identifier-keyed collection, and saves itself to and reads itself from a
// vCard file (format in VCard.h).
//
// Invariants:
// - The phonebook owns its entries; a pointer it hands out stays valid until
//   that entry is deleted or replaced or the phonebook is read again. Such
//   pointers are for the thread that edits the phonebook (the user
//   interface); other threads take copies (GetEntryCopy, ForEachEntry).
// - Every change of the map and every read of it holds the phonebook's
//   reader-writer lock; walks keep a position per thread.
// - No entry held is under the zero identifier: a card that gives none (its
//   UID empty, zero or not hexadecimal) is given a fresh identifier when read.
// - The file is replaced whole (temporary file, then rename), so a failed
//   save leaves the former file.
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "shared/ids/Cint64.h"
#include "shared/ids/OrbelCollection.h"
#include "shared/phonebook/PhonebookEntry.h"
#include "shared/places/PerThreadCursor.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

// Matches an entry, other than the one excluded, whose voice number
// normalised equals the given number normalised.
class CEqualNumbers {
public:
    CEqualNumbers(const std::string& number, const Cint64& exclude);
    bool operator()(const Cint64& id, const CPhonebookEntry& entry) const;

private:
    std::string m_number;
    Cint64 m_exclude;
};

// Matches an entry, other than the one excluded, whose nick equals the given
// one exactly (case counts).
class CEqualNicks {
public:
    CEqualNicks(const std::string& nick, const Cint64& exclude);
    bool operator()(const Cint64& id, const CPhonebookEntry& entry) const;

private:
    std::string m_nick;
    Cint64 m_exclude;
};

class CMasterPhonebook : public IOrbelCollection {
public:
    // A vCard file larger than this is refused as not a phonebook.
    static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

    CMasterPhonebook() = default;
    ~CMasterPhonebook() override = default;
    CMasterPhonebook(const CMasterPhonebook&) = delete;
    CMasterPhonebook& operator=(const CMasterPhonebook&) = delete;

    void SetHighPart(uint32_t highPart);
    bool IsHighPartComparisonOk(const Cint64& id) const;

    // 0 to 15 for a hexadecimal digit of either case, -1 for anything else.
    static int NybbleFromHex2Dec(char c);
    // The zero identifier for an empty text or one with a non-hexadecimal
    // character; of a longer text only the last 16 digits count.
    static Cint64 ConvertHexString2ID(const std::string& text);

    // Texts cut to their maximum lengths; returns the new identifier.
    Cint64 AddEntry(const std::string& nick, const std::string& voiceNumber,
                    const std::string& lastName, const CPhonebookEntryAttributes& attributes);
    // Under the given identifier; an entry held under it is replaced.
    Cint64 AddEntry(const Cint64& id, const std::string& nick, const std::string& voiceNumber,
                    const std::string& lastName, const CPhonebookEntryAttributes& attributes);
    CPhonebookEntry* GetEntry(const Cint64& id) const;
    bool GetEntryCopy(const Cint64& id, CPhonebookEntry& copy) const;
    // False for the zero identifier and for one not held.
    bool DeleteEntry(const Cint64& id);
    int GetNumEntries() const;

    // Calls visit for each entry in identifier order, under the read lock,
    // until it answers false. visit must not change the phonebook.
    void ForEachEntry(const std::function<bool(const CPhonebookEntry&)>& visit) const;

    // The calling thread's walk, in identifier order.
    void GotoStart() const;
    bool GetNext(CPhonebookEntry*& entry);           // any entry
    bool GetNextFlagged(CPhonebookEntry*& entry);    // null and false at the end
    bool GetNextUnflagged(CPhonebookEntry*& entry);  // null and false at the end
    const CPhonebookEntry* GetNext() const;          // the next unflagged, or null

    // IOrbelCollection: walks the unflagged entries.
    void GotoStartItem() override { GotoStart(); }
    bool GetNextItem(IOrbelCollectionItem*& item) override;
    IOrbelCollectionItem* GetItemById(Cint64 id) override { return GetEntry(id); }

    // The first entry in identifier order that matches; the zero identifier
    // when none does.
    Cint64 FindEntryByVoiceNumber(const std::string& number, const Cint64& exclude) const;
    Cint64 FindEntryByNick(const std::string& nick, const Cint64& exclude) const;

    // Every entry's upload size, flagged entries included.
    int GetNumUploadBytes() const;

    // A time that is not valid changes nothing and returns the current value;
    // otherwise returns the previous value.
    COleDateTime SetLastUpdated(const COleDateTime& time);
    COleDateTime GetLastUpdated() const;

    // The phonebook as vCard text, one card per entry in identifier order.
    std::string GetVCardsText() const;
    // Replaces the file with GetVCardsText; false (logged) when it could not.
    bool SaveAsVCards(const std::filesystem::path& path) const;
    // Replaces every entry by the complete cards of the text. A last card cut
    // short is logged and left out. A text with no complete card where there
    // are more than blanks is no phonebook: false (logged), entries unchanged.
    bool ReadFromVCardsText(std::string_view text);
    // The same from a file; false (logged, entries unchanged) when the file
    // cannot be read or is too large, and a file that is no phonebook is
    // moved aside as damaged before any save can replace it.
    bool ReadFromVCards(const std::filesystem::path& path);

protected:
    Cint64 CreateNewID() const;
    void DeleteEntries();

private:
    using EntryMap = std::map<Cint64, std::unique_ptr<CPhonebookEntry>>;
    enum class Which { any, flagged, unflagged };

    CPhonebookEntry* NextOnThisThread(Which which) const;
    Cint64 FindFirst(const std::function<bool(const Cint64&, const CPhonebookEntry&)>& match) const;
    static std::unique_ptr<CPhonebookEntry> MakeEntry(const Cint64& id, const std::string& nick,
                                                      const std::string& voiceNumber,
                                                      const std::string& lastName,
                                                      const CPhonebookEntryAttributes& attributes);

    mutable std::shared_mutex m_mutex;
    CKeyedWalks m_walks;
    uint32_t m_highPart = 0;
    EntryMap m_entries;
    COleDateTime m_lastUpdated;
};
