// The position of a unit at a moment: where, how fast, which way and when.
//
// Message records and SMS texts that carry a fix hand their position out as
// a CVehiclePos; the engine keeps each unit's latest one and archives it in
// the document; the map and the reports show it in local time.
//
// Invariants:
// - The time stamp is UTC. Local values are made on demand by the clock's
//   date-accurate conversion.
// - A position that was never set from a fix is 999/999 (degrees), speed -1
//   (unknown), heading 0, 1 January 1999 00:00, not initialised; it is
//   never valid.
// - Archive record (schema 1): longitude, latitude, speed (doubles), heading
//   (WORD), time stamp (status + date), initialised (BYTE; any non-zero reads
//   as true).
#pragma once

#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <string>

class CVehiclePos : public CObject {
    DECLARE_SERIAL(CVehiclePos)

public:
    static constexpr double s_dblMissingCoordinate = 999.0;
    static constexpr double s_dblUnknownSpeed = -1.0;
    static constexpr std::uint16_t s_wSchema = 1;

    CVehiclePos();
    // A position from a fix: sets initialised.
    CVehiclePos(double longitude, double latitude, double speedMs, std::uint16_t heading,
                const COleDateTime& utcTime);
    CVehiclePos(const CVehiclePos& other) = default;
    CVehiclePos& operator=(const CVehiclePos& other) = default;
    ~CVehiclePos() override = default;

    double GetLongitude() const { return m_dblLongitude; }
    double GetLatitude() const { return m_dblLatitude; }
    double GetSpeed() const { return m_dblSpeed; }  // m/s, -1 when unknown
    std::uint16_t GetHeading() const { return m_wHeading; }
    bool IsInitialised() const { return m_bInitialised; }

    // Initialised, latitude in -90..90 and longitude in -180..180; NaN is not.
    bool IsPositionValid() const;

    COleDateTime GetUTCDateTimeStamp() const { return m_utcTimeStamp; }
    void SetUTCDateTimeStamp(const COleDateTime& utcTime) { m_utcTimeStamp = utcTime; }
    COleDateTime GetLocalDateTimeStamp() const;

    COleDateTime GetUTCDateOnly() const;
    COleDateTime GetUTCTimeOnly() const;
    COleDateTime GetLocalDateOnly() const;
    COleDateTime GetLocalTimeOnly() const;

    std::string GetUTCDateStampString() const;
    std::string GetUTCTimeStampString() const;
    std::string GetUTCDateTimeStampString() const;
    std::string GetLocalDateStampString() const;
    std::string GetLocalTimeStampString() const;
    std::string GetLocalDateTimeStampString() const;
    // The date and time texts of a stamp already converted to local time
    // (GetLocalDateTimeStamp), for a caller that needs both from one
    // conversion.
    static std::string DateStampText(const COleDateTime& stamp);
    static std::string TimeStampText(const COleDateTime& stamp);

    void Serialize(CArchive& ar) override;

private:
    COleDateTime m_utcTimeStamp;
    double m_dblLongitude;
    double m_dblLatitude;
    double m_dblSpeed;
    std::uint16_t m_wHeading;
    bool m_bInitialised;
};
