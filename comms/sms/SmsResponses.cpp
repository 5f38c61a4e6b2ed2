/*
 * Reads position, battery, trigger and status out of the fixed-column text of received phone
 * responses and builds the matching SMS log records. A static row per response type names the
 * columns, so that CBenefonGPSResponseSMS can read the different layouts with the same code.
 * GetVehiclePos gives an uninitialised position when the text is too short or has no fix, and
 * CreateOrbelMessageWrapper chooses between a fix and a no-fix record by that. Tracking and status
 * responses put their own records in place of the general ones. The text is extracted anew on each
 * call; no parsed values are kept.
 */
#include "comms/sms/SmsResponses.h"

#include "comms/sms/SmsLogRecords.h"
#include "comms/sms/SmsToteValues.h"
#include "shared/time/Clock.h"
#include "shared/geo/OrbelMetrics.h"

#include <cstdio>

namespace {

// Nothing refers to these objects again; what they do happens in their construction at program
// start.
const NDynamicCreation::CFactoryRegistration<CBenefonLocationResponseSMS> s_locFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonPositionRefreshResponseSMS> s_posFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonEasyTrackingResponseSMS> s_trcFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonComplexTrackingResponseSMS> s_trsFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonRealTrackingResponseSMS> s_trgFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonStatusMessageSMS> s_staFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonEmergencyResponseSMS> s_emgFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonEmergencyWithNetworkResponseSMS> s_egnFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonNetworkReportResponseSMS> s_nmrFactory;

// Widths of the phone's position form N51.30.12,3 / E001.30.12,3 and of its
// date and time 15.06.2006 10:20:30.
constexpr int kLatitudeWidth = 11;
constexpr int kLongitudeWidth = 11;
constexpr int kDateTimeWidth = 19;
constexpr int kSpeedWidth = 3;
constexpr int kHeadingWidth = 3;

// The number of width characters at index; 0 when they are all "-" or lie
// beyond the text. Other characters are not checked.
int ExtractDigits(const std::string& text, int index, int width)
{
    // The sign is tested before the casts, since a negative index would become a huge unsigned
    // number. The result 0 may thus mean a real zero, dashes or a missing column; callers that
    // must tell these apart look at the text first.
    if (index < 0 || static_cast<std::size_t>(index) + static_cast<std::size_t>(width) > text.size()) {
        return 0;
    }
    // The whole field has to be dashes to count as empty.
    if (text.compare(static_cast<std::size_t>(index), static_cast<std::size_t>(width), std::string(width, '-')) ==
        0) {
        return 0;
    }
    int value = 0;
    for (int i = 0; i < width; ++i) {
        // "072" goes through 0, 7 and 72.
        value = value * 10 + (text[static_cast<std::size_t>(index + i)] - '0');
    }
    return value;
}

// Tells whether the field lies wholly inside the text. It also refuses the index -1 that rows use
// for a column they do not have.
bool Covers(const std::string& text, int index, int width)
{
    return index >= 0 && static_cast<std::size_t>(index) + static_cast<std::size_t>(width) <= text.size();
}

}  // namespace

// The columns follow from the widths above: a latitude of 11 characters at 27 and a separator lead
// to 39, and a date and time of 19 characters at 52 lead to 72. Moving one field moves those
// behind it.
const SBenefonResponseRow CBenefonLocationResponseSMS::s_row = {
    "!LOC", 27, 39, 52, 72, 80, 16, -1, "Location Response", 6, NSmsTote::eLocationResponseSmsReceived};
const SBenefonResponseRow CBenefonPositionRefreshResponseSMS::s_row = {
    "!POS", 27, 39, 52, 72, 80, 16, -1, "Position Refresh", 7, NSmsTote::ePositionRefreshSmsReceived};
// Every column lies four further on than in the "!LOC" row: 31 for 27, 20 for 16.
const SBenefonResponseRow CBenefonEasyTrackingResponseSMS::s_row = {
    "!TRC", 31, 43, 56, 76, 84, 20, -1, "Easy Tracking Response", 10, NSmsTote::eTrackingResponseSmsReceived};
const SBenefonResponseRow CBenefonComplexTrackingResponseSMS::s_row = {
    "!TRS", 31, 43, 56, 76, 84, 20, -1, "Complex Tracking Response", 10, NSmsTote::eTrackingResponseSmsReceived};
// The one row with a column, 10, where the others have -1; its class bases its record and its tote
// value on the trigger type.
const SBenefonResponseRow CBenefonRealTrackingResponseSMS::s_row = {
    "!TRG", 31, 43, 56, 76, 84, 20, 10, "Complex Tracking Response", 10, NSmsTote::eTrackingResponseSmsReceived};
const SBenefonResponseRow CBenefonStatusMessageSMS::s_row = {
    "!STA", 27, 39, 52, 72, 80, 16, -1, "Status Message", 13, NSmsTote::eStatusSmsReceived};
const SBenefonResponseRow CBenefonEmergencyResponseSMS::s_row = {
    "!EMG", 27, 39, 52, 72, 80, 16, -1, "Emergency Alert", 8, NSmsTote::eEmergencySmsReceived};
const SBenefonResponseRow CBenefonEmergencyWithNetworkResponseSMS::s_row = {
    "!EGN", 10, 22, 35, 57, 61, 16, -1, "Emergency Alert", 8, NSmsTote::eEmergencySmsReceived};

// These strings copy their text from the rows and are initialised in order of definition, so they
// have to stay below them.
const std::string CBenefonLocationResponseSMS::s_strResponseCode = s_row.code;
const std::string CBenefonPositionRefreshResponseSMS::s_strResponseCode = s_row.code;
const std::string CBenefonEasyTrackingResponseSMS::s_strResponseCode = s_row.code;
const std::string CBenefonComplexTrackingResponseSMS::s_strResponseCode = s_row.code;
const std::string CBenefonRealTrackingResponseSMS::s_strResponseCode = s_row.code;
const std::string CBenefonStatusMessageSMS::s_strResponseCode = s_row.code;
const std::string CBenefonEmergencyResponseSMS::s_strResponseCode = s_row.code;
const std::string CBenefonEmergencyWithNetworkResponseSMS::s_strResponseCode = s_row.code;
// There is no row to take this code from, so it is written out.
const std::string CBenefonNetworkReportResponseSMS::s_strResponseCode = "!NMR";

// ---------------------------------------------------------------- bases

CRemoteResponseSMS::CRemoteResponseSMS(const CSmsDeliverPDU* received)
{
    // With null the PDU part stays as default-constructed. The qualified assignment copies just
    // that part and leaves the members of derived classes alone.
    if (received != nullptr) {
        CSmsDeliverPDU::operator=(*received);
    }
}

MessagePtr CRemoteResponseSMS::CreateOrbelMessageWrapper(const CVehicle*) const
{
    // Null stands for a response without a log record; callers have to expect it.
    return nullptr;
}

std::string CRemoteResponseSMS::SubmittedText() const
{
    return "Submitted=" + GetSubmitTimeStamp().Format("%x %X") + " UTC";
}

std::string CRemoteResponseSMS::GetSMSFurtherInfo() const
{
    return SubmittedText();
}

// ---------------------------------------------------------------- Benefon

CBenefonGPSResponseSMS::CBenefonGPSResponseSMS(const SBenefonResponseRow& row, const CSmsDeliverPDU* received)
    : CRemoteGPSResponseSMS(received), m_row(&row)
{
}

int CBenefonGPSResponseSMS::Extract1DigitInt(const std::string& text, int index)
{
    return ExtractDigits(text, index, 1);
}

int CBenefonGPSResponseSMS::Extract2DigitInt(const std::string& text, int index)
{
    return ExtractDigits(text, index, 2);
}

int CBenefonGPSResponseSMS::Extract3DigitInt(const std::string& text, int index)
{
    return ExtractDigits(text, index, 3);
}

int CBenefonGPSResponseSMS::Extract4DigitInt(const std::string& text, int index)
{
    return ExtractDigits(text, index, 4);
}

CVehiclePos CBenefonGPSResponseSMS::GetVehiclePos() const
{
    const std::string text = GetDecodedAsText();
    // The row is held by pointer and must outlive the response, as the static rows above do.
    const int lat = m_row->latitude;
    const int lon = m_row->longitude;
    const int when = m_row->dateTime;
    // All five fields are checked before the first read, because the indexing below has no bounds
    // check of its own. A text that ends early gives an uninitialised position, not a partial one.
    if (!Covers(text, lat, kLatitudeWidth) || !Covers(text, lon, kLongitudeWidth) ||
        !Covers(text, when, kDateTimeWidth) || !Covers(text, m_row->speed, kSpeedWidth) ||
        !Covers(text, m_row->heading, kHeadingWidth)) {
        return CVehiclePos();
    }
    // Dashes mean that the phone had no fix or no time. ExtractDigits would turn them into zeros,
    // and the vehicle would appear at 0 degrees.
    if (text[static_cast<std::size_t>(lat)] == '-' || text[static_cast<std::size_t>(when)] == '-') {
        return CVehiclePos();
    }
    // Anything but "N" counts as south, and below anything but "E" as west.
    const double latSign = text[static_cast<std::size_t>(lat)] == 'N' ? 1.0 : -1.0;
    // "N51.30.12,3" gives 51 + 30 / 60 + (12 + 3 * 0.1) / 3600, about 51.50342 degrees.
    const double latitude =
        latSign * (Extract2DigitInt(text, lat + 1) + Extract2DigitInt(text, lat + 4) / 60.0 +
                   (Extract2DigitInt(text, lat + 7) + Extract1DigitInt(text, lat + 10) * 0.1) / 3600.0);
    const double lonSign = text[static_cast<std::size_t>(lon)] == 'E' ? 1.0 : -1.0;
    // Degrees have three digits here, so minutes and seconds stand one column further on than in
    // the latitude, at 5 and 8 instead of 4 and 7.
    const double longitude = lonSign * (Extract3DigitInt(text, lon + 1) + Extract2DigitInt(text, lon + 5) / 60.0 +
                                        Extract2DigitInt(text, lon + 8) / 3600.0);
    // The text has the day first, the constructor takes the year first: in "15.06.2006 10:20:30"
    // the year starts at 6, the month at 3 and the day at 0.
    const COleDateTime time(Extract4DigitInt(text, when + 6), Extract2DigitInt(text, when + 3),
                            Extract2DigitInt(text, when), Extract2DigitInt(text, when + 11),
                            Extract2DigitInt(text, when + 14), Extract2DigitInt(text, when + 17));
    const double speed = NOrbelMetrics::KphToMetresPerSecond(Extract3DigitInt(text, m_row->speed));
    const auto heading = static_cast<std::uint16_t>(Extract3DigitInt(text, m_row->heading));
    // Longitude comes before latitude. Both are doubles, so a swap would compile without notice.
    return CVehiclePos(longitude, latitude, speed, heading, time);
}

BYTE CBenefonGPSResponseSMS::GetBatteryStatus() const
{
    // "087" gives 87. Dashes or a text that is too short give 0, so a battery at 0 may also be one
    // that was not reported.
    return static_cast<BYTE>(Extract3DigitInt(GetDecodedAsText(), GetIndexOfFirstDigitOfPercentage()));
}

CBenefonGPSResponseSMS::ETriggerType CBenefonGPSResponseSMS::GetTriggerType() const
{
    const std::string text = GetDecodedAsText();
    const int index = GetIndexOfFirstDigitOfTriggerType();
    // Covers a short text as well as a response type without a trigger column.
    if (!Covers(text, index, 1)) {
        return eUnknownTrigger;
    }
    switch (text[static_cast<std::size_t>(index)]) {
    case '0': return eCircularArea;
    case '1': return eIntervalMessageLimit;
    case '2': return eIntervalTime;
    case '3': return eIntervalDateTime;
    case '4': return eSpeed;
    case '5': return eDateTime;
    case '7': return eIntervalContinuous;
    case '9': return eAllTriggers;
    // The digits 6 and 8 have no trigger type and end here with any other character.
    default: return eUnknownTrigger;
    }
}

std::string CBenefonGPSResponseSMS::GetTriggerTypeText(int trigger)
{
    switch (trigger) {
    case eCircularArea: return "Circular Area";
    case eIntervalMessageLimit: return "Interval (stopping with message limit)";
    case eIntervalTime: return "Interval (stopping with time)";
    case eIntervalDateTime: return "Interval (stopping with date and time)";
    case eSpeed: return "Speed";
    case eDateTime: return "Date and Time";
    case eIntervalContinuous: return "Interval (continuous";
    case eAllTriggers: return "All Triggers";
    case eUnknownTrigger: return "Unknown";
    // The parameter is an int, so values outside the enumeration can arrive; eUnknownTrigger is a
    // regular result and has its own text.
    default: return "Internal Error";
    }
}

MessagePtr CBenefonGPSResponseSMS::CreateOrbelMessageWrapper(const CVehicle*) const
{
    const CVehiclePos position = GetVehiclePos();
    if (position.IsInitialised()) {
        // The record takes its time from the position. CBenefonRealTrackingResponseSMS has its own
        // CreateFixRecord for area triggers.
        return CreateFixRecord(position, GetBatteryStatus());
    }
    // Without a fix the text offers no usable time, so the record gets the current UTC time
    // instead.
    return MakeMessage<CSmsBenefonNoFix>(CClock::GetUTCCurrentDateTime(), GetBatteryStatus());
}

MessagePtr CBenefonGPSResponseSMS::CreateFixRecord(const CVehiclePos& position, BYTE battery) const
{
    return MakeMessage<CSmsBenefonFix>(position, battery);
}

// Does not test the position; the caller must have checked IsInitialised, as
// CreateOrbelMessageWrapper does before CreateFixRecord.
MessagePtr MakeEmergencyFixRecord(const CVehiclePos& position, BYTE battery)
{
    return MakeMessage<CSmsBenefonEmergencyFix>(position, battery);
}

std::string CBenefonGPSResponseSMS::BatteryText() const
{
    return "Batt=" + std::to_string(GetBatteryStatus()) + "%";
}

std::string CBenefonRealTrackingResponseSMS::GetSMSFurtherInfo() const
{
    return GetTriggerTypeText(GetTriggerType());
}

int CBenefonRealTrackingResponseSMS::GetCallCompletionForToteView() const
{
    // Uses the same test as CreateFixRecord below; the two must agree, so that a geofence warning
    // on the tote goes with a tracking record in the log.
    return GetTriggerType() == eCircularArea ? NSmsTote::eGeofenceWarningSmsReceived
                                             : NSmsTote::eTrackingResponseSmsReceived;
}

MessagePtr CBenefonRealTrackingResponseSMS::CreateFixRecord(const CVehiclePos& position, BYTE battery) const
{
    if (GetTriggerType() != eCircularArea) {
        return CBenefonGPSResponseSMS::CreateFixRecord(position, battery);
    }
    // Carries two times besides that of the position: when the SMS was submitted and when this
    // record is made.
    return MakeMessage<CSmsBenefonTrackingFix>(position, battery, GetSubmitTimeStamp(), CClock::GetUTCCurrentDateTime(),
                                               CSmsBenefonTrackingFix::s_nCircularAreaTrackingType);
}

MessagePtr CBenefonStatusMessageSMS::CreateOrbelMessageWrapper(const CVehicle*) const
{
    const CVehiclePos position = GetVehiclePos();
    if (position.IsInitialised()) {
        // Code, message and data go into both kinds of record, so a status sent without a fix is
        // not lost.
        return MakeMessage<CSmsBenefonStatusFix>(position, GetBatteryStatus(), GetStatusCode(), GetStatusMessage(),
                                                 GetData());
    }
    return MakeMessage<CSmsBenefonStatusNoFix>(CClock::GetUTCCurrentDateTime(), GetBatteryStatus(), GetStatusCode(),
                                               GetStatusMessage(), GetData());
}

std::string CBenefonStatusMessageSMS::GetStatusCode() const
{
    return ExtractString(GetDecodedAsText(), s_nStatusCodeIndex, s_nStatusCodeLength);
}

std::string CBenefonStatusMessageSMS::GetStatusMessage() const
{
    return ExtractDataField(GetDecodedAsText(), s_nStatusMessageIndex, '_');
}

std::string CBenefonStatusMessageSMS::GetData() const
{
    // The data starts behind the "_" that ends the message, hence the + 1: a message of 4
    // characters puts it 5 columns after the message start. This relies on GetStatusMessage
    // returning the text at its full length; trimming it there would shift the data.
    const int start = s_nStatusMessageIndex + static_cast<int>(GetStatusMessage().size()) + 1;
    return ExtractString(GetDecodedAsText(), start, s_nMaxDataLength);
}

std::string CBenefonStatusMessageSMS::GetSMSFurtherInfo() const
{
    return BatteryText() + " StatusCode=" + GetStatusCode() + " StatusMessage=" + GetStatusMessage() + " " + GetData();
}
