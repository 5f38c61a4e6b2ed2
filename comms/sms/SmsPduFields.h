// The fields of SMS PDUs as the modems exchange them in PDU mode: each field
// is a small value that writes its upper-case hexadecimal form and reads
// itself from a received PDU through one bounded hexadecimal reader.
//
// Invariants:
// - Reading never passes the end of the received text: the reader knows
//   where the text ends, and a field that does not fit, or a character that
//   is not hexadecimal, fails the reader; the fields read so far stay as they
//   were read and the caller treats the PDU as unusable.
// - User data holds at most 160 septets (7-bit text) or 140 octets (8-bit
//   data) and is always followed by a zero byte; longer data handed to
//   SetUserData is cut, a longer received length fails the read.
// - The 7-bit text is kept as ASCII (Latin-1); only the at sign, the pound
//   sign, the dollar sign and the underscore are mapped to and from the GSM
//   default alphabet, every other character passes unchanged.
// - The fields are saved only as members of a text SMS (no type name or
//   version of their own).
#pragma once

#include "comms/messages/Persistent.h"
#include "platform/datetime/COleDateTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

using BYTE = std::uint8_t;

namespace SmsHexDigits {
// Value of each character as a hexadecimal digit, -1 for any other.
constexpr std::array<signed char, 256> MakeTable()
{
    std::array<signed char, 256> table{};
    for (auto& value : table) {
        value = -1;
    }
    for (int c = '0'; c <= '9'; ++c) {
        table[c] = static_cast<signed char>(c - '0');
    }
    for (int c = 'A'; c <= 'F'; ++c) {
        table[c] = static_cast<signed char>(c - 'A' + 10);
        table[c + ('a' - 'A')] = static_cast<signed char>(c - 'A' + 10);
    }
    return table;
}
inline constexpr std::array<signed char, 256> kTable = MakeTable();
}  // namespace SmsHexDigits

// Reads bytes written as two hexadecimal characters from a bounded text.
// The per-byte reads are inline: they run for every character of every
// received SMS.
// Once a read fails (the text ends, or a character is not hexadecimal) the
// reader stays failed and every further read gives 0 or empty text.
class CSmsHexReader {
public:
    CSmsHexReader(const char* text, std::size_t length) : m_p(text), m_end(text + length) {}
    explicit CSmsHexReader(const std::string& text) : CSmsHexReader(text.data(), text.size()) {}

    BYTE ReadByte()
    {
        if (m_failed || Remaining() < 2) {
            m_failed = true;
            return 0;
        }
        const int high = HexValue(m_p[0]);
        const int low = HexValue(m_p[1]);
        if ((high | low) < 0) {
            m_failed = true;
            return 0;
        }
        m_p += 2;
        return static_cast<BYTE>(high << 4 | low);
    }
    // count bytes into out; on failure (too short, or a character that is
    // not hexadecimal) the reader fails and out is undefined.
    bool ReadBytes(BYTE* out, std::size_t count);
    // count characters as they stand, each checked to be hexadecimal.
    std::string ReadChars(std::size_t count);
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_p == m_end; }
    std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_p); }

    // -1 for a character that is not hexadecimal.
    static int HexValue(char c) { return SmsHexDigits::kTable[static_cast<unsigned char>(c)]; }

private:
    bool Take(std::size_t count);

    const char* m_p;
    const char* m_end;
    bool m_failed = false;
};

// A field of one byte written as "%02X".
class CSmsByteField : public CPersistent {
public:
    explicit CSmsByteField(BYTE value) : m_value(value) {}
    BYTE GetValue() const { return m_value; }
    void SetValue(BYTE value) { m_value = value; }
    std::string GetEncoded() const;
    bool DecodeReceivedSMS(CSmsHexReader& reader);
    eError Serialize(CPersistentStore& store, eDirection direction) override;
    std::int16_t GetVersion() const override { return 2; }

private:
    BYTE m_value;
};

class CSmsSubmitFirstOctet : public CSmsByteField {
public:
    CSmsSubmitFirstOctet() : CSmsByteField(0x11) {}  // SMS-SUBMIT, relative validity period
};
class CSmsDeliverFirstOctet : public CSmsByteField {
public:
    CSmsDeliverFirstOctet() : CSmsByteField(0x01) {}
};
class CSmsMessageReference : public CSmsByteField {
public:
    CSmsMessageReference() : CSmsByteField(0) {}
};
class CSmsProtocolIdentifier : public CSmsByteField {
public:
    CSmsProtocolIdentifier() : CSmsByteField(0) {}
};
class CSmsValidityPeriod : public CSmsByteField {
public:
    CSmsValidityPeriod() : CSmsByteField(0xA8) {}  // relative, 2 days
};

class CSmsUserData;

class CSmsDataCodingScheme : public CSmsByteField {
public:
    static constexpr BYTE s_b7BitText = 0x00;
    static constexpr BYTE s_b8BitDataClass0 = 0xF4;

    CSmsDataCodingScheme() : CSmsByteField(s_b7BitText) {}
    void Use7BitEncodingToTerminal() { SetValue(s_b7BitText); }
    void Use8BitEncodingToTerminal() { SetValue(s_b8BitDataClass0); }
    // 7, 8, or 0 for a scheme this system does not read.
    int GetBitsPerCharacter() const;
    // "%dbit" of GetBitsPerCharacter.
    std::string GetDebugString() const;
    // A new empty user-data object of the scheme's kind; null when the
    // scheme is not supported.
    std::unique_ptr<CSmsUserData> CreateUserDataObject() const;
};

// The service centre's address: a SUBMIT always names none ("00", the
// modem's stored centre); a received one is kept as its digits stand.
class CSmsServiceCentreAddress : public CPersistent {
public:
    std::string GetEncoded() const;
    bool DecodeReceivedSMS(CSmsHexReader& reader);
    const std::string& GetNumber() const { return m_strNumber; }
    eError Serialize(CPersistentStore& store, eDirection direction) override;
    std::int16_t GetVersion() const override { return 2; }

private:
    BYTE m_length = 0;  // octets of type and number
    BYTE m_type = 0;
    std::string m_strNumber;
};

// An originator or destination address: the digits and their type (0x91
// international, 0x81 national).
class CSmsAddress : public CPersistent {
public:
    static constexpr BYTE s_bInternational = 0x91;
    static constexpr BYTE s_bNational = 0x81;

    CSmsAddress() = default;
    explicit CSmsAddress(const std::string& number) { SetAddress(number); }

    // Cleans the number as a telephone number; 2 characters or fewer change
    // nothing.
    void SetAddress(const std::string& number);
    // The number text ("+" and the digits for a received international one).
    const std::string& GetOriginatorAddress() const { return m_strNumber; }
    BYTE GetType() const { return m_type; }
    std::string GetEncoded() const;
    bool DecodeReceivedSMS(CSmsHexReader& reader);
    eError Serialize(CPersistentStore& store, eDirection direction) override;
    std::int16_t GetVersion() const override { return 2; }

private:
    BYTE m_digitCount = 0;
    BYTE m_type = s_bInternational;
    std::string m_strNumber;
};

// The service centre's time stamp: local time of the centre and its zone.
// The zone is kept as the octet received (sign in bit 3, tens in bits 0-2,
// units in the upper four bits, in quarter hours).
class CSmsTimeStamp : public CPersistent {
public:
    CSmsTimeStamp() = default;
    explicit CSmsTimeStamp(const COleDateTime& utc) { SetTimeStamp(utc); }
    void SetTimeStamp(const COleDateTime& utc);
    COleDateTime GetUTCTimeStamp() const;
    std::string GetTimeStampString() const;  // UTC, "%x %X"
    // Quarter hours that local time is ahead of UTC.
    int GetTimeZoneQuarters() const;
    std::string GetEncoded() const;
    bool DecodeReceivedSMS(CSmsHexReader& reader);
    eError Serialize(CPersistentStore& store, eDirection direction) override;
    std::int16_t GetVersion() const override { return 2; }

private:
    enum { eYear, eMonth, eDay, eHour, eMinute, eSecond, eZone, eFieldCount };
    std::array<BYTE, eFieldCount> m_fields{};
};

// User data: a length and up to 160 (7-bit) or 140 (8-bit) bytes.
class CSmsUserData : public CPersistent {
public:
    static constexpr int s_nBufferSize = 161;

    // Cuts to the kind's limit and keeps the zero byte behind.
    virtual void SetUserData(const BYTE* data, int length);
    virtual std::string GetEncoded() const = 0;
    std::string GetDecodedAsText() const;
    void GetDecodedBuffer(BYTE* out) const;
    virtual bool DecodeReceivedSMS(CSmsHexReader& reader) = 0;
    virtual std::unique_ptr<CSmsUserData> Clone() const = 0;
    virtual bool IsBinary() const = 0;
    virtual int GetMaximumLength() const = 0;

    int GetLength() const { return m_length; }
    const BYTE* GetBuffer() const { return m_buffer.data(); }

    // Length byte, then that many bytes; a stored length over the kind's
    // limit fails the read.
    eError Serialize(CPersistentStore& store, eDirection direction) override;
    std::int16_t GetVersion() const override { return 2; }

protected:
    BYTE m_length = 0;
    std::array<BYTE, s_nBufferSize> m_buffer{};
};

class CSmsUserData7Bit final : public CSmsUserData {
public:
    static constexpr int s_nMaxSeptets = 160;

    CSmsUserData7Bit() = default;
    explicit CSmsUserData7Bit(const std::string& text) { SetUserData(text); }
    using CSmsUserData::SetUserData;
    void SetUserData(const std::string& text);
    std::string GetEncoded() const override;
    bool DecodeReceivedSMS(CSmsHexReader& reader) override;
    std::unique_ptr<CSmsUserData> Clone() const override { return std::make_unique<CSmsUserData7Bit>(*this); }
    bool IsBinary() const override { return false; }
    int GetMaximumLength() const override { return s_nMaxSeptets; }

    // Octets that n septets pack into.
    static constexpr int PackedOctets(int septets) { return (septets * 7 + 7) / 8; }
};

class CSmsUserData8Bit final : public CSmsUserData {
public:
    static constexpr int s_nMaxOctets = 140;

    CSmsUserData8Bit() = default;
    CSmsUserData8Bit(const BYTE* data, int length) { SetUserData(data, length); }
    std::string GetEncoded() const override;
    bool DecodeReceivedSMS(CSmsHexReader& reader) override;
    std::unique_ptr<CSmsUserData> Clone() const override { return std::make_unique<CSmsUserData8Bit>(*this); }
    bool IsBinary() const override { return true; }
    int GetMaximumLength() const override { return s_nMaxOctets; }
};

namespace NSmsAlphabet {
char ConvertASCIIToGsm0338DefaultAlphabet(char c);
char ConvertGsm0338DefaultAlphabetToASCII(char c);
}  // namespace NSmsAlphabet
