/*
 * Implements five compound parameters of the emergency, security and mobile group settings: taking
 * values in, checking them, composing their message text and storing them. Setters pass each field
 * through the MptpField helpers, which record validity and raise the one m_bChanged flag of the
 * object. That flag gates both Validate and the text, so an unchanged object passes and sends
 * nothing. 0044 and 0075 are list entries that append to a shared CMptpListText and must be
 * visited in list order, while the others return a text of their own. Serialize covers the values
 * only, not the changed or valid flags.
 */
#include "pallast/parameters/MptpEmergencyParameters.h"

// All five classes take their schema from the same constant, so changing it affects the stored
// form of each of them.
#define KOVRA_MPTP_IMPLEMENT(name) IMPLEMENT_SERIAL(name, CObject, VERSIONABLE_SCHEMA | MptpStore::kSchema)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0044)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0046)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0049)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0070)
KOVRA_MPTP_IMPLEMENT(CMptpTBIFeature0075)

using MptpText::Format;

namespace {
constexpr const char* kCallNumberMissing = "Please enter number when 'Call Status' is activated";
constexpr const char* kSmsNumberMissing = "Please enter number when 'SMS Status' is activated";

bool IsAbsent(const std::string& number) { return number == MptpText::kAbsentNumber; }
}  // namespace

// The first failure decides the message: invalid numbers, then a call switch without a number,
// then an SMS switch without one. If both switches are on and both numbers are absent, the user
// reads only about the call. A number whose switch is off passes.
bool MptpCallAndSms::Validate(std::string& message, std::string_view invalidMessage) const
{
    if (!AreNumbersValid()) {
        message = invalidMessage;
        return false;
    }
    if (IsAbsent(callNumber) && callOn) {
        message = kCallNumberMissing;
        return false;
    }
    if (IsAbsent(smsNumber) && smsOn) {
        message = kSmsNumberMissing;
        return false;
    }
    message.clear();
    return true;
}

// 0044 ----------------------------------------------------------------------

void CMptpTBIFeature0044::SetValues(const std::string& callNumber, const std::string& smsNumber, std::int32_t callOn,
                                    std::int32_t smsOn)
{
    // All four setters share m_bChanged and only ever raise it, so one altered field marks the
    // whole entry for sending.
    MptpField::SetNumber(m_numbers.callNumber, m_numbers.callNumberValid, m_bChanged, callNumber);
    MptpField::SetNumber(m_numbers.smsNumber, m_numbers.smsNumberValid, m_bChanged, smsNumber);
    MptpField::SetSwitch(m_numbers.callOn, m_bChanged, callOn);
    MptpField::SetSwitch(m_numbers.smsOn, m_bChanged, smsOn);
}

void CMptpTBIFeature0044::GetValues(std::string& callNumber, std::string& smsNumber, std::int32_t& callOn,
                                    std::int32_t& smsOn) const
{
    callNumber = m_numbers.callNumber;
    smsNumber = m_numbers.smsNumber;
    callOn = m_numbers.callOn;
    smsOn = m_numbers.smsOn;
}

bool CMptpTBIFeature0044::Validate(std::string& message) const
{
    // An unchanged entry returns before the message is touched, so the caller's text stays as it
    // was.
    return !m_bChanged || m_numbers.Validate(message, kRow.message);
}

void CMptpTBIFeature0044::AppendParameterText(CMptpListText& list) const
{
    // The position is taken before the early return, so an entry that sends nothing still uses one
    // up. If only the third entry has changed, it is sent with the third position, not the first.
    const int position = list.TakePosition();
    if (!m_bChanged || !m_numbers.AreNumbersValid()) return;
    list.Add(Format("_%d_%s_%d_%s_%d", position, m_numbers.callNumber.c_str(), m_numbers.callOn,
                    m_numbers.smsNumber.c_str(), m_numbers.smsOn));
}

void CMptpTBIFeature0044::Serialize(CArchive& ar)
{
    // This order is the stored form. The same call serves loading and storing, so reordering the
    // arguments would misread existing stores.
    MptpStore::Fields(ar, m_numbers.callNumber, m_numbers.smsNumber, m_numbers.callOn, m_numbers.smsOn);
}

// 0046 ----------------------------------------------------------------------

void CMptpTBIFeature0046::SetValues(const std::string& callNumber, std::int32_t callOn, const std::string& smsNumber,
                                    std::int32_t answer, std::int32_t smsOn)
{
    // The parameter order differs from that of 0044: the answer switch comes before the SMS
    // switch, and as both are integers a mix-up would compile.
    MptpField::SetNumber(m_numbers.callNumber, m_numbers.callNumberValid, m_bChanged, callNumber);
    MptpField::SetSwitch(m_numbers.callOn, m_bChanged, callOn);
    MptpField::SetNumber(m_numbers.smsNumber, m_numbers.smsNumberValid, m_bChanged, smsNumber);
    MptpField::SetSwitch(m_bAnswer, m_bChanged, answer);
    MptpField::SetSwitch(m_numbers.smsOn, m_bChanged, smsOn);
}

void CMptpTBIFeature0046::GetValues(std::string& callNumber, std::int32_t& callOn, std::string& smsNumber,
                                    std::int32_t& answer, std::int32_t& smsOn) const
{
    callNumber = m_numbers.callNumber;
    callOn = m_numbers.callOn;
    smsNumber = m_numbers.smsNumber;
    answer = m_bAnswer;
    smsOn = m_numbers.smsOn;
}

bool CMptpTBIFeature0046::Validate(std::string& message) const
{
    // The answer switch plays no part in the check; only the numbers and their two switches do.
    return !m_bChanged || m_numbers.Validate(message, kRow.message);
}

std::string CMptpTBIFeature0046::GetParameterText() const
{
    if (!m_bChanged || !m_numbers.AreNumbersValid()) return {};
    // The code's data() can go to %s only because the catalogue rows are built from string
    // literals, which end in a null character. The answer switch goes last in the text.
    return Format("_%s_%s_%d_%s_%d_%d", kRow.code.data(), m_numbers.callNumber.c_str(), m_numbers.callOn,
                  m_numbers.smsNumber.c_str(), m_numbers.smsOn, m_bAnswer);
}

void CMptpTBIFeature0046::Serialize(CArchive& ar)
{
    // The switches are stored as answer, SMS, call, unlike in 0044 and unlike in the text above.
    MptpStore::Fields(ar, m_numbers.callNumber, m_numbers.smsNumber, m_bAnswer, m_numbers.smsOn, m_numbers.callOn);
}

// 0049 ----------------------------------------------------------------------

void CMptpTBIFeature0049::GetValues(std::int32_t& telematics, std::int32_t& telematicsSettings,
                                    std::int32_t& gpsSettings) const
{
    telematics = m_values.values[Mptp0049::eTelematics];
    telematicsSettings = m_values.values[Mptp0049::eTelematicsSettings];
    gpsSettings = m_values.values[Mptp0049::eGpsSettings];
}

bool CMptpTBIFeature0049::Validate(std::string& message) const
{
    if (!m_bChanged) return true;
    if (m_values.AllValid()) return Conclude(true, message);
    // Leaving every field unset is allowed: it passes with the message untouched, and
    // GetParameterText then sends nothing unless all fields are valid. A partly filled set falls
    // through to the row's message.
    if (m_values.AllHold(Mptp0049::kUnset)) return true;
    return Conclude(false, message);
}

std::string CMptpTBIFeature0049::GetParameterText() const
{
    if (!m_bChanged || !m_values.AllValid()) return {};
    const auto& v = m_values.values;
    return Format("_%s_%d_%d_%d", kRow.code.data(), v[Mptp0049::eTelematics], v[Mptp0049::eTelematicsSettings],
                  v[Mptp0049::eGpsSettings]);
}

void CMptpTBIFeature0049::Serialize(CArchive& ar)
{
    // A reference, so that loading writes into the object itself and not into a copy.
    auto& v = m_values.values;
    MptpStore::Fields(ar, v[Mptp0049::eTelematics], v[Mptp0049::eTelematicsSettings], v[Mptp0049::eGpsSettings]);
}

// 0070 ----------------------------------------------------------------------

bool CMptpTBIFeature0070::Validate(std::string& message) const
{
    using namespace Mptp0070;
    if (!m_bChanged) return true;
    if (m_values.AllValid()) return Conclude(true, message);
    // Only the first invalid field in kCheckOrder is reported. The order must include each field
    // that can be invalid, or the check would fail without setting a message.
    for (EField field : kCheckOrder) {
        if (m_values.valid[field]) continue;
        // The row's message names the field where it says "%s"; the
        // environment names none.
        const std::string_view label = kFields[field].label;
        message = kRow.message;
        const std::size_t at = message.find("%s");
        // An empty label also removes the space after "%s": "environment %s setting" becomes
        // "environment setting", whereas a label replaces just the two characters. The row's
        // message must contain "%s", since replace throws when find has found nothing.
        message.replace(at, label.empty() ? 3 : 2, label);
        break;
    }
    return false;
}

std::string CMptpTBIFeature0070::GetParameterText() const
{
    using namespace Mptp0070;
    // It is all or nothing: the call mode is missing from the text below, yet it too must be valid
    // before the other eight values are sent.
    if (!m_bChanged || !m_values.AllValid()) return {};
    const auto& v = m_values.values;
    return Format("_%s_%d_%d_%d_%d_%d_%d_%d_%d", kRow.code.data(), v[eEnvironment], v[eStatus], v[eTone], v[eVolume],
                  v[eRingMode], v[eVibration], v[eHandsFree], v[eDisplay]);
}

void CMptpTBIFeature0070::Serialize(CArchive& ar)
{
    using namespace Mptp0070;
    auto& v = m_values.values;
    MptpStore::Fields(ar, v[eEnvironment], v[eStatus], v[eTone], v[eVolume], v[eRingMode], v[eVibration],
                      v[eHandsFree], v[eDisplay], v[eCallMode]);
}

// 0075 ----------------------------------------------------------------------

void CMptpTBIFeature0075::SetValues(const std::string& name, const std::string& number, std::int32_t automaticAnswer)
{
    MptpField::SetText(m_strName, m_bNameValid, m_bChanged, name);
    MptpField::SetNumber(m_strNumber, m_bNumberValid, m_bChanged, number);
    MptpField::SetSwitch(m_bAutomaticAnswer, m_bChanged, automaticAnswer);
}

void CMptpTBIFeature0075::GetValues(std::string& name, std::string& number, std::int32_t& automaticAnswer) const
{
    name = m_strName;
    number = m_strNumber;
    automaticAnswer = m_bAutomaticAnswer;
}

bool CMptpTBIFeature0075::Validate(std::string& message) const
{
    // Name and number must both be valid; the automatic answer switch is not checked.
    return !m_bChanged || Conclude(m_bNameValid && m_bNumberValid, message);
}

void CMptpTBIFeature0075::AppendParameterText(CMptpListText& list) const
{
    // As in 0044, the position is used up even when this entry adds no text, which keeps later
    // entries at their own places.
    const int position = list.TakePosition();
    if (!m_bChanged || !m_bNameValid || !m_bNumberValid) return;
    list.Add(Format("_%d_%s_%s_%d", position, m_strName.c_str(), m_strNumber.c_str(), m_bAutomaticAnswer));
}

void CMptpTBIFeature0075::Serialize(CArchive& ar) { MptpStore::Fields(ar, m_strName, m_strNumber, m_bAutomaticAnswer); }
