/*
 * Builds, reads and prints the records exchanged around a GSM data call, working on the packed raw
 * struct each record holds in m_raw. Answers about what a unit supports come from the revision and
 * capability bytes of its download header, so they hold for whatever header was last stored there.
 * The office's upload record goes the other way, packing arguments into bit fields, while template
 * functions supply starting values for text and timing fields. Debug formatters mostly reuse the
 * public getters, so printed text follows the same decoding as the rest of the program.
 */
#include "comms/messages/SessionRecords.h"

#include <cstring>
#include <iterator>

#include "comms/fleet/OrbelEvent.h"
#include "comms/messages/CallBackRecords.h"
#include "comms/messages/IgnitionRecord.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"
#include "comms/messages/ParameterRecords.h"
#include "comms/messages/RecordTextField.h"
#include "comms/messages/RecordWords.h"

namespace {

// A namespace-scope object, so naming the classes here takes effect during static initialisation
// and needs no call from elsewhere in the program. A record class added to this file has to join
// the list as well.
const CMessageClassRegistrations<CGsmDownloadHdr, CGsmUploadInit, CGsmCallBackInit, CGsmSpecialInit, CGsmSpecialAck,
                                 CGsmDebugDiagnostics>
    s_registrations;

// Revisions from which a unit offers a feature.
struct SRevision {
    std::uint8_t major;
    std::uint8_t minor;
};
// Compared as major, then minor, so {7, 14} means revision 7.14 and anything later, including 8.0.
constexpr SRevision kReducedLogging{7, 14};
constexpr SRevision kDriverPresetUpload{6, 60};
constexpr SRevision kInCabMessageUpload{6, 98};
constexpr SRevision kLateCapabilities{8, 31};

// Where an old-format header (revision 0.0) keeps its log words.
constexpr std::size_t kOldMarkerOffset = 12;
// Each log word takes two bytes, tail before head. The current number at 18 covers the last byte
// of the seven-byte time field and the reserved byte after it, so these words are read by offset
// and not through struct members.
constexpr std::size_t kOldLogTailOffset = 14;
constexpr std::size_t kOldLogHeadOffset = 16;
constexpr std::size_t kOldCurrentOffset = 18;
constexpr std::uint8_t kOldMarkerValid = 0xFF;

// Upload-init bits.
constexpr std::uint8_t kAlwaysOnFeatures = 0x0C;  // time-stamp protocol, temperature configuration
// IsPhonebookEnabled and IsGeofenceEnabled test the same bits as literal values in the class, so a
// change here must be made there too.
constexpr std::uint8_t kFeaturePhonebook = 0x01;
constexpr std::uint8_t kFeatureGeofence = 0x02;
constexpr std::uint8_t kOptionDiagnostics = 0x01;
// The three "No" bits are inverted: a set bit switches the feature off, and 0 leaves it on.
constexpr std::uint8_t kOptionNoQuickFixes = 0x02;
constexpr std::uint8_t kOptionNoInCabByDataCall = 0x08;
constexpr std::uint8_t kOptionNoInCabBySms = 0x10;
// The call-back mask shares one byte: bit 7 marks a partial call-back, bits 4 to 6 hold the call
// tries and bits 0 to 3 the minutes between retries. The two limits below are the largest values
// that fit their bits, 7 in three and 15 in four.
constexpr std::uint8_t kMaskPartialCallBack = 0x80;
constexpr std::uint8_t kMaxCallTries = 7;
constexpr std::uint8_t kMaxMinsBetweenRetries = 15;
constexpr int kCallTriesShift = 4;
constexpr std::uint16_t kDefaultLoggingInterval = 10;
constexpr std::uint32_t kDefaultSecondsUntilChange = 3600;

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

struct SActionName {
    std::uint16_t action;
    const char* name;
};
// GetActionString searches this table, so an action added to EAction needs a row here or it prints
// as invalid.
constexpr SActionName kActionNames[] = {
    {CGsmSpecialInit::eStandardReset, "Standard Remote Reset"},
    {CGsmSpecialInit::eSuperReset, "Super Remote Reset"},
    {CGsmSpecialInit::ePrepareForCodeUpload, "Prepare Remote For Code Upload"},
    {CGsmSpecialInit::eSpotLocation, "Obtain Spot Location"},
    {CGsmSpecialInit::eFuelFlowMeterSetup, "Fuel Flow Meter Setup"},
    {CGsmSpecialInit::eSetTrovexParams, "Set Trovex Params"},
    {CGsmSpecialInit::eGetTrovexParams, "Get Trovex Params"},
};

}  // namespace

// CGsmDownloadHdr ------------------------------------------------------------

bool CGsmDownloadHdr::IsRevisionAtLeast(std::uint8_t major, std::uint8_t minor) const {
    // The minor number counts only when the majors are equal. Against 7.14, revision 8.0 passes on
    // its major, 7.14 passes on its minor, and 7.13 and 6.98 both fail.
    return m_raw.softwareMajor > major || (m_raw.softwareMajor == major && m_raw.softwareMinor >= minor);
}

bool CGsmDownloadHdr::HasLateCapability(ECapability bit) const {
    // Both conditions must hold: below revision 8.31 a set bit is ignored, and from 8.31 on the
    // revision alone is not enough.
    return IsRevisionAtLeast(kLateCapabilities.major, kLateCapabilities.minor) && (m_raw.capabilities & bit) != 0;
}

bool CGsmDownloadHdr::DoesRemoteUseOldSeqCounting() const {
    // Matches revision 0.0 exactly; 0.1 already counts as new.
    // DoesRemoteSupportMultipleStateChanges is the plain negation of this answer.
    return m_raw.softwareMajor == 0 && m_raw.softwareMinor == 0;
}
bool CGsmDownloadHdr::DoesRemoteSupportReducedLogging() const {
    return IsRevisionAtLeast(kReducedLogging.major, kReducedLogging.minor);
}
bool CGsmDownloadHdr::DoesRemoteSupportDriverPresetUpload() const {
    return IsRevisionAtLeast(kDriverPresetUpload.major, kDriverPresetUpload.minor);
}
bool CGsmDownloadHdr::DoesRemoteSupportInCabMessageUpload() const {
    return IsRevisionAtLeast(kInCabMessageUpload.major, kInCabMessageUpload.minor);
}
// Relies on the capability bit at any revision, unlike the geofence, time-stamp and temperature
// queries, which go through HasLateCapability.
bool CGsmDownloadHdr::DoesRemoteSupportPhonebookUpload() const { return (m_raw.capabilities & ePhonebookUpload) != 0; }
bool CGsmDownloadHdr::DoesRemoteSupportGeofenceUpload() const { return HasLateCapability(eGeofenceUpload); }
bool CGsmDownloadHdr::DoesRemoteSupportTimestampUploadProtocol() const {
    return HasLateCapability(eTimestampUploadProtocol);
}
bool CGsmDownloadHdr::DoesRemoteSupportTemperatureCfg() const { return HasLateCapability(eTemperatureCfg); }

void CGsmDownloadHdr::GetRemoteSoftwareRevision(std::uint8_t& major, std::uint8_t& minor) const {
    major = m_raw.softwareMajor;
    minor = m_raw.softwareMinor;
}

// Changes the answers of the revision-based queries at once, since they read these two bytes
// afresh on each call. Setting 0.0 also makes the unit count as one with old sequence counting.
void CGsmDownloadHdr::SetRemoteSoftwareRevision(std::uint8_t major, std::uint8_t minor) {
    m_raw.softwareMajor = major;
    m_raw.softwareMinor = minor;
}

std::string CGsmDownloadHdr::FormatDebugData() const {
    // The time stamp, not the revision, picks the layout to print. When it does not validate, the
    // same bytes are shown as the old format's marker and log words.
    if (ValidateTimeStamp()) {
        return FormatMessageText(
            "CGsmDownloadHdr:          %05hu %s UTCnow=%s HWtype=%d Rev=%d.%02d MultiStateChanges=%s "
            "PhonebookSupport=%d GeofenceSupport=%d TimestampUploadProtocolSupport=%d TemperatureSupport=%d",
            m_raw.sequence, FixRecordFields::FormatDebugTime(m_raw.time).c_str(),
            FixRecordFields::FormatDebugTime(m_raw.clockUpdate).c_str(), m_raw.hardwareType, m_raw.softwareMajor,
            m_raw.softwareMinor, TrueFalse(DoesRemoteSupportMultipleStateChanges()),
            DoesRemoteSupportPhonebookUpload(), DoesRemoteSupportGeofenceUpload(),
            DoesRemoteSupportTimestampUploadProtocol(), DoesRemoteSupportTemperatureCfg());
    }
    // The raw bytes are needed because the struct types this area as a time stamp. MsgTypeValid
    // prints 1 for a marker of 0xFF, and MsgSeqIndValid prints 1 when the sequence field holds
    // 0xFFFF, the value CSeqNumber keeps for an invalid number.
    const std::uint8_t* record = GetMessagePointer();
    return FormatMessageText(
        "CGsmDownloadHdr:          v%d.%02d MsgTypeValid=%d MsgSeqIndValid=%d LogHead=%05hu LogTail=%05hu "
        "CurrentSeqNum=%05hu Rx=%s",
        m_raw.softwareMajor, m_raw.softwareMinor, record[kOldMarkerOffset] == kOldMarkerValid,
        m_raw.sequence == CSeqNumber::s_wInvalidValue, RecordWords::Read(record + kOldLogHeadOffset),
        RecordWords::Read(record + kOldLogTailOffset), RecordWords::Read(record + kOldCurrentOffset),
        CSeqNumber::FormatRadixForDebugOutput(GetSequencingRadix()).c_str());
}

// CGsmUploadInit -------------------------------------------------------------

void CGsmUploadInit::SetTemplateFields(SGsmUploadInitRaw& raw) {
    // Twenty zeros fit the 22-byte number fields with room to spare. The template's one hour until
    // change differs from the full constructor, which sets 0.
    const std::string zeros(20, '0');
    RecordTextField::Write(raw.lowPriorityNumber, zeros);
    RecordTextField::Write(raw.emergencyNumber, zeros);
    RecordTextField::Write(raw.dataNumber, zeros);
    raw.loggingInterval = kDefaultLoggingInterval;
    raw.secondsUntilChange = kDefaultSecondsUntilChange;
}

// The int arguments act as switches where 0 means off and any other value means on. Numbers are
// written with a limit of 21 characters, one less than the field size.
CGsmUploadInit::CGsmUploadInit(const std::uint16_t& unitId, std::uint16_t loggingInterval,
                               const std::string& lowPriorityNumber, const std::string& emergencyNumber,
                               const std::string& dataNumber, int downloadAll, std::uint8_t maxCallTries,
                               std::uint8_t minsBetweenRetries, std::uint8_t packetSizeTenths, bool diagnostics,
                               int quickFixes, int inCabBySms, int inCabByDataCall, bool phonebook, bool geofence) {
    m_raw.unitId = unitId;
    RecordTextField::Write(m_raw.lowPriorityNumber, lowPriorityNumber, kMaxNumberLength);
    RecordTextField::Write(m_raw.emergencyNumber, emergencyNumber, kMaxNumberLength);
    RecordTextField::Write(m_raw.dataNumber, dataNumber, kMaxNumberLength);
    m_raw.loggingInterval = loggingInterval;
    m_raw.secondsUntilChange = 0;
    // The time-stamp protocol and temperature bits are set whatever the caller passes. With the
    // phonebook on and the geofence off the result is 0x0C | 0x01 = 0x0D.
    m_raw.featureBits = kAlwaysOnFeatures | (phonebook ? kFeaturePhonebook : 0) | (geofence ? kFeatureGeofence : 0);
    // Diagnostics sets its bit when on, the other three when off. Diagnostics on, quick fixes 0
    // and both in-cab switches nonzero give 0x01 | 0x02 = 0x03.
    m_raw.optionBits = static_cast<std::uint8_t>((diagnostics ? kOptionDiagnostics : 0) |
                                                 (quickFixes == 0 ? kOptionNoQuickFixes : 0) |
                                                 (inCabBySms == 0 ? kOptionNoInCabBySms : 0) |
                                                 (inCabByDataCall == 0 ? kOptionNoInCabByDataCall : 0));
    m_raw.packetSize = packetSizeTenths;
    // A partial call-back with 3 tries and 5 minutes gives 0x80 | 0x30 | 0x05 = 0xB5.
    std::uint8_t mask = downloadAll == 0 ? kMaskPartialCallBack : 0;
    // A value over the limit is left out, not cut down, so its bits stay 0. Unchecked, 8 tries
    // would shift to 0x80 and set the partial call-back bit.
    if (maxCallTries <= kMaxCallTries) {
        mask |= static_cast<std::uint8_t>(maxCallTries << kCallTriesShift);
    }
    // Likewise 16 minutes would be 0x10 and spill into the call tries.
    if (minsBetweenRetries <= kMaxMinsBetweenRetries) {
        mask |= minsBetweenRetries;
    }
    m_raw.callBackMask = mask;
}

std::string CGsmUploadInit::FormatDebugData() const {
    return FormatMessageText(
        "CGsmUploadInit:           LoggingInterval=%u TimeToChange=%usecs PhonebookEnabled=%d GeofenceEnabled=%d, "
        "TimestampProtocolEnabled=%d TemperatureCfgEnabled=%d",
        static_cast<unsigned>(m_raw.loggingInterval), static_cast<unsigned>(m_raw.secondsUntilChange),
        IsPhonebookEnabled(), IsGeofenceEnabled(), IsTimestampUploadProtocolEnabled(), IsTemperatureCfgEnabled());
}

// CGsmCallBackInit -----------------------------------------------------------

void CGsmCallBackInit::SetTemplateFields(SGsmCallBackInitRaw& raw) {
    RecordTextField::Write(raw.remoteDataNumber, std::string(21, '0'));
}

std::string CGsmCallBackInit::GetRemoteDataNumber() const { return RecordTextField::Read(m_raw.remoteDataNumber); }

// The text form and the events both go through this mapping, so they agree on the purpose;
// GetRawCallPurpose gives the number as received.
NPhoneGlobals::E_CallPurposeType CGsmCallBackInit::GetCallPurpose() const {
    return CallBackEvents::CallPurposeOf(m_raw.callPurpose);
}

std::string CGsmCallBackInit::GetCallPurposeString() const {
    return NPhoneGlobals::FormatDebugCallPurpose(GetCallPurpose());
}

std::vector<std::unique_ptr<COrbelEvent>> CGsmCallBackInit::CreateOrbelEvents(IOrbelDoc* doc,
                                                                               const std::string& source) const {
    (void)doc;
    // The events depend on the purpose, the record's own time stamp and the caller's source text;
    // the document plays no part.
    return CallBackEvents::Create(GetCallPurpose(), GetTimeStamp(), source);
}

std::string CGsmCallBackInit::FormatDebugData() const {
    // Reason appears twice, first as mapped text and then as the raw number, so the received value
    // stays visible whatever it maps to.
    return FormatMessageText(
        "CGsmCallBackInit:         UnitId=%hu, Reason=%s, Reason=%hu, Attempts=%hu, DriverId=%u, TrailerId=%u, "
        "RemotePhone=%s, Time=%s",
        m_raw.unitId, GetCallPurposeString().c_str(), m_raw.callPurpose, m_raw.attempts, m_raw.driverId,
        m_raw.trailerId, GetRemoteDataNumber().c_str(), FixRecordFields::FormatDebugTime(m_raw.time).c_str());
}

// CGsmSpecialInit ------------------------------------------------------------

void CGsmSpecialInit::SetTemplateFields(SGsmSpecialInitRaw& raw) { RecordTextField::Write(raw.text, "#"); }

// Leaves the text field as it was. The parameterless action setters change even less: they touch
// the action alone, so a parameter set earlier stays in a reused record.
void CGsmSpecialInit::SetActionToFuelFlowMeterInitialise(int meterType) {
    m_raw.action = eFuelFlowMeterSetup;
    m_raw.actionParam = static_cast<std::uint32_t>(meterType);
}

// The parameter byte travels in the 32-bit action parameter and the registration in the text
// field.
void CGsmSpecialInit::SetActionToSetTrovexParams(const std::string& registration, std::uint8_t parameter) {
    m_raw.action = eSetTrovexParams;
    m_raw.actionParam = parameter;
    RecordTextField::Write(m_raw.text, registration, CGsmTrovexParams::ReturnbMaxVehicleRegLength());
}

std::string CGsmSpecialInit::GetText() const { return RecordTextField::Read(m_raw.text); }

std::string CGsmSpecialInit::GetActionString() const {
    for (const SActionName& entry : kActionNames) {
        if (entry.action == m_raw.action) {
            return entry.name;
        }
    }
    return "Invalid Action";
}

std::string CGsmSpecialInit::FormatDebugData() const {
    return FormatMessageText("CGsmSpecialInit:          Action=%s, ActionParam=%d", GetActionString().c_str(),
                             static_cast<int>(m_raw.actionParam));
}

// CGsmSpecialAck -------------------------------------------------------------

std::string CGsmSpecialAck::GetResultString() const { return m_raw.result != 0 ? "Success" : "Failure"; }

// What the confirmation means depends on the action being answered: for a fuel-meter set-up it is
// an index into the meter type names, otherwise it prints as a plain number.
std::string CGsmSpecialAck::GetConfirmationString() const {
    if (m_raw.action != CGsmSpecialInit::eFuelFlowMeterSetup) {
        return FormatMessageText("%d", m_raw.confirmation);
    }
    // Must come before the lookup, as the index arrives from the unit. The number of types is
    // itself the first value refused.
    if (m_raw.confirmation >= CGsmDownloadIgnition::s_bMaxNumberOfFuelMeterTypes) {
        return "Invalid Fuel Meter Type";
    }
    return CGsmDownloadIgnition::Return_s_strFuelFlowTypes(m_raw.confirmation);
}

// Any nonzero result prints as "Success", and 0 as "Failure".
std::string CGsmSpecialAck::FormatDebugData() const {
    return FormatMessageText("CGsmSpecialAck:           Result=%s, Confirmation=%s", GetResultString().c_str(),
                             GetConfirmationString().c_str());
}

// CGsmDebugDiagnostics -------------------------------------------------------

std::string CGsmDebugDiagnostics::FormatDebugData() const {
    // Arguments must keep the order of the labels: -HSq, HSq and +HSq take the numbers before, at
    // and after the head, and the TSq trio does the same for the tail. The two byte flags are
    // widened to match %hu.
    return FormatMessageText(
        "CGsmDebugDiagnostics:     LogHead=%04hu -HSq=%05hu HSq=%05hu +HSq=%05hu LogTail=%05hu -TSq=%05hu "
        "TSq=%05hu +TSq=%05hu CurSeq=%05hu BufLoop=%01hu HMov=%01hu",
        m_raw.logHead, m_raw.beforeHead, m_raw.atHead, m_raw.afterHead, m_raw.logTail, m_raw.beforeTail,
        m_raw.atTail, m_raw.afterTail, m_raw.current, static_cast<unsigned short>(m_raw.bufferLooped),
        static_cast<unsigned short>(m_raw.headMoved));
}
