/*
 * Turns the fields of an SMS PDU into hexadecimal text, reads them back and stores them. For
 * decoding, the caller passes one CSmsHexReader from field to field; the reader keeps the position
 * and a sticky failure flag, so the fields have to be read in the order of the PDU. A decoder may
 * therefore read several octets first and ask Failed() once. The data coding scheme, once decoded,
 * picks the class that reads the user data. Text is held as ASCII and meets the GSM alphabet at
 * the packing and unpacking of septets.
 */
#include "comms/sms/SmsPduFields.h"

#include "comms/messages/PhoneGlobals.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, BYTE value)
{
    out += kHexDigits[value >> 4];
    out += kHexDigits[value & 0x0F];
}

std::string HexByte(BYTE value)
{
    std::string out;
    AppendHexByte(out, value);
    return out;
}

// The number text of an address, read and written as a uint32 length and
// its characters.
CPersistent::eError SerializeAddressParts(BYTE& first, BYTE& type, std::string& number, CPersistentStore& store,
                                          CPersistent::eDirection direction,
                                          CPersistent::eError (*byteIo)(BYTE&, CPersistentStore&,
                                                                        CPersistent::eDirection),
                                          CPersistent::eError (*textIo)(std::string&, CPersistentStore&,
                                                                        CPersistent::eDirection))
{
    // Works on copies, so that a load that breaks off half way leaves the address as it was.
    BYTE a = first;
    BYTE b = type;
    std::string text = number;
    // Length, type and text are stored in this order for both directions; changing it makes saved
    // messages unreadable.
    if (byteIo(a, store, direction) != CPersistent::eSuccess || byteIo(b, store, direction) != CPersistent::eSuccess ||
        textIo(text, store, direction) != CPersistent::eSuccess) {
        return CPersistent::eSerializeFailed;
    }
    first = a;
    type = b;
    number = std::move(text);
    return CPersistent::eSuccess;
}

// The characters of a swapped-pair digit string in reading order, with one
// trailing filler "F" dropped.
std::string UnswapDigits(const std::string& swapped)
{
    std::string digits;
    digits.reserve(swapped.size());
    // "2143F5" becomes "12345F" here. The bound i + 1 skips an unpaired last character instead of
    // reading past the end.
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) {
        digits += swapped[i + 1];
        digits += swapped[i];
    }
    // The filler was swapped along with the digits, so it stands last by now: "12345F" ends as
    // "12345".
    if (!digits.empty() && (digits.back() == 'F' || digits.back() == 'f')) {
        digits.pop_back();
    }
    return digits;
}

// A swapped BCD octet as its decimal value (units in the upper half).
int SwappedBcd(BYTE octet)
{
    // 0x51 gives 1 * 10 + 5 = 15. Halves above 9 are not rejected; the largest result, for 0xFF,
    // is 165 and still fits a BYTE.
    return (octet & 0x0F) * 10 + (octet >> 4);
}

// The inverse of SwappedBcd for 0 to 99: 15 gives 0x51. Hundreds are dropped.
BYTE ToSwappedBcd(int value)
{
    return static_cast<BYTE>(((value % 10) << 4) | ((value / 10) % 10));
}

}  // namespace

namespace {

struct AlphabetPair {
    char ascii;
    char gsm;
};
constexpr AlphabetPair kAlphabet[] = {
    {'@', 0x00},
    {static_cast<char>(0xA3), 0x01},  // pound sign
    {'$', 0x02},
    {'_', 0x11},
};

// Each direction of the mapping as a table over all 256 characters.
constexpr std::array<char, 256> MakeAlphabetTable(bool toGsm)
{
    // Starts as the identity, so that unlisted characters map to themselves, and then overwrites
    // the listed ones. The two tables are not full inverses: "@" and the code 0x00 both become
    // 0x00 on the way to GSM, and 0x00 comes back as "@".
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = static_cast<char>(c);
    }
    for (const AlphabetPair& pair : kAlphabet) {
        const char from = toGsm ? pair.ascii : pair.gsm;
        // The index is made unsigned because char may be signed; the pound sign 0xA3 would
        // otherwise index the table at -93.
        table[static_cast<unsigned char>(from)] = toGsm ? pair.gsm : pair.ascii;
    }
    return table;
}
constexpr std::array<char, 256> kToGsm = MakeAlphabetTable(true);
constexpr std::array<char, 256> kToAscii = MakeAlphabetTable(false);

}  // namespace

// ---------------------------------------------------------------- reader

bool CSmsHexReader::Take(std::size_t count)
{
    // Checks the characters without moving m_p; ReadChars copies them and moves on afterwards.
    if (m_failed || Remaining() < count) {
        m_failed = true;
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (HexValue(m_p[i]) < 0) {
            m_failed = true;
            return false;
        }
    }
    return true;
}

bool CSmsHexReader::ReadBytes(BYTE* out, std::size_t count)
{
    // Halves the remaining text rather than doubling count, which could overflow. Five characters
    // left make two whole bytes.
    if (m_failed || Remaining() / 2 < count) {
        m_failed = true;
        return false;
    }
    // HexValue gives -1, all bits set, for a bad character, so one of them keeps this negative
    // through every later OR. That allows a single test after the loop.
    int invalid = 0;  // negative once any character is not hexadecimal
    for (std::size_t i = 0; i < count; ++i) {
        const int high = HexValue(m_p[2 * i]);
        const int low = HexValue(m_p[2 * i + 1]);
        invalid |= high | low;
        out[i] = static_cast<BYTE>(high << 4 | (low & 0x0F));
    }
    if (invalid < 0) {
        m_failed = true;
        return false;
    }
    // Reached after a good read only, so a failed one leaves the position at the start of the run.
    m_p += 2 * count;
    return true;
}

std::string CSmsHexReader::ReadChars(std::size_t count)
{
    // An empty result is no sign of failure, as a count of 0 succeeds with empty text; callers ask
    // Failed().
    if (!Take(count)) {
        return {};
    }
    std::string text(m_p, count);
    m_p += count;
    return text;
}

// ---------------------------------------------------------------- byte fields

std::string CSmsByteField::GetEncoded() const
{
    return HexByte(m_value);
}

bool CSmsByteField::DecodeReceivedSMS(CSmsHexReader& reader)
{
    // ReadByte returns 0 on failure, which is also a valid octet, so Failed() decides whether the
    // value is taken over.
    const BYTE value = reader.ReadByte();
    if (reader.Failed()) {
        return false;
    }
    m_value = value;
    return true;
}

CPersistent::eError CSmsByteField::Serialize(CPersistentStore& store, eDirection direction)
{
    return SerializeExByte(m_value, store, direction);
}

int CSmsDataCodingScheme::GetBitsPerCharacter() const
{
    const BYTE scheme = GetValue();
    if (scheme == 0x00 || (scheme >= 0xF0 && scheme <= 0xF3)) {
        return 7;
    }
    if (scheme >= 0xF4 && scheme <= 0xF7) {
        return 8;
    }
    // Any other scheme, 0x08 for example, ends here, and CreateUserDataObject then returns null,
    // which its caller has to check.
    return 0;
}

std::string CSmsDataCodingScheme::GetDebugString() const
{
    return std::to_string(GetBitsPerCharacter()) + "bit";
}

std::unique_ptr<CSmsUserData> CSmsDataCodingScheme::CreateUserDataObject() const
{
    switch (GetBitsPerCharacter()) {
    case 7:
        return std::make_unique<CSmsUserData7Bit>();
    case 8:
        return std::make_unique<CSmsUserData8Bit>();
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- addresses

std::string CSmsServiceCentreAddress::GetEncoded() const
{
    // Writes the length octet alone, which is "00" for an object that has not decoded anything.
    return HexByte(m_length);
}

bool CSmsServiceCentreAddress::DecodeReceivedSMS(CSmsHexReader& reader)
{
    const BYTE length = reader.ReadByte();
    if (reader.Failed()) {
        return false;
    }
    // From here on the members change while reading goes on: after a later failure the new length
    // stands beside an empty number.
    m_length = length;
    m_type = 0;
    m_strNumber.clear();
    if (length == 0) {
        return true;
    }
    // The length counts octets and includes this type octet: 7 leaves 6 octets, or 2 * 7 - 2 = 12
    // characters. The return for 0 above keeps that unsigned subtraction from wrapping round.
    m_type = reader.ReadByte();
    // Kept as received: digits in swapped pairs, filler included.
    const std::string digits = reader.ReadChars(2u * length - 2u);
    if (reader.Failed()) {
        return false;
    }
    m_strNumber = (m_type == CSmsAddress::s_bInternational ? "+99" : "") + digits;
    return true;
}

CPersistent::eError CSmsServiceCentreAddress::Serialize(CPersistentStore& store, eDirection direction)
{
    return SerializeAddressParts(m_length, m_type, m_strNumber, store, direction, &SerializeExByte, &SerializeEx);
}

void CSmsAddress::SetAddress(const std::string& number)
{
    const std::string clean = NPhoneGlobals::CleanPhoneNumber(number);
    if (clean.size() <= 2) {
        return;
    }
    // A leading "+" moves into the type: "+49123" is kept as "49123" with type 0x91.
    // DecodeReceivedSMS, by contrast, leaves the "+" in the text, and GetEncoded copes with both
    // forms.
    if (clean[0] == '+') {
        m_strNumber = clean.substr(1);
        m_type = s_bInternational;
    } else {
        m_strNumber = clean;
        m_type = s_bNational;
    }
    // The clean text holds "+" only in front; a number of more than 255
    // digits does not fit an address and is cut.
    m_strNumber.erase(std::remove(m_strNumber.begin(), m_strNumber.end(), '+'), m_strNumber.end());
    if (m_strNumber.size() > 255) {
        m_strNumber.resize(255);
    }
    // The cut to 255 has to come first, or this cast would lose part of the count.
    m_digitCount = static_cast<BYTE>(m_strNumber.size());
}

std::string CSmsAddress::GetEncoded() const
{
    std::string digits = m_strNumber;
    if (!digits.empty() && digits[0] == '+') {
        digits.erase(0, 1);  // a received international number read back
    }
    // Pairs need an even number of digits. The filler is not counted in m_digitCount: "12345" of
    // type 0x91 is written as "05", "91" and "2143F5".
    if (digits.size() % 2 != 0) {
        digits += 'F';
    }
    std::string out = HexByte(m_digitCount) + HexByte(m_type);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out += digits[i + 1];
        out += digits[i];
    }
    return out;
}

bool CSmsAddress::DecodeReceivedSMS(CSmsHexReader& reader)
{
    const BYTE count = reader.ReadByte();
    if (reader.Failed()) {
        return false;
    }
    if (count == 0) {
        m_digitCount = 0;
        m_type = 0;
        m_strNumber.clear();
        return true;
    }
    const BYTE type = reader.ReadByte();
    // The count is in digits here, not in octets as for the service centre. An odd count is
    // rounded up to take in the filler, so 11 digits occupy 12 characters.
    const std::string swapped = reader.ReadChars(count + (count & 1u));
    if (reader.Failed()) {
        return false;
    }
    m_digitCount = count;
    m_type = type;
    m_strNumber = (type == s_bInternational ? "+" : "") + UnswapDigits(swapped);
    return true;
}

CPersistent::eError CSmsAddress::Serialize(CPersistentStore& store, eDirection direction)
{
    return SerializeAddressParts(m_digitCount, m_type, m_strNumber, store, direction, &SerializeExByte,
                                 &SerializeEx);
}

// ---------------------------------------------------------------- time stamp

void CSmsTimeStamp::SetTimeStamp(const COleDateTime& utc)
{
    // The year is kept as its distance from 2000 and encoded with two digits, so the date should
    // lie in 2000 to 2099. Zone 0 makes GetUTCTimeStamp return the time unshifted.
    m_fields = {static_cast<BYTE>(utc.GetYear() - 2000),
                static_cast<BYTE>(utc.GetMonth()),
                static_cast<BYTE>(utc.GetDay()),
                static_cast<BYTE>(utc.GetHour()),
                static_cast<BYTE>(utc.GetMinute()),
                static_cast<BYTE>(utc.GetSecond()),
                0};
}

int CSmsTimeStamp::GetTimeZoneQuarters() const
{
    const BYTE zone = m_fields[eZone];
    // 0x8A has the sign bit set, 2 tens and 8 units: -28 quarters, seven hours behind UTC.
    // SwappedBcd would count the sign bit as eight more tens, hence the separate mask.
    const int quarters = (zone & 0x07) * 10 + (zone >> 4);
    return (zone & 0x08) != 0 ? -quarters : quarters;
}

COleDateTime CSmsTimeStamp::GetUTCTimeStamp() const
{
    const COleDateTime local(m_fields[eYear] + 2000, m_fields[eMonth], m_fields[eDay], m_fields[eHour],
                             m_fields[eMinute], m_fields[eSecond]);
    // Decoding does not check ranges, so an impossible date is first noticed here; it is returned
    // with its status and without the zone shift.
    if (local.GetStatus() != COleDateTime::valid) {
        return local;
    }
    // Local 12:00 with 8 quarters is 120 minutes ahead and gives 10:00 UTC; a negative zone adds
    // time.
    return local - COleDateTimeSpan(0, 0, GetTimeZoneQuarters() * 15, 0);
}

std::string CSmsTimeStamp::GetTimeStampString() const
{
    return GetUTCTimeStamp().Format("%x %X");
}

std::string CSmsTimeStamp::GetEncoded() const
{
    std::string out;
    for (int i = eYear; i < eZone; ++i) {
        AppendHexByte(out, ToSwappedBcd(m_fields[i]));
    }
    // The zone is already held as its PDU octet and must not be swapped again.
    AppendHexByte(out, m_fields[eZone]);
    return out;
}

bool CSmsTimeStamp::DecodeReceivedSMS(CSmsHexReader& reader)
{
    // Once the reader has failed, ReadByte keeps returning 0, so the loop needs no test of its own
    // and the old time survives a failure.
    std::array<BYTE, eFieldCount> fields{};
    for (int i = eYear; i < eZone; ++i) {
        fields[i] = static_cast<BYTE>(SwappedBcd(reader.ReadByte()));
    }
    fields[eZone] = reader.ReadByte();
    if (reader.Failed()) {
        return false;
    }
    m_fields = fields;
    return true;
}

CPersistent::eError CSmsTimeStamp::Serialize(CPersistentStore& store, eDirection direction)
{
    // Stores the decimal values and the raw zone octet, not the PDU form; the order of the field
    // enumeration is thus part of the saved layout.
    return SerializeExByteArray(m_fields.data(), eFieldCount, store, direction);
}

// ---------------------------------------------------------------- user data

void CSmsUserData::SetUserData(const BYTE* data, int length)
{
    // Null data or a negative length gives empty user data.
    const int kept = data == nullptr ? 0 : std::clamp(length, 0, GetMaximumLength());
    // Clearing all 161 bytes leaves a zero behind even 160 characters. It happens before the copy,
    // so data must not point into this object's own buffer.
    m_buffer.fill(0);
    if (kept > 0) {
        std::copy_n(data, kept, m_buffer.begin());
    }
    m_length = static_cast<BYTE>(kept);
}

std::string CSmsUserData::GetDecodedAsText() const
{
    // Stops at the first zero byte, so the octets 41 00 42 give just "A"; binary data needs
    // GetDecodedBuffer.
    const auto end = std::find(m_buffer.begin(), m_buffer.begin() + m_length, BYTE{0});
    return std::string(m_buffer.begin(), end);
}

void CSmsUserData::GetDecodedBuffer(BYTE* out) const
{
    // out must have room for GetLength() bytes; no closing zero is written.
    std::copy_n(m_buffer.begin(), m_length, out);
}

CPersistent::eError CSmsUserData::Serialize(CPersistentStore& store, eDirection direction)
{
    BYTE length = m_length;
    // The length is checked before any data is read, as a stored 200 would run past the 161-byte
    // buffer.
    if (SerializeExByte(length, store, direction) != eSuccess || length > GetMaximumLength()) {
        return eSerializeFailed;
    }
    std::array<BYTE, s_nBufferSize> buffer = m_buffer;
    if (SerializeExByteArray(buffer.data(), length, store, direction) != eSuccess) {
        return eSerializeFailed;
    }
    if (direction == eLoad) {
        // The copy began with the old contents, whose tail would otherwise remain behind shorter
        // loaded data.
        std::fill(buffer.begin() + length, buffer.end(), BYTE{0});
        m_buffer = buffer;
        m_length = length;
    }
    return eSuccess;
}

void CSmsUserData7Bit::SetUserData(const std::string& text)
{
    CSmsUserData::SetUserData(reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size()));
}

std::string CSmsUserData7Bit::GetEncoded() const
{
    std::string out;
    out.reserve(2 + 2 * PackedOctets(m_length));
    // The length octet counts septets, not the packed octets that follow.
    AppendHexByte(out, m_length);
    unsigned bits = 0;  // pending bits, lowest first
    int pending = 0;
    for (int i = 0; i < m_length; ++i) {
        // The mask keeps a character above 0x7F from spilling into the bits of the next septet.
        const BYTE septet = static_cast<BYTE>(NSmsAlphabet::ConvertASCIIToGsm0338DefaultAlphabet(
                                                  static_cast<char>(m_buffer[i])) &
                                              0x7F);
        // Each septet goes above the bits still waiting. For "hi", 0x68 | 0x69 << 7 is 0x34E8: E8
        // is written, 0x34 waits for the end, and the result is "02E834".
        bits |= static_cast<unsigned>(septet) << pending;
        pending += 7;
        while (pending >= 8) {
            AppendHexByte(out, static_cast<BYTE>(bits));
            bits >>= 8;
            pending -= 8;
        }
    }
    // The last octet is filled up with zero bits. Eight septets fill seven octets exactly and
    // leave nothing here.
    if (pending > 0) {
        AppendHexByte(out, static_cast<BYTE>(bits));
    }
    return out;
}

bool CSmsUserData7Bit::DecodeReceivedSMS(CSmsHexReader& reader)
{
    const BYTE count = reader.ReadByte();
    // This limit also bounds both arrays below: 160 septets pack into 140 octets.
    if (reader.Failed() || count > s_nMaxSeptets) {
        return false;
    }
    std::array<BYTE, PackedOctets(s_nMaxSeptets)> packed;
    const int octets = PackedOctets(count);
    if (!reader.ReadBytes(packed.data(), static_cast<std::size_t>(octets))) {
        return false;
    }
    std::array<BYTE, s_nBufferSize> buffer{};
    unsigned bits = 0;
    int available = 0;
    int septets = 0;
    for (int octet = 0; octet < octets; ++octet) {
        bits |= static_cast<unsigned>(packed[static_cast<std::size_t>(octet)]) << available;
        available += 8;
        // One octet can complete two septets. The count matters as well: 7 septets take 7 octets
        // with 7 bits to spare, which would otherwise be read as an eighth character.
        while (available >= 7 && septets < count) {
            // Code 0x00 becomes "@", so decoded text holds no zero byte that would cut
            // GetDecodedAsText short.
            buffer[septets++] = static_cast<BYTE>(kToAscii[bits & 0x7F]);
            bits >>= 7;
            available -= 7;
        }
    }
    m_buffer = buffer;
    m_length = count;
    return true;
}

std::string CSmsUserData8Bit::GetEncoded() const
{
    std::string out;
    out.reserve(2 + 2 * m_length);
    AppendHexByte(out, m_length);
    for (int i = 0; i < m_length; ++i) {
        AppendHexByte(out, m_buffer[i]);
    }
    return out;
}

bool CSmsUserData8Bit::DecodeReceivedSMS(CSmsHexReader& reader)
{
    const BYTE count = reader.ReadByte();
    if (reader.Failed() || count > s_nMaxOctets) {
        return false;
    }
    std::array<BYTE, s_nBufferSize> buffer{};
    for (int i = 0; i < count; ++i) {
        // After a failure this yields zeros; the check behind the loop then discards the local
        // buffer.
        buffer[i] = reader.ReadByte();
    }
    if (reader.Failed()) {
        return false;
    }
    m_buffer = buffer;
    m_length = count;
    return true;
}

// ---------------------------------------------------------------- alphabet


char NSmsAlphabet::ConvertASCIIToGsm0338DefaultAlphabet(char c)
{
    return kToGsm[static_cast<unsigned char>(c)];
}

// DecodeReceivedSMS reads kToAscii directly; a change to the mapping belongs in kAlphabet, from
// which both tables are built.
char NSmsAlphabet::ConvertGsm0338DefaultAlphabetToASCII(char c)
{
    return kToAscii[static_cast<unsigned char>(c)];
}
