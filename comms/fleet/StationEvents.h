// Events of the base station itself and of its modems and radio ports:
// start-up, shut-down and improper shut-down, inactive or silent modems,
// units out of contact, free-text warnings, and radio base units logging on
// and off. All are made from the UTC time of the occurrence; the event data
// is the base station's ("KOVRA", both times local).
//
// The seven events whose description follows the common pattern are each a
// row of texts (title and body) over TStationEvent.
#pragma once

#include <string>
#include <tuple>

#include "comms/fleet/OrbelEvent.h"

namespace StationEventTexts {
// These serve as reference template arguments, so a declaration is enough here and the texts can
// change without touching this header.
extern const SEventTexts kStartUp;
extern const SEventTexts kShutDown;
extern const SEventTexts kImproperShutDown;
extern const SEventTexts kAllOutgoingModemsInactive;
extern const SEventTexts kIncomingModemInactive;
extern const SEventTexts kEmergencyModemInactive;
extern const SEventTexts kBaseModemNotResponding;
}  // namespace StationEventTexts

// Adds no field and therefore no FieldsOf: the record holds just the event data, and
// HasSameOwnFields answers true. The class name is part of the stored record, so renaming the
// class would make events already stored unloadable.
class COrbelStartUpEvent final
    : public TStationEvent<COrbelStartUpEvent, COrbelInfoEvent, StationEventTexts::kStartUp> {
public:
    using TStationEvent::TStationEvent;
};

class COrbelShutDownEvent final
    : public TStationEvent<COrbelShutDownEvent, COrbelInfoEvent, StationEventTexts::kShutDown> {
public:
    using TStationEvent::TStationEvent;
};

class COrbelImproperShutDownEvent final
    : public TStationEvent<COrbelImproperShutDownEvent, COrbelWarningEvent, StationEventTexts::kImproperShutDown> {
public:
    using TStationEvent::TStationEvent;
};

class COrbelAllOutgoingModemsInactive final
    : public TStationEvent<COrbelAllOutgoingModemsInactive, COrbelWarningEvent,
                           StationEventTexts::kAllOutgoingModemsInactive> {
public:
    using TStationEvent::TStationEvent;
};

class COrbelIncomingModemInactive final
    : public TStationEvent<COrbelIncomingModemInactive, COrbelWarningEvent,
                           StationEventTexts::kIncomingModemInactive> {
public:
    using TStationEvent::TStationEvent;
};

// The one emergency among the pattern events: it starts unacknowledged, and its record carries the
// acknowledge time after the event data although the class has no field of its own.
class COrbelEmergencyModemInactive final
    : public TStationEvent<COrbelEmergencyModemInactive, COrbelEmergencyEvent,
                           StationEventTexts::kEmergencyModemInactive> {
public:
    using TStationEvent::TStationEvent;
};

class COrbelBaseModemNotResponding final
    : public TStationEvent<COrbelBaseModemNotResponding, COrbelWarningEvent,
                           StationEventTexts::kBaseModemNotResponding> {
public:
    // Must be spelled out because the constructor below suppresses the implicit one. It gives an
    // empty name and raised id 0, to be filled by Serialize.
    COrbelBaseModemNotResponding() = default;
    COrbelBaseModemNotResponding(const std::string& modemName, const COleDateTime& utc)
        : TStationEvent(utc), m_strModemName(modemName)
    {
    }

    // The name appears only here, since the RTF description is built from the fixed texts alone.
    std::string GetMoreInfoText() const override { return m_strModemName; }

    // Must stay public: TOrbelEventImpl tests whether it can call this, and a private version
    // would silently drop the name from the record and the comparison. Self is const when
    // comparing and non-const when loading, so one function yields references for both.
    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_strModemName);
    }

private:
    std::string m_strModemName;
};

class COrbelOutOfContactEvent final : public TOrbelEventImpl<COrbelOutOfContactEvent, COrbelWarningEvent> {
public:
    COrbelOutOfContactEvent() = default;
    COrbelOutOfContactEvent(const std::string& unitId, const COleDateTime& utc);

    std::string GetShortDescription() const override { return "Out Of Contact"; }
    std::string GetMoreInfoText() const override { return m_strUnitId; }
    std::string GetRTFDescription() const override;

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_strUnitId);
    }

private:
    // Kept as given. Escaping happens only while the description is built, so the record and the
    // more-info text hold the plain id.
    std::string m_strUnitId;
};

class COrbelFreeTextWarningEvent final : public TOrbelEventImpl<COrbelFreeTextWarningEvent, COrbelWarningEvent> {
public:
    COrbelFreeTextWarningEvent() = default;
    COrbelFreeTextWarningEvent(const std::string& text, const COleDateTime& utc);

    std::string GetShortDescription() const override { return "Free Text Warning"; }
    std::string GetMoreInfoText() const override { return m_strText; }
    std::string GetRTFDescription() const override;

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_strText);
    }

private:
    std::string m_strText;
};

// A radio base unit or NMEA source on a port ("COMn") logging on or off.
struct SBaseUnitLogTexts {
    std::string_view shortDescription;
    std::string_view title;
    // RTF ending in \par, so the raised time appended after it starts on its own line.
    std::string_view timeLabel;
};

// Stands beside TStationEvent because its description shows the port and unit between the title
// and the time.
template <class Derived, const SBaseUnitLogTexts& Texts>
class TBaseUnitLogEvent : public TOrbelEventImpl<Derived, COrbelInfoEvent> {
public:
    TBaseUnitLogEvent() = default;
    // The time comes first here, unlike in the events above, and the two strings share a type, so
    // port and unit passed the wrong way round would still compile.
    TBaseUnitLogEvent(const COleDateTime& utc, const std::string& portName, const std::string& unitId)
        : TOrbelEventImpl<Derived, COrbelInfoEvent>(*COrbelEventData::CreateBaseStationEventData(utc)),
          m_strPortName(portName),
          m_strUnitId(unitId)
    {
    }

    std::string GetShortDescription() const override { return std::string(Texts.shortDescription); }
    // "<port>, <unit>".
    std::string GetMoreInfoText() const override { return m_strPortName + ", " + m_strUnitId; }
    std::string GetRTFDescription() const override
    {
        std::string rtf(EventRtf::kHeader);
        rtf.append(COrbelInfoEvent::kHeading).append(Texts.title).append(EventRtf::kParagraphEnd);
        rtf.append(EventRtf::kLargeBlueRun).append(GetMoreInfoText()).append(EventRtf::kParagraphEnd);
        rtf.append(EventRtf::kParagraphEnd).append(Texts.timeLabel);
        // The base class depends on Derived, so its members are found only through this->.
        return rtf + this->GetRTFForDateTime(this->GetEventRaisedTimestamp());
    }

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        // Both fields are strings, so swapping them would still load old records without an error,
        // but a stored "COM3" would end up as the unit id.
        return std::tie(self.m_strPortName, self.m_strUnitId);
    }

private:
    std::string m_strPortName;
    std::string m_strUnitId;
};

namespace StationEventTexts {
extern const SBaseUnitLogTexts kLogOn;
extern const SBaseUnitLogTexts kLogOff;
}  // namespace StationEventTexts

// Log-on and log-off are separate classes, so the two are never identical, even with equal port,
// unit and time.
class COrbelLogOnBaseEvent final : public TBaseUnitLogEvent<COrbelLogOnBaseEvent, StationEventTexts::kLogOn> {
public:
    using TBaseUnitLogEvent::TBaseUnitLogEvent;
};

class COrbelLogOffBaseEvent final : public TBaseUnitLogEvent<COrbelLogOffBaseEvent, StationEventTexts::kLogOff> {
public:
    using TBaseUnitLogEvent::TBaseUnitLogEvent;
};
