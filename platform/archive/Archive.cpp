/*
 * Stores and loads numbers, text and object graphs in a binary format held in one byte vector. The
 * constructor sets the direction: storing appends to m_bytes, loading moves m_readPosition over
 * them, and a call for the other direction throws CArchiveException. Values must be read in the
 * order they were written, as plain ones carry no type mark. Classes and objects share one run of
 * index numbers, counted alike on both sides, so a later tag can point back to an earlier entry.
 */
#include "platform/archive/Archive.h"

#include "platform/text/Cp1252.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace {

// String length prefix.
constexpr uint8_t kByteLengthLimit = 0xFF;     // BYTE lengths are below this
constexpr uint16_t kWordLengthLimit = 0xFFFE;  // WORD lengths are below this
constexpr uint16_t kUtf16Marker = 0xFFFE;      // after 0xFF: UTF-16 text follows
constexpr uint16_t kDwordLengthFollows = 0xFFFF;

// Counts.
constexpr uint16_t kCountDwordFollows = 0xFFFF;

// Object and class tags.
constexpr uint16_t kNullTag = 0;
// How the 16-bit tags stay apart: 0 is null, 0x7FFF and 0xFFFF are taken, and bit 15 marks a class
// reference. Short indexes stop at 0x7FFE, so a class reference reaches at most 0x8000 | 0x7FFE =
// 0xFFFE and never looks like a new class. From 0x7FFF on, the index goes in a DWORD whose bit 31
// marks a class.
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000;
// The most classes and objects one archive numbers.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFE;

[[noreturn]] void Throw(CArchiveException::Cause cause)
{
    throw CArchiveException(cause);
}

[[noreturn]] void ThrowAt(CArchiveException::Cause cause, size_t offset)
{
    throw CArchiveException(cause, offset);
}

// Turns a stored number into a status only when it is one of the known values, so the enum never
// holds a number read unchecked.
template <class Status>
Status CheckedStatus(int32_t stored, std::initializer_list<Status> known, Status fallback)
{
    for (Status status : known) {
        if (stored == static_cast<int32_t>(status))
            return status;
    }
    return fallback;
}

}  // namespace

const char* CArchiveException::what() const noexcept
{
    switch (m_cause) {
    case none: return "no error";
    case generic: return "archive error";
    case readOnly: return "tried to write to an archive opened for loading";
    case endOfFile: return "unexpected end of file";
    case writeOnly: return "tried to read from an archive opened for storing";
    case badIndex: return "invalid object or class index in archive";
    case badClass: return "unknown or unexpected class in archive";
    case badSchema: return "unsupported schema of a class in archive";
    }
    return "archive error";
}

CArchive::CArchive() : m_storing(true) {}

CArchive::CArchive(std::vector<uint8_t> bytes) : m_storing(false), m_bytes(std::move(bytes)) {}

CArchive::~CArchive() = default;

// Forgets an object that is going away. Without the first erase, a new object at the same address
// would be written as a reference to the old one. The m_loaded slot is blanked but keeps its
// index, because m_loadedObjects holds positions in that vector and LoadedAt needs its order.
void CArchive::OnObjectDestroyed(const CObject* object) noexcept
{
    if (auto it = m_storedObjects.find(object); it != m_storedObjects.end())
        m_storedObjects.erase(it);
    if (auto it = m_loadedObjects.find(object); it != m_loadedObjects.end()) {
        m_loaded[it->second] = LoadedEntry{m_loaded[it->second].index};
        m_loadedObjects.erase(it);
    }
}

void CArchive::RequireStoring() const
{
    if (!m_storing)
        Throw(CArchiveException::readOnly);
}

void CArchive::RequireLoading() const
{
    if (m_storing)
        Throw(CArchiveException::writeOnly);
}

void CArchive::RequireRemaining(uint64_t size, size_t itemStart) const
{
    RequireLoading();
    if (size > m_bytes.size() - m_readPosition)
        ThrowAt(CArchiveException::endOfFile, itemStart);
}

// Classes and objects draw from this one counter when storing and when loading, so both sides must
// call it at the same points, or later references would point to the wrong entries. The limit
// keeps indexes clear of bit 31, the class mark.
uint32_t CArchive::TakeNextIndex()
{
    if (m_nextIndex >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
    return m_nextIndex++;
}

// ---- raw bytes and numbers ----

void CArchive::Write(const void* data, size_t size)
{
    RequireStoring();
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

size_t CArchive::Read(void* data, size_t size)
{
    // Throws before anything is copied or the position moves, so a result shorter than size never
    // occurs.
    RequireRemaining(size);
    if (size > 0)
        std::memcpy(data, m_bytes.data() + m_readPosition, size);
    m_readPosition += size;
    return size;
}

template <class T>
void CArchive::WriteLittleEndian(T value)
{
    static_assert(std::endian::native == std::endian::little, "stored numbers are little-endian");
    Write(&value, sizeof value);
}

template <class T>
T CArchive::ReadLittleEndian()
{
    T value;
    Read(&value, sizeof value);
    return value;
}

CArchive& CArchive::operator<<(uint8_t value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(int8_t value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(char value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(uint16_t value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(int16_t value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(uint32_t value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(int32_t value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(uint64_t value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(int64_t value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(float value) { WriteLittleEndian(value); return *this; }
CArchive& CArchive::operator<<(double value) { WriteLittleEndian(value); return *this; }
// A bool takes four bytes in the archive, stored as 0 or 1; on loading, a nonzero value counts as
// true.
CArchive& CArchive::operator<<(bool value) { WriteLittleEndian<uint32_t>(value ? 1 : 0); return *this; }

CArchive& CArchive::operator>>(uint8_t& value) { value = ReadLittleEndian<uint8_t>(); return *this; }
CArchive& CArchive::operator>>(int8_t& value) { value = ReadLittleEndian<int8_t>(); return *this; }
CArchive& CArchive::operator>>(char& value) { value = ReadLittleEndian<char>(); return *this; }
CArchive& CArchive::operator>>(uint16_t& value) { value = ReadLittleEndian<uint16_t>(); return *this; }
CArchive& CArchive::operator>>(int16_t& value) { value = ReadLittleEndian<int16_t>(); return *this; }
CArchive& CArchive::operator>>(uint32_t& value) { value = ReadLittleEndian<uint32_t>(); return *this; }
CArchive& CArchive::operator>>(int32_t& value) { value = ReadLittleEndian<int32_t>(); return *this; }
CArchive& CArchive::operator>>(uint64_t& value) { value = ReadLittleEndian<uint64_t>(); return *this; }
CArchive& CArchive::operator>>(int64_t& value) { value = ReadLittleEndian<int64_t>(); return *this; }
CArchive& CArchive::operator>>(float& value) { value = ReadLittleEndian<float>(); return *this; }
CArchive& CArchive::operator>>(double& value) { value = ReadLittleEndian<double>(); return *this; }
CArchive& CArchive::operator>>(bool& value) { value = ReadLittleEndian<uint32_t>() != 0; return *this; }

// ---- date-times ----

CArchive& CArchive::operator<<(const COleDateTime& value)
{
    WriteLittleEndian<int32_t>(value.m_status);
    WriteLittleEndian<double>(value.m_dt);
    return *this;
}

CArchive& CArchive::operator<<(const COleDateTimeSpan& value)
{
    WriteLittleEndian<int32_t>(value.m_status);
    WriteLittleEndian<double>(value.m_span);
    return *this;
}

CArchive& CArchive::operator>>(COleDateTime& value)
{
    // Asks for all 12 bytes, 4 of status and 8 of date, before reading, so a cut-off value throws
    // with the target and the read position unchanged.
    RequireRemaining(sizeof(int32_t) + sizeof(double));
    const auto status = ReadLittleEndian<int32_t>();
    value.m_dt = ReadLittleEndian<double>();
    value.m_status = CheckedStatus(
        status, {COleDateTime::error, COleDateTime::valid, COleDateTime::invalid, COleDateTime::null},
        COleDateTime::invalid);
    return *this;
}

CArchive& CArchive::operator>>(COleDateTimeSpan& value)
{
    RequireRemaining(sizeof(int32_t) + sizeof(double));
    const auto status = ReadLittleEndian<int32_t>();
    value.m_span = ReadLittleEndian<double>();
    value.m_status = CheckedStatus(
        status, {COleDateTimeSpan::valid, COleDateTimeSpan::invalid, COleDateTimeSpan::null},
        COleDateTimeSpan::invalid);
    return *this;
}

// ---- strings ----

CArchive& CArchive::operator<<(const std::string& value)
{
    RequireStoring();
    const size_t length = value.size();
    // The prefix grows with the length: 254 is the one byte FE, 255 is FF FF 00, and 65534 is FF
    // FF FF FE FF 00 00. 65534 skips the WORD form because its WORD, 0xFFFE, would read as the
    // UTF-16 marker.
    if (length < kByteLengthLimit) {
        WriteLittleEndian<uint8_t>(static_cast<uint8_t>(length));
    } else if (length < kWordLengthLimit) {
        WriteLittleEndian<uint8_t>(kByteLengthLimit);
        WriteLittleEndian<uint16_t>(static_cast<uint16_t>(length));
    } else {
        if (length > UINT32_MAX)
            Throw(CArchiveException::generic);
        WriteLittleEndian<uint8_t>(kByteLengthLimit);
        WriteLittleEndian<uint16_t>(kDwordLengthFollows);
        WriteLittleEndian<uint32_t>(static_cast<uint32_t>(length));
    }
    Write(value.data(), length);
    return *this;
}

// The length after the 0xFF escape, or after the UTF-16 marker: a BYTE, else
// a WORD, else a DWORD.
uint32_t CArchive::ReadStringLength()
{
    const auto byteLength = ReadLittleEndian<uint8_t>();
    if (byteLength < kByteLengthLimit)
        return byteLength;
    const auto wordLength = ReadLittleEndian<uint16_t>();
    if (wordLength < kDwordLengthFollows)
        return wordLength;
    return ReadLittleEndian<uint32_t>();
}

CArchive& CArchive::operator>>(std::string& value)
{
    RequireLoading();
    const size_t start = m_readPosition;
    const auto byteLength = ReadLittleEndian<uint8_t>();
    uint32_t length = byteLength;
    if (byteLength == kByteLengthLimit) {
        const auto wordLength = ReadLittleEndian<uint16_t>();
        if (wordLength == kUtf16Marker) {
            value = ReadUtf16String(start);
            return *this;
        }
        length = wordLength == kDwordLengthFollows ? ReadLittleEndian<uint32_t>() : wordLength;
    }
    // Checked before assign, so a false length neither allocates memory nor changes value. The
    // error carries start, where the prefix began, not the place after it.
    RequireRemaining(length, start);
    value.assign(reinterpret_cast<const char*>(m_bytes.data() + m_readPosition), length);
    m_readPosition += length;
    return *this;
}

std::string CArchive::ReadUtf16String(size_t stringStart)
{
    // Held in 64 bits so that units * 2 cannot wrap: 0x80000000 units ask for 0x100000000 bytes,
    // which 32 bits would turn into 0. The check comes before the text is allocated.
    const uint64_t units = ReadStringLength();
    RequireRemaining(units * 2, stringStart);
    std::u16string text(units, u'\0');
    for (char16_t& unit : text)
        unit = ReadLittleEndian<uint16_t>();
    return platform::Utf16ToCp1252(text);
}

// ---- counts and text lines ----

void CArchive::WriteCount(uint32_t count)
{
    if (count < kCountDwordFollows) {
        WriteLittleEndian<uint16_t>(static_cast<uint16_t>(count));
    } else {
        WriteLittleEndian<uint16_t>(kCountDwordFollows);
        WriteLittleEndian<uint32_t>(count);
    }
}

uint32_t CArchive::ReadCount()
{
    const size_t start = m_readPosition;
    uint32_t count = ReadLittleEndian<uint16_t>();
    if (count == kCountDwordFollows)
        count = ReadLittleEndian<uint32_t>();
    // Wants at least one byte left for each counted item, so a count of 10 with 9 bytes left
    // throws here, before a caller can size a container by it.
    RequireRemaining(count, start);
    return count;
}

void CArchive::WriteString(const std::string& text)
{
    Write(text.data(), text.size());
}

// Hands out lines without their ends: "ab\r\ncd" gives "ab", then "cd", then false. An empty line
// gives true with empty text, so the result, not the text, tells the end.
bool CArchive::ReadString(std::string& line)
{
    RequireLoading();
    line.clear();
    if (m_readPosition == m_bytes.size())
        return false;
    const auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_readPosition);
    const auto newline = std::find(begin, m_bytes.end(), uint8_t{'\n'});
    auto end = newline;
    // A '\r' is dropped only when a '\n' follows it. The begin test keeps an empty line from
    // looking at the byte before it.
    if (end != begin && end != m_bytes.end() && *(end - 1) == '\r')
        --end;
    line.assign(begin, end);
    m_readPosition = static_cast<size_t>((newline == m_bytes.end() ? newline : newline + 1) - m_bytes.begin());
    return true;
}

// ---- objects ----

uint32_t CArchive::GetObjectSchema()
{
    // The schema is handed out once; a second call in the same Serialize gets kNoObjectSchema.
    const uint32_t schema = m_objectSchema;
    m_objectSchema = kNoObjectSchema;
    return schema;
}

void CArchive::WriteClassReference(const CRuntimeClass* runtimeClass)
{
    if (!runtimeClass->IsSerializable())
        Throw(CArchiveException::badClass);
    if (auto it = m_storedClasses.find(runtimeClass); it != m_storedClasses.end()) {
        const uint32_t index = it->second;
        if (index < kBigObjectTag) {
            WriteLittleEndian<uint16_t>(static_cast<uint16_t>(kClassTag | index));
        } else {
            WriteLittleEndian<uint16_t>(kBigObjectTag);
            WriteLittleEndian<uint32_t>(kBigClassTag | index);
        }
        return;
    }
    const std::string_view name = runtimeClass->m_lpszClassName;
    WriteLittleEndian<uint16_t>(kNewClassTag);
    WriteLittleEndian<uint16_t>(runtimeClass->GetSchemaNumber());
    WriteLittleEndian<uint16_t>(static_cast<uint16_t>(name.size()));
    Write(name.data(), name.size());
    // The class takes its index before its object does, the order in which loading counts. If the
    // next index is 1, the first object of a class writes a record, giving class 1 and object 2; a
    // second object of it writes only 0x8001 as its tag and becomes object 3.
    m_storedClasses.emplace(runtimeClass, TakeNextIndex());
}

void CArchive::WriteObject(const CObject* object)
{
    RequireStoring();
    if (object == nullptr) {
        WriteLittleEndian<uint16_t>(kNullTag);
        return;
    }
    if (auto it = m_storedObjects.find(object); it != m_storedObjects.end()) {
        const uint32_t index = it->second;
        if (index < kBigObjectTag) {
            WriteLittleEndian<uint16_t>(static_cast<uint16_t>(index));
        } else {
            WriteLittleEndian<uint16_t>(kBigObjectTag);
            WriteLittleEndian<uint32_t>(index);
        }
        return;
    }
    WriteClassReference(object->GetRuntimeClass());
    // Numbered before Serialize, so objects stored inside get higher indexes, as in ReadNewObject,
    // and a pointer back to this object is written as a reference instead of recursing without
    // end.
    m_storedObjects.emplace(object, TakeNextIndex());
    // Serialize is not const, but storing leaves the object as it is.
    const_cast<CObject*>(object)->Serialize(*this);
}

CArchive::ClassReference CArchive::ReadNewClassRecord(size_t recordStart)
{
    const auto schema = ReadLittleEndian<uint16_t>();
    const auto nameLength = ReadLittleEndian<uint16_t>();
    if (nameLength > kMaxClassNameLength)
        ThrowAt(CArchiveException::badClass, recordStart);
    char name[kMaxClassNameLength];
    Read(name, nameLength);
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(std::string_view(name, nameLength));
    if (runtimeClass == nullptr)
        ThrowAt(CArchiveException::badClass, recordStart);
    if (!runtimeClass->AcceptsSchema(schema))
        ThrowAt(CArchiveException::badSchema, recordStart);
    const uint32_t index = TakeNextIndex();
    // The stored schema stays with the class entry, as later references to the class carry none.
    m_loaded.push_back(LoadedEntry{index, LoadedEntry::Kind::runtimeClass, runtimeClass, schema, nullptr});
    return {runtimeClass, schema};
}

const CArchive::LoadedEntry* CArchive::LoadedAt(uint32_t index) const
{
    // m_loaded is sorted by index, since entries are added as indexes are handed out, but it can
    // have gaps: objects read through ReadOwnedObject take an index and leave no entry. Hence a
    // search by index, not a plain subscript; a gap gives null.
    const auto found = std::lower_bound(m_loaded.begin(), m_loaded.end(), index,
                                        [](const LoadedEntry& entry, uint32_t wanted) { return entry.index < wanted; });
    return found != m_loaded.end() && found->index == index ? &*found : nullptr;
}

CArchive::ClassReference CArchive::ClassAtIndex(uint32_t index, size_t recordStart) const
{
    const LoadedEntry* entry = LoadedAt(index);
    if (entry == nullptr || entry->kind != LoadedEntry::Kind::runtimeClass)
        ThrowAt(CArchiveException::badIndex, recordStart);
    return {entry->runtimeClass, entry->schema};
}

CObject* CArchive::ObjectAtIndex(uint32_t index, const CRuntimeClass* expected, size_t recordStart) const
{
    const LoadedEntry* entry = LoadedAt(index);
    // An object whose Serialize is still running is not shareable yet, so a reference to an
    // enclosing object fails with badIndex. A hit returns the pointer given out earlier, not a new
    // object.
    if (entry == nullptr || entry->kind != LoadedEntry::Kind::object || !entry->shareable)
        ThrowAt(CArchiveException::badIndex, recordStart);
    CObject* object = entry->object;
    if (expected && !object->IsKindOf(expected))
        ThrowAt(CArchiveException::badClass, recordStart);
    return object;
}

CObject* CArchive::ReadNewObject(const ClassReference& classReference, const CRuntimeClass* expected,
                                 BackReferences backReferences, size_t recordStart)
{
    if (expected && !classReference.runtimeClass->IsDerivedFrom(expected))
        ThrowAt(CArchiveException::badClass, recordStart);
    // Each level recurses through Serialize, so this bounds how deep stored data can drive the
    // stack.
    if (m_nesting >= kMaxObjectNesting)
        ThrowAt(CArchiveException::generic, recordStart);
    std::unique_ptr<CObject> object(classReference.runtimeClass->CreateObject());
    if (!object)
        ThrowAt(CArchiveException::badClass, recordStart);

    // Taken for owned objects too, because the storing side numbered them; skipping it would shift
    // the indexes that follow.
    const uint32_t index = TakeNextIndex();
    const bool shareable = backReferences == BackReferences::shared;
    size_t entry = 0;
    if (shareable) {
        // A position rather than a pointer, because nested reads push onto m_loaded and may move
        // its elements.
        entry = m_loaded.size();
        m_loaded.push_back(LoadedEntry{index, LoadedEntry::Kind::object, nullptr, 0, object.get(), false});
        m_loadedObjects.emplace(object.get(), entry);
    }

    // Not shareable while it is being read, so nothing read inside can own
    // and destroy it. On a throw, the unique_ptr destroys the object, and
    // destroying it removes it from this archive's map.
    const uint32_t outerSchema = m_objectSchema;
    ++m_nesting;
    try {
        m_objectSchema = classReference.schema;
        object->Serialize(*this);
    } catch (...) {
        --m_nesting;
        m_objectSchema = outerSchema;
        throw;
    }
    --m_nesting;
    // Nested objects set their own schema; putting the outer one back lets a Serialize call
    // GetObjectSchema after reading a member object.
    m_objectSchema = outerSchema;
    if (shareable)
        m_loaded[entry].shareable = true;
    return object.release();
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected)
{
    return ReadObject(expected, BackReferences::shared);
}

std::unique_ptr<CObject> CArchive::ReadOwnedObject(const CRuntimeClass* expected)
{
    // Refusing back-references leaves the unique_ptr as the sole owner: the object gets no entry,
    // so a later reference to it fails, and no earlier object can be returned here. A null tag
    // gives an empty pointer.
    return std::unique_ptr<CObject>(ReadObject(expected, BackReferences::refused));
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected, BackReferences backReferences)
{
    RequireLoading();
    const size_t start = m_readPosition;
    const auto tag = ReadLittleEndian<uint16_t>();
    if (tag == kNewClassTag)
        return ReadNewObject(ReadNewClassRecord(start), expected, backReferences, start);

    uint32_t reference = 0;
    bool isClass = false;
    // Must come before the bit test, as 0x7FFF would otherwise pass for object 32767. Examples:
    // 0x8003 is a new object of class 3, 0x0005 is object 5, and 0x7FFF followed by 0x80008000 is
    // a new object of class 32768.
    if (tag == kBigObjectTag) {
        reference = ReadLittleEndian<uint32_t>();
        isClass = (reference & kBigClassTag) != 0;
        reference &= ~kBigClassTag;
    } else {
        isClass = (tag & kClassTag) != 0;
        reference = tag & ~kClassTag;
    }
    if (isClass)
        return ReadNewObject(ClassAtIndex(reference, start), expected, backReferences, start);
    if (reference == 0)
        return nullptr;
    if (backReferences == BackReferences::refused)
        ThrowAt(CArchiveException::badIndex, start);
    return ObjectAtIndex(reference, expected, start);
}
