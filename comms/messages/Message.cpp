/*
 * Implements the behaviour shared by all records on top of a few virtuals: the record pointer, its
 * size, the checksum offset and the radix byte pointer. Copying, comparing, checksumming and radix
 * access work directly on the raw bytes those virtuals describe, so a derived class has to keep
 * them consistent with each other. The remaining virtuals get neutral defaults for classes without
 * that feature. Setters do not refresh the checksum, so UpdateCheckSum() belongs after the last
 * change to the bytes it covers.
 */
#include "comms/messages/Message.h"

#include <cstring>

#include "comms/messages/RecordWords.h"
#include "shared/log/Log.h"

void MessageDeleter::operator()(CMessage* message) const {
    // Storage of a placed message belongs to the caller, so deleting it would free memory that the
    // heap never gave out.
    if (placed) {
        message->~CMessage();
    } else {
        delete message;
    }
}

// Drops the result; call AssignFrom() directly to learn whether the copy was refused.
CMessage& CMessage::operator=(const CMessage& other) {
    AssignFrom(other);
    return *this;
}

bool CMessage::AssignFrom(const CMessage& other) {
    if (&other == this) {
        return true;
    }
    // Both class and size must match, since the copy below writes GetSize() bytes over this record
    // in place.
    if (other.GetThisMessageType() != GetThisMessageType() || other.GetSize() != GetSize()) {
        CLog::AddToLog(CLog::Error, "CMessage::operator=() Class ID=%d cannot take a record of Class ID=%d",
                       GetThisMessageType(), other.GetThisMessageType());
        return false;
    }
    std::memcpy(GetMessagePointer(), other.GetMessagePointer(), GetSize());
    return true;
}

void CMessage::SetToDefault() { std::memset(GetMessagePointer(), 0, GetSize()); }

std::string CMessage::FormatDataForASCIIExport(int) const { return "No Comprehensive Info"; }

bool CMessage::CheckAndCorrectMessageDataWhenArriving() { return false; }

std::vector<std::uint8_t> CMessage::EncodeMessageForCommOutput() const { return {}; }

std::uint16_t CMessage::GetSyncCode() const { return 0; }

CSeqNumber CMessage::GetSequenceNumber() const { return CSeqNumber(); }

COleDateTime CMessage::GetTimeStamp() const {
    COleDateTime invalid;
    // The explicit status makes ValidateTimeStamp() fail for a class that does not override this.
    invalid.SetStatus(COleDateTime::invalid);
    return invalid;
}

bool CMessage::IsGeofenceSMSForwardingRequired(Cint64&, CVehiclePos&, CGeofenceEventType::E_GeofenceType&) const {
    return false;
}

void CMessage::Output(std::ostream&) const {}

void CMessage::Input(std::istream&) {}

std::uint8_t CMessage::GetCheckSumOffset() const { return 0; }

std::uint8_t CMessage::GetSequencingRadixByte() const {
    // The pointer getter exists only in non-const form; the byte is just read here. Overriding
    // that getter alone therefore serves both reading and setting the radix.
    const std::uint8_t* radix = const_cast<CMessage*>(this)->GetPointerToSequencingRadixByte();
    return radix != nullptr ? *radix : kNoRadixByte;
}

std::uint8_t* CMessage::GetPointerToSequencingRadixByte() { return nullptr; }

// --- checksum: 16-bit sum of the little-endian words in front of it ---

bool CMessage::HasCheckSumWord() const {
    // The offset counts 16-bit words back from the record's end. A 30-byte record with offset 2
    // has 15 words, so its checksum is word 13, at byte 26. Requiring words >= offset keeps the
    // unsigned subtraction in CheckSumWordIndex() from wrapping, which is why callers test this
    // first.
    const std::size_t offset = GetCheckSumOffset();
    const std::size_t words = GetSize() / 2;
    return offset != 0 && words >= offset && (words - offset) * 2 + 2 <= GetSize();
}

namespace {

std::size_t CheckSumWordIndex(const CMessage& message) {
    return message.GetSize() / 2 - message.GetCheckSumOffset();
}

}  // namespace

std::uint16_t CMessage::ComputeCheckSum() const {
    if (!HasCheckSumWord()) {
        return 0;
    }
    // The index doubles as the count of words summed, so the checksum word and the bytes behind it
    // are not covered.
    return RecordWords::Sum(GetMessagePointer(), CheckSumWordIndex(*this));
}

bool CMessage::VerifyCheckSum() const {
    if (!HasCheckSumWord()) {
        return false;
    }
    return RecordWords::Read(GetMessagePointer() + 2 * CheckSumWordIndex(*this)) == ComputeCheckSum();
}

void CMessage::UpdateCheckSum() {
    if (HasCheckSumWord()) {
        RecordWords::Write(GetMessagePointer() + 2 * CheckSumWordIndex(*this), ComputeCheckSum());
    }
}

// One more than the right sum, wrapping from 0xFFFF to 0, can never match, so VerifyCheckSum() is
// certain to fail.
void CMessage::CorruptCheckSum() {
    if (HasCheckSumWord()) {
        RecordWords::Write(GetMessagePointer() + 2 * CheckSumWordIndex(*this),
                           static_cast<std::uint16_t>(ComputeCheckSum() + 1));
    }
}

bool CMessage::StoreBytesFromBufferAndVerifyCheckSum(const void* buffer, std::size_t length) {
    if (buffer == nullptr || length < GetSize()) {
        return false;
    }
    std::memcpy(GetMessagePointer(), buffer, GetSize());
    // By now the record is overwritten, so false from here, unlike false from the length test,
    // leaves the new bytes in place. Extra bytes in a longer buffer are ignored.
    return VerifyCheckSum();
}

bool CMessage::IsIdenticalMessage(const CMessage* other) const {
    if (other == nullptr || other->GetThisMessageType() != GetThisMessageType()) {
        return false;
    }
    if (GetSize() == 0) {
        return true;
    }
    return other->GetSize() == GetSize() && std::memcmp(GetMessagePointer(), other->GetMessagePointer(), GetSize()) == 0;
}

bool CMessage::ValidateTimeStamp() const {
    const COleDateTime stamp = GetTimeStamp();
    if (stamp.GetStatus() != COleDateTime::valid) {
        return false;
    }
    // The fields of a valid date-time are always in range; only the year
    // needs checking.
    return stamp.GetYear() > 1996;
}

CMsgKey CMessage::GetKey() const { return CMsgKey{GetTimeStamp(), GetSequenceNumber()}; }

eSeqNumberRadix CMessage::GetSequencingRadix() const {
    // Byte 13 gives radix 0, 10 gives -3 and 255 gives none.
    const std::uint8_t radix = GetSequencingRadixByte();
    if (radix == kNoRadixByte) {
        return eSeqNumberNoRadix;
    }
    // A byte below the offset reads as a negative radix, never as "none".
    return static_cast<eSeqNumberRadix>(static_cast<int>(radix) - kRadixByteOffset);
}

void CMessage::SetSequencingRadix(eSeqNumberRadix radix) {
    std::uint8_t* byte = GetPointerToSequencingRadixByte();
    // Passing "no radix" keeps the byte already stored; it does not clear it.
    if (radix == eSeqNumberNoRadix || byte == nullptr) {
        return;
    }
    // Every radix a byte can read back (-13 to 241) is stored; others are
    // refused rather than wrapped round.
    const int stored = static_cast<int>(radix) + kRadixByteOffset;
    // 241 is stored as 254; 242 would become 255 and read back as no radix.
    if (stored < 0 || stored >= kNoRadixByte) {
        CLog::AddToLog(CLog::Error, "CMessage::SetSequencingRadix() Radix %d cannot be stored, Class ID=%d",
                       static_cast<int>(radix), GetThisMessageType());
        return;
    }
    *byte = static_cast<std::uint8_t>(stored);
}

bool CMessage::AddToRemoteUnitMask(int unit, std::uint32_t& low, std::uint16_t& high) {
    if (unit < 0 || unit >= kRemoteUnitCount) {
        return false;
    }
    // Shifting a 32-bit value by 32 or more is undefined, hence the two words: unit 40 sets bit 8
    // of `high`, 0x0100.
    if (unit < 32) {
        low |= (1u << unit);
    } else {
        high = static_cast<std::uint16_t>(high | (1u << (unit - 32)));
    }
    return true;
}

bool CMessage::RemoveFromRemoteUnitMask(int unit, std::uint32_t& low, std::uint16_t& high) {
    if (unit < 0 || unit >= kRemoteUnitCount) {
        return false;
    }
    if (unit < 32) {
        low &= ~(1u << unit);
    } else {
        // The complement is 32 bits wide, so the cast brings the result back to 16; unit 33 clears
        // 0x0002.
        high = static_cast<std::uint16_t>(high & ~(1u << (unit - 32)));
    }
    return true;
}
