/*
 * Converts between the fixed-point values of a record and the units and texts that callers use.
 * Getters read a raw accessor, correct the scale and then change the unit; setters run the same
 * steps backwards. The texts and the export sentence build on those getters, so a record class
 * need only supply its raw accessors and its fix time.
 */
#include "comms/messages/PositionedMessage.h"

#include "comms/messages/MessageText.h"
#include "shared/geo/OrbelMetrics.h"

#include <cmath>

using namespace NOrbelMetrics;

namespace {

int TruncateToInt(double value)
{
    // The test is negated so that NaN, which fails every such comparison, also ends in 0.
    // Converting NaN or an out-of-range value to int would be undefined.
    if (!(std::fabs(value) < 2147483647.0)) {
        return 0;
    }
    return static_cast<int>(value);
}

// "DDMM.MM" / "DDDMM.MM": whole degrees and minutes of |degrees|, the
// minutes rounded to single precision first. Minutes that would print as
// 60.00 carry into the degrees, so the text is always a real coordinate.
std::string FormatNMEADegreesMinutes(double degrees, const char* degreesFormat)
{
    // The sign is dropped here; the caller gives it as a hemisphere letter. 51.5 yields 51 whole
    // degrees and 30.00 minutes, so "5130.00".
    const double absolute = std::fabs(degrees);
    int whole = TruncateToInt(absolute);
    const double minutesValue = static_cast<float>((absolute - whole) * 60.0);
    std::string minutes = FormatMessageText("%05.2f", minutesValue);
    // Compares the printed text because the rounding happens in the formatting: 59.996 minutes
    // print as 60.00, so 51 degrees become "5200.00" and not "5160.00".
    if (minutes == "60.00") {
        ++whole;
        minutes = "00.00";
    }
    return FormatMessageText(degreesFormat, whole) + minutes;
}

}  // namespace

CVehiclePos CGPSFix::GetVehiclePos() const
{
    return CVehiclePos(GetLongitude(), GetLatitude(), GetSpeedMs(), static_cast<std::uint16_t>(GetCourse()),
                       GetFixTimeStamp());
}

// Leaves the dilutions of precision and the distance as they were, since nothing is taken from the
// CVehiclePos for them.
void CGPSFix::SetVehiclePos(const CVehiclePos& position)
{
    SetLongitude(position.GetLongitude());
    SetLatitude(position.GetLatitude());
    SetSpeedFromMs(position.GetSpeed());
    SetCourse(position.GetHeading());
    SetFixTimeStamp(position.GetUTCDateTimeStamp());
}

// Copying raw to raw avoids rounding through degrees and m/s, and works between record classes
// with different layouts. Distance and fix time stay untouched.
void CGPSFix::InitialiseFix(const CGPSFix& other)
{
    SetRawLongitude(other.GetRawLongitude());
    SetRawLatitude(other.GetRawLatitude());
    SetRawPDOP(other.GetRawPDOP());
    SetRawHDOP(other.GetRawHDOP());
    SetRawCourse(other.GetRawCourse());
    SetRawSpeed(other.GetRawSpeed());
}

double CGPSFix::GetLongitude() const { return RadiansToDegrees(CorrectLongLatScale(GetRawLongitude())); }
double CGPSFix::GetLatitude() const { return RadiansToDegrees(CorrectLongLatScale(GetRawLatitude())); }
void CGPSFix::SetLongitude(double degrees) { SetRawLongitude(InvertLongLatScale(DegreesToRadians(degrees))); }
void CGPSFix::SetLatitude(double degrees) { SetRawLatitude(InvertLongLatScale(DegreesToRadians(degrees))); }
double CGPSFix::GetPDOP() const { return CorrectDOPScale(GetRawPDOP()); }
double CGPSFix::GetHDOP() const { return CorrectDOPScale(GetRawHDOP()); }
// The fraction is cut off: a raw 1571 is 1.571 radians or 90.01 degrees, which gives 90.
int CGPSFix::GetCourse() const { return TruncateToInt(RadiansToDegrees(CorrectCourseScale(GetRawCourse()))); }
void CGPSFix::SetCourse(std::uint16_t degrees) { SetRawCourse(InvertCourseScale(DegreesToRadians(degrees))); }
double CGPSFix::GetSpeedMs() const { return CorrectSpeedScale(GetRawSpeed()); }
void CGPSFix::SetSpeedFromMs(double metresPerSecond) { SetRawSpeed(InvertSpeedScale(metresPerSecond)); }
int CGPSFix::GetSpeedMph() const { return TruncateToInt(MetresPerSecondToMph(GetSpeedMs())); }
int CGPSFix::GetSpeedKph() const { return TruncateToInt(MetresPerSecondToKph(GetSpeedMs())); }
int CGPSFix::GetSpeedMphRounded() const { return WholeSpeed(MetresPerSecondToMph(GetSpeedMs())); }
int CGPSFix::GetSpeedKphRounded() const { return WholeSpeed(MetresPerSecondToKph(GetSpeedMs())); }
int CGPSFix::GetSpeedKnotsRounded() const { return WholeSpeed(GetSpeedKnots()); }
double CGPSFix::GetSpeedKnots() const { return MetresPerSecondToKnots(GetSpeedMs()); }
// A raw 161 is 1.61 km; the next method makes that 1610 m, or 1.0004 miles.
double CGPSFix::GetKmFromPreviousFix() const { return GetRawDistance() * 0.01; }
double CGPSFix::GetMilesFromPreviousFix() const { return GetKmFromPreviousFix() * 1000.0 / s_dblMetresPerStatuteMile; }

std::string CGPSFix::GetCourseString(bool withCardinal) const
{
    // The blank after \xB0 also ends the hex escape. The byte is the degree sign in Latin-1, not
    // in UTF-8.
    const std::string suffix = withCardinal ? "\xB0 " + GetCourseCardinal() : std::string();
    return FormatMessageText("%.3i%s", GetCourse(), suffix.c_str());
}

std::string CGPSFix::GetCourseCardinal() const { return GetCardinalFromCourse(GetCourse()); }

std::string CGPSFix::GetSpeedMphString(bool withUnit) const
{
    return FormatMessageText("%.3i%s", GetSpeedMphRounded(), withUnit ? " mph" : "");
}

std::string CGPSFix::GetSpeedKphString(bool withUnit) const
{
    return FormatMessageText("%.3i%s", GetSpeedKphRounded(), withUnit ? "kph" : "");
}

std::string CGPSFix::GetSpeedMsString(bool withUnit) const
{
    return FormatMessageText("%.2f%s", GetSpeedMs(), withUnit ? " m/s" : "");
}

std::string CGPSFix::GetMilesFromPreviousFixString() const
{
    return FormatMessageText("%.1fmiles", GetMilesFromPreviousFix());
}
std::string CGPSFix::GetKmFromPreviousFixString() const
{
    return FormatMessageText("%.2fkm", GetKmFromPreviousFix());
}
std::string CGPSFix::GetLongitudeString() const { return LongitudeToString(GetLongitude()); }
std::string CGPSFix::GetLatitudeString() const { return LatitudeToString(GetLatitude()); }

std::string CGPSFix::GetNMEAForDPSInternational(const std::string& unitId, bool ignitionKnown,
                                                bool ignitionOn) const
{
    const COleDateTime fixTime = GetFixTimeStamp();
    const double latitude = GetLatitude();
    const double longitude = GetLongitude();
    const int kph = GetSpeedKph();
    // Tested in this order, ignitionOn counts only when the state is known. kph is truncated, so
    // 0.27 m/s (0.97 km/h) is stopped and 0.28 m/s (1.008 km/h) is moving.
    const char* status = !ignitionKnown ? s_szIgnitionUnknown
                         : !ignitionOn  ? s_szIgnitionOff
                         : kph < 1      ? s_szIgnitionOnStopped
                                        : s_szIgnitionOnMoving;
    // Place in the array is place in the sentence, so the empty entry has to stay for the status
    // to remain thirteenth. A latitude or longitude of zero counts as N or E.
    const std::string fields[] = {
        "$PDPSA",
        unitId.substr(0, s_nMaxNMEAUnitIdLength),
        fixTime.Format("%d%m%y"),
        fixTime.Format("%H%M%S"),
        FormatNMEADegreesMinutes(latitude, "%02i"),
        latitude >= 0 ? "N" : "S",
        FormatNMEADegreesMinutes(longitude, "%03i"),
        longitude >= 0 ? "E" : "W",
        FormatMessageText("%i", kph),
        "K",
        GetCourseString(false),
        "",
        status,
    };
    std::string sentence;
    for (const std::string& field : fields) {
        // Testing the sentence and not the field puts a comma before the empty field too.
        if (!sentence.empty()) {
            sentence += ',';
        }
        sentence += field;
    }
    return sentence;
}
