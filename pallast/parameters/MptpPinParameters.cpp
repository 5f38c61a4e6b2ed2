/*
 * Keeps the settings of the activity timer, the analogue inputs, the event log and the digital
 * pins, turns the changed ones into configuration texts and moves them to and from the archive. A
 * setter holds even a value out of range and records the verdict in a valid flag. For a changed
 * parameter Validate reads these flags to accept or refuse it, and GetParameterText reads them
 * again by itself, giving an empty text when anything is unchanged or invalid. The archive holds
 * no flags, so a loaded timer, analogue input or event log needs its setters run again before it
 * can yield a text.
 */
#include "pallast/parameters/MptpPinParameters.h"

#include <charconv>

// VERSIONABLE_SCHEMA lets an object stored under another schema get as far as Serialize, where
// RequireSchema refuses it with badSchema. These classes share kSchema, so raising it makes the
// objects stored before unreadable for all of them at once.
#define KOVRA_MPTP_IMPLEMENT(name) IMPLEMENT_SERIAL(name, CObject, VERSIONABLE_SCHEMA | MptpStore::kSchema)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0074A)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0074D)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0090)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0110)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0111)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0112)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0113)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0114)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0115)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature1101)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature1102)

using MptpField::Range;
using MptpText::Format;

namespace {

constexpr Range<std::int32_t> kWord{0, 65535};
// The analogue pin's status and the event log's enabled value both start at 2, just outside this
// range, so a choice not yet made counts as invalid.
constexpr Range<std::int32_t> kOffOn{0, 1};
constexpr Range<std::int32_t> kNotification{0, 3};  // none, SMS, log, SMS and log

// A value with one decimal, whatever locale the program runs in.
std::string OneDecimal(double value)
{
    // Callers pass only voltages already checked to lie between 0 and 10, so at most four
    // characters are written, as in "10.0". to_chars adds no terminating zero, which is why the
    // end of the string comes from result.ptr.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

}  // namespace

// 0090 ----------------------------------------------------------------------

namespace {
constexpr Range<std::int32_t> kIntervalOn{10, 604800};  // minutes; 0 switches the timer off
constexpr Range<std::int32_t> kPositionSkip{0, 255};
}  // namespace

CMptpTBIFeature0090::CMptpTBIFeature0090()
{
    // The defaults go straight into the fields and not through SetValues, so a new timer is not
    // marked changed by them. Each field supplies only its own half: the date field is read for
    // day, month and year, the time field for hour and minute.
    m_dtStartDate.SetDate(2003, 1, 1);
    m_dtStartTime.SetTime(12, 0, 0);
}

void CMptpTBIFeature0090::SetValues(const COleDateTime& startDate, const COleDateTime& startTime,
                                    std::int32_t interval, std::int32_t positionSkip)
{
    MptpField::SetDateTime(m_dtStartTime, m_bChanged, startTime);
    MptpField::SetDateTime(m_dtStartDate, m_bChanged, startDate);
    MptpField::Set(m_nInterval, m_bChanged, interval);
    // Zero lies outside kIntervalOn and has to be let in separately: 0 and 10 are valid, while 9
    // is held but invalid.
    m_bIntervalValid = interval == 0 || kIntervalOn.Contains(interval);
    MptpField::SetRanged(m_nPositionSkip, m_bPositionSkipValid, m_bChanged, positionSkip, kPositionSkip);
}

void CMptpTBIFeature0090::GetValues(COleDateTime& startDate, COleDateTime& startTime, std::int32_t& interval,
                                    std::int32_t& positionSkip) const
{
    startDate = m_dtStartDate;
    startTime = m_dtStartTime;
    interval = m_nInterval;
    positionSkip = m_nPositionSkip;
}

bool CMptpTBIFeature0090::Validate(std::string& message) const
{
    return !m_bChanged || Conclude(m_bIntervalValid && m_bPositionSkipValid, message);
}

std::string CMptpTBIFeature0090::GetParameterText() const
{
    if (!m_bChanged || !m_bIntervalValid || !m_bPositionSkipValid) return {};
    // Time comes before date here, the reverse of the archive order. The defaults, 12:00 on 1
    // January 2003 with interval 10 and skip 0, give "1200_01012003_10_0" after the code. The zero
    // padding keeps the digit groups at a fixed width, as nothing separates hour from minute or
    // day from month and year.
    return Format("_%s_%02d%02d_%02d%02d%04d_%d_%d", kRow.code.data(), m_dtStartTime.GetHour(),
                  m_dtStartTime.GetMinute(), m_dtStartDate.GetDay(), m_dtStartDate.GetMonth(), m_dtStartDate.GetYear(),
                  m_nInterval, m_nPositionSkip);
}

void CMptpTBIFeature0090::Serialize(CArchive& ar)
{
    // Values are stored without names, so their order and types are the format; changing either
    // needs a new schema number.
    MptpStore::Fields(ar, m_dtStartDate, m_dtStartTime, m_nInterval, m_nPositionSkip);
}

// 0112 ----------------------------------------------------------------------

namespace {
constexpr Range<double> kReferenceVolts{0.0, 10.0};
}

// Entry 3 becomes "003". Numbering does not mark the pin changed, so it causes no sending by
// itself. The identifier is also stored, and a load replaces the one given here.
void CMptpTBIFeature0112::SetPinNumber(int entry) { m_strPinId = Format("%03d", entry); }

void CMptpTBIFeature0112::SetValues(std::int32_t delay, std::int32_t enabled, double high, double low,
                                    std::int32_t notificationEnabled)
{
    MptpField::SetRanged(m_nDelay, m_bDelayValid, m_bChanged, delay, kWord);
    MptpField::SetSwitch(m_bEnabled, m_bChanged, enabled);
    // Both ends count as valid, so 10.0 passes and 10.1 does not. A NaN fails the range
    // comparisons and is invalid too.
    MptpField::SetRanged(m_dHigh, m_bHighValid, m_bChanged, high, kReferenceVolts);
    MptpField::SetRanged(m_dLow, m_bLowValid, m_bChanged, low, kReferenceVolts);
    MptpField::SetSwitch(m_bNotificationEnabled, m_bChanged, notificationEnabled);
}

void CMptpTBIFeature0112::GetValues(std::int32_t& delay, std::int32_t& enabled, double& high, double& low,
                                    std::int32_t& notificationEnabled) const
{
    delay = m_nDelay;
    enabled = m_bEnabled;
    high = m_dHigh;
    low = m_dLow;
    notificationEnabled = m_bNotificationEnabled;
}

bool CMptpTBIFeature0112::SetStatus(std::int32_t status)
{
    return MptpField::SetRanged(m_nStatus, m_bStatusValid, m_bChanged, status, kOffOn);
}

bool CMptpTBIFeature0112::Validate(std::string& message) const
{
    if (!m_bChanged) return true;
    if (AreFieldsValid()) return Conclude(true, message);
    // An unset status lets the pin pass whatever its delay and voltages are. Nothing is sent for
    // it, because the status flag is false as well and GetParameterText returns an empty text.
    if (m_nStatus == kStatusUnset) return true;
    return Conclude(false, message);
}

std::string CMptpTBIFeature0112::GetParameterText() const
{
    if (!m_bChanged || !AreFieldsValid()) return {};
    // Pin "002", enabled, status 1, notification on, delay 500, high 7.5 and low 2 give
    // "_0112_002_1_1_1_500_7.5_2.0". The voltages are added apart from Format, since a decimal
    // comma from the locale would alter the text.
    return Format("_%s_%s_%d_%d_%d_%d_", kRow.code.data(), m_strPinId.c_str(), m_bEnabled, m_nStatus,
                  m_bNotificationEnabled, m_nDelay) +
           OneDecimal(m_dHigh) + "_" + OneDecimal(m_dLow);
}

void CMptpTBIFeature0112::Serialize(CArchive& ar)
{
    MptpStore::Fields(ar, m_strPinId, m_nDelay, m_bEnabled, m_dHigh, m_dLow, m_bNotificationEnabled, m_nStatus);
}

// 0114 ----------------------------------------------------------------------

namespace {
constexpr Range<std::int32_t> kFullProcedure{0, 3};
constexpr Range<std::int32_t> kTransmissionLimit{1, 7936};
}  // namespace

bool CMptpTBIFeature0114::SetFullProcedure(std::int32_t value)
{
    // The initial 4 is outside 0 to 3, so the event log stays invalid until a procedure has been
    // chosen.
    return MptpField::SetRanged(m_nFullProcedure, m_bFullProcedureValid, m_bChanged, value, kFullProcedure);
}

bool CMptpTBIFeature0114::SetEnabled(std::int32_t value)
{
    return MptpField::SetRanged(m_nEnabled, m_bEnabledValid, m_bChanged, value, kOffOn);
}

void CMptpTBIFeature0114::SetValues(const std::string& csd, const std::string& sms, std::int32_t interval,
                                    std::int32_t limit)
{
    MptpField::SetNumber(m_strCsd, m_bCsdValid, m_bChanged, csd);
    MptpField::SetNumber(m_strSms, m_bSmsValid, m_bChanged, sms);
    MptpField::SetRanged(m_nInterval, m_bIntervalValid, m_bChanged, interval, kWord);
    MptpField::SetRanged(m_nLimit, m_bLimitValid, m_bChanged, limit, kTransmissionLimit);
}

void CMptpTBIFeature0114::GetValues(std::string& csd, std::string& sms, std::int32_t& interval,
                                    std::int32_t& limit) const
{
    csd = m_strCsd;
    sms = m_strSms;
    interval = m_nInterval;
    limit = m_nLimit;
}

bool CMptpTBIFeature0114::AreFieldsValid() const
{
    // SetValues covers only four of these six flags; SetFullProcedure and SetEnabled must also
    // have run with valid values before the event log can be sent.
    return m_bFullProcedureValid && m_bEnabledValid && m_bCsdValid && m_bSmsValid && m_bIntervalValid &&
           m_bLimitValid;
}

bool CMptpTBIFeature0114::Validate(std::string& message) const
{
    return !m_bChanged || Conclude(AreFieldsValid(), message);
}

std::string CMptpTBIFeature0114::GetParameterText() const
{
    if (!m_bChanged || !AreFieldsValid()) return {};
    // The order differs from that of SetValues and of the archive: enabled 1, limit 100, procedure
    // 3, interval 60 and two absent numbers give "_0114_1_100_3_60_+_+".
    return Format("_%s_%d_%d_%d_%d_%s_%s", kRow.code.data(), m_nEnabled, m_nLimit, m_nFullProcedure, m_nInterval,
                  m_strCsd.c_str(), m_strSms.c_str());
}

void CMptpTBIFeature0114::Serialize(CArchive& ar)
{
    MptpStore::Fields(ar, m_nFullProcedure, m_nEnabled, m_strCsd, m_strSms, m_nInterval, m_nLimit);
}

// 1101 ----------------------------------------------------------------------

namespace {
constexpr Range<std::int32_t> kStateChange{0, 2};  // low, high, both
constexpr Range<std::int32_t> kActiveState{0, 1};  // low, high
}  // namespace

bool CMptpTBIFeature1101::SetStateChange(std::int32_t value)
{
    return MptpField::SetRanged(m_nStateChange, m_bStateChangeValid, m_bChanged, value, kStateChange);
}

bool CMptpTBIFeature1101::SetNotification(std::int32_t value)
{
    return MptpField::SetRanged(m_nNotification, m_bNotificationValid, m_bChanged, value, kNotification);
}

// Any number is held as given and GetEnabled returns it unchanged; only the text reduces it, so 5
// is sent as 1. No valid flag belongs to it.
void CMptpTBIFeature1101::SetEnabled(std::int32_t value) { MptpField::Set(m_nEnabled, m_bChanged, value); }

bool CMptpTBIFeature1101::SetLowDelay(std::int32_t milliseconds)
{
    return MptpField::SetRanged(m_nLowDelay, m_bLowDelayValid, m_bChanged, milliseconds, kWord);
}

bool CMptpTBIFeature1101::SetHighDelay(std::int32_t milliseconds)
{
    return MptpField::SetRanged(m_nHighDelay, m_bHighDelayValid, m_bChanged, milliseconds, kWord);
}

bool CMptpTBIFeature1101::Validate(std::string& message) const
{
    if (!m_bChanged) return true;
    if (m_bLowDelayValid && m_bHighDelayValid && m_bStateChangeValid && m_bNotificationValid) {
        message.clear();
        return true;
    }
    const char* format = !m_bLowDelayValid      ? "Invalid low delay for digital input pin %d"
                         : !m_bNotificationValid ? "Missing notification type for digital input pin %d"
                                                 : "Missing state change type for digital input pin %d";
    // The message is built here and not by Conclude, so that it can name the pin. SetPinNumber
    // must have run before, or the number shown is the initial -1.
    message = Format(format, m_nPin);
    return false;
}

std::string CMptpTBIFeature1101::GetParameterText() const
{
    if (!m_bChanged || !m_bLowDelayValid || !m_bHighDelayValid || !m_bStateChangeValid || !m_bNotificationValid)
        return {};
    // The literal 5 matches the five pairs of index and value that follow, so a further pair must
    // raise it. A new pin 1 gives "_1101_001_5_0_0_1_1_2_0_3_0_4_0": disabled, state change 1,
    // both delays 0, notification 0.
    return Format("_%s_%03d_5_0_%d_1_%d_2_%d_3_%d_4_%d", kRow.code.data(), m_nPin, m_nEnabled != 0 ? 1 : 0,
                  m_nStateChange, m_nLowDelay, m_nHighDelay, m_nNotification);
}

void CMptpTBIFeature1101::Serialize(CArchive& ar)
{
    MptpStore::Fields(ar, m_nPin, m_nEnabled, m_nStateChange, m_nNotification, m_nLowDelay, m_nHighDelay);
    // The constructor has set the mark, so without this line each loaded pin would count as edited
    // and be sent again.
    if (ar.IsLoading()) m_bChanged = false;
}

// 1102 ----------------------------------------------------------------------

bool CMptpTBIFeature1102::SetActiveState(std::int32_t value)
{
    return MptpField::SetRanged(m_nActiveState, m_bActiveStateValid, m_bChanged, value, kActiveState);
}

bool CMptpTBIFeature1102::SetNotification(std::int32_t value)
{
    return MptpField::SetRanged(m_nNotification, m_bNotificationValid, m_bChanged, value, kNotification);
}

void CMptpTBIFeature1102::SetEnabled(std::int32_t value) { MptpField::Set(m_nEnabled, m_bChanged, value); }

bool CMptpTBIFeature1102::Validate(std::string& message) const
{
    if (!m_bChanged) return true;
    if (m_bActiveStateValid && m_bNotificationValid) {
        message.clear();
        return true;
    }
    // If both choices are invalid, the message names the notification only; the active state shows
    // up once that is put right.
    const char* format = !m_bNotificationValid ? "Missing notification type for digital output pin %d"
                                               : "Missing active state type for digital output pin %d";
    message = Format(format, m_nPin);
    return false;
}

std::string CMptpTBIFeature1102::GetParameterText() const
{
    if (!m_bChanged || !m_bActiveStateValid || !m_bNotificationValid) return {};
    // Built like the input pin's text with three pairs: a new pin 1 gives
    // "_1102_001_3_0_0_1_0_2_0".
    return Format("_%s_%03d_3_0_%d_1_%d_2_%d", kRow.code.data(), m_nPin, m_nEnabled != 0 ? 1 : 0, m_nActiveState,
                  m_nNotification);
}

void CMptpTBIFeature1102::Serialize(CArchive& ar)
{
    MptpStore::Fields(ar, m_nPin, m_nEnabled, m_nActiveState, m_nNotification);
    // As for the input pins, this undoes the mark set by the constructor, so that loading alone
    // sends nothing.
    if (ar.IsLoading()) m_bChanged = false;
}

// 0110, 0111 ----------------------------------------------------------------

void CMptpTBIFeature0110::Serialize(CArchive& ar)
{
    // The stored order is not the order of declaration: m_nSecond stands between the two switches
    // and m_nFirst comes last. Sorting the list would make stored objects read back into the wrong
    // fields.
    MptpStore::Fields(ar, m_strId, m_bFirst, m_nSecond, m_bSecond, m_nFirst);
}

void CMptpTBIFeature0111::Serialize(CArchive& ar) { MptpStore::Fields(ar, m_strId, m_nValue, m_bFirst, m_bSecond); }
