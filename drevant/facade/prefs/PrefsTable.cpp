/*
 * Holds the rows that tie registry values to preference members, and converts values between the
 * two. A row carries its presets and a pointer to its member, so code that walks UserRows or
 * MachineRows can find the place with HiveOf and KeyOf and move the value with Held and Assign.
 * Resolve turns a preset into the same stored form, so a default can go to Assign just as a value
 * read from the registry would. The tables are constant and the functions keep no state; what
 * changes is the COrbelPrefs passed in. Held and Assign must treat a Form alike, or a saved value
 * would come back different.
 */
#include "drevant/facade/prefs/PrefsTable.h"

#include "shared/time/Clock.h"

#include <cmath>
#include <type_traits>

namespace drevant::prefs {

namespace {

using P = COrbelPrefs;
using E = EngineSettings;

// The value name and the member always agree: both come from one word.
#define NAMED(member) #member, &COrbelPrefs::member

// Short aliases that keep a table row on one line; they add no meaning to the enumerators they
// stand for.
constexpr Section V1 = Section::Version1;
constexpr Section REP = Section::Reports;
constexpr Section RC = Section::ReportCentre;
constexpr Section MP = Section::MachinePrefs;
constexpr Section MS = Section::ModemSettings;
constexpr ReadAs SHORT = ReadAs::Short;
constexpr ReadAs INT = ReadAs::Int;
constexpr ReadAs TEXT = ReadAs::Text;
constexpr Form NUM = Form::Number;
constexpr Saving RO = Saving::ReadOnly;
constexpr Saving W = Saving::Written;
constexpr Saving MADE_UP = Saving::WrittenWhenMadeUp;

// A Windows colour value.
constexpr long Rgb(long red, long green, long blue)
{
    // Red is the lowest byte, then green, then blue. Rgb(232, 3, 0) is 232 + 3 * 256 = 1000. The
    // parts are not masked, so each must lie in 0 to 255 or it spills into the next colour.
    return red | green << 8 | blue << 16;
}

// 28800, in the seconds since midnight that the time rows store; 18:00 below is 64800.
constexpr long kSecondsAt0800 = 8 * 3600;
constexpr long kSecondsAt1800 = 18 * 3600;
constexpr long kCurrentMinorVersion = 59;
// Differs from the initial 59, so a MinorVersion that was missing can be told from one that was
// initialised.
constexpr long kNotStored = -1;

// NAMED makes the registry value name out of the member's name, so renaming a member also renames
// its stored value and settings saved earlier are no longer found under it. The two presets are
// separate on purpose of use: a missing LogMessageCache reads as 400, while initialisation gives
// 200. A row that stops after the initial value is Written and feeds no engine setting. A second
// entry of true beside an engine field makes that bool true for 1 only, so a stored 2 counts as
// false there but as true in the other bool rows.
const PrefRow kUserRows[] = {
    // section, value and member, read as, form, default when missing, initial value, saving, engine field
    {V1, NAMED(CallRequestHistorySize), SHORT, NUM, 1000L, 1000L},
    {V1, NAMED(CallNotificationHistorySize), SHORT, NUM, 1000L, 1000L},
    {V1, NAMED(EventHistorySize), SHORT, NUM, 1000L, 1000L},
    {V1, NAMED(LogMessageCache), SHORT, NUM, 400L, 200L, W, {&E::logMessageCache}},
    {V1, NAMED(UseLocalTimeZoneForExtraction), SHORT, NUM, 1L, 0L},
    {V1, NAMED(UseMetricMeasures), SHORT, NUM, 0L, 0L},
    {V1, NAMED(AutoSaveSettings), SHORT, NUM, 1L, 1L},
    {V1, NAMED(SecondsBetweenFixExtract), SHORT, NUM, 0L, 0L},
    {V1, NAMED(HistoryExportOption), SHORT, NUM, 1L, 1L},
    {V1, NAMED(MainRoadRadius), SHORT, NUM, 50L, 50L},
    {V1, NAMED(SmsHistorySize), SHORT, NUM, 1000L, 1000L},
    {V1, NAMED(DegreesDisplay), SHORT, NUM, 0L, 0L},
    {V1, NAMED(UseUserPlacesInReports), SHORT, NUM, 1L, 1L},
    {V1, NAMED(UseAddressesInReports), SHORT, NUM, 1L, 1L},
    {V1, NAMED(VehicleSymbolSize), INT, NUM, 30L, 30L},
    {V1, NAMED(RealTimeLabelColour), INT, NUM, Rgb(232, 3, 0), Rgb(255, 255, 0)},
    {V1, NAMED(RealTimeLabelBackColour), INT, NUM, Rgb(0, 0, 255), Rgb(0, 0, 255)},
    {V1, NAMED(RealTimeLabelSize), INT, NUM, 10L, 10L},
    {V1, NAMED(RealTimeBoldLabel), INT, NUM, 1L, 1L},
    {V1, NAMED(RealTimeItalicLabel), INT, NUM, 0L, 0L},
    {V1, NAMED(RealTime2ndLabelColour), INT, NUM, Rgb(0, 0, 0), Rgb(136, 255, 136)},
    {V1, NAMED(RealTime2ndLabelBackColour), INT, NUM, Rgb(136, 255, 136), Rgb(0, 0, 255)},
    {V1, NAMED(RealTime2ndLabelSize), INT, NUM, 10L, 10L},
    {V1, NAMED(RealTime2ndBoldLabel), INT, NUM, 1L, 1L},
    {V1, NAMED(RealTime2ndItalicLabel), INT, NUM, 0L, 0L},
    {V1, NAMED(TrackedLabelColour), INT, NUM, Rgb(255, 0, 0), Rgb(255, 255, 255)},
    {V1, NAMED(TrackedLabelBackColour), INT, NUM, Rgb(255, 255, 255), Rgb(255, 0, 0)},
    {V1, NAMED(TrackedLabelSize), INT, NUM, 10L, 10L},
    {V1, NAMED(TrackedBoldLabel), INT, NUM, 1L, 1L},
    {V1, NAMED(TrackedItalicLabel), INT, NUM, 0L, 0L},
    {V1, NAMED(PermitInCabReportsViaSMS), SHORT, NUM, 1L, 1L, W, {&E::permitInCabReportsViaSMS}},
    {V1, NAMED(PermitInCabReportsViaDataCall), SHORT, NUM, 1L, 1L, W, {&E::permitInCabReportsViaDataCall}},
    {V1, NAMED(UseSMSToSendInCabMsgsByDefault), SHORT, NUM, 1L, 1L},
    {V1, NAMED(UseSMSToReturnInCabRepliesByDefault), SHORT, NUM, 1L, 1L},
    {V1, NAMED(BeepOnIncomingDriverMsg), SHORT, NUM, 1L, 1L},
    {V1, NAMED(MakeAppVisibleOnIncomingDriverMsg), SHORT, NUM, 1L, 1L},
    {V1, NAMED(WriteDriverTextToLog), SHORT, NUM, 1L, 1L},
    {V1, NAMED(ShowUnclassifiedTraceableSMS), SHORT, NUM, 1L, 1L, W, {&E::showUnclassifiedTraceableSMS}},
    {V1, NAMED(PacketSize), SHORT, NUM, 400L, 200L, W, {&E::packetSize}},
    {V1, NAMED(UseASCIIProtocol), SHORT, NUM, 0L, 0L, W, {&E::useASCIIProtocol, true}},
    {V1, NAMED(Use9LandLinePrefix), SHORT, NUM, 1L, 1L, W, {&E::useLandlinePrefix, true}},
    {V1, NAMED(UseDiagnostics), SHORT, NUM, 0L, 0L, W, {&E::useDiagnostics}},
    {V1, NAMED(MaxCallBackRetries), SHORT, NUM, 3L, 3L, W, {&E::maxCallBackRetries}},
    {V1, NAMED(MinsBetweenCallBackRetries), SHORT, NUM, 1L, 1L, W, {&E::minsBetweenCallBackRetries}},
    {V1, NAMED(CallBackDownloadAll), SHORT, NUM, 0L, 0L, W, {&E::callBackDownloadAll}},
    {V1, NAMED(CallBackBaseFollowupCall), SHORT, NUM, 0L, 0L, W, {&E::callBackBaseFollowupCall}},
    {V1, NAMED(DownloadQuickFixMsgs), SHORT, NUM, 0L, 0L, W, {&E::downloadQuickFixMsgs}},
    {V1, NAMED(AlertVehicleOutOfContact), SHORT, NUM, 1L, 1L, W, {&E::alertVehicleOutOfContact}},
    {V1, NAMED(DatabasePath), TEXT, NUM, "NotSet", "NotSet"},
    {V1, NAMED(InCabExtractTarget), TEXT, NUM, "Vehicle_Msgs.txt", "Vehicle_Msgs.txt"},
    {V1, NAMED(NMEAExtractTarget), TEXT, NUM, "NMEA_Msgs.txt", "NMEA_Msgs.txt"},
    {V1, NAMED(OldestDataInCabToExtractDays), INT, NUM, 7L, 7L},
    {V1, NAMED(InCabLastExtractedAtDate), INT, NUM, -1L, -1L},
    {V1, NAMED(InCabLastExtractedAtTime), INT, NUM, -1L, -1L},
    {V1, NAMED(InCabExtractAtTime), INT, NUM, -1L, -1L},
    {V1, NAMED(UseInCabAutoExtraction), INT, NUM, 0L, 0L},
    {V1, NAMED(MinutesToDetectVehicleStopped), SHORT, NUM, 5L, 5L},
    {V1, NAMED(DistanceCalculationMethod), SHORT, NUM, 3L, 3L},
    {REP, NAMED(LocationReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(StandingTimeReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(IdlingTimeReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(RealTimeEventsReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(GearsReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(RevBandsReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(PerformanceDataReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(GroupReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(UnitGeofenceReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(AreaGeofenceReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(DriverDetailsReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(RefrigerationReport), SHORT, NUM, 0L, 0L},
    {REP, NAMED(PositionReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(TagReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(OperationalReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(DRUSKReport), SHORT, NUM, 0L, 0L},
    {REP, NAMED(TankroLocationReport), SHORT, NUM, 0L, 0L},
    {REP, NAMED(InCabReport), SHORT, NUM, 0L, 0L},
    {REP, NAMED(NMEAReport), SHORT, NUM, 0L, 0L},
    {REP, NAMED(TavroReport), SHORT, NUM, 0L, 0L},
    {REP, NAMED(LocationReportToText), SHORT, NUM, 0L, 0L},
    {REP, NAMED(InCabReportToText), SHORT, NUM, 0L, 0L},
    {REP, NAMED(ExcelGraphicReport), SHORT, NUM, 1L, 1L},
    {REP, NAMED(SpeedingReport), SHORT, NUM, 1L, 0L},
    {V1, NAMED(FTPServer), TEXT, NUM, "", ""},
    {V1, NAMED(FTPUserName), TEXT, NUM, "", ""},
    {V1, NAMED(FTPPassword), TEXT, Form::Secret, "", ""},
    {V1, NAMED(DistanceUnits), INT, NUM, 53L, 53L},
    {V1, NAMED(FluidUnits), INT, NUM, 61L, 61L},
    {V1, NAMED(EconomyUnits), INT, NUM, 72L, 72L},
    {V1, NAMED(OdometerUnits), INT, NUM, 82L, 82L},
    {V1, NAMED(TemperatureUnits), INT, NUM, 92L, 92L},
    {V1, NAMED(TrackVehicleId), INT, NUM, 0L, 0L},
    {V1, NAMED(TrackVehicleName), TEXT, NUM, "", ""},
    {V1, NAMED(TrackStartDate), INT, NUM, Moment::Today, Moment::Today},
    {V1, NAMED(TrackEndDate), INT, NUM, Moment::Today, Moment::Today},
    {V1, NAMED(TrackAnalysisPeriod), INT, NUM, 0L, 0L},
    {V1, NAMED(TrackAnalysisAfterStartDate), INT, NUM, 1L, 1L},
    {V1, NAMED(MinorVersion), INT, NUM, kNotStored, kCurrentMinorVersion},
    {V1, NAMED(OverviewAutoPan), INT, NUM, 1L, 1L},
    {V1, NAMED(OverviewZoomLevel1), SHORT, NUM, -1L, 500L},
    {V1, NAMED(OverviewZoomLevel2), SHORT, NUM, -1L, 250L},
    {V1, NAMED(ExtractFilterIncludeChoice), SHORT, NUM, -1L, 0L},
    {V1, NAMED(ExtractFilterAllDay), SHORT, NUM, -1L, 1L},
    {V1, NAMED(ExtractFilterStartTime), INT, NUM, 1L, kSecondsAt0800},
    {V1, NAMED(ExtractFilterEndTime), INT, NUM, 1L, kSecondsAt1800},
    {V1, NAMED(ReportTypeID), INT, NUM, 1L, 0L},
    {V1, NAMED(PermitIdenticalEvents), SHORT, NUM, -1L, 0L},
    {V1, NAMED(PresetMessagesSortType), SHORT, NUM, 1L, 1L},
    {V1, NAMED(OverviewGST), TEXT, NUM, "Uk.gst", "Uk.gst"},
    {V1, NAMED(MinimumIdleTimeForIdleReport), SHORT, NUM, 5L, 5L},
    {V1, NAMED(MinimumStandTimeForStandReport), SHORT, NUM, 0L, 0L},
    {RC, NAMED(AnalysisStartDate), INT, Form::DateSince1970, Moment::Now, Moment::Now},
    {RC, NAMED(AnalysisEndDate), INT, Form::DateSince1970, Moment::Now, Moment::Now},
    {RC, NAMED(FirstDayStartTime), INT, Form::SecondsOfDay, 0L, 0L},
    {RC, NAMED(FirstDayEndTime), INT, Form::SecondsOfDay, 0L, 0L},
    {RC, NAMED(ShiftStartTime), INT, Form::SecondsOfDay, 0L, kSecondsAt0800},
    {RC, NAMED(ShiftEndTime), INT, Form::SecondsOfDay, 0L, kSecondsAt0800},
    {RC, NAMED(DRUSKGeoReferencing), INT, NUM, 1L, 1L},
    {RC, NAMED(DRUSKHighAccuracy), INT, NUM, 1L, 1L},
    {RC, NAMED(DRUSKMetres), INT, Form::WholeNumber, 1L, 1L},
    {RC, NAMED(UseFirstDayLastDayTime), INT, NUM, 0L, 0L},
    {RC, NAMED(UseShift), INT, NUM, 0L, 0L},
    {RC, NAMED(AnalysisPeriodAfterStart), INT, NUM, 1L, 1L},
    {RC, NAMED(AnalysisPeriodTypeIndex), INT, NUM, 1L, 0L},
    {RC, NAMED(SelectedReportStringId), INT, NUM, 0L, Moment::Untouched},
    {RC, NAMED(PositionReduceAddress), INT, NUM, 0L, 0L},
    {RC, NAMED(PositionReductionType), INT, NUM, 0L, 0L},
    {RC, NAMED(GeofenceCalculationMethod), INT, NUM, 0L, 0L},
    {V1, NAMED(MasterPhonebookUpdate), INT, NUM, 0L, 0L},
    // Empty: no automatic SMS to a support number.
    {V1, NAMED(SupportSMSNumber), TEXT, NUM, "", ""},
    // Development and diagnostic switches, set by hand, never written.
    {V1, NAMED(DevOnlyUseDigitalCBSTHackMode), INT, NUM, 0L, 0L, RO, {&E::devOnlyUseDigitalCBSTHackMode}},
    {V1, NAMED(DevOnlyAutoScrollDiagnosticsScreen), INT, NUM, 0L, 0L, RO},
    {V1, NAMED(DevOnlyEnableUnusedFileMenuItems), INT, NUM, 1L, 1L, RO},
    {V1, NAMED(DevOnlyDisableQuitWarning), INT, NUM, 0L, 0L, RO},
    {V1, NAMED(DevOnlyTimePerFixHackMode), INT, NUM, 0L, 0L, RO},
    {V1, NAMED(DevOnlyEnableExtendedSMSHistory), INT, NUM, 0L, 0L, RO},
    {V1, NAMED(DefaultToSpotLocationMode), SHORT, NUM, 0L, 0L, RO, {&E::defaultToSpotLocationMode, true}},
    {V1, NAMED(WriteDiagnosticsToLog), SHORT, NUM, 0L, 0L, RO},
    {V1, NAMED(TimeOnDiagnosticsScreen), INT, NUM, 0L, 0L, RO},
};

// MapsPath is the one row with a former place: Version1, which lies in the current user's hive, so
// its fallback crosses from one hive to the other. The empty braces before it only fill the engine
// field's position. The MADE_UP rows are all texts, and the numbers here are read only.
const PrefRow kMachineRows[] = {
    {MP, NAMED(MapsPath), TEXT, NUM, COrbelPrefs::kMapsUnderDataRoot, COrbelPrefs::kMapsUnderDataRoot, MADE_UP, {}, V1},
    {MP, NAMED(CompanyName), TEXT, NUM, "Quorvane", "Unknown", MADE_UP},
    {MP, NAMED(CompanyId), TEXT, NUM, "", "Unknown", MADE_UP},
    {MP, NAMED(ShowCompatibleMode), INT, Form::Flag, 0L, 0L, RO},
    {MS, NAMED(NumberOfImmediateRedials), INT, NUM, 3L, 3L, RO, {&E::numberOfImmediateRedials}},
    {MS, NAMED(NumberOfFailedCallSessionsBeforeReset), INT, NUM, 5L, 5L, RO,
     {&E::numberOfFailedCallSessionsBeforeReset}},
    {MS, NAMED(NumberOfFailedConnectSessionsBeforeReset), INT, NUM, 8L, 8L, RO,
     {&E::numberOfFailedConnectSessionsBeforeReset}},
    {MS, NAMED(SteppConfigurationUpdateDelay), INT, NUM, 2000L, 2000L, RO, {&E::steppConfigurationUpdateDelayMs}},
    {MP, NAMED(InstallationNumber), INT, NUM, 0L, 0L, RO, {&E::installationNumber}},
};

#undef NAMED

// These texts are part of the registry path, spaces included. Changing one makes the program look
// under another key, and values stored under the old one are not found.
const char* SectionName(Section section)
{
    switch (section) {
    case Section::Version1: return "Version 1";
    case Section::Reports: return "Reports";
    case Section::ReportCentre: return "ReportCentre";
    case Section::MachinePrefs: return "Prefs";
    case Section::ModemSettings: return "Modem Settings";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above. A new
    // Section needs its own case.
    return "";
}

// Reads the clock at the moment of the call, so two calls for Now may give different numbers. Both
// cases use local time, so Today changes at local midnight.
long ResolveMoment(Moment moment)
{
    switch (moment) {
    case Moment::Now: return CClock::ConvertCOleDateTime2DWORD(CClock::GetLocalDateTime());
    // A DATE counts days, with the time of day as its fraction. The cast drops the fraction:
    // 45000.75, which is 18:00 on day 45000, becomes 45000.
    case Moment::Today: return static_cast<long>(static_cast<DATE>(CClock::GetLocalDateTime()));
    // Has no value of its own and falls through to the 0 below. Callers must test for it before
    // resolving, or the member would be set to 0.
    case Moment::Untouched: break;
    }
    return 0;
}

// Works on its own copy, so the caller's value keeps its status. Only the status mark changes; the
// date number inside stays as it was and is not checked.
COleDateTime Valid(COleDateTime value)
{
    value.SetStatus(COleDateTime::valid);
    return value;
}

}  // namespace

// The span views an array with static storage, so it can be kept for the life of the program and
// copies no rows.
std::span<const PrefRow> UserRows()
{
    return kUserRows;
}

std::span<const PrefRow> MachineRows()
{
    return kMachineRows;
}

platform::Hive HiveOf(Section section)
{
    // Every section not named here falls to the current user. A new machine-wide section must be
    // added to this test, or its rows would be looked up in the wrong hive.
    return section == Section::MachinePrefs || section == Section::ModemSettings ? platform::Hive::LocalMachine
                                                                                 : platform::Hive::CurrentUser;
}

// The hive is not part of the result, so a full location needs HiveOf for the same section as
// well. For Version1 the key is the stem followed by \Version 1.
std::string KeyOf(Section section)
{
    return std::string(COrbelPrefs::s_strRegistryKeyStem) + "\\" + SectionName(section);
}

// Tries the alternatives in turn. The text is copied into a std::string, so the result does not
// depend on the preset's pointer.
Stored Resolve(const Preset& preset)
{
    if (const long* number = std::get_if<long>(&preset))
        return *number;
    if (const char* const* text = std::get_if<const char*>(&preset))
        return std::string(*text);
    // Only Moment is left at this point, so std::get cannot throw for a preset that holds a value.
    return ResolveMoment(std::get<Moment>(preset));
}

// The type of the member picks the branch at compile time, and the row's form matters only for
// date-times. Assign is the inverse, apart from the fraction of a double, which is lost here.
Stored Held(const COrbelPrefs& prefs, const PrefRow& row)
{
    // The return type is spelled out because the branches give a std::string or a long, while
    // std::visit needs one common type for all alternatives.
    return std::visit(
        [&](auto member) -> Stored {
            // Taken by reference, since neither an atomic nor a SharedValue can be copied. The
            // branches below read the value once and work on that copy.
            const auto& held = prefs.*member;
            using Held = std::remove_cvref_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, COrbelPrefs::Text>) {
                return held.Get();
            } else if constexpr (std::is_same_v<Held, COrbelPrefs::DateTime>) {
                const COleDateTime value = Valid(held.Get());
                // 08:00 becomes 28800 in a SecondsOfDay row, whatever the day. Any other form on a
                // date-time member is stored as date and time together.
                return row.form == Form::SecondsOfDay ? long(CClock::GetSecondsInTimePart(value))
                                                      : long(CClock::ConvertCOleDateTime2DWORD(value));
            } else if constexpr (std::is_same_v<Held, COrbelPrefs::Double>) {
                // Cuts toward zero and does not round: 2.9 gives 2 and -2.9 gives -2.
                return static_cast<long>(std::trunc(held.load()));
            } else {
                // A signed member keeps its sign when widened, so -1 stays -1.
                return static_cast<long>(held.load());
            }
        },
        row.member);
}

// A value of the wrong kind is ignored without a report: a text for a number member, or a number
// for a text member, leaves the member as it was. The caller sees no difference, so it must choose
// the kind by the row.
void Assign(COrbelPrefs& prefs, const PrefRow& row, const Stored& value)
{
    std::visit(
        [&](auto member) {
            // Must be a reference, because the branches write to the member itself.
            auto& held = prefs.*member;
            using Held = std::remove_cvref_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, COrbelPrefs::Text>) {
                if (const std::string* text = std::get_if<std::string>(&value))
                    held.Set(*text);
            } else if (const long* number = std::get_if<long>(&value)) {
                // From here on the value is known to be a number, and the member's type decides
                // how it is turned back.
                if constexpr (std::is_same_v<Held, COrbelPrefs::DateTime>) {
                    // In a SecondsOfDay row 28800 becomes 08:00. For other forms the number is
                    // taken as unsigned 32 bits, so one that turned negative in a 32-bit long gets
                    // its upper half of the range back: -1 is read as 4294967295. The result is
                    // marked valid before it is stored.
                    held.Set(Valid(row.form == Form::SecondsOfDay
                                       ? CClock::MakeTimePartFromSeconds(static_cast<int>(*number))
                                       : CClock::ConvertDWORD2COleDateTime(static_cast<std::uint32_t>(*number))));
                } else if constexpr (std::is_same_v<Held, COrbelPrefs::Double>) {
                    // A double that was 2.5 when saved was stored as 2 and comes back as 2.0.
                    held.store(static_cast<double>(*number));
                } else {
                    using Number = typename Held::value_type;
                    // A Flag row turns 5 into 1 and keeps 0 as 0. Other forms pass the number on,
                    // converted to the atomic's own value type, so a wider number is narrowed to
                    // what the member can hold.
                    held.store(static_cast<Number>(row.form == Form::Flag ? *number != 0 : *number));
                }
            }
        },
        row.member);
}

}  // namespace drevant::prefs
