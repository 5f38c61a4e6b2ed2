/*
 * Turns the record of an unfinished merge into bytes and back, and uses it to put weekly files
 * back as they were. Encode and Decode walk the same fields in the same order, so a change to one
 * needs the same change to the other. UndoPending runs Undo on each pending change and keeps those
 * that failed.
 */
#include "zentrice/logdb/MergeJournal.h"

#include <cstring>

#include "comms/messages/OrbelGlobals.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/StoreFiles.h"

namespace logdb {

namespace {

constexpr char kMagic[4] = {'K', 'L', 'J', '2'};
constexpr std::uint64_t kMaxBlock = 1ull << 32;

// Least significant byte first, whatever the machine's own order: 0x0102 in 4 bytes gives 02 01 00
// 00. Higher bits that do not fit are dropped.
void PutNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutBlock(std::string& out, const std::string& block) {
    PutNumber(out, block.size(), 8);
    out += block;
}

// Keeps a reference, so the string must outlive it. After a failed read the position may already
// have moved, so the whole input has to be given up.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    bool Number(std::uint64_t& value, int bytes) {
        if (m_bytes.size() - m_at < static_cast<std::size_t>(bytes)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            // Without the unsigned char step, a byte of 0x80 or more could be sign-extended and
            // set all the higher bits.
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[m_at++])) << (8 * i);
        }
        return true;
    }
    bool Block(std::string& block) {
        std::uint64_t length = 0;
        // The length is checked first because substr would quietly return a shorter block.
        if (!Number(length, 8) || length > kMaxBlock || m_bytes.size() - m_at < length) {
            return false;
        }
        block = m_bytes.substr(m_at, static_cast<std::size_t>(length));
        m_at += static_cast<std::size_t>(length);
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

}  // namespace

std::string MergeJournal::Encode() const {
    std::string out(kMagic, sizeof kMagic);
    PutNumber(out, committedSize, 8);
    PutNumber(out, doneRuns.size(), 4);
    for (std::uint32_t run : doneRuns) {
        PutNumber(out, run, 4);
    }
    PutNumber(out, pending.size(), 4);
    for (const PendingChange& change : pending) {
        PutNumber(out, static_cast<std::uint32_t>(change.kind), 4);
        PutBlock(out, change.weeklyPath);
        PutNumber(out, change.oldLength, 8);
        PutNumber(out, change.changedFrom, 8);
        PutBlock(out, change.oldHeader);
        PutBlock(out, change.oldTail);
    }
    return out;
}

std::optional<MergeJournal> MergeJournal::Decode(const std::string& bytes) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return std::nullopt;
    }
    const std::string body = bytes.substr(sizeof kMagic);
    Reader reader(body);
    MergeJournal journal;
    std::uint64_t count = 0;
    if (!reader.Number(journal.committedSize, 8) || !reader.Number(count, 4)) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t run = 0;
        if (!reader.Number(run, 4)) {
            return std::nullopt;
        }
        journal.doneRuns.insert(static_cast<std::uint32_t>(run));
    }
    if (!reader.Number(count, 4)) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        PendingChange change;
        std::uint64_t kind = 0;
        // An out-of-range number is refused before the cast, since Undo treats any kind but
        // NewFile as an existing file.
        if (!reader.Number(kind, 4) || kind < static_cast<std::uint32_t>(PendingChange::Kind::NewFile) ||
            kind > static_cast<std::uint32_t>(PendingChange::Kind::ExistingFile)) {
            return std::nullopt;
        }
        change.kind = static_cast<PendingChange::Kind>(kind);
        if (!(reader.Block(change.weeklyPath) && reader.Number(change.oldLength, 8) &&
              reader.Number(change.changedFrom, 8) && reader.Block(change.oldHeader) &&
              reader.Block(change.oldTail))) {
            return std::nullopt;
        }
        journal.pending.push_back(std::move(change));
    }
    // Bytes left over mean the input does not fit the layout, so it is refused as a whole.
    return reader.AtEnd() ? std::optional<MergeJournal>(journal) : std::nullopt;
}

// An existing file that has since gone leaves nothing to restore and counts as undone.
bool PendingChange::Undo() const {
    bool undone = true;
    if (kind == Kind::NewFile) {
        undone = RemoveFile(weeklyPath);
    } else if (FileExists(weeklyPath)) {
        platform::ExclusiveFile file;
        // With changedFrom 800, oldLength 1000 and a file grown to 1300, the 200 old bytes go back
        // at 800, the file is cut to 1000 and the old header returns to 0. The steps put saved
        // bytes at fixed places, so an undo that was cut short can be run again.
        undone = NOrbelGlobals::OpenExclusiveWithWait(file, weeklyPath, platform::ExclusiveFile::Access::ReadWrite,
                                                      platform::ExclusiveFile::Disposition::OpenExisting) &&
                 WriteAt(file, changedFrom, oldTail) && TruncateTo(file, oldLength) &&
                 WriteAt(file, 0, oldHeader) && SyncFile(file) && file.Close();
        if (undone) {
            CLog::AddToLog(CLog::Warning, "NOrbelDatabase Unfinished merge of %s undone", weeklyPath.c_str());
        }
    }
    if (!undone) {
        CLog::AddToLog(CLog::Error, "NOrbelDatabase Cannot undo the unfinished merge of %s", weeklyPath.c_str());
    }
    return undone;
}

// One failure does not stop the others; failed changes stay in `pending`, in their order, for
// another try.
bool MergeJournal::UndoPending() {
    std::vector<PendingChange> left;
    for (PendingChange& change : pending) {
        if (!change.Undo()) {
            left.push_back(std::move(change));
        }
    }
    pending = std::move(left);
    return pending.empty();
}

}  // namespace logdb
