/*
 * Decodes the hexadecimal PDU text of received SMS into fields, builds the PDU text of SMS to
 * send, and saves and restores both kinds. A received PDU runs through one reader from which the
 * fields take their characters in turn; the coding scheme then chooses the object that decodes the
 * user data. For sending, the address and data setters clear a cached PDU, which the next request
 * rebuilds and from which the length and modem command derive. Each SMS owns its user data alone,
 * so copies clone it. Saved records hold the fields in the order of the Serialize calls, not the
 * PDU text.
 */
#include "comms/sms/SmsTextMessage.h"

#include "comms/sms/SmsToteValues.h"
#include "shared/log/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Nothing else here refers to these two objects; constructing them during static initialisation is
// what registers the classes.
const NDynamicCreation::CFactoryRegistration<CSmsDeliverPDU> s_deliverFactory;
const NDynamicCreation::CFactoryRegistration<CSmsSubmitPDU> s_submitFactory;

// A caller id never set.
const char kUnknownCaller[] = "<unknown>";

// Digits of a plausible telephone number named in a text.
constexpr std::size_t kMinPhoneDigits = 3;
constexpr std::size_t kMaxPhoneDigits = 20;

// The type fields a SUBMIT always sends: no service centre, SUBMIT with a
// relative validity period, reference 0, protocol 0.
bool AllOk(std::initializer_list<CPersistent::eError> results)
{
    // The callers' braced list is evaluated completely, left to right, before this runs. Every
    // field is therefore read or written even after an earlier one failed, and the order in the
    // list is the order in the record.
    return std::all_of(results.begin(), results.end(), [](CPersistent::eError e) { return e == CPersistent::eSuccess; });
}

// A null pointer stays null in the copy, so an SMS without user data can be copied too.
std::unique_ptr<CSmsUserData> CloneOf(const std::unique_ptr<CSmsUserData>& data)
{
    return data ? data->Clone() : nullptr;
}

// The user data of a saved SMS: a fresh object of the scheme's kind; a
// scheme without one leaves the record unreadable (nothing could be read
// behind it).
CPersistent::eError SerializeUserData(std::unique_ptr<CSmsUserData>& data, const CSmsDataCodingScheme& scheme,
                                      CPersistentStore& store, CPersistent::eDirection direction)
{
    if (direction == CPersistent::eLoad) {
        // Loading goes into a fresh object, so a failed read leaves the data the SMS already had.
        std::unique_ptr<CSmsUserData> fresh = scheme.CreateUserDataObject();
        if (!fresh || fresh->Serialize(store, direction) != CPersistent::eSuccess) {
            return CPersistent::eSerializeFailed;
        }
        data = std::move(fresh);
        return CPersistent::eSuccess;
    }
    if (data) {
        return data->Serialize(store, direction);
    }
    // An SMS without user data still writes an empty 7-bit block, so the fields saved behind it
    // keep their place in the record.
    CSmsUserData7Bit empty;
    return empty.Serialize(store, direction);
}

}  // namespace

// ---------------------------------------------------------------- base

CSmsTextMessage::CSmsTextMessage() : m_strCallerId(kUnknownCaller)
{
    // The time counts as invalid until one is set, so a default object cannot pass for an SMS with
    // a real transaction time.
    m_transactionTime.SetStatus(COleDateTime::invalid);
}

CSmsTextMessage::CSmsTextMessage(const COleDateTime& time, const std::string& callerId)
    : m_transactionTime(time), m_strCallerId(callerId)
{
}

std::string CSmsTextMessage::GetId() const
{
    // Built from date, time of day and caller id. The time resolves to seconds at best, so two SMS
    // of the same caller within one second share an id.
    return m_transactionTime.Format("%x%X") + m_strCallerId;
}

CCallPriority CSmsTextMessage::GetPriority() const
{
    // The flag only overrides the answer; m_priority keeps its value and is returned again once
    // the flag is off.
    return m_bTemporaryMaximum ? CCallPriority(std::string()) : m_priority;
}

// A start outside the text or a negative count gives an empty string, and a count past the end is
// cut short: 10 characters with start 8 and count 5 give the last 2. The check on start is needed
// because substr throws when it lies beyond the end.
std::string CSmsTextMessage::ExtractString(const std::string& text, int start, int count)
{
    if (start < 0 || count < 0 || static_cast<std::size_t>(start) >= text.size()) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

// Reads from start up to the delimiter, which is left out, or to the end of the text when none
// follows. In "AB,CD" with a comma, start 0 gives "AB" and start 3 gives "CD"; start 2, on the
// comma itself, gives an empty string.
std::string CSmsTextMessage::ExtractDataField(const std::string& text, int start, char delimiter)
{
    if (start < 0 || static_cast<std::size_t>(start) >= text.size()) {
        return {};
    }
    const std::size_t end = text.find(delimiter, static_cast<std::size_t>(start));
    return text.substr(static_cast<std::size_t>(start),
                       end == std::string::npos ? std::string::npos : end - static_cast<std::size_t>(start));
}

std::uint32_t CSmsTextMessage::Swap32(std::uint32_t value)
{
    // 0x11223344 becomes 0x11 | 0x2200 | 0x330000 | 0x44000000 = 0x44332211.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

std::uint16_t CSmsTextMessage::Swap16(std::uint16_t value)
{
    // The shifts work on int, so the cast has to drop the bits above 16: 0x1234 gives 0x12 |
    // 0x123400, cut to 0x3412.
    return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

BYTE CSmsTextMessage::AsciiNybbleToHex(BYTE c)
{
    const int value = CSmsHexReader::HexValue(static_cast<char>(c));
    // A character that is no hex digit reads as 0, so the caller cannot tell it from a real '0'.
    return static_cast<BYTE>(value < 0 ? 0 : value);
}

BYTE CSmsTextMessage::AsciiByteToHex(BYTE high, BYTE low)
{
    // The first character supplies the upper four bits: '4' and '1' give 0x41.
    return static_cast<BYTE>(AsciiNybbleToHex(high) << 4 | AsciiNybbleToHex(low));
}

CPersistent::eError CSmsTextMessage::Serialize(CPersistentStore& store, eDirection direction)
{
    // Stops at the first failure. When an older record is loaded, m_priority keeps the value it
    // had before.
    if (SerializeEx(m_transactionTime, store, direction) != eSuccess ||
        SerializeEx(m_strCallerId, store, direction) != eSuccess) {
        return eSerializeFailed;
    }
    // Records of the first version carry no priority.
    if (direction == eSave || GetLoadedVersion() == s_nVersion) {
        return m_priority.Serialize(store, direction);
    }
    return eSuccess;
}

// ---------------------------------------------------------------- received

CSmsDeliverPDU::CSmsDeliverPDU() = default;

// The decode result is not returned from here; m_bUsable holds it.
CSmsDeliverPDU::CSmsDeliverPDU(const std::string& pdu, const COleDateTime& arrival)
{
    SetTransactionLocalTimeStamp(arrival);
    ProvideReceivedSMS(pdu);
}

// Written out because the owned user data has to be cloned. A new member must be added here and in
// the assignment below, or copies lose it.
CSmsDeliverPDU::CSmsDeliverPDU(const CSmsDeliverPDU& other)
    : CSmsTextMessage(other),
      m_strPDU(other.m_strPDU),
      m_bUsable(other.m_bUsable),
      m_serviceCentre(other.m_serviceCentre),
      m_firstOctet(other.m_firstOctet),
      m_originator(other.m_originator),
      m_protocolIdentifier(other.m_protocolIdentifier),
      m_dataCodingScheme(other.m_dataCodingScheme),
      m_timeStamp(other.m_timeStamp),
      m_userData(CloneOf(other.m_userData)),
      m_binary(other.m_binary)
{
}

CSmsDeliverPDU& CSmsDeliverPDU::operator=(const CSmsDeliverPDU& other)
{
    if (this != &other) {
        // All copying happens before this object is touched, so an exception while cloning the
        // user data leaves it as it was.
        CSmsDeliverPDU copy(other);
        CSmsTextMessage::operator=(copy);
        m_strPDU = std::move(copy.m_strPDU);
        m_bUsable = copy.m_bUsable;
        m_serviceCentre = copy.m_serviceCentre;
        m_firstOctet = copy.m_firstOctet;
        m_originator = copy.m_originator;
        m_protocolIdentifier = copy.m_protocolIdentifier;
        m_dataCodingScheme = copy.m_dataCodingScheme;
        m_timeStamp = copy.m_timeStamp;
        m_userData = std::move(copy.m_userData);
        m_binary = copy.m_binary;
    }
    return *this;
}

// Returns true only if every field decodes and the user data uses up the PDU exactly. After a
// failure, the fields decoded so far keep their new values, so m_bUsable has to be checked before
// relying on them.
bool CSmsDeliverPDU::ProvideReceivedSMS(const std::string& pdu)
{
    m_strPDU = pdu;
    m_bUsable = false;
    m_userData.reset();
    // Modems may end a listed PDU with blanks or a line end.
    std::size_t length = pdu.size();
    // The cast to unsigned char is needed because isspace is undefined for negative char values.
    // Only the length shrinks; m_strPDU keeps the text as received.
    while (length > 0 && std::isspace(static_cast<unsigned char>(pdu[length - 1]))) {
        --length;
    }
    if (length == 0) {
        return false;
    }
    CSmsHexReader reader(pdu.data(), length);
    // The order is that of the fields in the PDU, since each one starts where the previous one
    // stopped reading. The chain ends at the first field that fails.
    const bool fieldsRead = m_serviceCentre.DecodeReceivedSMS(reader) && m_firstOctet.DecodeReceivedSMS(reader) &&
                            m_originator.DecodeReceivedSMS(reader) &&
                            m_protocolIdentifier.DecodeReceivedSMS(reader) &&
                            m_dataCodingScheme.DecodeReceivedSMS(reader) && m_timeStamp.DecodeReceivedSMS(reader);
    m_userData = m_dataCodingScheme.CreateUserDataObject();
    // Without a data object the SMS counts as binary. This is set before the failure return, so it
    // also holds for a PDU whose fields could not be read.
    m_binary = (m_userData && !m_userData->IsBinary()) ? 0 : 1;
    if (!fieldsRead || !m_userData) {
        return false;
    }
    // Characters left over behind the user data make the PDU unusable as well.
    m_bUsable = m_userData->DecodeReceivedSMS(reader) && reader.AtEnd();
    return m_bUsable;
}

// Without user data the buffer stays untouched, so the caller should initialise it. No size is
// passed; the caller has to provide enough room.
void CSmsDeliverPDU::GetDecodedBuffer(BYTE* out) const
{
    if (m_userData) {
        m_userData->GetDecodedBuffer(out);
    }
}

std::string CSmsDeliverPDU::GetDecodedAsText() const
{
    return m_userData ? m_userData->GetDecodedAsText() : std::string();
}

int CSmsDeliverPDU::GetCallCompletionForToteView() const
{
    return NSmsTote::eSmsReceivedOk;
}

// Blanks are skipped anywhere, and one '+' is accepted as the first non-blank character. " +49
// 123" passes with 5 digits; "12" has too few, and "++49" fails at the second '+'. Both digit
// limits are inclusive.
bool CSmsDeliverPDU::IsPlausiblePhoneNumber(const std::string& number)
{
    std::size_t digits = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        const char c = number[i];
        if (c == ' ') {
            continue;
        }
        if (c == '+' && digits == 0 && number.find_first_not_of(' ') == i) {
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        ++digits;
    }
    return digits >= kMinPhoneDigits && digits <= kMaxPhoneDigits;
}

// Replaces the originator by a number found in the text. An empty sender changes nothing and logs
// nothing, an implausible one is logged and ignored, and an accepted one loses its blanks: "+49
// 170" is stored as "+49170".
void CSmsDeliverPDU::TakeSenderNamedInText(const std::string& sender)
{
    if (sender.empty()) {
        return;
    }
    if (!IsPlausiblePhoneNumber(sender)) {
        CLog::AddToLog(CLog::Warning,
                       "CSmsDeliverPDU::TakeSenderNamedInText() Sender '%s' named in the text is not a telephone "
                       "number; originator '%s' kept",
                       sender.c_str(), GetOriginatorAddress().c_str());
        return;
    }
    std::string number = sender;
    number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
    SetOriginatorAddress(number);
}

std::string CSmsDeliverPDU::GetDebugString() const
{
    return "Received SMS (" + m_dataCodingScheme.GetDebugString() + "): " + m_timeStamp.GetTimeStampString() + "\t" +
           GetOriginatorAddress() + "\t" + GetDecodedAsText();
}

// Takes over the SMS in the list: each is printed and deleted, so they must come from new and no
// one may use them afterwards. Returns false if there was nothing to print.
bool CSmsDeliverPDU::DebugDumpAndEmptySmsDeliverPDUList(std::list<CSmsDeliverPDU*>& list)
{
    if (list.empty()) {
        std::fputs("No SMS messages received.\n\n", stdout);
        return false;
    }
    for (CSmsDeliverPDU* sms : list) {
        std::fputs((sms->GetDebugString() + "\n\n").c_str(), stdout);
        delete sms;
    }
    // The pointers are dangling after the loop, so they must not stay in the caller's list.
    list.clear();
    return true;
}

CPersistent::eError CSmsDeliverPDU::Serialize(CPersistentStore& store, eDirection direction)
{
    std::uint32_t binary = m_binary;
    // The coding scheme has to come before the user data, because on loading the scheme just read
    // decides which kind of object reads the data.
    const bool ok = AllOk({CSmsTextMessage::Serialize(store, direction), m_serviceCentre.Serialize(store, direction),
                           m_firstOctet.Serialize(store, direction), m_originator.Serialize(store, direction),
                           m_protocolIdentifier.Serialize(store, direction),
                           m_dataCodingScheme.Serialize(store, direction), m_timeStamp.Serialize(store, direction),
                           SerializeUserData(m_userData, m_dataCodingScheme, store, direction),
                           SerializeEx(binary, store, direction)});
    if (!ok) {
        return eSerializeFailed;
    }
    if (direction == eLoad) {
        m_binary = binary;
        // The raw PDU is not part of the record, so an earlier text must not remain beside the
        // loaded fields. The object stays marked unusable until a PDU is decoded again.
        m_strPDU.clear();
        m_bUsable = false;
    }
    return eSuccess;
}

// ---------------------------------------------------------------- to send

CSmsSubmitPDU::CSmsSubmitPDU() : m_userData(std::make_unique<CSmsUserData7Bit>()) {}

CSmsSubmitPDU::CSmsSubmitPDU(const std::string& number, const std::string& text, ePDUDataType type)
{
    // Must come first: it creates the data object that SetUserData fills. Without one, SetUserData
    // would drop the text.
    SelectDataType(type);
    SetOriginatorAddress(number);
    SetUserData(text);
}

CSmsSubmitPDU::CSmsSubmitPDU(const std::string& number, const BYTE* data, int length, ePDUDataType type)
{
    SelectDataType(type);
    SetOriginatorAddress(number);
    SetUserData(data, length);
}

CSmsSubmitPDU::CSmsSubmitPDU(const CSmsSubmitPDU& other)
    : CSmsTextMessage(other),
      m_serviceCentre(other.m_serviceCentre),
      m_firstOctet(other.m_firstOctet),
      m_messageReference(other.m_messageReference),
      m_destination(other.m_destination),
      m_protocolIdentifier(other.m_protocolIdentifier),
      m_dataCodingScheme(other.m_dataCodingScheme),
      m_validityPeriod(other.m_validityPeriod),
      m_userData(CloneOf(other.m_userData)),
      m_strCachedPDU(other.m_strCachedPDU),
      m_cachedLength(other.m_cachedLength),
      m_dataType(other.m_dataType)
{
}

CSmsSubmitPDU& CSmsSubmitPDU::operator=(const CSmsSubmitPDU& other)
{
    if (this != &other) {
        CSmsSubmitPDU copy(other);
        CSmsTextMessage::operator=(copy);
        m_serviceCentre = copy.m_serviceCentre;
        m_firstOctet = copy.m_firstOctet;
        m_messageReference = copy.m_messageReference;
        m_destination = copy.m_destination;
        m_protocolIdentifier = copy.m_protocolIdentifier;
        m_dataCodingScheme = copy.m_dataCodingScheme;
        m_validityPeriod = copy.m_validityPeriod;
        m_userData = std::move(copy.m_userData);
        m_strCachedPDU = std::move(copy.m_strCachedPDU);
        m_cachedLength = copy.m_cachedLength;
        m_dataType = copy.m_dataType;
    }
    return *this;
}

// Sets the coding scheme and the matching data object together, discarding data set earlier. It
// leaves the cached PDU alone; in both constructors the setters that follow clear it.
void CSmsSubmitPDU::SelectDataType(ePDUDataType type)
{
    m_dataType = type;
    if (type == e7BitDefaultAlphabet) {
        m_dataCodingScheme.Use7BitEncodingToTerminal();
        m_userData = std::make_unique<CSmsUserData7Bit>();
    } else if (type == e8BitData) {
        m_dataCodingScheme.Use8BitEncodingToTerminal();
        m_userData = std::make_unique<CSmsUserData8Bit>();
    } else {
        // Any other type has no data object: SetUserData then stores nothing, the decoded text is
        // empty, and the PDU ends in "00" as its user data.
        m_userData.reset();
    }
}

void CSmsSubmitPDU::SetOriginatorAddress(const std::string& number)
{
    // For an SMS to send, the address set here is the destination.
    m_destination.SetAddress(number);
    InvalidateCache();
}

void CSmsSubmitPDU::SetUserData(const BYTE* data, int length)
{
    if (m_userData) {
        m_userData->SetUserData(data, length);
    }
    InvalidateCache();
}

void CSmsSubmitPDU::SetUserData(const std::string& text)
{
    // The length is passed along, so zero characters inside the text do not end it.
    SetUserData(reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size()));
}

// An empty cache means not built yet. Even this const method writes to the object, and the
// returned reference shows new content or none after a setter has run.
const std::string& CSmsSubmitPDU::GetEncoded() const
{
    if (m_strCachedPDU.empty()) {
        m_strCachedPDU = m_serviceCentre.GetEncoded() + m_firstOctet.GetEncoded() + m_messageReference.GetEncoded() +
                         m_destination.GetEncoded() + m_protocolIdentifier.GetEncoded() +
                         m_dataCodingScheme.GetEncoded() + m_validityPeriod.GetEncoded() +
                         (m_userData ? m_userData->GetEncoded() : std::string("00"));
    }
    return m_strCachedPDU;
}

int CSmsSubmitPDU::GetPDULength() const
{
    const std::string& pdu = GetEncoded();
    if (m_cachedLength == 0) {
        // The octets behind the service-centre field.
        m_cachedLength = static_cast<BYTE>((pdu.size() - m_serviceCentre.GetEncoded().size()) / 2);
    }
    return m_cachedLength;
}

// The modem expects the octet count without the service-centre field, for example "AT+CMGS=14",
// followed by the PDU itself.
std::string CSmsSubmitPDU::GetATCommandToTerminal() const
{
    return "AT+CMGS=" + std::to_string(GetPDULength());
}

std::string CSmsSubmitPDU::GetEncodedForModem() const
{
    // 0x1A (Ctrl+Z) tells the modem that the PDU is complete. It is added to a copy, so it enters
    // neither the cache nor the length.
    return GetEncoded() + '\x1A';
}

// Text and length must be cleared together, since the length is derived from the text. Any new
// setter that changes a field of the PDU has to call this.
void CSmsSubmitPDU::InvalidateCache()
{
    m_strCachedPDU.clear();
    m_cachedLength = 0;
}

std::string CSmsSubmitPDU::GetDecodedAsText() const
{
    return m_userData ? m_userData->GetDecodedAsText() : std::string();
}

int CSmsSubmitPDU::GetCallCompletionForToteView() const
{
    return NSmsTote::eSmsSendOk;
}

CPersistent::eError CSmsSubmitPDU::Serialize(CPersistentStore& store, eDirection direction)
{
    // The enum passes through a 32-bit local, which fixes its width in the record.
    std::uint32_t dataType = m_dataType;
    const bool ok = AllOk({CSmsTextMessage::Serialize(store, direction), m_serviceCentre.Serialize(store, direction),
                           m_firstOctet.Serialize(store, direction), m_messageReference.Serialize(store, direction),
                           m_destination.Serialize(store, direction), m_protocolIdentifier.Serialize(store, direction),
                           m_dataCodingScheme.Serialize(store, direction),
                           m_validityPeriod.Serialize(store, direction),
                           SerializeUserData(m_userData, m_dataCodingScheme, store, direction),
                           SerializeEx(dataType, store, direction)});
    if (!ok) {
        return eSerializeFailed;
    }
    if (direction == eLoad) {
        m_dataType = static_cast<ePDUDataType>(dataType);
        // The cached PDU is not saved, and one built before loading would describe the old fields.
        InvalidateCache();
    }
    return eSuccess;
}
