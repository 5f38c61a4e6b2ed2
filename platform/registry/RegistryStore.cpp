/*
 * Keeps two hives of typed values in memory, each backed by a text file that is rewritten before a
 * change counts. A read goes through State::Data, which loads the hive when needed, and hands out
 * a copy of what it finds. A change edits a copy of the loaded hive and passes it to
 * State::Commit, which writes the file and only then swaps the copy in. State's own methods take
 * no lock, so the store methods hold the mutex around them. RegistryBatch queues changes without
 * touching the store until its Commit sends them to ApplyChanges.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/files/DamagedFile.h"
#include "platform/files/WholeFile.h"
#include "platform/paths/DataPaths.h"
#include "platform/registry/RegistryFile.h"

#include <ctime>
#include <mutex>
#include <system_error>
#include <utility>

namespace platform {

namespace {

using registry_file::HiveData;
using registry_file::Key;
using registry_file::NamedValue;

// A Hive's enum number is its index into State::hives (CurrentUser 0, LocalMachine 1), so another
// Hive needs a larger count here.
constexpr std::size_t kHiveCount = 2;
constexpr std::size_t kDwordSize = 4;

// Every hive but CurrentUser gets machine.reg, so another Hive would share that file until it has
// a case of its own.
const char* HiveFileName(Hive hive)
{
    return hive == Hive::CurrentUser ? "user.reg" : "machine.reg";
}

}  // namespace

// Stores the lowest byte first whatever the machine's byte order: 258 (0x00000102) becomes 02 01
// 00 00. GetDword puts the bytes together in the same order.
RegistryValue RegistryValue::Dword(uint32_t value)
{
    return {Type::Dword,
            {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
             static_cast<uint8_t>(value >> 24)}};
}

// Zeros inside the text are stored as they are, but GetString stops at the first one. "ab" becomes
// the three bytes 61 62 00.
RegistryValue RegistryValue::String(const std::string& text)
{
    RegistryValue value {Type::String, std::vector<uint8_t>(text.begin(), text.end())};
    value.data.push_back(0);
    return value;
}

RegistryValue RegistryValue::Binary(std::vector<uint8_t> bytes)
{
    return {Type::Binary, std::move(bytes)};
}

// All that the store shares between threads. The mutex is not recursive, so code already holding
// it must use these methods and not the public ones of RegistryStore.
struct RegistryStore::State {
    struct LoadedHive {
        std::filesystem::path file;  // empty until read
        HiveData data;
    };

    std::mutex lock;
    LoadedHive hives[kHiveCount];
    std::vector<std::filesystem::path> damaged;
    DamageReporter reportDamage;
    NoticeReporter reportNotice;
    // The first failed write not yet taken; once one was taken, later
    // failures are only answered false (the user was told).
    std::optional<std::string> writeFailure;
    bool writeFailureTaken = false;
    WriteFailureReporter reportWriteFailure;

    // The hive as kept in its file under the current config folder.
    HiveData& Data(Hive hive)
    {
        // The returned reference stays in place for the store's life, but its content is replaced
        // by a Commit or by a load from another folder. Use it only under the lock.
        LoadedHive& loaded = hives[static_cast<std::size_t>(hive)];
        std::filesystem::path file = ConfigDir() / HiveFileName(hive);
        // An unread hive has an empty path, which never equals a path ending in a file name, so
        // the first use and a changed folder both load here.
        if (loaded.file != file) {
            // The path is set after the read, so if reading throws, the hive does not pass for
            // loaded and the next call tries again.
            loaded.data = Read(file);
            loaded.file = file;
        }
        return loaded.data;
    }

    HiveData Read(const std::filesystem::path& file)
    {
        std::error_code error;
        // Only a file known to be missing counts as a fresh, empty hive. When the check itself
        // fails, the code goes on to the read, so that an unreachable file is reported and not
        // taken for a first start.
        if (!std::filesystem::exists(file, error) && !error) {
            RemoveStaleTemporaryFiles(file);  // a first save killed half-way
            return {};
        }
        // The size is checked before the text is loaded, so a huge file never fills memory.
        // 4194304 bytes still pass, one more is set aside. If the size cannot be told, the read
        // below decides.
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        if (!error && size > kMaxHiveFileBytes) {
            return SetAside(file, "is larger than any settings file (" + std::to_string(size) + " bytes)");
        }
        std::optional<std::string> text = ReadWholeFile(file);
        if (!text) {
            return SetAside(file, "cannot be read");
        }
        std::size_t added = 0;
        std::optional<HiveData> data = registry_file::ParseHive(*text, &added);
        if (!data) {
            return SetAside(file, "is not in the settings format");
        }
        if (added > 0 && reportNotice) {
            reportNotice("Settings file " + file.string() + ": " + std::to_string(added) +
                         " lines after its end line (added by hand) were read too");
        }
        return std::move(*data);
    }

    // Moves a hive file that does not read out of the way of the next save,
    // keeps it for TakeDamagedFiles and reports it; the hive starts empty.
    HiveData SetAside(const std::filesystem::path& file, const std::string& why)
    {
        const std::filesystem::path aside = MoveDamagedFileAside(file);
        // The list names the place where the file now is: the new name after a move, the old one
        // when the move failed.
        damaged.push_back(aside.empty() ? file : aside);
        if (reportDamage) {
            reportDamage("Settings file " + file.string() + " " + why
                         + (aside.empty() ? "; it could not be moved aside"
                                          : "; moved aside as " + aside.filename().string())
                         + ", its settings are back to their defaults");
        }
        return {};
    }

    // Writes a changed copy of a hive to its file and keeps it when written.
    bool Commit(Hive hive, HiveData changed)
    {
        // Relies on an earlier Data call for this hive under the same lock, which set the path
        // written to here.
        LoadedHive& loaded = hives[static_cast<std::size_t>(hive)];
        std::error_code error;
        // The result is judged by the error code, because create_directories also returns false
        // when the folder is already there.
        std::filesystem::create_directories(loaded.file.parent_path(), error);
        // A folder that cannot be made is turned into a failed FileWrite, so both kinds of failure
        // take the one path below.
        const FileWrite written =
            error ? FileWrite {false, "its folder cannot be made: " + error.message(), error.value()}
                  : ReplaceFileAtomically(loaded.file, registry_file::SerializeHive(changed));
        if (!written) {
            NoteWriteFailure(loaded.file, written);
            return false;
        }
        // Reached only after the file was replaced. A failed write leaves the old data in memory,
        // still matching what was last read or written.
        loaded.data = std::move(changed);
        return true;
    }

    void NoteWriteFailure(const std::filesystem::path& file, const FileWrite& written)
    {
        // Keeps at most one failure: a later one is dropped while the first still waits, and also
        // after it was taken, until Reload clears both marks.
        if (writeFailureTaken || writeFailure)
            return;
        // Starts in lower case because it follows either "The " or the colon of the full-disk
        // message.
        const std::string notWritten = "settings file " + file.string() + " could not be written (" + written.reason + ")";
        writeFailure = written.OutOfSpace() ? "The disk holding the settings folder " + file.parent_path().string() +
                                                  " is full: the " + notWritten
                                            : "The " + notWritten;
        HandOverWriteFailure();
    }

    // Once the program listens, the failure not yet said goes to it.
    void HandOverWriteFailure()
    {
        if (reportWriteFailure && writeFailure) {
            // The flag is set and the text moved out before the reporter runs, so the same failure
            // cannot be handed over twice.
            writeFailureTaken = true;
            reportWriteFailure(*std::exchange(writeFailure, std::nullopt));
        }
    }

    // The pointer leads into the loaded hive, so it holds only under the lock and until the next
    // Commit. Callers copy what they need.
    const NamedValue* FindValue(Hive hive, const std::string& keyPath, const std::string& valueName)
    {
        Key* key = Data(hive).Find(keyPath);
        if (key == nullptr) {
            return nullptr;
        }
        auto found = key->values.find(registry_file::Fold(valueName));
        return found == key->values.end() ? nullptr : &found->second;
    }
};

RegistryStore::RegistryStore() : m_state(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the full State to delete it, and the header only declares
// that type.
RegistryStore::~RegistryStore() = default;

RegistryStore& RegistryStore::Instance()
{
    // Built on the first call; the language makes that safe when several threads arrive at once.
    static RegistryStore store;
    return store;
}

std::optional<RegistryValue> RegistryStore::GetValue(Hive hive, const std::string& keyPath,
                                                     const std::string& valueName)
{
    std::lock_guard guard(m_state->lock);
    const NamedValue* named = m_state->FindValue(hive, keyPath, valueName);
    // The value is copied into the result before the guard releases the lock, so the caller never
    // holds a reference into the hive.
    return named ? std::optional(named->value) : std::nullopt;
}

std::optional<uint32_t> RegistryStore::GetDword(Hive hive, const std::string& keyPath,
                                                const std::string& valueName)
{
    // GetValue does the locking. Taking the lock here as well would deadlock.
    std::optional<RegistryValue> value = GetValue(hive, keyPath, valueName);
    if (!value || value->type != RegistryValue::Type::Dword || value->data.size() != kDwordSize) {
        return std::nullopt;
    }
    const std::vector<uint8_t>& d = value->data;
    // The bytes 02 01 00 00 give 2 + 256 = 258. The top byte is widened to unsigned first, since a
    // byte of 0x80 or more shifted by 24 would not fit an int.
    return d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24;
}

std::optional<std::string> RegistryStore::GetString(Hive hive, const std::string& keyPath,
                                                    const std::string& valueName)
{
    std::optional<RegistryValue> value = GetValue(hive, keyPath, valueName);
    if (!value || value->type != RegistryValue::Type::String) {
        return std::nullopt;
    }
    std::string text(value->data.begin(), value->data.end());
    // The bytes of "ab", a zero, "cd", a zero give "ab". Without any zero, find gives npos and the
    // whole text is returned.
    return text.substr(0, text.find('\0'));
}

std::optional<std::vector<uint8_t>> RegistryStore::GetBinary(Hive hive, const std::string& keyPath,
                                                             const std::string& valueName)
{
    std::optional<RegistryValue> value = GetValue(hive, keyPath, valueName);
    if (!value || value->type != RegistryValue::Type::Binary) {
        return std::nullopt;
    }
    return std::move(value->data);
}

bool RegistryStore::SetValue(Hive hive, const std::string& keyPath, const std::string& valueName,
                             RegistryValue value)
{
    // Both checks touch only the argument, so they run before the lock is taken, and a refused
    // value causes no file access.
    if (value.type == RegistryValue::Type::Dword && value.data.size() != kDwordSize) {
        return false;
    }
    if (value.type == RegistryValue::Type::String && (value.data.empty() || value.data.back() != 0)) {
        value.data.push_back(0);
    }
    std::lock_guard guard(m_state->lock);
    HiveData changed = m_state->Data(hive);
    Key& key = changed.Ensure(keyPath);
    std::string folded = registry_file::Fold(valueName);
    auto existing = key.values.find(folded);
    // The first spelling stays: setting "PORT" over an existing "Port" changes the value but still
    // lists it as "Port".
    std::string spelled = existing == key.values.end() ? valueName : existing->second.name;
    key.values[folded] = NamedValue {spelled, std::move(value)};
    return m_state->Commit(hive, std::move(changed));
}

bool RegistryStore::SetDword(Hive hive, const std::string& keyPath, const std::string& valueName, uint32_t value)
{
    return SetValue(hive, keyPath, valueName, RegistryValue::Dword(value));
}

bool RegistryStore::SetString(Hive hive, const std::string& keyPath, const std::string& valueName,
                              const std::string& value)
{
    return SetValue(hive, keyPath, valueName, RegistryValue::String(value));
}

bool RegistryStore::SetBinary(Hive hive, const std::string& keyPath, const std::string& valueName,
                              const std::vector<uint8_t>& value)
{
    return SetValue(hive, keyPath, valueName, RegistryValue::Binary(value));
}

bool RegistryStore::KeyExists(Hive hive, const std::string& keyPath)
{
    std::lock_guard guard(m_state->lock);
    return m_state->Data(hive).Find(keyPath) != nullptr;
}

bool RegistryStore::CreateKey(Hive hive, const std::string& keyPath)
{
    std::lock_guard guard(m_state->lock);
    // An existing key is a success without a write, so calling this repeatedly does not rewrite
    // the file.
    if (m_state->Data(hive).Find(keyPath) != nullptr) {
        return true;
    }
    HiveData changed = m_state->Data(hive);
    changed.Ensure(keyPath);
    return m_state->Commit(hive, std::move(changed));
}

bool RegistryStore::DeleteValue(Hive hive, const std::string& keyPath, const std::string& valueName)
{
    std::lock_guard guard(m_state->lock);
    // Looks before copying, so a missing value costs neither a copy of the hive nor a write.
    if (m_state->FindValue(hive, keyPath, valueName) == nullptr) {
        return false;
    }
    HiveData changed = m_state->Data(hive);
    changed.Find(keyPath)->values.erase(registry_file::Fold(valueName));
    return m_state->Commit(hive, std::move(changed));
}

bool RegistryStore::DeleteKey(Hive hive, const std::string& keyPath)
{
    std::lock_guard guard(m_state->lock);
    HiveData changed = m_state->Data(hive);
    // Erase gives false for a missing key or the root, and the && then skips the write.
    return changed.Erase(keyPath) && m_state->Commit(hive, std::move(changed));
}

// Works through the list on one copy, so later changes see earlier ones: setting "Port" and then
// deleting "port" leaves no value. An empty list still writes the file.
bool RegistryStore::ApplyChanges(Hive hive, const std::vector<RegistryChange>& changes)
{
    std::lock_guard guard(m_state->lock);
    HiveData changed = m_state->Data(hive);
    for (const RegistryChange& change : changes) {
        const std::string folded = registry_file::Fold(change.valueName);
        if (!change.value) {
            // Find is used rather than Ensure, so deleting from a missing key does not create that
            // key.
            if (Key* key = changed.Find(change.keyPath)) {
                key->values.erase(folded);
            }
            continue;
        }
        RegistryValue value = *change.value;
        if (value.type == RegistryValue::Type::Dword && value.data.size() != kDwordSize) {
            // Leaving in mid-list drops the copy with the changes already made to it; neither the
            // file nor the loaded hive has seen them.
            return false;
        }
        if (value.type == RegistryValue::Type::String && (value.data.empty() || value.data.back() != 0)) {
            value.data.push_back(0);
        }
        Key& key = changed.Ensure(change.keyPath);
        // Looks in the changed copy, so a value deleted earlier in the same list and set again
        // takes its new spelling.
        auto existing = key.values.find(folded);
        std::string spelled = existing == key.values.end() ? change.valueName : existing->second.name;
        key.values[folded] = NamedValue {spelled, std::move(value)};
    }
    return m_state->Commit(hive, std::move(changed));
}

std::vector<std::string> RegistryStore::ValueNames(Hive hive, const std::string& keyPath)
{
    std::lock_guard guard(m_state->lock);
    std::vector<std::string> names;
    if (const Key* key = m_state->Data(hive).Find(keyPath)) {
        for (const auto& [folded, named] : key->values) {
            // The map's key is the folded name, good only for order and lookup; the spelling to
            // show is kept beside the value.
            names.push_back(named.name);
        }
    }
    return names;
}

std::vector<std::string> RegistryStore::SubKeyNames(Hive hive, const std::string& keyPath)
{
    std::lock_guard guard(m_state->lock);
    return m_state->Data(hive).SubKeyNames(keyPath);
}

void RegistryStore::Reload()
{
    std::lock_guard guard(m_state->lock);
    for (State::LoadedHive& loaded : m_state->hives) {
        // An empty path makes the next Data call read the file again. The list of damaged files
        // and the reporters are kept.
        loaded = State::LoadedHive {};
    }
    m_state->writeFailure.reset();
    m_state->writeFailureTaken = false;
}

// Damage found before this call is not reported again; it is only in the list that
// TakeDamagedFiles gives. An empty function switches the reports off.
void RegistryStore::SetDamageReporter(DamageReporter report)
{
    std::lock_guard guard(m_state->lock);
    m_state->reportDamage = std::move(report);
}

void RegistryStore::SetNoticeReporter(NoticeReporter report)
{
    std::lock_guard guard(m_state->lock);
    m_state->reportNotice = std::move(report);
}

void RegistryStore::SetWriteFailureReporter(WriteFailureReporter report)
{
    std::lock_guard guard(m_state->lock);
    m_state->reportWriteFailure = std::move(report);
    // A failure noted earlier reaches the new reporter from inside this call, with the lock still
    // held.
    m_state->HandOverWriteFailure();
}

std::optional<std::string> RegistryStore::TakeWriteFailure()
{
    std::lock_guard guard(m_state->lock);
    std::optional<std::string> failure = std::exchange(m_state->writeFailure, std::nullopt);
    // Once set, the flag stays set: a call that finds nothing neither sets nor clears it.
    m_state->writeFailureTaken = m_state->writeFailureTaken || failure.has_value();
    return failure;
}

std::vector<std::filesystem::path> RegistryStore::TakeDamagedFiles()
{
    std::lock_guard guard(m_state->lock);
    return std::exchange(m_state->damaged, {});
}

void RegistryBatch::SetDword(const std::string& keyPath, const std::string& valueName, uint32_t value)
{
    m_changes.push_back({keyPath, valueName, RegistryValue::Dword(value)});
}

void RegistryBatch::SetString(const std::string& keyPath, const std::string& valueName, const std::string& value)
{
    m_changes.push_back({keyPath, valueName, RegistryValue::String(value)});
}

void RegistryBatch::SetBinary(const std::string& keyPath, const std::string& valueName, std::vector<uint8_t> value)
{
    m_changes.push_back({keyPath, valueName, RegistryValue::Binary(std::move(value))});
}

void RegistryBatch::DeleteValue(const std::string& keyPath, const std::string& valueName)
{
    // The empty optional is what ApplyChanges reads as a deletion, unlike a value with no bytes,
    // which is still set.
    m_changes.push_back({keyPath, valueName, std::nullopt});
}

bool RegistryBatch::Commit()
{
    // The list is emptied before the write, so after a false the changes are gone and must be
    // gathered again for another try.
    const std::vector<RegistryChange> changes = std::exchange(m_changes, {});
    return m_store.ApplyChanges(m_hive, changes);
}

}  // namespace platform
