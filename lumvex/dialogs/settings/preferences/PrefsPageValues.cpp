/*
 * Converts between the stored preferences and the plain values that the pages edit, and checks
 * typed numbers. Each group has a Read that takes a snapshot and a Write that stores it, with
 * flags becoming bools and codes becoming radio indexes on the way. Groups with many similar
 * preferences run both directions over one table of member pointers, so the table's order ties a
 * value to its preference. Range checks happen only in the text readers: Write relies on values
 * that were already checked and narrows many of them to short.
 */
#include "lumvex/dialogs/settings/preferences/PrefsPageValues.h"

#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace prefsdlg {

namespace {

// Exclusive upper bound for a time of day: the last valid second is 86399.
constexpr int kSecondsPerDay = 24 * 3600;
constexpr const char* kNeverExtracted = "-";

// Accepts decimal digits with an optional sign and with blanks or tabs around them, nothing else:
// " 12 " gives 12, while "12a", "1.5" and an empty text give nullopt.
std::optional<long long> WholeNumber(const std::string& text)
{
    const char* start = text.c_str();
    while (*start == ' ' || *start == '\t') ++start;
    char* end = nullptr;
    // strtoll reports overflow through errno but does not reset it on success, so an old error
    // would otherwise make a good number fail.
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    while (*end == ' ' || *end == '\t') ++end;
    // end equal to start means that no digits were found; a character left after the trailing
    // blanks means that only part of the text was a number.
    if (end == start || *end != '\0' || errno != 0) return std::nullopt;
    return value;
}

// The counterpart of the "== 1" tests in the Read methods. A stored flag other than 0 or 1 reads
// as off and is written back as 0.
int Flag(bool on) { return on ? 1 : 0; }

}  // namespace

// ---- Checks ----

std::string RangeMessage(SRange range)
{
    return "Please enter an integer between " + std::to_string(range.low) + " and " + std::to_string(range.high) + ".";
}

std::optional<int> ReadInteger(const std::string& text, SRange range, std::string& message)
{
    const std::optional<long long> value = WholeNumber(text);
    // Compared as long long before the cast, so a number too wide for int is refused instead of
    // being cut down. It gets the "integer" message rather than the range message: 3000000000 is
    // reported as no integer.
    if (!value || *value < INT_MIN || *value > INT_MAX) {
        message = kNotAnInteger;
        return std::nullopt;
    }
    if (*value < range.low || *value > range.high) {
        message = RangeMessage(range);
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<int> ReadUnsigned(const std::string& text, std::string& message)
{
    const std::optional<long long> value = WholeNumber(text);
    // The sign is looked for in the text because the value alone cannot show it: "-0" reads as 0
    // and "+5" as 5, yet both are refused. Zero without a sign is accepted.
    const bool signedText = text.find('-') != std::string::npos || text.find('+') != std::string::npos;
    if (!value || signedText || *value < 0 || *value > INT_MAX) {
        message = kNotAPositiveInteger;
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// ---- General ----

std::vector<SFixExtractChoice> FixExtractChoices(int storedSeconds)
{
    std::vector<SFixExtractChoice> choices;
    bool listed = false;
    for (const SFixExtractEntry& entry : kFixExtractEntries) {
        choices.push_back({entry.text, entry.seconds});
        listed = listed || entry.seconds == storedSeconds;
    }
    // The extra entry comes last. A stored 45 gives nine choices ending in "One fix every 45
    // seconds"; a stored 60 matches the one-minute entry and gives just the eight.
    if (!listed) choices.push_back({"One fix every " + std::to_string(storedSeconds) + " seconds", storedSeconds});
    return choices;
}

std::string TimeZoneRadioText(int which)
{
    const std::string zone = CClock::GetTimeZoneString(which);
    // Only 0 shows the bare zone name; other values get the "Local" wrapping.
    return which == 0 ? zone : "Local (" + zone + ")";
}

SGeneralPrefs SGeneralPrefs::Read(const COrbelPrefs& prefs)
{
    SGeneralPrefs v;
    v.callRequestHistorySize = prefs.CallRequestHistorySize;
    v.callNotificationHistorySize = prefs.CallNotificationHistorySize;
    v.eventHistorySize = prefs.EventHistorySize;
    v.smsHistorySize = prefs.SmsHistorySize;
    v.autoSave = prefs.AutoSaveSettings == 1;
    v.exportOption = prefs.HistoryExportOption;
    v.logMessageCache = prefs.LogMessageCache;
    v.mainRoadRadius = prefs.MainRoadRadius;
    v.timeZone = prefs.UseLocalTimeZoneForExtraction;
    v.useAddresses = prefs.UseAddressesInReports == 1;
    v.usePlaceLabels = prefs.UseUserPlacesInReports == 1;
    v.degreesDisplay = prefs.DegreesDisplay;
    v.fixExtractSeconds = prefs.SecondsBetweenFixExtract;
    return v;
}

void SGeneralPrefs::Write(COrbelPrefs& prefs) const
{
    // The history, cache and radius ranges declared for this group end at 10000, so a value inside
    // them fits a short. A wider range would need a wider type here, or the cast would change the
    // number.
    prefs.CallRequestHistorySize = static_cast<short>(callRequestHistorySize);
    prefs.CallNotificationHistorySize = static_cast<short>(callNotificationHistorySize);
    prefs.EventHistorySize = static_cast<short>(eventHistorySize);
    prefs.SmsHistorySize = static_cast<short>(smsHistorySize);
    prefs.AutoSaveSettings = Flag(autoSave);
    prefs.HistoryExportOption = static_cast<short>(exportOption);
    prefs.LogMessageCache = static_cast<short>(logMessageCache);
    prefs.MainRoadRadius = static_cast<short>(mainRoadRadius);
    prefs.UseLocalTimeZoneForExtraction = timeZone;
    prefs.UseAddressesInReports = Flag(useAddresses);
    prefs.UseUserPlacesInReports = Flag(usePlaceLabels);
    prefs.DegreesDisplay = static_cast<short>(degreesDisplay);
    prefs.SecondsBetweenFixExtract = static_cast<short>(fixExtractSeconds);
}

// ---- Units ----

namespace {

// The preferences of one label, in the order of SVehiclePrefs::ELabel.
struct SLabelPrefs {
    COrbelPrefs::Int COrbelPrefs::*size;
    COrbelPrefs::Int COrbelPrefs::*bold;
    COrbelPrefs::Int COrbelPrefs::*italic;
    COrbelPrefs::Int COrbelPrefs::*text;
    COrbelPrefs::Int COrbelPrefs::*background;
};
// Row i belongs to labels[i], so a new label needs its enumerator and its row at the same
// position. Read and Write both walk this table, which keeps the two directions matched.
constexpr std::array<SLabelPrefs, SVehiclePrefs::eLabelCount> kLabelPrefs {{
    {&COrbelPrefs::RealTimeLabelSize, &COrbelPrefs::RealTimeBoldLabel, &COrbelPrefs::RealTimeItalicLabel,
     &COrbelPrefs::RealTimeLabelColour, &COrbelPrefs::RealTimeLabelBackColour},
    {&COrbelPrefs::RealTime2ndLabelSize, &COrbelPrefs::RealTime2ndBoldLabel, &COrbelPrefs::RealTime2ndItalicLabel,
     &COrbelPrefs::RealTime2ndLabelColour, &COrbelPrefs::RealTime2ndLabelBackColour},
    {&COrbelPrefs::TrackedLabelSize, &COrbelPrefs::TrackedBoldLabel, &COrbelPrefs::TrackedItalicLabel,
     &COrbelPrefs::TrackedLabelColour, &COrbelPrefs::TrackedLabelBackColour},
}};

}  // namespace

SVehiclePrefs SVehiclePrefs::Read(const COrbelPrefs& prefs)
{
    SVehiclePrefs v;
    v.symbolSize = prefs.VehicleSymbolSize;
    for (std::size_t i = 0; i < kLabelPrefs.size(); ++i) {
        const SLabelPrefs& p = kLabelPrefs[i];
        v.labels[i] = {(prefs.*p.size).load(), (prefs.*p.bold) == 1, (prefs.*p.italic) == 1,
                       static_cast<std::uint32_t>((prefs.*p.text).load()),
                       static_cast<std::uint32_t>((prefs.*p.background).load())};
    }
    return v;
}

void SVehiclePrefs::Write(COrbelPrefs& prefs) const
{
    prefs.VehicleSymbolSize = symbolSize;
    for (std::size_t i = 0; i < kLabelPrefs.size(); ++i) {
        const SLabelPrefs& p = kLabelPrefs[i];
        prefs.*p.size = labels[i].size;
        prefs.*p.bold = Flag(labels[i].bold);
        prefs.*p.italic = Flag(labels[i].italic);
        prefs.*p.text = static_cast<int>(labels[i].text);
        prefs.*p.background = static_cast<int>(labels[i].background);
    }
}

std::optional<int> SampleFontHeight(const std::string& sizeText, int pixelsPerInch)
{
    std::string ignored;
    const std::optional<int> size = ReadUnsigned(sizeText, ignored);
    // ReadUnsigned lets 0 through, but a font of no height is no use for a sample, so it counts as
    // unreadable here.
    if (!size || *size <= 0) return std::nullopt;
    // The product is formed as long long so that a large typed size cannot overflow before the
    // division. At 96 pixels per inch, 12 points give 1152 / 72 = 16 and so -16; 10 points give
    // 13.3, cut to -13.
    return -static_cast<int>(static_cast<long long>(*size) * pixelsPerInch / 72);
}

// ---- Database ----

SDatabasePrefs SDatabasePrefs::Read(const COrbelPrefs& prefs) { return {prefs.DatabasePath.Get()}; }

// The location is stored exactly as held; no separator is added at this point.
void SDatabasePrefs::Write(COrbelPrefs& prefs) const { prefs.DatabasePath = location; }

std::string FolderWithSeparator(std::string folder)
{
    // "/data" becomes "/data/", "/data/" stays as it is, and an empty text becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// ---- Communications ----

int StoredBatchSize(int batchSize)
{
    // Integer division drops the last digit: 127 becomes 120. A size such as 7 becomes 0, which
    // the next line replaces by 10.
    const int rounded = batchSize / 10 * 10;
    return rounded == 0 ? 10 : rounded;
}

SCommsPrefs SCommsPrefs::Read(const COrbelPrefs& prefs)
{
    SCommsPrefs v;
    v.batchSize = prefs.PacketSize;
    v.alertOutOfContact = prefs.AlertVehicleOutOfContact == 1;
    v.comprehensiveFixes = prefs.DownloadQuickFixMsgs == 1;
    v.asciiProtocol = prefs.UseASCIIProtocol == 1;
    v.landLinePrefix = prefs.Use9LandLinePrefix == 1;
    v.diagnostics = prefs.UseDiagnostics == 1;
    // Anything but 1 becomes 0, so the value can serve directly as one of the two radio indexes.
    v.downloadAll = prefs.CallBackDownloadAll == 1 ? 1 : 0;
    v.followUpCall = prefs.CallBackBaseFollowupCall == 1;
    v.maxTries = prefs.MaxCallBackRetries;
    v.minsBetween = prefs.MinsBetweenCallBackRetries;
    v.reportsViaSms = prefs.PermitInCabReportsViaSMS == 1;
    v.reportsViaDataCall = prefs.PermitInCabReportsViaDataCall == 1;
    v.smsToSend = prefs.UseSMSToSendInCabMsgsByDefault == 1;
    v.smsToReturn = prefs.UseSMSToReturnInCabRepliesByDefault == 1;
    v.audioAlert = prefs.BeepOnIncomingDriverMsg == 1;
    v.bringToFront = prefs.MakeAppVisibleOnIncomingDriverMsg == 1;
    v.logText = prefs.WriteDriverTextToLog == 1;
    v.showUnclassifiedSms = prefs.ShowUnclassifiedTraceableSMS == 1;
    // Must come after downloadAll and followUpCall are set. It clears a stored follow-up call that
    // clashes with the entire log, so a snapshot never starts with both.
    v.ApplyDownloadRule();
    return v;
}

void SCommsPrefs::ApplyDownloadRule()
{
    // This only clears: going back to spot location does not restore an earlier tick.
    if (!FollowUpCallEnabled()) followUpCall = false;
}

void SCommsPrefs::Write(COrbelPrefs& prefs) const
{
    // Write does not apply the download rule itself, so code that changes downloadAll must call
    // ApplyDownloadRule before the values are stored. The batch size is rounded here, so the
    // page's copy keeps the typed number while the preference gets the rounded one.
    prefs.PacketSize = static_cast<short>(StoredBatchSize(batchSize));
    prefs.AlertVehicleOutOfContact = Flag(alertOutOfContact);
    prefs.DownloadQuickFixMsgs = Flag(comprehensiveFixes);
    prefs.UseASCIIProtocol = Flag(asciiProtocol);
    prefs.Use9LandLinePrefix = Flag(landLinePrefix);
    prefs.UseDiagnostics = Flag(diagnostics);
    prefs.CallBackDownloadAll = downloadAll;
    prefs.CallBackBaseFollowupCall = Flag(followUpCall);
    prefs.MaxCallBackRetries = static_cast<short>(maxTries);
    prefs.MinsBetweenCallBackRetries = static_cast<short>(minsBetween);
    prefs.PermitInCabReportsViaSMS = Flag(reportsViaSms);
    prefs.PermitInCabReportsViaDataCall = Flag(reportsViaDataCall);
    prefs.UseSMSToSendInCabMsgsByDefault = Flag(smsToSend);
    prefs.UseSMSToReturnInCabRepliesByDefault = Flag(smsToReturn);
    prefs.BeepOnIncomingDriverMsg = Flag(audioAlert);
    prefs.MakeAppVisibleOnIncomingDriverMsg = Flag(bringToFront);
    prefs.WriteDriverTextToLog = Flag(logText);
    prefs.ShowUnclassifiedTraceableSMS = Flag(showUnclassifiedSms);
}

// ---- Auto-Extraction ----

SInCabExtractPrefs SInCabExtractPrefs::Read(const COrbelPrefs& prefs)
{
    SInCabExtractPrefs v;
    v.useAutoExtraction = prefs.UseInCabAutoExtraction == 1;
    const int stored = prefs.InCabExtractAtTime;
    // Keeps the seconds within one day, which Write's split into hours, minutes and seconds
    // depends on. Midnight, 0, is valid; -1 or 86400 falls back to 79200, which is 22:00.
    v.extractSeconds = stored >= 0 && stored < kSecondsPerDay ? stored : kDefaultExtractSeconds;
    const COleDateTime last = prefs.GetInCabLastAutoExtractTime();
    // This text is for display only: Write has no line for it, so saving the page does not alter
    // the last extraction time. A date whose status is not valid shows as "-".
    v.lastExtracted = last.GetStatus() == COleDateTime::valid ? last.Format("%x %X") : kNeverExtracted;
    v.inCabTarget = prefs.InCabExtractTarget.Get();
    v.days = prefs.OldestDataInCabToExtractDays;
    v.nmeaTarget = prefs.NMEAExtractTarget.Get();
    return v;
}

void SInCabExtractPrefs::Write(COrbelPrefs& prefs) const
{
    prefs.UseInCabAutoExtraction = Flag(useAutoExtraction);
    COleDateTime time;
    // Splits seconds since midnight into clock parts. For 45296 that is 45296 / 3600 = 12 hours,
    // 754 % 60 = 34 minutes and 45296 % 60 = 56 seconds, giving 12:34:56.
    time.SetTime(extractSeconds / 3600, extractSeconds / 60 % 60, extractSeconds % 60);
    prefs.SetInCabExtractAtTime(time);
    prefs.InCabExtractTarget = inCabTarget;
    prefs.OldestDataInCabToExtractDays = days;
    prefs.NMEAExtractTarget = nmeaTarget;
}

// ---- Reports ----

const std::array<SReportChoice, 24> kReportChoices {{
    {"Location Report", &COrbelPrefs::LocationReport, false},
    {"Standing Time Report", &COrbelPrefs::StandingTimeReport, false},
    {"Idling Time Report", &COrbelPrefs::IdlingTimeReport, false},
    {"Real Time Events Report", &COrbelPrefs::RealTimeEventsReport, false},
    {"Gears Report", &COrbelPrefs::GearsReport, false},
    {"Rev Bands Report", &COrbelPrefs::RevBandsReport, false},
    {"Performance Data Report", &COrbelPrefs::PerformanceDataReport, false},
    {"Group Report", &COrbelPrefs::GroupReport, false},
    {"Unit Geofence Report", &COrbelPrefs::UnitGeofenceReport, false},
    {"Area Geofence Report", &COrbelPrefs::AreaGeofenceReport, false},
    {"Driver Reports", &COrbelPrefs::DriverDetailsReport, false},
    {"Refrigeration Reports", &COrbelPrefs::RefrigerationReport, false},
    {"Position Report", &COrbelPrefs::PositionReport, false},
    {"Trailer Report", &COrbelPrefs::TagReport, false},
    {"Operational Report", &COrbelPrefs::OperationalReport, false},
    {"DRUSK Report", &COrbelPrefs::DRUSKReport, true},
    {"Tankro Location Report", &COrbelPrefs::TankroLocationReport, true},
    {"In-Cab Report", &COrbelPrefs::InCabReport, true},
    {"NMEA Report", &COrbelPrefs::NMEAReport, true},
    {"TAVRO Report", &COrbelPrefs::TavroReport, true},
    {"Location Report To Text File", &COrbelPrefs::LocationReportToText, true},
    {"In-Cab Report To Text File", &COrbelPrefs::InCabReportToText, true},
    {"Excel Graphic Report", &COrbelPrefs::ExcelGraphicReport, true},
    {"Speeding Report", &COrbelPrefs::SpeedingReport, true},
}};

SReportsPrefs SReportsPrefs::Read(const COrbelPrefs& prefs)
{
    SReportsPrefs v;
    v.stopMinutes = prefs.MinutesToDetectVehicleStopped;
    // The page has two buttons, so a stored method other than kOdometer shows as "GPS Plus". Write
    // then stores kGpsPlus for it: a stored 1 reads as index 0 and is written back as 3.
    v.distanceMethod = prefs.DistanceCalculationMethod == kOdometer ? 1 : 0;
    // reports[i] has no name of its own; its meaning comes from row i of kReportChoices. Array and
    // table must keep the same length of 24, and code that picks a report by index depends on the
    // row order.
    for (std::size_t i = 0; i < kReportChoices.size(); ++i) v.reports[i] = (prefs.*kReportChoices[i].preference) == 1;
    return v;
}

void SReportsPrefs::Write(COrbelPrefs& prefs) const
{
    prefs.MinutesToDetectVehicleStopped = static_cast<short>(stopMinutes);
    prefs.DistanceCalculationMethod = distanceMethod == 1 ? kOdometer : kGpsPlus;
    for (std::size_t i = 0; i < kReportChoices.size(); ++i) prefs.*kReportChoices[i].preference = Flag(reports[i]);
}

// ---- Internet ----

SInternetPrefs SInternetPrefs::Read(const COrbelPrefs& prefs)
{
    // These values fill the struct in member order. All three are strings, so a swapped pair would
    // still compile and put the wrong text in each field.
    return {prefs.FTPServer.Get(), prefs.FTPUserName.Get(), prefs.FTPPassword.Get()};
}

void SInternetPrefs::Write(COrbelPrefs& prefs) const
{
    prefs.FTPServer = server;
    prefs.FTPUserName = userName;
    prefs.FTPPassword = password;
}

// ---- Measurements ----

const std::array<SMeasurementGroup, 6> kMeasurementGroups {{
    {"Report - Distance Units", {"Kilometres", "Imperial Miles", "Nautical Miles"}, {52, 53, 54},
     &COrbelPrefs::DistanceUnits, 1, 53, "CPrefsSubDialogMeasurement::SetDistanceUnits() Invalid number from dialog=%d",
     "CPrefsSubDialogMeasurement::GetDistanceUnits() Invalid number from dialog=%d"},
    {"Report - Fluid Units", {"Litres", "Imperial Gallons", "U.S. Gallons"}, {61, 62, 63}, &COrbelPrefs::FluidUnits, 0,
     61, "CPrefsSubDialogMeasurement::SetFluidUnits() Invalid number from dialog=%d",
     "CPrefsSubDialogMeasurement::GetFluidUnits() Invalid number from dialog=%d"},
    {"Report - Fuel Economy Units", {"Litres Per 100 Km", "Miles Per Imperial Gallon", "Miles Per U.S. Gallon"},
     {71, 72, 73}, &COrbelPrefs::EconomyUnits, 1, 72,
     "CPrefsSubDialogMeasurement::SetEconomyUnits() Invalid number from dialog=%d",
     "CPrefsSubDialogMeasurement::GetEconomyUnits() Invalid number from dialog=%d"},
    {"Report - Odometer Units", {"Kilometres", "Imperial Miles", nullptr}, {81, 82, 0}, &COrbelPrefs::OdometerUnits, 0,
     81, "CPrefsSubDialogMeasurement::SetOdometerUnits() Invalid number from dialog=%d",
     "CPrefsSubDialogMeasurement::GetOdometerUnits() Invalid number from dialog=%d"},
    {"Temperature Units", {"Kelvin", "Celcius", "Fahrenheit"}, {91, 92, 93}, &COrbelPrefs::TemperatureUnits, 1, 92,
     "CPrefsSubDialogMeasurement::SetTemperatureUnits() Invalid number from dialog=%d",
     "CPrefsSubDialogMeasurement::GetTemperatureUnits() Invalid number from dialog=%d"},
    {"Map Measuring System", {"Kilometres", "Imperial Miles", nullptr}, {1, 0, 0}, &COrbelPrefs::UseMetricMeasures, 0,
     1, nullptr, nullptr},
}};

int SMeasurementGroup::IndexOf(int code) const
{
    // Count() keeps the search off the filler of two-button groups: an odometer code of 0 is not
    // matched against the unused third entry but treated as unknown. In the map group 0 is a real
    // code, found at index 1.
    for (int i = 0; i < Count(); ++i) {
        if (codes[static_cast<std::size_t>(i)] == code) return i;
    }
    if (unknownCodeLog != nullptr) CLog::AddToLog(CLog::Error, unknownCodeLog, code);
    // An unlisted code still yields a valid index, so a button can always be shown. Distance code
    // 53 gives index 1 by match; 99 is logged and gives 1 by fallback. The map group has no log
    // text and falls back silently.
    return shownForUnknownCode;
}

int SMeasurementGroup::CodeOf(int index) const
{
    // Both ends are checked before the array is indexed, so -1 or an index past the last button
    // takes the fallback. In the odometer group index 1 gives 82, while index 2 is logged and
    // gives 81.
    if (index >= 0 && index < Count()) return codes[static_cast<std::size_t>(index)];
    if (unknownIndexLog != nullptr) CLog::AddToLog(CLog::Error, unknownIndexLog, index);
    return storedForUnknownIndex;
}

SMeasurementPrefs SMeasurementPrefs::Read(const COrbelPrefs& prefs)
{
    SMeasurementPrefs v;
    for (std::size_t i = 0; i < kMeasurementGroups.size(); ++i) {
        // The fallback happens already on reading, so an unlisted stored code is replaced by a
        // listed one once the page is written back, even if the user changed nothing.
        v.choices[i] = kMeasurementGroups[i].IndexOf(prefs.*kMeasurementGroups[i].preference);
    }
    return v;
}

void SMeasurementPrefs::Write(COrbelPrefs& prefs) const
{
    for (std::size_t i = 0; i < kMeasurementGroups.size(); ++i) {
        // Turns each radio index back into its group's code: index 0 in the fuel economy group
        // stores 71. The group's position in the table selects the entry in choices, as in Read.
        prefs.*kMeasurementGroups[i].preference = kMeasurementGroups[i].CodeOf(choices[i]);
    }
}

}  // namespace prefsdlg
