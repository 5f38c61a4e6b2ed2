// Writes and reads values and objects in the framework's archive encoding,
// byte for byte, so files written by the Windows program open here and files
// written here open there.
//
// A storing archive appends to an in-memory byte vector (GetBytes). A loading
// archive reads from its own copy of the bytes it was given. Every read checks
// the bytes left first: a value, string or count that runs past the end is
// CArchiveException::endOfFile, so a damaged file can never make the archive
// read out of bounds or allocate more than the file holds.
//
// Encoding (all numbers little-endian):
// - integers at their width; bool as a DWORD 0 or 1; float/double IEEE.
// - strings: length < 0xFF as a BYTE; else 0xFF and a WORD length < 0xFFFE;
//   else 0xFF, 0xFFFF and a DWORD length; then the bytes, no terminator.
//   Reading also accepts the UTF-16 form (0xFF, 0xFFFE, then a length as
//   above counting UTF-16 units, then UTF-16LE text) and converts it to
//   Windows-1252, '?' for what that code page lacks.
// - COleDateTime / COleDateTimeSpan: a 4-byte status, then the 8-byte value.
// - counts (WriteCount): a WORD, or 0xFFFF then a DWORD from 0xFFFF on.
// - objects: see WriteObject / ReadObject below.
//
// Object records. Classes and objects share one running index starting at 1
// (0 is the null object); each new class record and each new object takes the
// next index in the order written. An object is written as
//   null                        WORD 0
//   an object already written   WORD index (< 0x7FFF), or 0x7FFF + DWORD index
//   otherwise a class reference and then the object's Serialize output, where
//   the class reference is
//     a new class               WORD 0xFFFF, WORD schema, WORD name length, name
//     a class already written   WORD 0x8000|index (< 0x7FFF), or
//                               0x7FFF + DWORD 0x80000000|index
//
// Reading an object is a small state machine over the tag:
//   0 → null; new-class tag → class record (unknown name: badClass; schema
//   not accepted: badSchema; name longer than kMaxClassNameLength: badClass);
//   class tag → the class at that index (not a class: badIndex); otherwise an
//   object index (not a live object: badIndex). A class that is not the one
//   asked for (or derived from it), or has no factory, is badClass.
//
// Ownership. Every new object read is owned by the caller. A back-reference
// to an object would give one object a second owner, which then destroys it
// twice; so the owning reads (ReadOwnedObject, >> into a unique_ptr, >> into
// a typed pointer) refuse it as badIndex. Only the untyped ReadObject hands
// out a back-reference as the same pointer again, as the framework does, for
// callers whose format says the reference is not an owner (a peer pointer);
// and only to an object that ReadObject itself created, whose reading has
// finished, and that still exists (the archive listens, on its own thread,
// for the destruction of the objects it maps). Everything else is badIndex.
// If an object's Serialize throws, the archive destroys that object.
//
// Where reading failed. Every exception a loading archive raises carries the
// byte offset where the failed item starts: the value, string or count that
// runs past the end, or the object record (its tag) whose class or index is
// refused. Nothing is formatted or recorded on the way when reading succeeds.
//
// An archive is used on one thread and cannot be copied or moved. After an
// exception, reading further from the same archive is not meaningful.
#pragma once

#include "platform/archive/ArchiveException.h"
#include "platform/archive/Object.h"
#include "platform/archive/ObjectLifetime.h"
#include "platform/datetime/COleDateTime.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CArchive final : private archive_detail::ObjectListener {
public:
    static constexpr uint32_t kNoObjectSchema = 0xFFFFFFFF;
    static constexpr size_t kMaxClassNameLength = 63;
    static constexpr int kMaxObjectNesting = 512;

    // A storing archive with no bytes yet.
    CArchive();
    // A loading archive over its own copy of bytes.
    explicit CArchive(std::vector<uint8_t> bytes);
    ~CArchive() override;

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    // The bytes written so far (storing) or being read (loading).
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
    // Loading: the offset of the next byte to read.
    size_t GetReadPosition() const { return m_readPosition; }

    // Raw bytes. Read throws endOfFile, reading nothing, when fewer remain;
    // it returns size.
    void Write(const void* data, size_t size);
    size_t Read(void* data, size_t size);

    CArchive& operator<<(uint8_t value);
    CArchive& operator<<(int8_t value);
    CArchive& operator<<(char value);
    CArchive& operator<<(uint16_t value);
    CArchive& operator<<(int16_t value);
    CArchive& operator<<(uint32_t value);
    CArchive& operator<<(int32_t value);
    CArchive& operator<<(uint64_t value);
    CArchive& operator<<(int64_t value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    CArchive& operator<<(bool value);
    CArchive& operator<<(const std::string& value);
    CArchive& operator<<(const COleDateTime& value);
    CArchive& operator<<(const COleDateTimeSpan& value);
    // A pointer that is not to a CObject would otherwise be written as a bool.
    CArchive& operator<<(const void*) = delete;

    CArchive& operator>>(uint8_t& value);
    CArchive& operator>>(int8_t& value);
    CArchive& operator>>(char& value);
    CArchive& operator>>(uint16_t& value);
    CArchive& operator>>(int16_t& value);
    CArchive& operator>>(uint32_t& value);
    CArchive& operator>>(int32_t& value);
    CArchive& operator>>(uint64_t& value);
    CArchive& operator>>(int64_t& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(bool& value);  // any non-zero DWORD is true
    CArchive& operator>>(std::string& value);
    // A status that is none of the type's statuses reads as invalid.
    CArchive& operator>>(COleDateTime& value);
    CArchive& operator>>(COleDateTimeSpan& value);

    // Element counts. ReadCount throws endOfFile for a count larger than the
    // bytes left, since every element takes at least one byte.
    void WriteCount(uint32_t count);
    uint32_t ReadCount();

    // Text lines: WriteString writes the text as it is (the caller adds
    // "\r\n"); ReadString reads up to and including the next '\n' and returns
    // the line without "\r\n" or "\n", false when no bytes are left.
    void WriteString(const std::string& text);
    bool ReadString(std::string& line);

    void WriteObject(const CObject* object);
    // expected may be null (any class). See Ownership above.
    CObject* ReadObject(const CRuntimeClass* expected);
    std::unique_ptr<CObject> ReadOwnedObject(const CRuntimeClass* expected);

    // The schema of the class record of the object being read; returns it
    // once, then kNoObjectSchema until the next object is read.
    uint32_t GetObjectSchema();
    void SetObjectSchema(uint32_t schema) { m_objectSchema = schema; }

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

private:
    // What a loading archive knows about an index that a back-reference
    // may name: a class, or an object that ReadObject may hand out again.
    // An object read for an owner takes its index but no entry, since a
    // reference to it is refused all the same.
    struct LoadedEntry {
        enum class Kind { none, runtimeClass, object };
        uint32_t index = 0;
        Kind kind = Kind::none;
        const CRuntimeClass* runtimeClass = nullptr;
        uint32_t schema = 0;  // of a class: the schema its record gave
        CObject* object = nullptr;
        bool shareable = false;  // of an object: back-references may return it
    };
    struct ClassReference {
        const CRuntimeClass* runtimeClass;
        uint32_t schema;
    };

    void OnObjectDestroyed(const CObject* object) noexcept override;

    void RequireStoring() const;
    void RequireLoading() const;
    // Throws endOfFile at itemStart (the start of the value being read, by
    // default the next byte) when fewer than size bytes remain.
    void RequireRemaining(uint64_t size) const { RequireRemaining(size, m_readPosition); }
    void RequireRemaining(uint64_t size, size_t itemStart) const;
    uint32_t TakeNextIndex();

    template <class T>
    void WriteLittleEndian(T value);
    template <class T>
    T ReadLittleEndian();

    uint32_t ReadStringLength();
    std::string ReadUtf16String(size_t stringStart);

    void WriteClassReference(const CRuntimeClass* runtimeClass);
    // recordStart: the offset of the object record's tag, where a refused
    // record is said to be.
    ClassReference ReadNewClassRecord(size_t recordStart);
    ClassReference ClassAtIndex(uint32_t index, size_t recordStart) const;
    CObject* ObjectAtIndex(uint32_t index, const CRuntimeClass* expected, size_t recordStart) const;
    // The entry of that index, or null.
    const LoadedEntry* LoadedAt(uint32_t index) const;
    enum class BackReferences { shared, refused };
    CObject* ReadNewObject(const ClassReference& classReference, const CRuntimeClass* expected,
                           BackReferences backReferences, size_t recordStart);
    CObject* ReadObject(const CRuntimeClass* expected, BackReferences backReferences);

    bool m_storing;
    std::vector<uint8_t> m_bytes;
    size_t m_readPosition = 0;
    uint32_t m_objectSchema = kNoObjectSchema;
    uint32_t m_nextIndex = 1;
    int m_nesting = 0;

    // Storing: what has been written, by address.
    std::unordered_map<const CRuntimeClass*, uint32_t> m_storedClasses;
    std::unordered_map<const CObject*, uint32_t> m_storedObjects;
    // Loading: the entries in index order (appended as indexes are taken),
    // and where in them each object that ReadObject created is.
    std::vector<LoadedEntry> m_loaded;
    std::unordered_map<const CObject*, size_t> m_loadedObjects;
};

// Typed object pointers go through WriteObject / ReadOwnedObject; reading
// checks the object's class against T, and the caller owns what it reads.
template <class T>
    requires std::derived_from<T, CObject>
CArchive& operator<<(CArchive& ar, const T* object)
{
    ar.WriteObject(object);
    return ar;
}

template <class T>
    requires std::derived_from<T, CObject>
CArchive& operator>>(CArchive& ar, T*& object)
{
    object = static_cast<T*>(ar.ReadOwnedObject(RUNTIME_CLASS(T)).release());
    return ar;
}

template <class T>
    requires std::derived_from<T, CObject>
CArchive& operator<<(CArchive& ar, const std::unique_ptr<T>& object)
{
    ar.WriteObject(object.get());
    return ar;
}

template <class T>
    requires std::derived_from<T, CObject>
CArchive& operator>>(CArchive& ar, std::unique_ptr<T>& object)
{
    object.reset(static_cast<T*>(ar.ReadOwnedObject(RUNTIME_CLASS(T)).release()));
    return ar;
}

// Reads an object of T where the writer always writes one (an entry of a
// list, a part of a document). A null object record there is damage, most
// often bytes overwritten with zeros, which read as null records: taking it
// as "nothing here" would lose the rest of the file at its next save, so
// it is refused as CMissingObjectException at the record's start.
template <class T>
    requires std::derived_from<T, CObject>
std::unique_ptr<T> ReadPresentObject(CArchive& ar)
{
    const size_t recordStart = ar.GetReadPosition();
    std::unique_ptr<T> object;
    ar >> object;
    if (!object) throw CMissingObjectException(recordStart);
    return object;
}

// Refuses bytes left unread in a loading archive whose writer writes
// nothing after its last item (CTrailingBytesException where they start).
inline void RequireReadToEnd(const CArchive& ar)
{
    const size_t size = ar.GetBytes().size();
    if (ar.GetReadPosition() < size) throw CTrailingBytesException(ar.GetReadPosition(), size - ar.GetReadPosition());
}
