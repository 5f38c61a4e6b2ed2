// The registry of record classes that exist in this build, by class id.
//
// The stored-record factory and the frame factories create objects through
// it, so a record class joins them from its own .cpp without a central
// switch:
//
//   static const CMessageClassRegistration<CGsmEndDownload> s_registration;
//
// (or CMessageClassRegistrations<A, B, C> for several). Registration happens
// while the library loads, before any thread reads records; the registry
// still guards itself so a late registration is safe.
//
// Invariants:
// - Only class ids of the class table are accepted, one class per id; a
//   refused registration is logged and changes nothing.
// - Every registered class fits a CMessagePlacement (checked at compile time).
// - A registration object removes its class when it is destroyed (unload).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <tuple>
#include <string_view>
#include <vector>

#include "comms/messages/Message.h"
#include "comms/messages/MessageClassTable.h"

struct MessageClassCreator {
    std::uint16_t classId = 0;
    std::string_view name;
    // Builds a default object (template content) at `where`, or on the heap
    // when `where` is null; null when memory runs out.
    CMessage* (*create)(void* where) = nullptr;
    // The size of an object of the class (what `create` builds at `where`).
    std::size_t objectSize = 0;
};

namespace MessageRegistry {

bool Register(const MessageClassCreator& creator);
void Unregister(std::uint16_t classId);
// The creator of a class id; nullopt when no class is registered for it.
std::optional<MessageClassCreator> Find(std::uint16_t classId);
// Every registered class id, ascending.
std::vector<std::uint16_t> RegisteredClassIds();

// A new default object of a registered class, on the heap or in `placement`.
MessagePtr Create(std::uint16_t classId, CMessagePlacement* placement);

}  // namespace MessageRegistry

template <class T>
class CMessageClassRegistration {
    static_assert(sizeof(T) <= CMessagePlacement::kCapacity, "record class too large for a placement buffer");
    static_assert(alignof(T) <= alignof(std::max_align_t));

public:
    CMessageClassRegistration() {
        m_registered = MessageRegistry::Register(
            {T::kClassId, MessageClassTable::FindByClassId(T::kClassId)->name, &CreateAt, sizeof(T)});
    }
    ~CMessageClassRegistration() {
        if (m_registered) {
            MessageRegistry::Unregister(T::kClassId);
        }
    }
    CMessageClassRegistration(const CMessageClassRegistration&) = delete;
    CMessageClassRegistration& operator=(const CMessageClassRegistration&) = delete;

private:
    static CMessage* CreateAt(void* where) {
        if (where != nullptr) {
            return new (where) T();
        }
        return new (std::nothrow) T();
    }

    bool m_registered = false;
};

template <class... T>
class CMessageClassRegistrations {
    std::tuple<CMessageClassRegistration<T>...> m_registrations;
};
