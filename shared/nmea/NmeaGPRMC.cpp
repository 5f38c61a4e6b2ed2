/*
 * Decodes position, time, motion and indicator fields from one tokenized sentence. Decode takes
 * each value through the base class's field readers and sets its bit in m_dwValid only when
 * everything that value needs was present and readable. The getters pass value and bit to GetPart,
 * so a new field needs its token position, its bit and its getter to agree.
 */
#include "shared/nmea/NmeaGPRMC.h"

namespace {

// Token positions; token 0 is the name.
enum Token {
    kTime = 1, kStatus = 2, kLatitude = 3, kNorthSouth = 4, kLongitude = 5, kEastWest = 6,
    kSpeed = 7, kCourse = 8, kDate = 9, kVariation = 10, kVariationEastWest = 11, kMode = 12,
};

constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 180.0;

}  // namespace

E_NMEAParseResult CNmeaGPRMC::Decode(const CTokenArray& tokens, int count)
{
    const std::string* latitude = Field(tokens, count, kLatitude);
    const std::string* northSouth = Field(tokens, count, kNorthSouth);
    // Field gives null for an empty token, so the letter can be indexed below. ReadDegrees takes
    // digits only, so the sign comes from the letter alone: "4807.038" with "S" gives about
    // -48.1173.
    if (latitude && northSouth && ReadDegrees(*latitude, kMaxLatitude, m_dLatitude)) {
        if ((*northSouth)[0] == 'S') m_dLatitude = -m_dLatitude;
        m_dwValid |= eLatitude;
    }
    const std::string* longitude = Field(tokens, count, kLongitude);
    const std::string* eastWest = Field(tokens, count, kEastWest);
    if (longitude && eastWest && ReadDegrees(*longitude, kMaxLongitude, m_dLongitude)) {
        if ((*eastWest)[0] == 'W') m_dLongitude = -m_dLongitude;
        m_dwValid |= eLongitude;
    }
    const std::string* time = Field(tokens, count, kTime);
    const std::string* date = Field(tokens, count, kDate);
    // Time and date are separate tokens but share one bit: without the date there is no time stamp
    // at all.
    if (time && date && ReadDateTime(*time, *date, m_dtTimeStamp)) {
        m_dwValid |= eTimeStamp;
    }
    if (const std::string* status = Field(tokens, count, kStatus)) {
        m_cStatusIndicator = (*status)[0];
        m_dwValid |= eStatusIndicator;
    }
    // A sentence that ends before the mode has no token 12; Field then returns null and the bit
    // stays unset.
    if (const std::string* mode = Field(tokens, count, kMode)) {
        m_cModeIndicator = (*mode)[0];
        m_dwValid |= eModeIndicator;
    }
    const std::string* speed = Field(tokens, count, kSpeed);
    // Text after the number is tolerated here, unlike in ReadWholeNumber.
    if (speed && ReadLeadingNumber(*speed, m_dSpeedInKnots)) {
        m_dwValid |= eSpeed;
    }
    const std::string* course = Field(tokens, count, kCourse);
    if (course && ReadLeadingNumber(*course, m_dCourse)) {
        m_dwValid |= eCourse;
    }
    const std::string* variation = Field(tokens, count, kVariation);
    const std::string* variationEastWest = Field(tokens, count, kVariationEastWest);
    // The whole token is compared, not just its first letter as for the hemispheres.
    const bool east = variationEastWest && *variationEastWest == "E";
    const bool west = variationEastWest && *variationEastWest == "W";
    if (variation && (east || west) && ReadLeadingNumber(*variation, m_dMagneticVariation)) {
        // East is stored as negative: "3.1" with "E" becomes -3.1, and with "W" it stays 3.1.
        if (east) m_dMagneticVariation = -m_dMagneticVariation;
        m_dwValid |= eMagneticVariation;
    }
    return eNMEA_OK;
}

bool CNmeaGPRMC::GetTimeStamp(COleDateTime& out) const { return GetPart(m_dwValid, eTimeStamp, m_dtTimeStamp, out); }
bool CNmeaGPRMC::GetStatusIndicator(char& out) const { return GetPart(m_dwValid, eStatusIndicator, m_cStatusIndicator, out); }
bool CNmeaGPRMC::GetLatitude(double& out) const { return GetPart(m_dwValid, eLatitude, m_dLatitude, out); }
bool CNmeaGPRMC::GetLongitude(double& out) const { return GetPart(m_dwValid, eLongitude, m_dLongitude, out); }
bool CNmeaGPRMC::GetSpeedInKnots(double& out) const { return GetPart(m_dwValid, eSpeed, m_dSpeedInKnots, out); }
bool CNmeaGPRMC::GetCourse(double& out) const { return GetPart(m_dwValid, eCourse, m_dCourse, out); }
bool CNmeaGPRMC::GetMagneticVariation(double& out) const
{
    return GetPart(m_dwValid, eMagneticVariation, m_dMagneticVariation, out);
}
bool CNmeaGPRMC::GetModeIndicator(char& out) const { return GetPart(m_dwValid, eModeIndicator, m_cModeIndicator, out); }
