/*
 * Loads and saves layouts as binary values in the registry store, under keys built from a
 * process-wide profile key. Both directions go through FullKey, so SetProfileKey has to run before
 * the first load for layouts to be found under the new key.
 */
#include "platform/ui/LayoutStore.h"

#include "platform/registry/RegistryStore.h"

#include <mutex>
#include <vector>

namespace platform::ui {

namespace {

// Guards g_profileKey; ProfileKey hands out a copy, so no caller reads the string outside the
// lock.
std::mutex g_profileLock;
std::string g_profileKey = "Software\\Quorvane Solutions Ltd\\KOVRA";

std::string FullKey(const std::string& layoutKey)
{
    return ProfileKey() + "\\" + layoutKey;
}

}  // namespace

std::string ProfileKey()
{
    std::lock_guard lock(g_profileLock);
    return g_profileKey;
}

void SetProfileKey(std::string key)
{
    std::lock_guard lock(g_profileLock);
    g_profileKey = std::move(key);
}

std::optional<QByteArray> LoadLayout(const std::string& layoutKey, const std::string& valueName)
{
    auto bytes = RegistryStore::Instance().GetBinary(Hive::CurrentUser, FullKey(layoutKey), valueName);
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
}

bool SaveLayout(const std::string& layoutKey, const std::string& valueName, const QByteArray& data)
{
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data.constData());
    std::vector<std::uint8_t> bytes(begin, begin + data.size());
    // A layout as stored already is not written again: each write replaces
    // the whole settings file and waits for the disk.
    RegistryStore& store = RegistryStore::Instance();
    // Built once, so the comparison and the write use the same key even if another thread changes
    // the profile key in between.
    const std::string key = FullKey(layoutKey);
    if (store.GetBinary(Hive::CurrentUser, key, valueName) == bytes) {
        return true;
    }
    return store.SetBinary(Hive::CurrentUser, key, valueName, bytes);
}

}  // namespace platform::ui
