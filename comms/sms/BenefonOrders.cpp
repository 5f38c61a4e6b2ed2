/*
 * Composes the "?" texts of the orders and reads a complex tracking order back from its text. A
 * constructor builds the text first and hands it through TBenefonOrder to CBenefonOrderSMS, which
 * passes it to the 7-bit SUBMIT PDU, sets the caller id and keeps a pointer to the class's static
 * row. Complex tracking orders also hold trigger and state as members; Serialize refreshes them
 * from the decoded text, and the descriptions answer from those members.
 */
#include "comms/sms/BenefonOrders.h"

#include <algorithm>
#include <cctype>

namespace {

// These objects exist for their constructors, which run during static initialisation. Each order
// class with a row below has one.
const NDynamicCreation::CFactoryRegistration<CBenefonEmergencyAckSMS> s_egnFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonLocationRequestSMS> s_locFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonNetworkReportRequestSMS> s_nmrFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonEasyTrackStopSMS> s_stoFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonTrackBoxDownloadRequestSMS> s_memFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonParameterSMS> s_cnfFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonWaypointCreationSMS> s_wpcFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonWaypointSettingsSMS> s_wptFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonZirWaypointSendingSMS> s_swpFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonEasyTrackActivationSMS> s_trcFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonComplexTrackActivationSMS> s_trgFactory;
const NDynamicCreation::CFactoryRegistration<CBenefonTrackBoxConfigureRequestSMS> s_tbcFactory;

// Where the trigger field of a complex tracking order starts ("?TRG_").
constexpr std::size_t kTriggerFieldStart = 5;
// Three digits keep the number at 999 or below, so std::stoi cannot go out of range and throw.
constexpr std::size_t kMaxTriggerDigits = 3;

// Drops spaces only, other white space stays: "12 34" becomes "1234".
std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Reduces the value modulo 65536 before printing it: 300 gives "300", 70000 gives "4464" and -1
// gives "65535".
std::string Num(int value)
{
    return std::to_string(static_cast<std::uint16_t>(value));
}

}  // namespace

// The rows are constant-initialised, so they are filled in before any s_strCommand, a std::string
// built from a row's command at run time, is constructed.
const SBenefonOrderRow CBenefonEmergencyAckSMS::s_row = {"?EGN", "Emergency Acknowledge", 2, true};
const SBenefonOrderRow CBenefonLocationRequestSMS::s_row = {"?LOC", "Location Poll", 2, true};
const SBenefonOrderRow CBenefonNetworkReportRequestSMS::s_row = {"?NMR", "Network Report Poll", 3, true};
const SBenefonOrderRow CBenefonEasyTrackActivationSMS::s_row = {"?TRC", "Easy Track Order", 4, false};
// The class overrides GetSMSTypeDescription and chooses its text by service state, so this row's
// description is not what it answers.
const SBenefonOrderRow CBenefonComplexTrackActivationSMS::s_row = {"?TRG", "", 4, false};
const SBenefonOrderRow CBenefonEasyTrackStopSMS::s_row = {"?STO", "Easy Track Stop", 5, true};
const SBenefonOrderRow CBenefonParameterSMS::s_row = {"?CNF", "Configuration", 14, false};
const SBenefonOrderRow CBenefonWaypointCreationSMS::s_row = {"?WPC", "Waypoint Creation", 1, false};
const SBenefonOrderRow CBenefonWaypointSettingsSMS::s_row = {"?WPT", "Waypoint Settings", 1, false};
const SBenefonOrderRow CBenefonZirWaypointSendingSMS::s_row = {"?SWP", "Waypoint Settings", 1, false};
const SBenefonOrderRow CBenefonTrackBoxDownloadRequestSMS::s_row = {"?MEM_01/01_2", "Download Request", 15, true};
const SBenefonOrderRow CBenefonTrackBoxConfigureRequestSMS::s_row = {"", "Configure Request", 16, false};

// Only the row's address is kept, so a row must outlive every order made from it, as the static
// s_row members do.
CBenefonOrderSMS::CBenefonOrderSMS(const SBenefonOrderRow& row) : m_row(&row) {}

CBenefonOrderSMS::CBenefonOrderSMS(const SBenefonOrderRow& row, const std::string& number, const std::string& unitId,
                                   const std::string& text)
    : CSmsSubmitPDU(number, text, e7BitDefaultAlphabet), m_row(&row)
{
    SetCallerId(unitId);
}

CBenefonEasyTrackActivationSMS::CBenefonEasyTrackActivationSMS(const std::string& number, const std::string& unitId,
                                                               std::uint16_t first, std::uint16_t second)
    : TBenefonOrder(number, unitId, s_strCommand + "_" + Num(first) + "_" + Num(second)),
      m_first(first),
      m_second(second)
{
}

// ---------------------------------------------------------------- complex tracking

CBenefonComplexTrackActivationSMS::CBenefonComplexTrackActivationSMS(const std::string& number,
                                                                     const std::string& unitId, ETriggerType trigger)
    : TBenefonOrder(number, unitId, s_strCommand + "_" + std::to_string(static_cast<int>(trigger)) + "_0"),
      m_trigger(trigger),
      m_state(eDeactivation)
{
}

// The text's trigger and state fields are fixed at 1 and 1, while the trigger and state arguments
// only set the members. Reading back gives trigger 1 and eActivation, so pass values that agree
// with that. Limit 300 and data 10 give "?TRG_1_1_300_0_10".
CBenefonComplexTrackActivationSMS::CBenefonComplexTrackActivationSMS(const std::string& number,
                                                                     const std::string& unitId, ETriggerType trigger,
                                                                     EServiceState state, int limit, int triggerData)
    : TBenefonOrder(number, unitId, s_strCommand + "_1_1_" + Num(limit) + "_0_" + Num(triggerData)),
      m_trigger(trigger),
      m_state(state)
{
}

// Trigger 0 and state 1 are fixed in the text here too. Latitude and longitude go in exactly as
// given, so they must already be in the form the order needs.
CBenefonComplexTrackActivationSMS::CBenefonComplexTrackActivationSMS(
    const std::string& number, const std::string& unitId, ETriggerType trigger, EServiceState state, int radius,
    bool inside, const std::string& latitude, const std::string& longitude, int value)
    : TBenefonOrder(number, unitId,
                    s_strCommand + "_0_1_" + Num(radius) + "_" + (inside ? "1" : "0") + "_" + latitude + "_" +
                        longitude + "_" + Num(value)),
      m_trigger(trigger),
      m_state(state)
{
}

CBenefonComplexTrackActivationSMS::ETriggerType CBenefonComplexTrackActivationSMS::GetTriggerType() const
{
    const std::string text = GetDecodedAsText();
    // substr throws when its start lies beyond the end, so a text such as "?TRG" has to leave
    // here.
    if (text.size() <= kTriggerFieldStart) {
        return CBenefonGPSResponseSMS::eUnknownTrigger;
    }
    // For "?TRG_12_0" the next "_" is at 7 and the field is "12". With no further "_" find returns
    // npos, which min turns into the text's end, so "?TRG_4" gives "4".
    const std::size_t end = std::min(text.find('_', kTriggerFieldStart), text.size());
    const std::string field = text.substr(kTriggerFieldStart, end - kTriggerFieldStart);
    // The empty test is needed because all_of is true for an empty field, as in "?TRG__0", and
    // std::stoi would then throw.
    if (field.empty() || field.size() > kMaxTriggerDigits ||
        !std::all_of(field.begin(), field.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return CBenefonGPSResponseSMS::eUnknownTrigger;
    }
    return static_cast<ETriggerType>(std::stoi(field));
}

CBenefonComplexTrackActivationSMS::EServiceState CBenefonComplexTrackActivationSMS::GetServiceState() const
{
    const std::string text = GetDecodedAsText();
    const std::size_t separator = text.find('_', kTriggerFieldStart);
    // Catches a missing state field and one with nothing in it: in "?TRG_4_" the separator is the
    // last character, at 6 of 7.
    if (text.size() <= kTriggerFieldStart || separator == std::string::npos || separator + 1 >= text.size()) {
        return eUnknownState;
    }
    // The digit sent is the reverse of the enum value: '1' is eActivation, which is 0, and '0' is
    // eDeactivation, which is 1. Casting the digit would swap the two.
    switch (text[separator + 1]) {
    case '1': return eActivation;
    case '0': return eDeactivation;
    default: return eUnknownState;
    }
}

void CBenefonComplexTrackActivationSMS::ReadBackFromText()
{
    m_trigger = GetTriggerType();
    m_state = GetServiceState();
}

std::string CBenefonComplexTrackActivationSMS::GetSMSTypeDescription() const
{
    switch (m_state) {
    case eActivation: return "Complex Tracking Activation";
    case eDeactivation: return "Complex Tracking Deactivation";
    default: return "Complex Tracking Unknown Service State";
    }
}

std::string CBenefonComplexTrackActivationSMS::GetSMSFurtherInfo() const
{
    return CBenefonGPSResponseSMS::GetTriggerTypeText(m_trigger);
}

CPersistent::eError CBenefonComplexTrackActivationSMS::Serialize(CPersistentStore& store, eDirection direction)
{
    // The base must run first, since the read-back decodes the text it has just loaded. The
    // read-back also follows a successful save; after a failure both members keep their old
    // values.
    const eError result = CSmsSubmitPDU::Serialize(store, direction);
    if (result == eSuccess) {
        ReadBackFromText();
    }
    return result;
}

// ---------------------------------------------------------------- TrackBox

CBenefonTrackBoxConfigureRequestSMS::CBenefonTrackBoxConfigureRequestSMS(const std::string& number,
                                                                         const std::string& unitId,
                                                                         std::uint16_t interval,
                                                                         const std::string& first,
                                                                         const std::string& second)
    : TBenefonOrder(number, unitId, GetSMSString(interval, first, second))
{
}

// Static, because the constructor calls it for an argument of its base, before the object exists.
// Interval 60 with "12 34" and "56" makes the pair "1234_56" and the text
// "?CNF_01/01_0113_1234_56_0114_1_0_2_60_1234_56_0115_1234_56".
std::string CBenefonTrackBoxConfigureRequestSMS::GetSMSString(std::uint16_t interval, const std::string& first,
                                                              const std::string& second)
{
    const std::string pair = WithoutBlanks(first) + "_" + WithoutBlanks(second);
    return "?CNF_01/01_0113_" + pair + "_0114_1_0_2_" + std::to_string(interval) + "_" + pair + "_0115_" + pair;
}
