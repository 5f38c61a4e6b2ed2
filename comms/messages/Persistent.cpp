/*
 * Saves objects to an archive and recreates them from it by type name. Save writes the name and
 * version, then calls the object's Serialize; Load reads the name, has the factory list make the
 * object, reads the version and calls the same Serialize in the other direction. The field helpers
 * take a direction too, so one sequence of calls can define both the written and the read layout.
 * The store turns archive exceptions into a 0 result, which the helpers report as eStreamFailed.
 */
#include "comms/messages/Persistent.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "shared/log/Log.h"

namespace {

// Strings are read in steps of this many bytes, so a stored length larger
// than the stream fails at the stream's end instead of allocating it.
constexpr std::uint32_t kStringReadStep = 64 * 1024;

// Moves the bytes of value exactly as they lie in memory, so T must be a plain fixed-size type.
// After a failed read, value must not be used.
template <class T>
CPersistent::eError Move(T& value, CPersistentStore& store, CPersistent::eDirection direction) {
    const unsigned moved = direction == CPersistent::eSave ? store.Write(&value, sizeof value, 1)
                                                           : store.Read(&value, sizeof value, 1);
    return moved == 1 ? CPersistent::eSuccess : CPersistent::eStreamFailed;
}

}  // namespace

// --- the store ---

unsigned CPersistentStore::Write(const void* data, unsigned size, unsigned count) {
    try {
        // Widened before multiplying: where size_t has 64 bits, 65536 x 65536 does not wrap to 0.
        // The result is 1 for the whole block, not the number of items.
        m_archive->Write(data, static_cast<std::size_t>(size) * count);
        return 1;
    } catch (const CArchiveException& e) {
        CLog::AddToLog(CLog::Error, "CPersistentStore::Write() %s", e.what());
    } catch (const std::bad_alloc&) {
        CLog::AddToLog(CLog::Error, "CPersistentStore::Write() Out of memory");
    }
    return 0;
}

unsigned CPersistentStore::Read(void* data, unsigned size, unsigned count) {
    try {
        m_archive->Read(data, static_cast<std::size_t>(size) * count);
        return 1;
    } catch (const CArchiveException& e) {
        CLog::AddToLog(CLog::Error, "CPersistentStore::Read() %s", e.what());
    }
    return 0;
}

// --- persistent objects ---

std::string CPersistent::TypeNameOf(const std::type_info& type) {
    // This name is the key that joins Save to the factories: CCallPriority gives "class
    // CCallPriority". Renaming a class or moving it to another namespace changes the key, and
    // records saved before no longer find their factory.
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = "class ";
    name += (status == 0 && demangled != nullptr) ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc, so it is released with free, which accepts
    // null.
    std::free(demangled);
    return name;
}

CPersistent::eError CPersistent::Serialize(CPersistentStore&, eDirection) { return eSuccess; }

CPersistent::eError CPersistent::Save(CPersistentStore& store) const {
    std::int16_t version = GetVersion();
    char name[kTypeNameSize] = {};
    const std::string typeName = GetRunTimeTypeName();
    std::memcpy(name, typeName.data(), std::min(typeName.size(), kTypeNameSize));
    if (store.Write(name, kTypeNameSize, 1) != 1 || store.Write(&version, sizeof version, 1) != 1) {
        return eStreamFailed;
    }
    // Saving leaves the object's content as it is; only its version follows.
    CPersistent& self = const_cast<CPersistent&>(*this);
    // Set before Serialize, as in Load, so a Serialize that branches on GetLoadedVersion sees the
    // version being written.
    self.m_nVersion = version;
    return self.Serialize(store, eSave) == eSuccess ? eSuccess : eSerializeFailed;
}

std::unique_ptr<CPersistent> CPersistent::Load(CPersistentStore& store, eError* error) {
    eError result = eNotLoaded;
    std::unique_ptr<CPersistent> object;
    // The extra zero byte terminates a stored name that fills all 126 bytes.
    char name[kTypeNameSize + 1] = {};
    std::int16_t version = 0;
    if (store.Read(name, kTypeNameSize, 1) != 1) {
        result = eStreamFailed;
    } else if (name[0] == '\0') {
        result = eEmptyTypeName;
    } else if (!(object = NDynamicCreation::CFactoryListElement::CreateObject(name))) {
        // The version and fields are still unread here, and the record holds no length to skip
        // them by, so the caller cannot simply go on to the next record.
        CLog::AddToLog(CLog::Warning, "CPersistent::Load() No factory for '%s'", name);
        result = eNoFactory;
    } else if (store.Read(&version, sizeof version, 1) != 1) {
        object.reset();
        result = eStreamFailed;
    } else {
        object->m_nVersion = version;
        if (object->Serialize(store, eLoad) != eSuccess) {
            object.reset();
            result = eSerializeFailed;
        } else {
            result = eSuccess;
        }
    }
    if (error != nullptr) {
        *error = result;
    }
    return object;
}

CPersistent::eError CPersistent::SerializeEx(COleDateTime& value, CPersistentStore& store, eDirection direction) {
    double date = value.m_dt;
    std::int32_t status = static_cast<std::int32_t>(value.GetStatus());
    if (Move(date, store, direction) != eSuccess || Move(status, store, direction) != eSuccess) {
        return eStreamFailed;
    }
    // Both parts are read into locals first, so a failed load leaves value unchanged. An unknown
    // status becomes invalid.
    if (direction == eLoad) {
        value.m_dt = date;
        const bool known = status == COleDateTime::valid || status == COleDateTime::invalid ||
                           status == COleDateTime::null;
        value.SetStatus(known ? static_cast<COleDateTime::DateTimeStatus>(status) : COleDateTime::invalid);
    }
    return eSuccess;
}

CPersistent::eError CPersistent::SerializeEx(double& value, CPersistentStore& store, eDirection direction) {
    return Move(value, store, direction);
}

CPersistent::eError CPersistent::SerializeEx(std::string& value, CPersistentStore& store, eDirection direction) {
    if (direction == eSave) {
        std::uint32_t length = static_cast<std::uint32_t>(value.size());
        if (Move(length, store, direction) != eSuccess) {
            return eStreamFailed;
        }
        return length == 0 || store.Write(value.data(), length, 1) == 1 ? eSuccess : eStreamFailed;
    }
    // Read as signed, so a stored length of 0x80000000 or more turns negative and counts as
    // nothing stored.
    std::int32_t length = 0;
    if (Move(length, store, direction) != eSuccess) {
        return eStreamFailed;
    }
    if (length <= 0) {
        return eSuccess;  // nothing stored: the string stays as it was
    }
    std::string text;
    // A length of 150000 is read in steps of 65536, 65536 and 18928 bytes. The caller's string is
    // replaced only after the last step succeeds.
    for (std::uint32_t left = static_cast<std::uint32_t>(length); left > 0;) {
        const std::uint32_t step = std::min(left, kStringReadStep);
        const std::size_t at = text.size();
        text.resize(at + step);
        if (store.Read(text.data() + at, step, 1) != 1) {
            return eStreamFailed;
        }
        left -= step;
    }
    value = std::move(text);
    return eSuccess;
}

CPersistent::eError CPersistent::SerializeEx(bool& value, CPersistentStore& store, eDirection direction) {
    // Goes through a byte so that a stored value other than 0 or 1 still loads as a proper bool:
    // true.
    std::uint8_t byte = value ? 1 : 0;
    if (Move(byte, store, direction) != eSuccess) {
        return eStreamFailed;
    }
    value = byte != 0;
    return eSuccess;
}

CPersistent::eError CPersistent::SerializeExByte(std::uint8_t& value, CPersistentStore& store, eDirection direction) {
    return Move(value, store, direction);
}

CPersistent::eError CPersistent::SerializeExWord(std::uint16_t& value, CPersistentStore& store, eDirection direction) {
    return Move(value, store, direction);
}

CPersistent::eError CPersistent::SerializeEx(std::uint32_t& value, CPersistentStore& store, eDirection direction) {
    return Move(value, store, direction);
}

CPersistent::eError CPersistent::SerializeExInt(int& value, CPersistentStore& store, eDirection direction) {
    static_assert(sizeof(int) == 4);
    return Move(value, store, direction);
}

CPersistent::eError CPersistent::SerializeExUnsignedInt(unsigned& value, CPersistentStore& store,
                                                        eDirection direction) {
    static_assert(sizeof(unsigned) == 4);
    return Move(value, store, direction);
}

// The length itself is not stored; the caller must load with the same length it saved with.
CPersistent::eError CPersistent::SerializeExByteArray(std::uint8_t* data, std::uint32_t length,
                                                      CPersistentStore& store, eDirection direction) {
    if (length == 0) {
        return eSuccess;
    }
    if (data == nullptr) {
        return eStreamFailed;
    }
    const unsigned moved = direction == eSave ? store.Write(data, length, 1) : store.Read(data, length, 1);
    return moved == 1 ? eSuccess : eStreamFailed;
}

// --- the factory list ---

namespace NDynamicCreation {

namespace {

struct FactoryList {
    std::mutex lock;
    CFactoryListElement* head = nullptr;
};

// Built on first use, so static registrations can run in any order across source files. It is
// complete before the first static element is, and is therefore destroyed after it.
FactoryList& TheList() {
    static FactoryList list;
    return list;
}

}  // namespace

// Keeps a reference, so the factory must outlive the element; CFactoryRegistration ensures this by
// declaring its factory first.
CFactoryListElement::CFactoryListElement(const CAbstractFactory& factory) : m_factory(factory) {
    FactoryList& list = TheList();
    std::lock_guard guard(list.lock);
    m_next = list.head;
    list.head = this;
}

CFactoryListElement::~CFactoryListElement() {
    FactoryList& list = TheList();
    std::lock_guard guard(list.lock);
    // Walks the links rather than the elements, so the head needs no special case: removing B from
    // C, B, A makes C's link point to A.
    for (CFactoryListElement** link = &list.head; *link != nullptr; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
}

std::unique_ptr<CPersistent> CFactoryListElement::CreateObject(const char* typeName) {
    FactoryList& list = TheList();
    // The lock is held while the factories run, so a constructor called from here must not
    // register a factory or create objects through this list.
    std::lock_guard guard(list.lock);
    for (const CFactoryListElement* element = list.head; element != nullptr; element = element->m_next) {
        if (std::unique_ptr<CPersistent> object = element->m_factory.CreateObject(typeName)) {
            return object;
        }
    }
    return nullptr;
}

}  // namespace NDynamicCreation
