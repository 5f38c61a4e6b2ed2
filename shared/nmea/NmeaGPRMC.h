// "GPRMC", the recommended-minimum position sentence:
//   $GPRMC,hhmmss[.ss],status,ddmm.mmm,N|S,dddmm.mmm,E|W,speed,course,ddmmyy,
//          variation,E|W[,mode]*hh
// Each field has its own validity bit; an empty, malformed or out-of-range
// field is not valid and leaves the others alone. Two-digit years 80-99 are
// 19yy, the rest 20yy. The magnetic variation is valid only with its
// direction "E" or "W": a receiver that leaves the direction out puts the
// mode letter there, which is no direction.
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "shared/nmea/NmeaSentence.h"

class CNmeaGPRMC : public CNmeaSentence {
public:
    enum E_ValidParts : std::uint32_t {
        eTimeStamp = 1,
        eStatusIndicator = 2,
        eLatitude = 4,
        eLongitude = 8,
        eSpeed = 16,
        eCourse = 32,
        eMagneticVariation = 64,
        eModeIndicator = 128,
    };

    CNmeaGPRMC(const CNmeaGPRMC&) = default;
    CNmeaGPRMC& operator=(const CNmeaGPRMC&) = default;

    static const char* GetTypeString() { return "GPRMC"; }
    E_NMEASentenceType GetType() const override { return eNMEA_GPRMC; }
    void GetTypeString(std::string& out) const override { out = GetTypeString(); }

    bool IsValid(std::uint32_t parts) const { return (m_dwValid & parts) == parts; }

    bool GetTimeStamp(COleDateTime& out) const;            // UTC
    bool GetStatusIndicator(char& out) const;              // 'A' valid, 'V' void
    bool GetLatitude(double& out) const;                   // degrees, south negative
    bool GetLongitude(double& out) const;                  // degrees, west negative
    bool GetSpeedInKnots(double& out) const;
    bool GetCourse(double& out) const;                     // degrees
    bool GetMagneticVariation(double& out) const;          // degrees, east negative
    bool GetModeIndicator(char& out) const;

private:
    friend class CNmeaSentence;
    CNmeaGPRMC() = default;
    E_NMEAParseResult Decode(const CTokenArray& tokens, int count) override;

    COleDateTime m_dtTimeStamp;
    char m_cStatusIndicator = 0;
    double m_dLatitude = 0;
    double m_dLongitude = 0;
    double m_dSpeedInKnots = 0;
    double m_dCourse = 0;
    double m_dMagneticVariation = 0;
    char m_cModeIndicator = 0;
    std::uint32_t m_dwValid = 0;
};
