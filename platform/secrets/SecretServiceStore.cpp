#include "platform/secrets/SecretStore.h"

#include "platform/loader/LazyLibrary.h"
#include "platform/paths/DataPaths.h"

#include <cstdlib>
#include <libsecret/secret.h>

namespace platform {

namespace {

constexpr const char* kSecretServiceBusName = "org.freedesktop.secrets";
constexpr int kBusCallTimeoutMs = 2000;

// The desktop's secret store is asked for rarely (a password's setting or
// use), and libsecret brings in gio, gobject and a dozen libraries more:
// both are loaded when first asked for, not at exec. glib, which Qt loads
// anyway, stays linked (its errors and the bus call's values).

// What IsRunning calls of gio to ask the session bus for the Secret
// Service's name. g_object_unref is gobject's, found through gio, which
// needs it.
#define GIO_FUNCTIONS(X)                                                                                               \
    X(g_bus_get_sync)                                                                                                  \
    X(g_dbus_connection_call_sync)                                                                                     \
    X(g_object_unref)

struct GioFunctions {
    GIO_FUNCTIONS(KOVRA_LAZY_FUNCTION)
};

bool FillGio(CLazyLibrary& library, GioFunctions& table, std::string& error)
{
    return GIO_FUNCTIONS(KOVRA_LAZY_RESOLVE) true;
}

// What the store calls of libsecret.
#define SECRET_FUNCTIONS(X)                                                                                            \
    X(secret_password_store_sync)                                                                                      \
    X(secret_password_lookup_sync)                                                                                     \
    X(secret_password_clear_sync)                                                                                      \
    X(secret_password_free)

struct SecretFunctions {
    SECRET_FUNCTIONS(KOVRA_LAZY_FUNCTION)
};

bool FillSecret(CLazyLibrary& library, SecretFunctions& table, std::string& error)
{
    return SECRET_FUNCTIONS(KOVRA_LAZY_RESOLVE) true;
}

// Filled by the first question to the bus and the first use of the store;
// a library that cannot be loaded is a store that does not run.
CLazyFunctions<GioFunctions> g_gio(KOVRA_GIO_SONAME, &FillGio);
CLazyFunctions<SecretFunctions> g_secret(KOVRA_SECRET_SONAME, &FillSecret);

const GioFunctions* Gio()
{
    std::string unloaded;
    return g_gio.Load(unloaded) ? &g_gio.Functions() : nullptr;
}

const SecretFunctions* Secret()
{
    std::string unloaded;
    return g_secret.Load(unloaded) ? &g_secret.Functions() : nullptr;
}

bool SessionBusConfigured()
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus != nullptr && *bus != '\0';
}

const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        kSecretSchemaName,
        SECRET_SCHEMA_NONE,
        {
            {kSecretAttributeApplication, SECRET_SCHEMA_ATTRIBUTE_STRING},
            {kSecretAttributeName, SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Frees a GError at the end of a scope; its message may be logged by the
// caller but never holds the secret.
struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder()
    {
        if (error != nullptr)
            g_error_free(error);
    }
};

}  // namespace

bool SecretServiceStore::IsRunning()
{
    if (!SessionBusConfigured())
        return false;  // never autolaunch one
    const GioFunctions* gio = Gio();
    if (gio == nullptr)
        return false;
    ErrorHolder failure;
    GDBusConnection* connection = gio->g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure.error);
    if (connection == nullptr)
        return false;
    GVariant* reply = gio->g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", kSecretServiceBusName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
        kBusCallTimeoutMs, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply != nullptr) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    gio->g_object_unref(connection);
    // libsecret only once there is a service for it to reach.
    return owned == TRUE && Secret() != nullptr;
}

bool SecretServiceStore::Store(const std::string& name, const std::string& secret)
{
    const SecretFunctions* library = Secret();
    if (library == nullptr)
        return false;
    ErrorHolder failure;
    const std::string label = std::string("Kovra ") + name;
    return library->secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                               nullptr, &failure.error, kSecretAttributeApplication,
                                               kSecretApplication, kSecretAttributeName, name.c_str(), nullptr)
           == TRUE;
}

std::optional<std::string> SecretServiceStore::Lookup(const std::string& name)
{
    const SecretFunctions* library = Secret();
    if (library == nullptr)
        return std::nullopt;
    ErrorHolder failure;
    gchar* found = library->secret_password_lookup_sync(Schema(), nullptr, &failure.error,
                                                        kSecretAttributeApplication, kSecretApplication,
                                                        kSecretAttributeName, name.c_str(), nullptr);
    if (found == nullptr)
        return std::nullopt;
    std::string secret(found);
    library->secret_password_free(found);
    return secret;
}

bool SecretServiceStore::Remove(const std::string& name)
{
    const SecretFunctions* library = Secret();
    if (library == nullptr)
        return false;
    ErrorHolder failure;
    library->secret_password_clear_sync(Schema(), nullptr, &failure.error, kSecretAttributeApplication,
                                        kSecretApplication, kSecretAttributeName, name.c_str(), nullptr);
    return failure.error == nullptr;
}

std::unique_ptr<ISecretStore> OpenSecretStore()
{
    if (SecretServiceStore::IsRunning())
        return std::make_unique<SecretServiceStore>();
    return std::make_unique<FileSecretStore>(ConfigDir() / kSecretsFileName);
}

void LoadSecretServiceLibraries()
{
    if (SessionBusConfigured()) {
        Gio();
        Secret();
    }
}

}  // namespace platform
