// The bounded, ordered list shared by the event and SMS histories: owned
// persistent records, oldest first, trimmed from the oldest end, and stored
// in the document file as a count followed by one persistent record each.
//
// Stored form: a 32-bit count n, then n records written by CPersistent::Save
// (type name, version, the record's own data) on the archive.
//
// Reading is strict where the stream would otherwise lose its place: a
// record that cannot be read (unknown type name, short or damaged data)
// ends the read with a CArchiveException, since records carry no length and
// nothing after them can be found again. The records read until then stay
// in the list. A record that reads well but is not a T is dropped, logged,
// and reading goes on. Nothing is allocated from the count: the list grows
// one record at a time, and every record takes bytes of the archive.
//
// The list has no lock: its history holds its own around every use.
#pragma once

#include "comms/messages/Persistent.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace drevant::histories {

template <class T>
class TPersistentRecordList {
public:
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < GetCount(); }
    // Null outside 0 to count - 1.
    T* Get(int index) const { return IsValidIndex(index) ? m_items[static_cast<std::size_t>(index)].get() : nullptr; }
    // The index of the entry holding that very object, -1 when absent.
    int IndexOf(const T* item) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].get() == item)
                return static_cast<int>(i);
        }
        return -1;
    }

    T* Append(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    void Clear() { m_items.clear(); }

    // Deletes the oldest entries beyond the limit; how many went.
    long Trim(long limit)
    {
        long removed = 0;
        while (static_cast<long>(m_items.size()) > limit && !m_items.empty()) {
            m_items.pop_front();
            ++removed;
        }
        return removed;
    }

    void Save(CArchive& archive) const
    {
        archive << static_cast<std::uint32_t>(m_items.size());
        for (const auto& item : m_items) {
            CPersistentStore store(archive);
            if (item->Save(store) != CPersistent::eSuccess)
                throw CArchiveException(CArchiveException::generic);
        }
    }

    // Empties the list, then reads the stored form; calls onLoaded with each
    // record appended.
    template <class OnLoaded>
    void Load(CArchive& archive, const char* owner, OnLoaded onLoaded)
    {
        Clear();
        std::uint32_t count = 0;
        archive >> count;
        for (std::uint32_t i = 0; i < count; ++i) {
            CPersistentStore store(archive);
            CPersistent::eError error = CPersistent::eSuccess;
            std::unique_ptr<CPersistent> object = CPersistent::Load(store, &error);
            if (!object) {
                CLog::AddToLog(CLog::Warning, "%s::Serialize() record %u of %u unreadable (error %d)", owner, i + 1,
                               count, static_cast<int>(error));
                throw CArchiveException(CArchiveException::badClass);
            }
            T* item = dynamic_cast<T*>(object.get());
            if (item == nullptr) {
                CLog::AddToLog(CLog::Warning, "%s::Serialize() dropped a '%s' record", owner,
                               object->GetRunTimeTypeName().c_str());
                continue;
            }
            object.release();
            onLoaded(*Append(std::unique_ptr<T>(item)));
        }
    }

private:
    std::deque<std::unique_ptr<T>> m_items;
};

}  // namespace drevant::histories
