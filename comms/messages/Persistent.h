// Self-describing persistent records for objects that must outlive the
// program but are not raw unit records (SMS texts and PDUs, events and their
// data, call priorities).
//
// Record: the class's type name ("class " and the class name) in 126
// zero-filled bytes (cut, unterminated, at 126 or more), the int16 version,
// then the fields the class's Serialize writes. Loading reads the name and
// asks the factory list for a new object of that class, so a stream can hold
// objects of many classes in any order.
//
// Field encodings are the helpers' (little-endian): date-time as the 8-byte
// value then the 4-byte status (the opposite order of the archive's own
// date-time form), strings as a uint32 length and the characters.
//
// Invariants:
// - Every failure is an eError; a half-loaded object never reaches the
//   caller. Archive errors are caught by the store and reported as a failed
//   read or write (no exception leaves Save or Load).
// - A stored string length is not trusted: the characters are read in
//   bounded steps, so a length beyond the stream fails at its end.
// - Factories register while the library loads and unregister when it
//   unloads; the list is guarded for late registrations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/datetime/COleDateTime.h"

class CArchive;

class CPersistentStore {
public:
    explicit CPersistentStore(CArchive& archive) : m_archive(&archive) {}
    CPersistentStore(const CPersistentStore&) = default;
    CPersistentStore& operator=(const CPersistentStore&) = default;
    virtual ~CPersistentStore() = default;

    // Move size x count bytes; 1 when all of them moved, 0 on an archive
    // error (logged).
    virtual unsigned Write(const void* data, unsigned size, unsigned count);
    virtual unsigned Read(void* data, unsigned size, unsigned count);

    CArchive& GetArchive() const { return *m_archive; }

private:
    CArchive* m_archive;
};

class CPersistent {
public:
    enum eDirection { eLoad = 0, eSave = 1 };
    enum eError {
        eSuccess = 0,
        eNoFactory = 2,
        eStreamFailed = 3,
        eEmptyTypeName = 4,
        eNotLoaded = 5,  // where Load starts; never returned
        eSerializeFailed = 6,
    };
    static constexpr std::size_t kTypeNameSize = 126;

    CPersistent() = default;
    CPersistent(const CPersistent&) = default;
    CPersistent& operator=(const CPersistent&) = default;
    virtual ~CPersistent() = default;

    eError Save(CPersistentStore& store) const;
    // A new object owned by the caller, or null with the error set.
    static std::unique_ptr<CPersistent> Load(CPersistentStore& store, eError* error);

    // The version the object was loaded with (or last saved with); -1 before.
    std::int16_t GetLoadedVersion() const { return m_nVersion; }
    // "class " followed by the class name.
    std::string GetRunTimeTypeName() const { return TypeNameOf(typeid(*this)); }
    static std::string TypeNameOf(const std::type_info& type);

protected:
    virtual eError Serialize(CPersistentStore& store, eDirection direction);
    virtual std::int16_t GetVersion() const = 0;

    static eError SerializeEx(COleDateTime& value, CPersistentStore& store, eDirection direction);
    static eError SerializeEx(double& value, CPersistentStore& store, eDirection direction);
    static eError SerializeEx(std::string& value, CPersistentStore& store, eDirection direction);
    static eError SerializeEx(bool& value, CPersistentStore& store, eDirection direction);
    static eError SerializeExByte(std::uint8_t& value, CPersistentStore& store, eDirection direction);
    static eError SerializeExWord(std::uint16_t& value, CPersistentStore& store, eDirection direction);
    // Four bytes, as the stored form's unsigned long.
    static eError SerializeEx(std::uint32_t& value, CPersistentStore& store, eDirection direction);
    static eError SerializeExInt(int& value, CPersistentStore& store, eDirection direction);
    static eError SerializeExUnsignedInt(unsigned& value, CPersistentStore& store, eDirection direction);
    static eError SerializeExByteArray(std::uint8_t* data, std::uint32_t length, CPersistentStore& store,
                                       eDirection direction);

private:
    std::int16_t m_nVersion = -1;
};

namespace NDynamicCreation {

class CAbstractFactory {
public:
    virtual ~CAbstractFactory() = default;
    // A new object when the name is its class's, else null.
    virtual std::unique_ptr<CPersistent> CreateObject(const char* typeName) const = 0;
};

template <class T>
class CFactory final : public CAbstractFactory {
public:
    std::unique_ptr<CPersistent> CreateObject(const char* typeName) const override {
        static const std::string s_name = CPersistent::TypeNameOf(typeid(T));
        if (typeName == nullptr || s_name != typeName) {
            return nullptr;
        }
        return std::unique_ptr<CPersistent>(new (std::nothrow) T());
    }
};

// One element of the global factory list: pushed onto the front when made,
// unlinked when destroyed.
class CFactoryListElement {
public:
    explicit CFactoryListElement(const CAbstractFactory& factory);
    ~CFactoryListElement();
    CFactoryListElement(const CFactoryListElement&) = delete;
    CFactoryListElement& operator=(const CFactoryListElement&) = delete;

    // Asks each factory from the head of the list; the first object wins.
    static std::unique_ptr<CPersistent> CreateObject(const char* typeName);

private:
    const CAbstractFactory& m_factory;
    CFactoryListElement* m_next = nullptr;
};

// The factory of class T in the list for as long as this object lives:
//   static const NDynamicCreation::CFactoryRegistration<CCallPriority> s_factory;
template <class T>
class CFactoryRegistration {
public:
    CFactoryRegistration() : m_element(m_factory) {}

private:
    CFactory<T> m_factory;
    CFactoryListElement m_element;
};

}  // namespace NDynamicCreation
