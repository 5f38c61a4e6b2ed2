/*
 * Builds and prints the records of one family of units, and turns an alarm SMS into a geofence
 * event. The alarm constructor splits the text into lines; ReadSentences takes position and pin
 * states from the NMEA lines, and ReadAlarmLine takes the event type and place from the first. The
 * stored event type then drives GeofenceType, on which both the SMS forwarding check and
 * CreateOrbelEvents rely. Times are kept as 32-bit values and converted on the way in and out.
 */
#include "comms/messages/FalcomSteppRecords.h"

#include <charconv>
#include <cmath>

#include "comms/fleet/IOrbelDoc.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/WarningEvents.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/sms/SmsTextMessage.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/log/Log.h"
#include "shared/nmea/NmeaGPIOP.h"
#include "shared/nmea/NmeaGPRMC.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/time/Clock.h"

namespace {

const CMessageClassRegistrations<CFalcomSteppDownloadFix, CFalcomSteppDownloadIOPins, CFalcomSteppDownloadIgnition,
                                 CFalcomSteppAlarm>
    s_registrations;

// An alarm text needs the alarm line and at least two sentences.
constexpr std::size_t kFewestAlarmLines = 3;
constexpr char kGeofenceAlarm[] = "GEO-ALARM";
constexpr char kAutoGeofenceAlarm[] = "AUTO-GEO-ALARM";
// "<" + 16 hexadecimal digits + ">"
constexpr std::size_t kPlaceTokenLength = 18;
constexpr char kUnknownPlaceName[] = "Unknown";

// What the "GPRMC" lines of an alarm left: each value the last sentence
// that carried it gave, else 0 (and the OLE date 0).
struct SAlarmFix {
    COleDateTime time{0.0};
    double latitude = 0;
    double longitude = 0;
    double speedMs = 0;
    double course = 0;
};

// Whole degrees of a course; 0 for what no heading can be.
std::uint16_t WholeDegrees(double course)
{
    // Written as a negated range so that NaN, which fails every comparison, also gives 0. The
    // upper bound is what 16 bits can hold, since converting a larger double is undefined.
    // Fractions are cut: 359.9 becomes 359.
    if (!(course >= 0 && course < 65536.0)) {
        return 0;
    }
    return static_cast<std::uint16_t>(course);
}

// The decimal number at the start of a word; 0 when it has none.
int LeadingNumber(const std::string& word)
{
    // from_chars leaves the value untouched when it finds no digits or the number overflows, so
    // the 0 set here is the result in both cases. "12abc" gives 12, "abc" gives 0.
    int value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

}  // namespace

namespace DeviceRecordFields {

std::string FormatDebugFix(const char* className, const CGPSFix& fix, const SFixTimeStamp& time)
{
    return FormatMessageText("%s: %s Speed=%s Course=%s Lat=%.6f Long=%.6f", className,
                             FixRecordFields::FormatDebugTime(time).c_str(), fix.GetSpeedKphString(true).c_str(),
                             fix.GetCourseString(false).c_str(), fix.GetLatitude(), fix.GetLongitude());
}

}  // namespace DeviceRecordFields

// CFalcomSteppDownloadFix ----------------------------------------------------

std::string CFalcomSteppDownloadFix::FormatDebugData() const { return DebugFix("CFalcomSteppDownloadFix"); }

// CFalcomSteppDownloadIOPins -------------------------------------------------

CFalcomSteppDownloadIOPins::CFalcomSteppDownloadIOPins(const CVehiclePos& lastFix, COleDateTime recordTime,
                                                       std::uint8_t digitalInputs, std::uint8_t digitalOutputs,
                                                       double analogInput1, double analogInput2,
                                                       double batteryVoltage)
{
    // The record carries two times. With a fix from 10:00 and a record time of 10:05, the copied
    // position is stamped 10:05, while lastFixTime is taken from the untouched lastFix and stays
    // 10:00. Reading it from the copy would lose the age of the fix.
    CVehiclePos position = lastFix;
    position.SetUTCDateTimeStamp(recordTime);
    SetVehiclePos(position);
    m_raw.lastFixTime = CClock::ConvertCOleDateTime2DWORD(lastFix.GetUTCDateTimeStamp());
    m_raw.digitalInputs = digitalInputs;
    m_raw.digitalOutputs = digitalOutputs;
    m_raw.analogInput1 = analogInput1;
    m_raw.analogInput2 = analogInput2;
    m_raw.batteryVoltage = batteryVoltage;
}

COleDateTime CFalcomSteppDownloadIOPins::GetTimeOfLastGPSFix() const
{
    // The braces make a temporary copy, so no reference is bound to the unaligned field.
    return CClock::ConvertDWORD2COleDateTime(std::uint32_t{m_raw.lastFixTime});
}

std::string CFalcomSteppDownloadIOPins::FormatDebugData() const
{
    return DebugFix("CFalcomSteppDownloadIOPins") +
           FormatMessageText(" FixTime=%s DigIn=%02X DigOut=%02X Battery=%g Analog1=%g Analog2=%g",
                             NOrbelGlobals::FormatDebugDateTime(GetTimeOfLastGPSFix()).c_str(),
                             m_raw.digitalInputs, m_raw.digitalOutputs, m_raw.batteryVoltage, m_raw.analogInput1,
                             m_raw.analogInput2);
}

// CFalcomSteppDownloadIgnition -----------------------------------------------

CFalcomSteppDownloadIgnition::CFalcomSteppDownloadIgnition(COleDateTime time, std::uint8_t state)
{
    SetTimeStamp(time);
    m_raw.ignition = state;
}

std::string CFalcomSteppDownloadIgnition::FormatDebugData() const
{
    return FormatMessageText("CFalcomSteppDownloadIgnition: %s Ign=%d",
                             FixRecordFields::FormatDebugTime(m_raw.time).c_str(), IsIgnitionOn() ? 1 : 0);
}

// CFalcomSteppAlarm ----------------------------------------------------------

CFalcomSteppAlarm::CFalcomSteppAlarm(const CSmsDeliverPDU* sms, COleDateTime received, const CVehicle* unit)
{
    // Stored before the checks, so an alarm built without an SMS still has its time of receipt.
    // Likewise the submit time is kept when the text turns out too short to read.
    SetReceivedTimeStamp(received);
    if (sms == nullptr) {
        return;
    }
    SetSubmitTimeStamp(sms->GetSubmitTimeStamp());
    const CTokenArray lines(sms->GetDecodedAsText().c_str(), "\r\n", 0);
    if (lines.size() < kFewestAlarmLines) {
        return;
    }
    ReadSentences(lines);
    // The line count check above guarantees a first line. The unit may be null; the alarm is then
    // still classed but names no place.
    ReadAlarmLine(lines.front(), unit);
}

void CFalcomSteppAlarm::ReadSentences(const std::vector<std::string>& lines)
{
    SAlarmFix fix;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        E_NMEAParseResult result = eNMEA_OK;
        // The parse result is not examined: when no sentence comes back, both casts give null and
        // the line is skipped.
        const std::unique_ptr<CNmeaSentence> sentence(CNmeaSentence::Create(lines[i].c_str(), result));
        if (const auto* io = dynamic_cast<const CNmeaGPIOP*>(sentence.get())) {
            // Through locals: the record's fields are unaligned.
            std::uint8_t mask = 0;
            double value = 0;
            // A field is written only when the sentence carries it, so an absent value does not
            // wipe out one from an earlier sentence.
            if (io->GetActiveInputs(mask)) m_raw.activeInputs = mask;
            if (io->GetActiveOutputs(mask)) m_raw.activeOutputs = mask;
            if (io->GetAnalogInput1(value)) m_raw.analogInput1 = value;
            if (io->GetAnalogInput2(value)) m_raw.analogInput2 = value;
            if (io->GetBatteryVoltage(value)) m_raw.batteryVoltage = value;
        } else if (const auto* rmc = dynamic_cast<const CNmeaGPRMC*>(sentence.get())) {
            rmc->GetTimeStamp(fix.time);
            rmc->GetLatitude(fix.latitude);
            rmc->GetLongitude(fix.longitude);
            double knots = 0;
            if (rmc->GetSpeedInKnots(knots)) {
                // The position is built in metres per second: 10 knots become about 5.14.
                fix.speedMs = NOrbelMetrics::KnotsToMetresPerSecond(knots);
            }
            rmc->GetCourse(fix.course);
        }
    }
    // Set once after the loop, so values spread over several GPRMC sentences end up in one
    // position. Without such a sentence the position is 0, 0 at OLE date 0.
    SetVehiclePos(CVehiclePos(fix.longitude, fix.latitude, fix.speedMs, WholeDegrees(fix.course), fix.time));
}

void CFalcomSteppAlarm::ReadAlarmLine(const std::string& line, const CVehicle* unit)
{
    const CTokenArray words(line.c_str(), " ", CTokenArray::eQuoted | CTokenArray::eTrim);
    // The alarm name is the second word; a line without one leaves event type and place as they
    // were.
    if (words.size() < 2) {
        return;
    }
    const std::string& alarm = words[1];
    // The number after the name is the unit's own short geofence id, which the unit's cross
    // reference turns into the full place id. "GEO-ALARM" with no third word matches none of the
    // branches, so the event type stays unset.
    if (alarm == kGeofenceAlarm && words.size() >= 3) {
        m_raw.eventType = eGeofenceAlarm;
        if (unit != nullptr) {
            SetUserPlaceId(unit->GetGeofenceCrossReference().GetFullGeofenceId(LeadingNumber(words[2])));
        }
    } else if (alarm == kAutoGeofenceAlarm) {
        // This form sets no place id, so the alarm is reported without a known place.
        m_raw.eventType = eGeofenceAlarm;
    } else if (alarm.size() == kPlaceTokenLength && alarm.front() == '<' && alarm.back() == '>') {
        // Set before the place is checked: an alarm whose place is refused below still counts as a
        // place alarm, only without an id.
        m_raw.eventType = ePlaceAlarm;
        // Drops the angle brackets and keeps the 16 characters between them.
        const Cint64 place(alarm.substr(1, kPlaceTokenLength - 2));
        // A unit names only the places it was given as geofences.
        if (unit != nullptr && unit->GetGeofenceCrossReference().GetShortGeofenceId(place) != 0) {
            SetUserPlaceId(place);
        } else {
            CLog::AddToLog(CLog::Warning,
                           "CFalcomSteppAlarm: place %s is not a geofence of unit %s; the alarm names no place",
                           place.GetFormattedString().c_str(),
                           unit != nullptr ? unit->GetUniqueId().c_str() : "(none)");
        }
    }
}

bool CFalcomSteppAlarm::IsGeofenceSMSForwardingRequired(Cint64& placeId, CVehiclePos& position,
                                                        CGeofenceEventType::E_GeofenceType& type) const
{
    // The three output arguments are written only when the result is true. True does not promise a
    // named place, since some alarms are classed without an id.
    if (m_raw.eventType != ePlaceAlarm && m_raw.eventType != eGeofenceAlarm) {
        return false;
    }
    placeId = GetUserPlaceId();
    position = GetVehiclePos();
    type = GeofenceType();
    return true;
}

CGeofenceEventType::E_GeofenceType CFalcomSteppAlarm::GeofenceType() const
{
    // A place alarm means the unit entered the place, a geofence alarm that it left. An alarm line
    // that was not understood falls to eUnknown.
    switch (m_raw.eventType) {
    case ePlaceAlarm: return CGeofenceEventType::eEntered;
    case eGeofenceAlarm: return CGeofenceEventType::eLeft;
    default: return CGeofenceEventType::eUnknown;
    }
}

std::vector<std::unique_ptr<COrbelEvent>> CFalcomSteppAlarm::CreateOrbelEvents(IOrbelDoc* doc,
                                                                              const std::string& source) const
{
    const COleDateTime submitted = GetSubmitTimeStamp();
    // Keeps receipt from preceding submission when the two clocks disagree: submitted 10:05 and
    // received 10:03 gives 10:05 for both.
    const COleDateTime received = std::max(GetReceivedTimeStamp(), submitted);
    CUserPlaceCollection* places = doc != nullptr ? doc->GetUserPlaceCollection() : nullptr;
    // Either a null document or a document without a place collection leads to the name "Unknown".
    const std::string placeName = places != nullptr ? places->GetGeofenceName(GetUserPlaceId()) : kUnknownPlaceName;
    // An event is made for every alarm, including one of type eUnknown. The place is conveyed by
    // its name, as the geofence id passed is the unknown one.
    auto warning = std::make_unique<COrbelGeofenceEvent>(*this, GeofenceType(), source, submitted, received,
                                                         placeName, COrbelGeofenceEvent::s_lUnknownGeofenceID);
    // Must come before the move below, which leaves the pointer empty.
    warning->SetMoreInfoInitiallyDisplayed();
    return COrbelEvent::WrapEvent(std::move(warning));
}

std::string CFalcomSteppAlarm::FormatDebugData() const { return DebugFix("CFalcomSteppAlarm"); }

void CFalcomSteppAlarm::SetSubmitTimeStamp(const COleDateTime& time)
{
    m_raw.submitTime = CClock::ConvertCOleDateTime2DWORD(time);
}

void CFalcomSteppAlarm::SetReceivedTimeStamp(const COleDateTime& time)
{
    m_raw.receivedTime = CClock::ConvertCOleDateTime2DWORD(time);
}

COleDateTime CFalcomSteppAlarm::GetSubmitTimeStamp() const
{
    return CClock::ConvertDWORD2COleDateTime(std::uint32_t{m_raw.submitTime});
}

COleDateTime CFalcomSteppAlarm::GetReceivedTimeStamp() const
{
    return CClock::ConvertDWORD2COleDateTime(std::uint32_t{m_raw.receivedTime});
}

void CFalcomSteppAlarm::SetUserPlaceId(const Cint64& id)
{
    // The 64-bit id is stored as two parts that belong together; changing just one would name a
    // different place.
    m_raw.placeIdLow = id.GetLowPart();
    m_raw.placeIdHigh = id.GetHighPart();
}
