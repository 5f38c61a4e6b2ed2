/*
 * Keeps one process-wide map from class id to the function that builds that class, and creates
 * objects through it. Changes to the map take the lock exclusively, while lookups share it. Create
 * copies the entry out through Find first, so the lock is already released when the record's
 * constructor runs.
 */
#include "comms/messages/MessageRegistry.h"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "shared/log/Log.h"

namespace MessageRegistry {

namespace {

struct Registry {
    std::shared_mutex lock;
    std::map<std::uint16_t, MessageClassCreator> creators;
};

// Built on first use, so registrations from any translation unit's static
// initialisation find it ready.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

bool Register(const MessageClassCreator& creator) {
    // An id without a stored form, such as 803, passes too, because FindByClassId falls back to
    // such rows.
    if (MessageClassTable::FindByClassId(creator.classId) == nullptr || creator.create == nullptr) {
        CLog::AddToLog(CLog::Error, "MessageRegistry::Register() Class ID=%d is not in the class table",
                       creator.classId);
        return false;
    }
    Registry& registry = TheRegistry();
    std::unique_lock guard(registry.lock);
    // For a duplicate id, emplace leaves the first entry in place and returns its position, which
    // is how both names reach the log.
    const auto [where, inserted] = registry.creators.emplace(creator.classId, creator);
    if (!inserted) {
        CLog::AddToLog(CLog::Error, "MessageRegistry::Register() Class ID=%d registered twice (%.*s, %.*s)",
                       creator.classId, static_cast<int>(where->second.name.size()), where->second.name.data(),
                       static_cast<int>(creator.name.size()), creator.name.data());
        return false;
    }
    return true;
}

void Unregister(std::uint16_t classId) {
    Registry& registry = TheRegistry();
    std::unique_lock guard(registry.lock);
    registry.creators.erase(classId);
}

std::optional<MessageClassCreator> Find(std::uint16_t classId) {
    Registry& registry = TheRegistry();
    std::shared_lock guard(registry.lock);
    const auto found = registry.creators.find(classId);
    if (found == registry.creators.end()) {
        return std::nullopt;
    }
    // Returned by copy, so the caller holds nothing that a later Unregister could invalidate.
    return found->second;
}

std::vector<std::uint16_t> RegisteredClassIds() {
    Registry& registry = TheRegistry();
    std::shared_lock guard(registry.lock);
    std::vector<std::uint16_t> ids;
    ids.reserve(registry.creators.size());
    for (const auto& [id, creator] : registry.creators) {
        ids.push_back(id);
    }
    return ids;
}

MessagePtr Create(std::uint16_t classId, CMessagePlacement* placement) {
    const std::optional<MessageClassCreator> creator = Find(classId);
    if (!creator) {
        return nullptr;
    }
    CMessage* message = creator->create(placement != nullptr ? placement->bytes : nullptr);
    // The flag is true only for an object built in the caller's buffer; a heap object or a null
    // result gets false.
    return MessagePtr(message, MessageDeleter{placement != nullptr && message != nullptr});
}

}  // namespace MessageRegistry
