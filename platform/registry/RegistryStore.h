// The registry replacement: a typed key/value store kept in two text files.
//
// The Windows program kept its settings in the current-user and local-machine
// registry hives. Here each hive is a text file under ConfigDir(): user.reg
// (Hive::CurrentUser) and machine.reg (Hive::LocalMachine). Keys are paths of
// backslash-separated names ("Software\Maker\Product\Version 1"); each key
// holds named values of three types: a DWORD (4 little-endian bytes), a
// string (its bytes and a terminating zero) or binary bytes. The value name
// "" is the key's default value; the key path "" is the hive's root.
//
// Invariants:
// - Key paths and value names compare case-insensitively (ASCII letters) as
//   Windows does; a key or value keeps the spelling it was created with.
//   Empty parts of a key path are ignored ("A\\\\B\\" is "A\\B").
// - Creating a key creates its missing parents; deleting one deletes its
//   subkeys. The root key always exists and cannot be deleted.
// - Every change is written to the hive file at once with
//   WriteFileAtomically; when that fails, the call gives false and the store
//   is unchanged. True means the change is on the disk.
// - A missing value gives nullopt; so does a value of another type than the
//   one asked for (and a DWORD that is not 4 bytes).
// - A hive file is read when first used and again whenever ConfigDir()
//   names another folder (tests point $KOVRA_CONFIG_DIR at temporary
//   folders); Reload() re-reads both files. A damaged or unreadable file, or
//   one larger than any real settings file (kMaxHiveFileBytes), is renamed
//   aside ("user.reg.damaged-YYYYMMDD-HHMMSS") and the hive starts empty;
//   the damage reporter is told at once, and TakeDamagedFiles() keeps the
//   list so the program can show it at start-up.
// - Any bytes round-trip through the file: names and strings with '=', '"',
//   '\', line feeds, zeros or 8-bit bytes.
// - A RegistryBatch gathers many changes to one hive and writes its file
//   once: all of them land, or (false) none does.
// - All members are safe to call from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Hive { CurrentUser, LocalMachine };

struct RegistryValue {
    enum class Type { Dword, String, Binary };

    Type type = Type::Binary;
    std::vector<uint8_t> data;

    static RegistryValue Dword(uint32_t value);
    static RegistryValue String(const std::string& text);  // adds the terminating zero
    static RegistryValue Binary(std::vector<uint8_t> bytes);

    bool operator==(const RegistryValue&) const = default;
};

// One change of a batch: a value set, or (no value) a value deleted.
struct RegistryChange {
    std::string keyPath;
    std::string valueName;
    std::optional<RegistryValue> value;
};

class RegistryStore {
public:
    // Far above what the settings of a real installation take (a few KB).
    static constexpr std::uintmax_t kMaxHiveFileBytes = 4 * 1024 * 1024;

    // Called with one line of text for each damaged hive file set aside, with
    // the store's lock held: it must not use the store.
    using DamageReporter = std::function<void(const std::string& text)>;
    // Called once with the first failed write not yet taken, with the
    // store's lock held: it must not use the store.
    using WriteFailureReporter = std::function<void(const std::string& text)>;
    // Called with one line of text for what a read found worth a log line
    // but kept (lines added by hand after a file's end line), with the
    // store's lock held: it must not use the store.
    using NoticeReporter = std::function<void(const std::string& text)>;

    static RegistryStore& Instance();

    std::optional<RegistryValue> GetValue(Hive hive, const std::string& keyPath, const std::string& valueName);
    std::optional<uint32_t> GetDword(Hive hive, const std::string& keyPath, const std::string& valueName);
    // The string up to its first zero byte.
    std::optional<std::string> GetString(Hive hive, const std::string& keyPath, const std::string& valueName);
    std::optional<std::vector<uint8_t>> GetBinary(Hive hive, const std::string& keyPath,
                                                  const std::string& valueName);

    // Creates the key (and its parents) when missing. A DWORD value must hold
    // 4 bytes (false otherwise); a string value without a terminating zero
    // gets one.
    bool SetValue(Hive hive, const std::string& keyPath, const std::string& valueName, RegistryValue value);
    bool SetDword(Hive hive, const std::string& keyPath, const std::string& valueName, uint32_t value);
    bool SetString(Hive hive, const std::string& keyPath, const std::string& valueName, const std::string& value);
    bool SetBinary(Hive hive, const std::string& keyPath, const std::string& valueName,
                   const std::vector<uint8_t>& value);

    bool KeyExists(Hive hive, const std::string& keyPath);
    // True when the key exists afterwards.
    bool CreateKey(Hive hive, const std::string& keyPath);
    // False when the value or key is missing (or the write fails).
    bool DeleteValue(Hive hive, const std::string& keyPath, const std::string& valueName);
    bool DeleteKey(Hive hive, const std::string& keyPath);

    // Applies the changes in order to the hive as it is now and writes its
    // file once. Setting creates missing keys; deleting a missing value is no
    // error. False (and nothing changed) when a DWORD does not hold 4 bytes
    // or the file cannot be written.
    bool ApplyChanges(Hive hive, const std::vector<RegistryChange>& changes);

    // Names as spelled when created, in case-insensitive order; empty for a
    // missing key.
    std::vector<std::string> ValueNames(Hive hive, const std::string& keyPath);
    std::vector<std::string> SubKeyNames(Hive hive, const std::string& keyPath);

    // Forgets what was read (and any write failure) and reads both hive
    // files again on next use.
    void Reload();
    // The damaged hive files moved aside since the last call.
    std::vector<std::filesystem::path> TakeDamagedFiles();
    // The first failed write of a hive file and why ("The settings file ...
    // could not be written (it cannot be written: Permission denied)", or on
    // a full disk "The disk holding the settings folder ... is full: the
    // settings file ... could not be written (...)"), for the program to say
    // once: after one was taken, later failures give nothing here (they
    // still answer false).
    std::optional<std::string> TakeWriteFailure();
    // For the program once it runs (after start-up took its findings): the
    // first failure not yet taken goes to `report` as it happens (one noted
    // before goes at once), and none after it. Reload() forgets it was said.
    void SetWriteFailureReporter(WriteFailureReporter report);
    // Replaces the damage reporter (none at first).
    void SetDamageReporter(DamageReporter report);
    void SetNoticeReporter(NoticeReporter report);

    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

private:
    RegistryStore();
    ~RegistryStore();

    struct State;
    std::unique_ptr<State> m_state;
};

// Changes to one hive gathered, then written with one file write:
//   RegistryBatch batch(Hive::CurrentUser);
//   batch.SetDword(key, "A", 1); batch.SetString(key, "B", "x");
//   bool written = batch.Commit();
// Nothing reaches the store before Commit; a batch never committed changes
// nothing.
class RegistryBatch {
public:
    explicit RegistryBatch(Hive hive, RegistryStore& store = RegistryStore::Instance())
        : m_hive(hive), m_store(store)
    {
    }

    void SetDword(const std::string& keyPath, const std::string& valueName, uint32_t value);
    void SetString(const std::string& keyPath, const std::string& valueName, const std::string& value);
    void SetBinary(const std::string& keyPath, const std::string& valueName, std::vector<uint8_t> value);
    void DeleteValue(const std::string& keyPath, const std::string& valueName);

    bool Empty() const { return m_changes.empty(); }
    // Writes every gathered change (see RegistryStore::ApplyChanges) and
    // forgets them either way.
    bool Commit();

private:
    Hive m_hive;
    RegistryStore& m_store;
    std::vector<RegistryChange> m_changes;
};

}  // namespace platform
