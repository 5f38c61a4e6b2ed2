// What was read from files, shared by every reader of the same unchanged
// file: a second read of a file whose identity (FileIdentity) is as when it
// was first read answers the first read's content instead of reading again.
//
// Invariants:
// - A content is answered only for an identity equal to the one it was
//   kept under, so a changed file is never answered from an older read.
// - Contents are held weakly: one lives as long as a reader holds it, and
//   the cache never keeps a file's content alive by itself.
// - Contents kept are never changed by their holders (they are shared).
// - Thread-safe.
#pragma once

#include "platform/map/FileIdentity.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

template <class Content>
class SharedFileContents {
public:
    // The content kept under the identity; null when none is alive.
    std::shared_ptr<Content> Find(const FileIdentity& identity)
    {
        std::lock_guard lock(m_lock);
        DropExpired();
        for (const auto& [kept, content] : m_contents) {
            if (kept == identity) {
                return content.lock();
            }
        }
        return nullptr;
    }

    void Keep(const FileIdentity& identity, const std::shared_ptr<Content>& content)
    {
        std::lock_guard lock(m_lock);
        DropExpired();
        for (auto& [kept, held] : m_contents) {
            if (kept == identity) {
                held = content;
                return;
            }
        }
        m_contents.emplace_back(identity, content);
    }

private:
    void DropExpired()
    {
        m_contents.erase(std::remove_if(m_contents.begin(), m_contents.end(),
                                        [](const auto& entry) { return entry.second.expired(); }),
                         m_contents.end());
    }

    std::mutex m_lock;
    std::vector<std::pair<FileIdentity, std::weak_ptr<Content>>> m_contents;
};

}  // namespace platform
