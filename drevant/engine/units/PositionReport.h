// The TDMA base unit's position report: one text line per remote, fields
// separated by commas, "$" characters ignored, an optional NMEA "*hh"
// checksum. Three line lengths are known (75, 96 and 109 characters with
// CR LF); the shorter ones leave some field numbers out.
//
// The parser is a single walk over the line it is given and never reads
// past it: each separator (comma, CR or LF) closes a piece, which goes to
// the next field number of the line's layout, until field 23. Fields never
// reached keep their defaults; pieces that are not numbers read as 0.
//
// The checksum, when the line has "*" followed by two characters, is the
// XOR of the characters between the leading "$" and the "*"; a line whose
// checksum does not match is not a report (IsOkChecksum false).
#pragma once

#include "platform/datetime/COleDateTime.h"
#include "shared/geo/Location.h"

#include <array>
#include <string>

class CNMEAPositionReportOutput {
public:
    static constexpr double s_dblKnotsToMetres = 0.514444;
    static constexpr int s_iInvalid = -1;
    static constexpr int s_iUnknown = -2;
    static constexpr int kFieldCount = 23;

    explicit CNMEAPositionReportOutput(const std::string& line);
    virtual ~CNMEAPositionReportOutput() = default;
    CNMEAPositionReportOutput(const CNMEAPositionReportOutput&) = default;
    CNMEAPositionReportOutput& operator=(const CNMEAPositionReportOutput&) = default;

    // A line of 75, 96 or 109 characters whose tenth character is "L", "N"
    // or "S".
    static bool IsValid(const std::string& line);
    // True when the line carries no checksum or a right one.
    static bool CheckChecksum(const std::string& line);
    bool IsOkChecksum() const { return m_bChecksumOk; }

    int GetLineLength() const { return m_nLineLength; }
    int GetSourceID() const { return m_nSourceId; }
    int GetDestinationID() const { return m_nDestinationId; }
    CLocation GetLocation() const { return m_location; }
    // A time of day (on 30 December 1899).
    COleDateTime GetTimeOfReport() const { return m_timeOfReport; }
    double GetVelocityInMetersPerSeconds() const { return m_dblSpeed; }
    double GetHeadingDegrees() const { return m_dblHeading; }
    double SpheriodicalHeightsInMeters() const { return m_dblHeight; }
    char GetDifferentialFlag() const { return m_cDifferential; }
    bool IsDifferential() const { return m_cDifferential == 'D' || m_cDifferential == 'd'; }
    char GetMessageTypeCharacter() const { return m_cMessageType; }
    bool IsTriggeredEmergency() const { return m_cMessageType == 'E' || m_cMessageType == 'e'; }
    const std::string& GetField23Text() const { return m_strField23Text; }

private:
    void SortString(const std::string& line);
    // False only for a field number outside 1 to 23.
    bool AssignOutputToValue(const std::string& piece, int field);
    void SortTimeOfReport(const std::string& piece);
    static double ConvertLocation(const std::string& piece);
    static double CalculateVelocityInMetersPerSeconds(double knots) { return knots * s_dblKnotsToMetres; }

    int m_nLineLength = 0;
    std::string m_strField1;
    std::string m_strField2;
    int m_nSourceId = 0;
    int m_nDestinationId = 0;
    int m_nField5 = 0;
    int m_nField6 = 0;
    char m_cMessageType = 0;
    int m_nField8 = 0;
    COleDateTime m_timeOfReport;
    double m_dblLatitude = 0.0;
    char m_cNorthSouth = 0;
    double m_dblLongitude = 0.0;
    char m_cEastWest = 0;
    CLocation m_location;
    double m_dblHeight = 0.0;
    double m_dblSpeed = 0.0;
    double m_dblHeading = 0.0;
    int m_nField17 = 0;
    int m_nField18 = 0;
    char m_cDifferential = 0;
    int m_nField20 = 0;
    int m_nField21 = 0;
    int m_nField22 = 0;
    int m_nField23 = 0;
    std::string m_strField23Text;
    bool m_bChecksumOk = true;
};
