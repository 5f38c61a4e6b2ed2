#include "platform/secrets/SecretStore.h"

#include "platform/paths/DataPaths.h"

#include <cstdlib>
#include <libsecret/secret.h>

namespace platform {

namespace {

constexpr const char* kSecretServiceBusName = "org.freedesktop.secrets";
constexpr int kBusCallTimeoutMs = 2000;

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
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0')
        return false;  // no session bus configured: never autolaunch one
    ErrorHolder failure;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure.error);
    if (connection == nullptr)
        return false;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", kSecretServiceBusName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
        kBusCallTimeoutMs, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply != nullptr) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(connection);
    return owned == TRUE;
}

bool SecretServiceStore::Store(const std::string& name, const std::string& secret)
{
    ErrorHolder failure;
    const std::string label = std::string("Kovra ") + name;
    return secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                      &failure.error, kSecretAttributeApplication, kSecretApplication,
                                      kSecretAttributeName, name.c_str(), nullptr)
           == TRUE;
}

std::optional<std::string> SecretServiceStore::Lookup(const std::string& name)
{
    ErrorHolder failure;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &failure.error, kSecretAttributeApplication,
                                               kSecretApplication, kSecretAttributeName, name.c_str(), nullptr);
    if (found == nullptr)
        return std::nullopt;
    std::string secret(found);
    secret_password_free(found);
    return secret;
}

bool SecretServiceStore::Remove(const std::string& name)
{
    ErrorHolder failure;
    secret_password_clear_sync(Schema(), nullptr, &failure.error, kSecretAttributeApplication, kSecretApplication,
                               kSecretAttributeName, name.c_str(), nullptr);
    return failure.error == nullptr;
}

std::unique_ptr<ISecretStore> OpenSecretStore()
{
    if (SecretServiceStore::IsRunning())
        return std::make_unique<SecretServiceStore>();
    return std::make_unique<FileSecretStore>(ConfigDir() / kSecretsFileName);
}

}  // namespace platform
