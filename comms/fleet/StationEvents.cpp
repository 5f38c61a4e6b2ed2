/*
 * Supplies the fixed RTF texts of the base station's events, registers their classes for dynamic
 * creation, and builds the two descriptions that do not fit a shared pattern. TStationEvent and
 * TBaseUnitLogEvent read the text rows by reference and place them between the document header,
 * the category heading and the raised time. The out-of-contact and free-text events assemble their
 * descriptions here from the same pieces and a stored string. The pieces end in \par where the
 * next one must start on a new line.
 */
#include "comms/fleet/StationEvents.h"

namespace {

// One registration for each concrete class, constructed during static initialisation. A new event
// class needs its own line here, or its stored records cannot be created again by name.
const NDynamicCreation::CFactoryRegistration<COrbelStartUpEvent> s_startUpFactory;
const NDynamicCreation::CFactoryRegistration<COrbelShutDownEvent> s_shutDownFactory;
const NDynamicCreation::CFactoryRegistration<COrbelImproperShutDownEvent> s_improperFactory;
const NDynamicCreation::CFactoryRegistration<COrbelAllOutgoingModemsInactive> s_outgoingFactory;
const NDynamicCreation::CFactoryRegistration<COrbelIncomingModemInactive> s_incomingFactory;
const NDynamicCreation::CFactoryRegistration<COrbelEmergencyModemInactive> s_emergencyModemFactory;
const NDynamicCreation::CFactoryRegistration<COrbelBaseModemNotResponding> s_notRespondingFactory;
const NDynamicCreation::CFactoryRegistration<COrbelOutOfContactEvent> s_outOfContactFactory;
const NDynamicCreation::CFactoryRegistration<COrbelFreeTextWarningEvent> s_freeTextFactory;
const NDynamicCreation::CFactoryRegistration<COrbelLogOnBaseEvent> s_logOnFactory;
const NDynamicCreation::CFactoryRegistration<COrbelLogOffBaseEvent> s_logOffFactory;

// The body of the three inactive-modem events.
constexpr std::string_view kModemChecks =
    R"(\plain\f5\fs24\cf0 Perform the following checks:\par\par 1) Base modem is ticked in modem status dialog.\par )"
    R"(2) Base modem power light is on.\par 3) The serial cable is connected between the PC and the base modem.\par\par )"
    R"(The event was detected at\par)";

// RTF counts \fs in half points, so the title is set in 24 point. Its tail switches back to 12
// point and colour 0, so what follows does not inherit the heading look.
constexpr std::string_view kOutOfContactTitle = R"(\plain\f2\fs48\cf2 'Out Of Contact'\plain\f5\fs24\cf0\par)";
constexpr std::string_view kOutOfContactBody = R"(\plain\f5\fs24\cf0 It was not possible to contact: \par)";

}  // namespace

namespace StationEventTexts {

// Const objects at namespace scope are local to their file unless declared extern first, so the
// header's declarations are what lets the template arguments naming these rows link. The title
// colour follows the category: \cf3 for information, \cf2 for warnings, \cf1 for the emergency.
const SEventTexts kStartUp{"Started Up", R"(\plain\f2\fs48\cf3 'KOVRA Start Up'\plain\f5\fs24\cf0\par)",
                           R"(\plain\f5\fs24\cf0 KOVRA started up at:\par)"};
const SEventTexts kShutDown{"Shut Down", R"(\plain\f2\fs48\cf3 'KOVRA Shut Down'\plain\f5\fs24\cf0\par)",
                            R"(\plain\f5\fs24\cf0 KOVRA was shut down at:\par)"};
const SEventTexts kImproperShutDown{
    "Bad Shut Down", R"(\plain\f2\fs48\cf2 'KOVRA Improper Shut Down'\plain\f5\fs24\cf0\par)",
    R"(\plain\f5\fs24\cf0 KOVRA previously shut down unexpectedly.\par Possible causes are:\par\par )"
    R"(1) Power cut at KOVRA Base Station PC\par 2) Forced Quit - user terminated the KOVRA process\par )"
    R"(3) A General Exception fault occurred\par\par The event was detected at\par)"};
const SEventTexts kAllOutgoingModemsInactive{
    "All Outgoing Modems Inactive",
    R"(\plain\f2\fs48\cf2 'All base modems for\par Outgoing Calls are inactive.'\plain\f5\fs24\cf0\par)", kModemChecks};
const SEventTexts kIncomingModemInactive{
    "Incoming Modem Inactive",
    R"(\plain\f2\fs48\cf2 'Modem for non-emergency\par incoming calls is inactive.'\plain\f5\fs24\cf0\par)",
    kModemChecks};
const SEventTexts kEmergencyModemInactive{
    "Emergency Modem Inactive",
    R"(\plain\f2\fs48\cf1 'Modem for emergency\par incoming calls is inactive.'\plain\f5\fs24\cf0\par)", kModemChecks};
const SEventTexts kBaseModemNotResponding{
    "Base Modem Not Responding", R"(\plain\f2\fs48\cf2 'Base modem not responding.'\plain\f5\fs24\cf0\par)",
    R"(\plain\f5\fs24\cf0 KOVRA may have been able to correct this problem.\par Please perform the following checks:\par\par )"
    R"(1) Base modem is ticked in modem status dialog.\par 2) Base modem power light is on.\par )"
    R"(3) The serial cable is connected between the PC and the base modem.\par\par The event was detected at\par)"};

const SBaseUnitLogTexts kLogOn{"Base Unit Logged On",
                               R"(\plain\f2\fs48\cf3 'Base Unit Logged On'\plain\f5\fs24\cf0\par)",
                               R"(\plain\f5\fs24\cf0 Log On Time:\par)"};
const SBaseUnitLogTexts kLogOff{"Base Unit Logged Off",
                                R"(\plain\f2\fs48\cf3 'Base Unit Logged Off'\plain\f5\fs24\cf0\par)",
                                R"(\plain\f5\fs24\cf0 Log Off Time:\par)"};

}  // namespace StationEventTexts

// The base copies the event data before the temporary pointer that owns it is destroyed at the end
// of the initialiser.
COrbelOutOfContactEvent::COrbelOutOfContactEvent(const std::string& unitId, const COleDateTime& utc)
    : TOrbelEventImpl(*COrbelEventData::CreateBaseStationEventData(utc)), m_strUnitId(unitId)
{
}

std::string COrbelOutOfContactEvent::GetRTFDescription() const
{
    std::string rtf(EventRtf::kHeader);
    rtf.append(kHeading).append(kOutOfContactTitle).append(EventRtf::kParagraphEnd).append(kOutOfContactBody);
    // The id is arbitrary text: a backslash or brace in it would otherwise be read as RTF syntax.
    rtf.append(EventRtf::kLargeBlueRun).append(EventRtf::Escape(m_strUnitId)).append(EventRtf::kParagraphEnd);
    // GetRTFClosing is not appended because it is empty for a warning. An emergency would need it
    // for its acknowledgement block and closing brace.
    return rtf + GetRTFForDateTime(GetEventRaisedTimestamp());
}

COrbelFreeTextWarningEvent::COrbelFreeTextWarningEvent(const std::string& text, const COleDateTime& utc)
    : TOrbelEventImpl(*COrbelEventData::CreateBaseStationEventData(utc)), m_strText(text)
{
}

std::string COrbelFreeTextWarningEvent::GetRTFDescription() const
{
    std::string rtf(EventRtf::kHeader);
    // The warning's own text takes the place of both title and body, set in the large heading
    // font.
    rtf.append(kHeading).append(WrapText2RTF(m_strText, EventRtf::kHeadingTextStyle)).append(EventRtf::kParagraphEnd);
    return rtf + GetRTFForDateTime(GetEventRaisedTimestamp());
}
