/*
 * Converts a place into the text and numbers the dialog shows, checks the edited values and writes
 * them back. FromPlace and WriteTo mirror each other, with radii and threshold held as text and
 * times as minutes after midnight. Check and WriteTo parse the number boxes with the same
 * WholeNumber, so what passed the check is what gets stored. These steps keep no state between
 * calls.
 */
#include "lumvex/dialogs/settings/places/UserPlaceEditor.h"

#include "platform/datetime/COleDateTime.h"
#include "shared/places/UserPlace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Accepts a decimal number with blanks around it, so " 50 " gives 50, while "", "50m" and "0x10"
// give nullopt.
std::optional<long> WholeNumber(const std::string& text)
{
    // Leading blanks are skipped here although strtol would do so too. For text of blanks only,
    // start then sits at the terminator and end == start refuses it; otherwise the loop after
    // strtol would run to the end and the text would pass as 0.
    const char* start = text.c_str();
    while (*start == ' ' || *start == '\t') ++start;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old error would refuse
    // a good number.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    while (*end == ' ' || *end == '\t') ++end;
    if (end == start || *end != '\0' || errno != 0) return std::nullopt;
    return value;
}

// Seconds are dropped, so 07:30:45 becomes 450 and TimeOf later writes 07:30:00. A time that is
// not valid counts as midnight.
int Minutes(const COleDateTime& time)
{
    return time.GetStatus() == COleDateTime::valid ? time.GetHour() * 60 + time.GetMinute() : 0;
}

COleDateTime TimeOf(int minutes)
{
    COleDateTime time;
    time.SetTime(minutes / 60, minutes % 60, 0);
    return time;
}

// The format must hold exactly two %d, for low and then high. A longer result is cut at 95
// characters.
std::string Range(const char* format, int low, int high)
{
    char text[96];
    std::snprintf(text, sizeof text, format, low, high);
    return text;
}

// Both limits are allowed. The value stays a long here, so it is compared before WriteTo narrows
// it to int.
bool Within(long value, int low, int high) { return value >= low && value <= high; }

}  // namespace

SUserPlaceFields CUserPlaceEditor::FromPlace(const CUserPlace& place)
{
    SUserPlaceFields fields;
    fields.mapLabel = place.GetMapLabelText();
    fields.reportLabel = place.GetReportLabelText();
    fields.symbolChar = place.GetSymbolChar();
    fields.symbolColour = place.GetSymbolColour();
    fields.addressRadius = std::to_string(place.GetAddressRadius());
    fields.geofenceRadius = std::to_string(place.GetGeofenceRadius());
    fields.threshold = std::to_string(place.GetGeofenceThreshold());
    fields.useAsAddress = place.GetUseAsAddress();
    fields.useAsGeofence = place.GetUseAsGeofence();
    fields.enterLeave = place.GetGeofenceEnterLeave();
    fields.startMinutes = Minutes(place.GetGeofenceStartTime());
    fields.endMinutes = Minutes(place.GetGeofenceEndTime());
    for (int day = 0; day < 7; ++day) fields.weekdays[day] = place.GetGeofenceDoWeekday(day);
    fields.firstActivation = place.GetGeofenceFirstActivation();
    // If the place has both flags set, sending inside the period wins; with neither set, the
    // choice is not to send.
    fields.smsRadio = place.GetGeofenceSendSmsInsidePeriod()    ? SUserPlaceFields::eSendInside
                      : place.GetGeofenceSendSmsOutsidePeriod() ? SUserPlaceFields::eSendOutside
                                                                : SUserPlaceFields::eDontSend;
    return fields;
}

CUserPlaceEditor::Enabling CUserPlaceEditor::Enable(const SUserPlaceFields& fields)
{
    Enabling enabling;
    enabling.enterLeave = enabling.geofenceRadius = enabling.expander = fields.useAsGeofence;
    enabling.addressRadius = fields.useAsAddress;
    // A period that starts later than it ends runs past midnight: 22:00 to 06:00 is 1320 > 360.
    // Equal times do not count.
    enabling.nextDay = fields.startMinutes > fields.endMinutes;
    return enabling;
}

std::optional<std::string> CUserPlaceEditor::Check(const SUserPlaceFields& fields)
{
    const std::optional<long> address = WholeNumber(fields.addressRadius);
    const std::optional<long> geofence = WholeNumber(fields.geofenceRadius);
    const std::optional<long> threshold = WholeNumber(fields.threshold);
    // All three boxes must hold a number, even those of an unused geofence, because WriteTo stores
    // all three.
    if (!address || !geofence || !threshold) return std::string(kNotANumber);

    if (!Within(*address, kMinAddressRadius, kMaxAddressRadius)) {
        return Range("Address Radius must be between %d and %d metres", kMinAddressRadius, kMaxAddressRadius);
    }
    // The geofence limits apply only while the place is used as one, so an unused geofence may
    // keep a radius of 0.
    if (fields.useAsGeofence && !Within(*geofence, kMinGeofenceRadius, kMaxGeofenceRadius)) {
        return Range("Geofence Radius must be between %d and %d metres", kMinGeofenceRadius, kMaxGeofenceRadius);
    }
    if (fields.mapLabel.empty()) return std::string("Label text cannot be empty");
    if (fields.useAsGeofence && !Within(*threshold, kMinThreshold, kMaxThreshold)) {
        return Range("Geofence Threshold must be between %d and %d seconds", kMinThreshold, kMaxThreshold);
    }
    return std::nullopt;
}

void CUserPlaceEditor::WriteTo(const SUserPlaceFields& fields, CUserPlace& place)
{
    place.SetMapLabelText(fields.mapLabel);
    place.SetReportLabelText(fields.reportLabel);
    place.SetSymbolChar(fields.symbolChar);
    place.SetSymbolColour(fields.symbolColour);
    // The fallback of 0 is not reached after a passed Check, which has already parsed the same
    // text.
    place.SetAddressRadius(static_cast<int>(WholeNumber(fields.addressRadius).value_or(0)));
    place.SetGeofenceRadius(static_cast<int>(WholeNumber(fields.geofenceRadius).value_or(0)));
    place.SetUseAsAddress(fields.useAsAddress ? 1 : 0);
    place.SetUseAsGeofence(fields.useAsGeofence ? 1 : 0);
    place.SetGeofenceEnterLeave(fields.enterLeave);
    place.SetGeofenceStartTime(TimeOf(fields.startMinutes));
    place.SetGeofenceEndTime(TimeOf(fields.endMinutes));
    for (int day = 0; day < 7; ++day) place.SetGeofenceDoWeekday(day, fields.weekdays[day]);
    place.SetGeofenceFirstActivation(fields.firstActivation);
    place.SetGeofenceThreshold(static_cast<int>(WholeNumber(fields.threshold).value_or(0)));
    // The one choice becomes two flags, never both set; eDontSend clears both.
    place.SetGeofenceSendSmsInsidePeriod(fields.smsRadio == SUserPlaceFields::eSendInside);
    place.SetGeofenceSendSmsOutsidePeriod(fields.smsRadio == SUserPlaceFields::eSendOutside);
}

std::string CUserPlaceEditor::WindowTitle(bool isNew)
{
    return isNew ? "New User Place Label" : "Modify User Place Label";
}
