// Where the system keeps its secrets (passwords), apart from its settings.
//
// A secret is text kept under a name ("FTPPassword"). It lives in the
// desktop's Secret Service (a keyring reached over D-Bus through libsecret)
// when one runs, else in a file of the configuration folder that only the
// user can read. Settings files never hold it.
//
// Invariants:
// - No secret is ever logged, shown or put in an error text: failures are
//   reported by the secret's name only.
// - The file store's file has mode 0600 from the moment it exists, also
//   when it is replaced; its content is replaced atomically.
// - Store gives true only when the secret is kept; Lookup gives nullopt for
//   a name never stored (or removed) and for a store that cannot be read.
// - The Secret Service keeps each secret as an item with the attributes
//   kSecretAttributeApplication = "kovra" and kSecretAttributeName = the
//   name, in the default collection; `secret-tool lookup application kovra
//   name FTPPassword` finds it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kSecretSchemaName = "org.kovra.Secret";
inline constexpr const char* kSecretAttributeApplication = "application";
inline constexpr const char* kSecretApplication = "kovra";
inline constexpr const char* kSecretAttributeName = "name";
inline constexpr const char* kSecretsFileName = "secrets";

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    virtual bool Store(const std::string& name, const std::string& secret) = 0;
    virtual std::optional<std::string> Lookup(const std::string& name) = 0;
    // True when no secret of that name is kept afterwards.
    virtual bool Remove(const std::string& name) = 0;
    // "Secret Service" or "file", for log lines.
    virtual std::string Describe() const = 0;
};

// Secrets in one file, one "name<TAB>hex of the secret" line each.
class FileSecretStore final : public ISecretStore {
public:
    explicit FileSecretStore(std::filesystem::path file) : m_file(std::move(file)) {}
    bool Store(const std::string& name, const std::string& secret) override;
    std::optional<std::string> Lookup(const std::string& name) override;
    bool Remove(const std::string& name) override;
    std::string Describe() const override { return "file " + m_file.string(); }

private:
    std::filesystem::path m_file;
};

// Secrets in the Secret Service of the session bus.
class SecretServiceStore final : public ISecretStore {
public:
    // True when a Secret Service answers on the session bus and the
    // libraries that reach it can be loaded (never starts one, never waits
    // for a bus that is not configured). The store's calls fail (false,
    // nullopt) when its library cannot be loaded.
    static bool IsRunning();
    bool Store(const std::string& name, const std::string& secret) override;
    std::optional<std::string> Lookup(const std::string& name) override;
    bool Remove(const std::string& name) override;
    std::string Describe() const override { return "Secret Service"; }
};

// The Secret Service when one runs, else the file ConfigDir()/secrets.
// Decided at each call.
std::unique_ptr<ISecretStore> OpenSecretStore();

// Loads the libraries that reach the Secret Service, when a session bus is
// configured (nothing otherwise): for a program that loads other libraries
// in the background, whose first store opened during such a load would wait
// for its end (the dynamic loader loads one library at a time).
void LoadSecretServiceLibraries();

}  // namespace platform
