// Warning events that carry data measured or counted somewhere: a real-time
// event a unit reports, a unit's input warning, a geofence crossing, a
// temperature alarm, a flood of unidentified SMS and an SMS overflow in one
// download.
//
// The unit warnings (real-time, input, geofence, temperature) are made from
// the source and two UTC times: the raised id from the raised UTC time, the
// two times converted to local time by the rules of their dates. The
// real-time, geofence and temperature warnings carry a fix part.
//
// A real-time warning keeps the name its id had when it was raised (the
// original text, stored) and the name the back end gives the id now (the
// actual text, set by Actualise after loading, never stored).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "comms/fleet/OrbelEvent.h"
#include "comms/fleet/VehiclePos.h"
#include "comms/messages/GeofenceEventType.h"

// The event data of a unit event raised and received at the given UTC times.
COrbelEventData MakeUnitEventData(const std::string& source, const COleDateTime& raisedUtc,
                                  const COleDateTime& receivedUtc);

class COrbelSimpleRealTimeWarningEvent final
    : public TOrbelEventImpl<COrbelSimpleRealTimeWarningEvent, COrbelWarningEvent>,
      public COrbelEventFix {
public:
    enum E_TextDisplayMode : int { eOriginalText = 0, eActualText = 1 };

    COrbelSimpleRealTimeWarningEvent() = default;
    COrbelSimpleRealTimeWarningEvent(const std::string& source, const COleDateTime& raisedUtc,
                                     const COleDateTime& receivedUtc, int eventId, const std::string& text,
                                     E_TextDisplayMode mode);
    COrbelSimpleRealTimeWarningEvent(const CGPSFix& fix, const std::string& source, const COleDateTime& raisedUtc,
                                     const COleDateTime& receivedUtc, int eventId, const std::string& text,
                                     E_TextDisplayMode mode);

    std::string GetShortDescription() const override { return "Real Time Event Warning"; }
    std::string GetMoreInfoText() const override;
    std::string GetRTFDescription() const override;
    // Null callbacks: "Error: Not yet implemented"; an unknown id: "Error:
    // Couldn't find Name for Event Id <id>"; else the table's name.
    void Actualise(const IEventCallbacks* callbacks) override;

    int GetEventId() const { return m_nEventId; }
    const std::string& GetOriginalText() const { return m_strOriginalText; }
    const std::string& GetActualText() const { return m_strActualText; }

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_nEventId, self.m_eDisplayMode, self.m_strOriginalText);
    }

private:
    std::string GetDisplayedText() const;

    int m_nEventId = -1;
    std::string m_strOriginalText;
    E_TextDisplayMode m_eDisplayMode = eOriginalText;
    std::string m_strActualText;
};

class COrbelGeneralPurposeWarningEvent final
    : public TOrbelEventImpl<COrbelGeneralPurposeWarningEvent, COrbelWarningEvent> {
public:
    static constexpr std::uint32_t s_dwLowOilPressureMask = 0x15;
    static constexpr std::uint32_t s_dwHighWaterTemperatureMask = 0x2A;

    COrbelGeneralPurposeWarningEvent() = default;
    COrbelGeneralPurposeWarningEvent(const std::string& source, const COleDateTime& raisedUtc,
                                     const COleDateTime& receivedUtc, unsigned inputFlags,
                                     const CVehiclePos& position);

    std::string GetShortDescription() const override { return "General Input Warning"; }
    std::string GetMoreInfoText() const override { return m_strMoreInfoText; }
    std::string GetRTFDescription() const override;

    // Appends the plain-text warning of the flags to `out`.
    static void CreateMoreInfoText(unsigned flags, std::string& out);
    const CVehiclePos& GetSimpleLocationInfo() const { return m_position; }
    bool DoesExistSimpleLocationInfo() const { return m_position.IsInitialised(); }

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_dwInputFlags);
    }

protected:
    // The input flags, then the position field by field; the texts are
    // rebuilt from the flags after loading.
    eError Serialize(CPersistentStore& store, eDirection direction) override;

private:
    void Init();

    std::string m_strWarningText;
    std::string m_strMoreInfoText;
    std::uint32_t m_dwInputFlags = 0;
    CVehiclePos m_position;
};

class COrbelGeofenceEvent final : public TOrbelEventImpl<COrbelGeofenceEvent, COrbelWarningEvent>,
                                  public COrbelEventFix {
public:
    static constexpr std::int32_t s_lUnknownGeofenceID = 0;

    COrbelGeofenceEvent() = default;
    COrbelGeofenceEvent(CGeofenceEventType::E_GeofenceType type, const std::string& source,
                        const COleDateTime& raisedUtc, const COleDateTime& receivedUtc, const std::string& areaName,
                        const std::int32_t& geofenceId);
    COrbelGeofenceEvent(const CGPSFix& fix, CGeofenceEventType::E_GeofenceType type, const std::string& source,
                        const COleDateTime& raisedUtc, const COleDateTime& receivedUtc, const std::string& areaName,
                        const std::int32_t& geofenceId);

    std::string GetShortDescription() const override { return "Geofence Warning"; }
    std::string GetMoreInfoText() const override;
    std::string GetRTFDescription() const override;

    std::int32_t GetGeofenceId() const { return m_lGeofenceId; }
    CGeofenceEventType::E_GeofenceType GetGeofenceType() const { return m_eGeofenceType; }

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_strAreaName, self.m_eGeofenceType, self.m_lGeofenceId);
    }

private:
    std::string m_strAreaName;
    CGeofenceEventType::E_GeofenceType m_eGeofenceType = CGeofenceEventType::eUnknown;
    std::int32_t m_lGeofenceId = s_lUnknownGeofenceID;
};

class COrbelTempalmEvent final : public TOrbelEventImpl<COrbelTempalmEvent, COrbelWarningEvent>,
                                 public COrbelEventFix {
public:
    COrbelTempalmEvent() = default;
    COrbelTempalmEvent(const std::string& source, const COleDateTime& raisedUtc, const COleDateTime& receivedUtc,
                       const double& alarmKelvin, const double& lowKelvin, const double& highKelvin, int sensor);
    COrbelTempalmEvent(const CGPSFix& fix, const std::string& source, const COleDateTime& raisedUtc,
                       const COleDateTime& receivedUtc, const double& alarmKelvin, const double& lowKelvin,
                       const double& highKelvin, int sensor);

    std::string GetShortDescription() const override;
    std::string GetMoreInfoText() const override;
    std::string GetRTFDescription() const override;

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_dblAlarmTemperature, self.m_dblRangeLow, self.m_dblRangeHigh, self.m_nSensor);
    }

private:
    int m_nTemperatureUnit = 92;  // Celsius: not stored
    double m_dblAlarmTemperature = -1.0;
    double m_dblRangeLow = -1.0;
    double m_dblRangeHigh = -1.0;
    int m_nSensor = -1;
};

class COrbelSmsHazardWarningEvent final : public TOrbelEventImpl<COrbelSmsHazardWarningEvent, COrbelWarningEvent> {
public:
    enum E_HazardType : int { eIncomingUnidentifiedSms = 4 };

    COrbelSmsHazardWarningEvent() = default;
    COrbelSmsHazardWarningEvent(E_HazardType type, const std::string& text, std::int32_t count,
                                std::int32_t minutes, std::int32_t allowedCount, std::int32_t allowedMinutes,
                                const COleDateTime& utc);

    std::string GetShortDescription() const override { return "Sms Hazard Warning"; }
    std::string GetMoreInfoText() const override;
    std::string GetRTFDescription() const override;

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_eHazardType, self.m_strText, self.m_lCount, self.m_lMinutes, self.m_lAllowedCount,
                        self.m_lAllowedMinutes);
    }

private:
    E_HazardType m_eHazardType = eIncomingUnidentifiedSms;
    std::string m_strText;
    std::int32_t m_lCount = 0;
    std::int32_t m_lMinutes = 0;
    std::int32_t m_lAllowedCount = 0;
    std::int32_t m_lAllowedMinutes = 0;
};

class COrbelNumberWarningEvent final : public TOrbelEventImpl<COrbelNumberWarningEvent, COrbelWarningEvent> {
public:
    enum E_ProblemType : int { eSmsOverflowEvents = 1 };
    enum E_CheckType : int { eSmsOverflowCheck = 3 };

    COrbelNumberWarningEvent() = default;
    COrbelNumberWarningEvent(E_ProblemType problem, E_CheckType check, const std::string& source,
                             std::int32_t count, std::int32_t benchmark, const COleDateTime& utc);

    std::string GetShortDescription() const override { return "Number Warning"; }
    std::string GetMoreInfoText() const override;
    std::string GetRTFDescription() const override;

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_eProblemType, self.m_eCheckType, self.m_strUnitText, self.m_lCount,
                        self.m_lBenchmark);
    }

private:
    E_ProblemType m_eProblemType = eSmsOverflowEvents;
    E_CheckType m_eCheckType = eSmsOverflowCheck;
    std::string m_strUnitText;
    std::int32_t m_lCount = 0;
    std::int32_t m_lBenchmark = 0;
};
