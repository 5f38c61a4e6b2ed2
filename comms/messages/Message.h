// The base of every unit record: one fixed-size raw record and the
// operations every record class shares.
//
// A record class is mostly data: a packed raw layout, its class id and its
// texts. CMessage gives the checksum, the radix byte, the stored-record form
// and the message key once for all; CRecordImpl (RecordImpl.h) gives each
// concrete class its record, template, size, class id, copy and clone.
//
// Invariants:
// - GetMessagePointer() addresses exactly GetSize() bytes: the exact bytes of
//   the file and wire forms, little-endian, no padding.
// - A class whose checksum offset is 0 has no checksum word; the checksum
//   operations leave it unchanged and never verify it.
// - Every object a factory, Clone or CreateSimilar gives is owned by the
//   caller through a MessagePtr; an object built in a placement buffer is
//   destroyed without being freed.
// - No operation throws: failures are null results, false or result codes,
//   with a line in the application log.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comms/messages/GeofenceEventType.h"
#include "comms/messages/SeqNumber.h"
#include "platform/datetime/COleDateTime.h"

static_assert(std::endian::native == std::endian::little, "raw records are read in place as little-endian");

class CMessage;
class CArchive;
class CPersistentStore;
class Cint64;
class CVehiclePos;
namespace platform {
class ExclusiveFile;
}

// Destroys a message: deletes it, or only runs its destructor when it was
// built in a caller's placement buffer.
struct MessageDeleter {
    bool placed = false;
    void operator()(CMessage* message) const;
};
using MessagePtr = std::unique_ptr<CMessage, MessageDeleter>;

// A caller's buffer for the stored-record readers: large enough for every
// record class (each class checks this when it registers).
struct CMessagePlacement {
    static constexpr std::size_t kCapacity = 16384;
    alignas(std::max_align_t) unsigned char bytes[kCapacity];
};

// A source of stored-record bytes: reads up to `count` bytes and gives how
// many came, or nullopt on an error.
using StoredRecordSource = std::function<std::optional<std::size_t>(void* buffer, std::size_t count)>;

class CMessage {
public:
    // Bytes in front of the raw record in the stored form (the class id).
    static constexpr std::size_t kStoredClassIdSize = 2;
    // Radix byte value meaning "no radix"; stored radices are offset by 13 so
    // the frame terminator 0x0D reads as radix 0.
    static constexpr std::uint8_t kNoRadixByte = 255;
    static constexpr std::uint8_t kRadixByteOffset = 13;
    static constexpr int kRemoteUnitCount = 48;

    CMessage() = default;
    CMessage(const CMessage&) = default;
    virtual ~CMessage() = default;

    // Copies the other record's bytes over this one when both are of one
    // class; else logs and changes nothing.
    CMessage& operator=(const CMessage& other);
    bool AssignFrom(const CMessage& other);

    // --- virtual operations ---
    virtual void SetToDefault();  // base: zeroes the record
    virtual std::string FormatDataForASCIIExport(int options) const;
    virtual MessagePtr Clone() const = 0;
    virtual MessagePtr CreateSimilar() const = 0;
    virtual std::uint16_t GetThisMessageType() const = 0;
    virtual std::string FormatDebugData() const = 0;
    virtual bool CheckAndCorrectMessageDataWhenArriving();
    // The line or raw form sent to a unit; empty when the class is not sent.
    virtual std::vector<std::uint8_t> EncodeMessageForCommOutput() const;
    virtual std::uint16_t GetSyncCode() const;
    virtual CSeqNumber GetSequenceNumber() const;
    virtual COleDateTime GetTimeStamp() const;
    virtual bool IsGeofenceSMSForwardingRequired(Cint64& placeId, CVehiclePos& position,
                                                 CGeofenceEventType::E_GeofenceType& type) const;
    virtual std::uint8_t* GetMessagePointer() = 0;
    virtual const std::uint8_t* GetMessagePointer() const = 0;
    virtual void Output(std::ostream& out) const;
    virtual void Input(std::istream& in);
    virtual std::uint8_t GetCheckSumOffset() const;
    virtual std::uint16_t GetSize() const = 0;
    virtual std::uint8_t GetSequencingRadixByte() const;
    virtual std::uint8_t* GetPointerToSequencingRadixByte();

    // --- checksum ---
    bool HasCheckSumWord() const;
    std::uint16_t ComputeCheckSum() const;
    bool VerifyCheckSum() const;
    void UpdateCheckSum();
    void CorruptCheckSum();
    // Copies GetSize() bytes from the buffer over the record and verifies the
    // checksum; false without change when the buffer is shorter.
    bool StoreBytesFromBufferAndVerifyCheckSum(const void* buffer, std::size_t length);

    bool IsIdenticalMessage(const CMessage* other) const;
    bool ValidateTimeStamp() const;
    CMsgKey GetKey() const;

    eSeqNumberRadix GetSequencingRadix() const;
    void SetSequencingRadix(eSeqNumberRadix radix);

    // Remote units 0-31 in `low`, 32-47 in `high`; false for 48 and above.
    static bool AddToRemoteUnitMask(int unit, std::uint32_t& low, std::uint16_t& high);
    static bool RemoveFromRemoteUnitMask(int unit, std::uint32_t& low, std::uint16_t& high);

    // --- stored-record form: uint16 class id, then the record ---
    std::vector<std::uint8_t> GetStoredForm() const;
    bool WriteToFile(platform::ExclusiveFile& file) const;
    // Archive errors are caught and logged: false.
    bool WriteToArchive(CArchive& archive) const;
    // Writes when the direction is the storing one (1); nothing when loading.
    bool WriteToPersistentStore(CPersistentStore& store, int direction) const;
    // Writes at the cursor and advances it; false without writing when fewer
    // than 2 + GetSize() bytes remain before `end`.
    bool WriteToFileCache(std::uint8_t*& cursor, const std::uint8_t* end) const;

    // Readers: null at the end of the data, on an error, a short read or an
    // unknown class id. With a placement buffer the object lives there.
    static MessagePtr GetNextMessageFromStream(const StoredRecordSource& source, CMessagePlacement* placement = nullptr);
    static MessagePtr GetNextMessageFromStream(const StoredRecordSource& source, std::uint16_t wantedClassId,
                                               CMessagePlacement* placement = nullptr);
    static MessagePtr GetNextMessageFromFile(platform::ExclusiveFile& file, CMessagePlacement* placement = nullptr);
    static MessagePtr GetNextMessageFromFile(platform::ExclusiveFile& file, std::uint16_t wantedClassId,
                                             CMessagePlacement* placement = nullptr);
    static MessagePtr GetNextMessageFromArchive(CArchive& archive, CMessagePlacement* placement = nullptr);
    static MessagePtr GetNextMessageFromArchive(CArchive& archive, std::uint16_t wantedClassId,
                                                CMessagePlacement* placement = nullptr);
    static MessagePtr GetNextMessageFromPersistentStore(CPersistentStore& store,
                                                        CMessagePlacement* placement = nullptr);
    static MessagePtr GetNextMessageFromPersistentStore(CPersistentStore& store, std::uint16_t wantedClassId,
                                                        CMessagePlacement* placement = nullptr);
    // Reads one stored record at the cursor and advances it past the record;
    // for an unknown class id or a record that runs past `end` gives null and
    // leaves the cursor.
    static MessagePtr CreateMessageFromBuffer(const std::uint8_t*& cursor, const std::uint8_t* end,
                                              CMessagePlacement* placement = nullptr);

protected:
    // The record's last byte, where sequenced records keep their radix.
    std::uint8_t* LastRecordByte() { return GetMessagePointer() + GetSize() - 1; }
};

// Makes a new message on the heap; null when memory runs out.
template <class T, class... Args>
MessagePtr MakeMessage(Args&&... args) {
    return MessagePtr(new (std::nothrow) T(std::forward<Args>(args)...));
}

// Mixin of records that raise events (documents and events are the back
// end's; the record only builds them).
class IOrbelDoc;
class COrbelEvent;
class IOrbelEventable {
public:
    virtual ~IOrbelEventable() = default;
    // A real-time position record is to follow this one.
    virtual bool IsFollowUpFixExpected() const = 0;
    // New events owned by the caller.
    virtual std::vector<std::unique_ptr<COrbelEvent>> CreateOrbelEvents(IOrbelDoc* doc,
                                                                       const std::string& source) const = 0;
};
