/*
 * Writes and reads in-cab texts in which each value sits at a fixed character position. Sending
 * composes the whole text from the upload and hands it to the base class. Reading keeps no parsed
 * fields: the getters decode the SMS text at each call and cut their column out of it. The column
 * widths for the office's text serve both its writer and its readers, so changing one means moving
 * the columns behind it too. For a received reply the constructor also looks for a sender's
 * number, and CreateOrbelMessageWrapper gathers the columns into one record.
 */
#include "comms/sms/InCabSms.h"

#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/messages/GeneralConversions.h"

#include <cstdio>

namespace {

// Nothing below refers to these three objects; constructing them at program start is their whole
// use, so they must stay although they look idle.
const NDynamicCreation::CFactoryRegistration<CInCabFreeTextOutgoingSMS> s_outFactory;
const NDynamicCreation::CFactoryRegistration<CUnclassifiedOutgoingSMS> s_freeFactory;
const NDynamicCreation::CFactoryRegistration<CInCabCannedIncomingSMS> s_cannedFactory;

// One column of a fixed-position in-cab text.
struct SColumn {
    // Counted from 0: ">CAB" fills 0 to 3 and a "_" stands at 4, so the first column starts at 5.
    int start;
    int width;
};

// ">CAB" composed by the office.
constexpr SColumn kOutPart{5, 2};
constexpr SColumn kOutTotal{8, 2};
constexpr SColumn kOutSerial{11, 16};
constexpr SColumn kOutMask{28, 8};
constexpr SColumn kOutUrgency{37, 1};
// Ends at 50 + 110 = 160 characters, the most a single SMS holds in the 7-bit alphabet.
constexpr SColumn kOutText{50, 110};
// Seven characters for positions 42 to 48; with the "_" at 49 they bring the free text to 50,
// where kOutText expects it.
const char kTextGap[] = "_______";

// "<CAB" sent by a driver.
constexpr SColumn kInTotal{5, 2};
// The reply gives the total before the part, the reverse of the office's text.
constexpr SColumn kInPart{8, 2};
constexpr SColumn kInSerial{11, 16};
constexpr SColumn kInDay{28, 2};
constexpr SColumn kInMonth{30, 2};
constexpr SColumn kInYear{32, 4};
constexpr SColumn kInHour{37, 2};
constexpr SColumn kInMinute{39, 2};
constexpr SColumn kInSecond{41, 2};
constexpr SColumn kInLookup{44, 2};
constexpr SColumn kInSolicited{47, 1};
constexpr SColumn kInCanned{49, 7};
constexpr int kInSenderStart = 57;

std::string Column(const std::string& text, SColumn column)
{
    return CSmsTextMessage::ExtractString(text, column.start, column.width);
}

int HexColumn(const std::string& text, SColumn column)
{
    const std::string field = Column(text, column);
    return field.empty() ? 0 : NGeneralConversions::HexStringToInt(field);
}

// A decimal column; anything that is not all digits reads as 0.
int DecimalColumn(const std::string& text, SColumn column)
{
    const std::string field = Column(text, column);
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    // The widest decimal column is the year with four digits, so stoi cannot overflow here.
    return std::stoi(field);
}

std::string Hex(unsigned value, int width)
{
    // The width is only a minimum: 5 in width 2 gives "05", but 256 gives "100" and would push
    // every later column one place to the right.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", width, value);
    return buffer;
}

}  // namespace

const std::string CInCabFreeTextOutgoingSMS::s_strCommand = ">CAB";
const std::string CInCabCannedIncomingSMS::s_strResponseCode = "<CAB";

// ---------------------------------------------------------------- outgoing

CInCabFreeTextOutgoingSMS::CInCabFreeTextOutgoingSMS(const std::string& number, const std::string& unitId,
                                                     const CGsmUploadInCabFreeText& upload)
    : TSmsLeaf(number, GetSMSString(number, upload), e7BitDefaultAlphabet)
{
    // GetSMSString is static, so the base class can be given the finished text before this object
    // exists; the unit id follows separately because the text does not carry it.
    SetCallerId(unitId);
}

std::string CInCabFreeTextOutgoingSMS::GetSMSString(const std::string&, const CGsmUploadInCabFreeText& upload)
{
    const std::string text = upload.GetText();
    // The serial goes in as it is and must have exactly 16 characters, or the mask and all behind
    // it miss their columns. The text length fills 39 and 40, so 110 characters are written as
    // "6E"; GetFreeText does not read it but cuts at its own width.
    return s_strCommand + "_" + Hex(upload.GetPartNumber(), kOutPart.width) + "_" +
           Hex(upload.GetTotalParts(), kOutTotal.width) + "_" + upload.GetSerial() + "_" +
           Hex(upload.GetResponseMask(), kOutMask.width) + "_" + (upload.IsResponseUrgent() ? "S" : "D") + "_" +
           Hex(static_cast<unsigned>(text.size()), 2) + "_" + kTextGap + "_" + text;
}

int CInCabFreeTextOutgoingSMS::GetPartNumber() const { return HexColumn(GetDecodedAsText(), kOutPart); }
int CInCabFreeTextOutgoingSMS::GetTotalParts() const { return HexColumn(GetDecodedAsText(), kOutTotal); }
std::string CInCabFreeTextOutgoingSMS::GetSerial() const { return Column(GetDecodedAsText(), kOutSerial); }
std::uint32_t CInCabFreeTextOutgoingSMS::GetResponseMask() const
{
    return static_cast<std::uint32_t>(HexColumn(GetDecodedAsText(), kOutMask));
}
char CInCabFreeTextOutgoingSMS::GetResponseUrgency() const
{
    const std::string field = Column(GetDecodedAsText(), kOutUrgency);
    return field.empty() ? '\0' : field[0];
}
std::string CInCabFreeTextOutgoingSMS::GetFreeText() const { return Column(GetDecodedAsText(), kOutText); }

CUnclassifiedOutgoingSMS::CUnclassifiedOutgoingSMS(const std::string& number, const std::string& unitId,
                                                   const std::string& text)
    : TSmsLeaf(number, text, e7BitDefaultAlphabet)
{
    SetCallerId(unitId);
}

// ---------------------------------------------------------------- incoming

CInCabCannedIncomingSMS::CInCabCannedIncomingSMS(const CSmsDeliverPDU* received) : TSmsLeaf(received)
{
    const std::string text = GetDecodedAsText();
    // With a number of 12 characters the closing "_" is at 69 and substr(57, 12) is taken. Without
    // a closing "_" the network originator stays.
    const std::size_t end = text.find('_', kInSenderStart);
    if (text.size() > kInSenderStart + 1 && end != std::string::npos) {
        TakeSenderNamedInText(text.substr(kInSenderStart, end - kInSenderStart));
    }
}

int CInCabCannedIncomingSMS::GetTotalParts() const { return HexColumn(GetDecodedAsText(), kInTotal); }
int CInCabCannedIncomingSMS::GetPartNumber() const { return HexColumn(GetDecodedAsText(), kInPart); }
std::string CInCabCannedIncomingSMS::GetSerial() const { return Column(GetDecodedAsText(), kInSerial); }

COleDateTime CInCabCannedIncomingSMS::GetSentTime() const
{
    // Decoded once for all six columns. The text has the day first, so "05032024" is 5 March 2024,
    // while the constructor takes the year first.
    const std::string text = GetDecodedAsText();
    return COleDateTime(DecimalColumn(text, kInYear), DecimalColumn(text, kInMonth), DecimalColumn(text, kInDay),
                        DecimalColumn(text, kInHour), DecimalColumn(text, kInMinute), DecimalColumn(text, kInSecond));
}

std::uint8_t CInCabCannedIncomingSMS::GetCannedLookupCode() const
{
    return static_cast<std::uint8_t>(HexColumn(GetDecodedAsText(), kInLookup));
}

std::string CInCabCannedIncomingSMS::GetCannedStringPart() const
{
    std::string canned = Column(GetDecodedAsText(), kInCanned);
    // Short canned texts are filled up with "_": "YES____" gives "YES" and "A_B____" keeps its
    // inner "_". A column of nothing but "_" finds no last character and becomes empty.
    const std::size_t last = canned.find_last_not_of('_');
    canned.erase(last == std::string::npos ? 0 : last + 1);
    return canned;
}

bool CInCabCannedIncomingSMS::IsSolicited() const
{
    // Only a capital "Y" counts; a text too short for this column reads as not solicited.
    return Column(GetDecodedAsText(), kInSolicited) == "Y";
}

MessagePtr CInCabCannedIncomingSMS::CreateOrbelMessageWrapper(const CVehicle*) const
{
    // The record comes from the text alone, as the unit is not used. Part and total do not enter
    // it, so a caller that needs them must ask this SMS.
    return MessagePtr(new CGsmDownloadCannedMessage(GetSerial(), GetCannedLookupCode(), GetCannedStringPart(),
                                                    GetSentTime(), IsSolicited(), true));
}
