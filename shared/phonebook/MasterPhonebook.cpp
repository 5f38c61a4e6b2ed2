/*
 * Keeps the phonebook entries in one map ordered by identifier, behind a reader-writer lock, and
 * turns that map into vCard text and back. Adding and loading both build entries through
 * MakeEntry; both duplicate searches run a predicate object through FindFirst. Saving collects the
 * text with ForEachEntry and then writes it, while loading builds a separate map and swaps it in
 * at the end, so a refused text leaves the entries as they were. The lock cannot be taken twice by
 * one thread, so code that holds it must not call a method that locks.
 */
#include "shared/phonebook/MasterPhonebook.h"

#include "platform/files/WholeFile.h"
#include "shared/log/Log.h"
#include "shared/phonebook/VCard.h"
#include "shared/places/NewIdRun.h"
#include "shared/places/UserDataFile.h"

#include <mutex>
#include <vector>

// The sought number is normalised once here, so that a search normalises only the entries' numbers
// as it goes.
CEqualNumbers::CEqualNumbers(const std::string& number, const Cint64& exclude)
    : m_number(CPhonebookEntry::Normalize(number)), m_exclude(exclude)
{
}

// The exclusion lets an entry being edited keep its own number without counting as its own
// duplicate. A number with no valid character normalises to an empty text and so matches any other
// entry whose number does the same.
bool CEqualNumbers::operator()(const Cint64& id, const CPhonebookEntry& entry) const
{
    return id != m_exclude && CPhonebookEntry::Normalize(entry.GetVoiceNumber()) == m_number;
}

CEqualNicks::CEqualNicks(const std::string& nick, const Cint64& exclude)
    : m_nick(nick), m_exclude(exclude)
{
}

bool CEqualNicks::operator()(const Cint64& id, const CPhonebookEntry& entry) const
{
    return id != m_exclude && entry.GetNick() == m_nick;
}

void CMasterPhonebook::SetHighPart(uint32_t highPart)
{
    // Exclusive, because AddEntry and the vCard reader use the high part for new identifiers under
    // this same lock.
    std::unique_lock lock(m_mutex);
    m_highPart = highPart;
}

bool CMasterPhonebook::IsHighPartComparisonOk(const Cint64& id) const
{
    std::shared_lock lock(m_mutex);
    return id.GetHighPart() == m_highPart;
}

int CMasterPhonebook::NybbleFromHex2Dec(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

Cint64 CMasterPhonebook::ConvertHexString2ID(const std::string& text)
{
    uint64_t value = 0;
    for (char c : text) {
        const int digit = NybbleFromHex2Dec(c);
        if (digit < 0) return Cint64();
        // Each digit moves the value up four bits: "1A" gives 1, then 1 * 16 + 10 = 26. Unsigned
        // arithmetic wraps, so a 17th digit pushes the first one out instead of failing. The nine
        // digits "100000000" end up as high part 1 and low part 0.
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return Cint64(static_cast<uint32_t>(value >> 32), static_cast<uint32_t>(value));
}

// Takes no lock itself. The caller must hold it exclusively from here until the entry is stored,
// or two threads could be given the same identifier.
Cint64 CMasterPhonebook::CreateNewID() const { return CNewIdRun().Next(m_entries, m_highPart); }

// Reads no member of the phonebook, so it may run with or without the lock. The entry's
// constructor does the cutting to maximum lengths, which makes added entries and loaded ones obey
// the same limits.
std::unique_ptr<CPhonebookEntry> CMasterPhonebook::MakeEntry(
    const Cint64& id, const std::string& nick, const std::string& voiceNumber,
    const std::string& lastName, const CPhonebookEntryAttributes& attributes)
{
    auto entry = std::make_unique<CPhonebookEntry>(id, nick, voiceNumber, lastName);
    entry->SetAttributes(attributes);
    return entry;
}

Cint64 CMasterPhonebook::AddEntry(const std::string& nick, const std::string& voiceNumber,
                                  const std::string& lastName,
                                  const CPhonebookEntryAttributes& attributes)
{
    std::unique_lock lock(m_mutex);
    const Cint64 id = CreateNewID();
    // The right side is evaluated before m_entries[id], so if building the entry throws, no null
    // pointer is left in the map for the walks to dereference.
    m_entries[id] = MakeEntry(id, nick, voiceNumber, lastName, attributes);
    return id;
}

Cint64 CMasterPhonebook::AddEntry(const Cint64& id, const std::string& nick,
                                  const std::string& voiceNumber, const std::string& lastName,
                                  const CPhonebookEntryAttributes& attributes)
{
    // Built before the lock is taken, so other threads wait only for the change of the map.
    auto entry = MakeEntry(id, nick, voiceNumber, lastName, attributes);
    std::unique_lock lock(m_mutex);
    m_entries[id] = std::move(entry);
    return id;
}

// The lock covers the lookup only and is released on return; it does not protect later use of the
// pointer.
CPhonebookEntry* CMasterPhonebook::GetEntry(const Cint64& id) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_entries.find(id);
    return found == m_entries.end() ? nullptr : found->second.get();
}

bool CMasterPhonebook::GetEntryCopy(const Cint64& id, CPhonebookEntry& copy) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) return false;
    // Copied while the lock is still held, so the entry cannot be deleted halfway through. When
    // nothing is found, the caller's object is left untouched.
    copy = *found->second;
    return true;
}

bool CMasterPhonebook::DeleteEntry(const Cint64& id)
{
    if (id == Cint64()) return false;
    // Declared before the lock on purpose: locals are destroyed in reverse order, so the lock is
    // released first and the entry is destroyed after it.
    std::unique_ptr<CPhonebookEntry> removed;
    std::unique_lock lock(m_mutex);
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) return false;
    removed = std::move(found->second);
    m_entries.erase(found);
    return true;
}

void CMasterPhonebook::DeleteEntries()
{
    std::unique_lock lock(m_mutex);
    m_entries.clear();
}

int CMasterPhonebook::GetNumEntries() const
{
    std::shared_lock lock(m_mutex);
    return static_cast<int>(m_entries.size());
}

// Since visit runs with the lock held, it must not call back into a locking method, not even a
// reading one such as GetNumEntries.
void CMasterPhonebook::ForEachEntry(
    const std::function<bool(const CPhonebookEntry&)>& visit) const
{
    std::shared_lock lock(m_mutex);
    for (const auto& [id, entry] : m_entries) {
        if (!visit(*entry)) return;
    }
}

// Resets the walk without looking at an entry, so the phonebook's lock is not needed.
void CMasterPhonebook::GotoStart() const { m_walks.Start(); }

// Serves every walking method from the same m_walks, so a thread that mixes them continues one
// walk rather than running several side by side.
CPhonebookEntry* CMasterPhonebook::NextOnThisThread(Which which) const
{
    std::shared_lock lock(m_mutex);
    const auto next = m_walks.Next(m_entries, [which](const std::unique_ptr<CPhonebookEntry>& entry) {
        // For the two filtered walks the flag must equal the wanted state. With Which::unflagged
        // the right side is false, so a flagged entry gives true == false and is skipped.
        return which == Which::any || entry->IsFlagged() == (which == Which::flagged);
    });
    return next == m_entries.end() ? nullptr : next->second.get();
}

bool CMasterPhonebook::GetNext(CPhonebookEntry*& entry)
{
    entry = NextOnThisThread(Which::any);
    return entry != nullptr;
}

bool CMasterPhonebook::GetNextFlagged(CPhonebookEntry*& entry)
{
    entry = NextOnThisThread(Which::flagged);
    return entry != nullptr;
}

bool CMasterPhonebook::GetNextUnflagged(CPhonebookEntry*& entry)
{
    entry = NextOnThisThread(Which::unflagged);
    return entry != nullptr;
}

const CPhonebookEntry* CMasterPhonebook::GetNext() const
{
    return NextOnThisThread(Which::unflagged);
}

bool CMasterPhonebook::GetNextItem(IOrbelCollectionItem*& item)
{
    CPhonebookEntry* entry = NextOnThisThread(Which::unflagged);
    if (entry == nullptr) return false;  // the argument stays as it was
    item = entry;
    return true;
}

// A linear scan in map order, so among several matches the lowest identifier wins.
Cint64 CMasterPhonebook::FindFirst(
    const std::function<bool(const Cint64&, const CPhonebookEntry&)>& match) const
{
    std::shared_lock lock(m_mutex);
    for (const auto& [id, entry] : m_entries) {
        if (match(id, *entry)) return id;
    }
    return Cint64();
}

Cint64 CMasterPhonebook::FindEntryByVoiceNumber(const std::string& number,
                                                const Cint64& exclude) const
{
    return FindFirst(CEqualNumbers(number, exclude));
}

Cint64 CMasterPhonebook::FindEntryByNick(const std::string& nick, const Cint64& exclude) const
{
    return FindFirst(CEqualNicks(nick, exclude));
}

int CMasterPhonebook::GetNumUploadBytes() const
{
    int total = 0;
    ForEachEntry([&](const CPhonebookEntry& entry) {
        total += entry.GetNumUploadBytes();
        return true;
    });
    return total;
}

COleDateTime CMasterPhonebook::SetLastUpdated(const COleDateTime& time)
{
    std::unique_lock lock(m_mutex);
    // Read under the same lock as the write, so two threads setting the time cannot both be told
    // the same former value.
    const COleDateTime previous = m_lastUpdated;
    if (time.GetStatus() != COleDateTime::valid) return previous;
    m_lastUpdated = time;
    return previous;
}

COleDateTime CMasterPhonebook::GetLastUpdated() const
{
    std::shared_lock lock(m_mutex);
    return m_lastUpdated;
}

// Only the identifier text, nick, last name, voice number and permissions go into a card. First
// name, data number, description, company id, flag and times do not, so a reloaded entry has their
// defaults.
std::string CMasterPhonebook::GetVCardsText() const
{
    std::string text;
    ForEachEntry([&](const CPhonebookEntry& entry) {
        CVCard(entry.GetPhonebookEntryId(), entry.GetNick(), entry.GetLastName(),
               entry.GetVoiceNumber(), entry.GetAttributes())
            .WriteToText(text);
        return true;
    });
    return text;
}

bool CMasterPhonebook::SaveAsVCards(const std::filesystem::path& path) const
{
    // The text is complete and the read lock released before the disk is touched, so a slow write
    // does not hold up changes.
    if (platform::WriteFileAtomically(path, GetVCardsText())) return true;
    CLog::AddToLog(CLog::Error, "CMasterPhonebook::SaveAsVCards() Error writing %s",
                   path.string().c_str());
    return false;
}

bool CMasterPhonebook::ReadFromVCardsText(std::string_view text)
{
    std::vector<CVCard> cards;
    CTextLines lines(text);
    CVCard card;
    // A new CVCard for each pass keeps values of one card out of the next. After the loop, card
    // holds whatever was begun but not completed, which the check below relies on.
    for (; card.ReadFromLines(lines); card = CVCard()) cards.push_back(card);
    if (card.HasBegun()) {
        CLog::AddToLog(CLog::Warning,
                       "CMasterPhonebook::ReadFromVCards() The last card (UID '%.32s', nick '%s') ends "
                       "before END:VCARD and is not read",
                       card.GetUID().c_str(), card.GetNickName().c_str());
    }
    // A text of blanks only passes this test and goes on to replace the phonebook with an empty
    // one.
    if (cards.empty() && text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        CLog::AddToLog(CLog::Error, "CMasterPhonebook::ReadFromVCards() No complete vCard in %zu bytes",
                       text.size());
        return false;
    }

    // Cards with an identifier go in first, so that a fresh identifier given
    // to a card without one can never take the place of a later card's.
    EntryMap entries;
    // Points into cards, which must therefore not grow or shrink from here on.
    std::vector<const CVCard*> withoutId;
    for (const CVCard& card : cards) {
        const Cint64 id = ConvertHexString2ID(card.GetUID());
        if (id == Cint64()) {
            withoutId.push_back(&card);
            continue;
        }
        if (entries.count(id) != 0) {
            CLog::AddToLog(CLog::Warning,
                           "CMasterPhonebook::ReadFromVCards() Duplicate UID %s replaces the "
                           "entry read before",
                           id.GetFormattedString().c_str());
        }
        entries[id] = MakeEntry(id, card.GetNickName(), card.GetVoiceNumber(),
                                card.GetFormattedName(), card.GetAttributes());
    }

    // Parsing needed no member, so the lock starts only here. It covers both the reading of
    // m_highPart and the swap.
    std::unique_lock lock(m_mutex);
    CNewIdRun newIds;
    for (const CVCard* card : withoutId) {
        // Checked against the new map, not the one being replaced. Each entry is stored before the
        // next identifier is asked for, so fresh ones cannot collide with each other either.
        const Cint64 id = newIds.Next(entries, m_highPart);
        entries[id] = MakeEntry(id, card->GetNickName(), card->GetVoiceNumber(),
                                card->GetFormattedName(), card->GetAttributes());
        CLog::AddToLog(CLog::Warning,
                       "CMasterPhonebook::ReadFromVCards() UID '%.32s' is no identifier, "
                       "entry '%s' given %s",
                       card->GetUID().c_str(), card->GetNickName().c_str(),
                       id.GetFormattedString().c_str());
    }
    // One swap lets other threads see either all the former entries or all the new ones, never a
    // mixture.
    m_entries.swap(entries);
    lock.unlock();  // the entries replaced are destroyed outside the lock
    return true;
}

bool CMasterPhonebook::ReadFromVCards(const std::filesystem::path& path)
{
    return ReadUserDataFile(path, kMaxFileBytes, "CMasterPhonebook::ReadFromVCards()",
                            [this](const std::vector<uint8_t>& bytes) {
                                // The view borrows the buffer for the length of the call and
                                // carries its size, so the bytes need no terminating zero.
                                return ReadFromVCardsText(std::string_view(
                                    reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                            });
}
