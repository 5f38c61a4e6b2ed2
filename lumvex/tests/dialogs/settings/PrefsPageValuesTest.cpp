/*
 * Checks the conversions between stored preferences and what the settings pages show or accept.
 * Free functions such as ReadInteger and StoredBatchSize are called directly with sample input.
 * The page structs go through a cycle instead: a stored field is set in COrbelPrefs, Read turns it
 * into page values, and Write puts them back into the same object, so a lossy or corrected value
 * shows up in the field afterwards. The measurement cases also send the application log to a
 * temporary folder, because a code without a matching choice is replaced and reported there.
 */
#include "lumvex/dialogs/settings/preferences/PrefsPageValues.h"

#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/files/WholeFile.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace prefs_page_values_cases {

using namespace prefsdlg;

namespace {

// The application log in a folder of its own, for the lifetime of the object.
class TempLog {
public:
    // The old name is saved in the initializer list, before the body redirects the log. The
    // destructor body runs before the members are destroyed, so the log points back to its old
    // file while m_folder still exists.
    TempLog() : m_old(CLog::GetLogFileName()) { CLog::SetLogFileName((m_folder / "app.log").string()); }
    ~TempLog() { CLog::SetLogFileName(m_old); }
    // A log that can't be read counts as empty text, so a missing message shows up as a failed
    // search.
    std::string Text() const { return platform::ReadWholeFile(m_folder / "app.log").value_or(""); }

private:
    settingstest::TempFolder m_folder;
    std::string m_old;
};

TEST(PrefsPageValuesTest, NumbersAreReadWithTheFrameworksMessages)
{
    // Both ends of a range are valid and spaces around the number are ignored. A number too large
    // for an int, as in the last row, gets the "not an integer" message and not the one that names
    // the range.
    struct Case {
        const char* text;
        SRange range;
        std::optional<int> value;
        const char* message;
    } cases[] = {
        {"1", {1, 10000}, 1, ""},
        {" 10000 ", {1, 10000}, 10000, ""},
        {"0", {1, 10000}, std::nullopt, "Please enter an integer between 1 and 10000."},
        {"10001", {1, 10000}, std::nullopt, "Please enter an integer between 1 and 10000."},
        {"-1", {0, 15}, std::nullopt, "Please enter an integer between 0 and 15."},
        {"", {0, 15}, std::nullopt, "Please enter an integer."},
        {"12a", {0, 15}, std::nullopt, "Please enter an integer."},
        {"99999999999", {0, 15}, std::nullopt, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        // A new string for each case, so text left by an earlier failure can't be taken for this
        // case's message.
        std::string message;
        EXPECT_EQ(ReadInteger(c.text, c.range, message), c.value) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
    }
    struct Unsigned {
        const char* text;
        std::optional<int> value;
    } unsignedCases[] = {{"12", 12}, {"0", 0}, {"", std::nullopt}, {"-3", std::nullopt}, {"x", std::nullopt}};
    for (const Unsigned& c : unsignedCases) {
        std::string message;
        EXPECT_EQ(ReadUnsigned(c.text, message), c.value) << c.text;
        // c.value tests whether a number is present, not whether it is nonzero, so the "0" row
        // expects success and an empty message.
        EXPECT_EQ(message, c.value ? "" : kNotAPositiveInteger) << c.text;
    }
}

TEST(PrefsPageValuesTest, FixExtractionListsTheEightEntriesAndKeepsAnyOtherInterval)
{
    // 600 seconds is already the last of the eight entries, so nothing is added. 45 below is not
    // listed and is appended as a ninth entry, at index 8.
    const std::vector<SFixExtractChoice> listed = FixExtractChoices(600);
    ASSERT_EQ(listed.size(), 8u);
    EXPECT_EQ(listed[0].text, "All Fixes");
    EXPECT_EQ(listed[4].text, "One fix every 1 minute");
    EXPECT_EQ(listed[7].seconds, 600);

    const std::vector<SFixExtractChoice> extra = FixExtractChoices(45);
    ASSERT_EQ(extra.size(), 9u);
    EXPECT_EQ(extra[8].text, "One fix every 45 seconds");
    EXPECT_EQ(extra[8].seconds, 45);

    COrbelPrefs prefs;
    prefs.SecondsBetweenFixExtract = 45;
    // Reading and writing back without a change must not replace an unlisted interval with one of
    // the listed ones.
    SGeneralPrefs::Read(prefs).Write(prefs);
    EXPECT_EQ(prefs.SecondsBetweenFixExtract, 45);
}

TEST(PrefsPageValuesTest, TimeZoneTextsNameTheZones)
{
    EXPECT_EQ(TimeZoneRadioText(0), "UTC (Universal Time)");
    // The expected text asks CClock for the zone's name, so the check doesn't depend on the zone
    // of the machine that runs it.
    EXPECT_EQ(TimeZoneRadioText(1), "Local (" + CClock::GetTimeZoneString(1) + ")");
}

TEST(PrefsPageValuesTest, BatchSizeIsStoredRoundedDownToTens)
{
    // Rounding goes down to a multiple of ten, so 2549 gives 2540 and 59 gives 50, but the result
    // is at least 10: 9 and 0 both become 10.
    const std::pair<int, int> cases[] = {{2549, 2540}, {2550, 2550}, {50, 50}, {59, 50}, {9, 10}, {0, 10}};
    for (const auto& [typed, stored] : cases) {
        EXPECT_EQ(StoredBatchSize(typed), stored) << typed;
        COrbelPrefs prefs;
        prefs.PacketSize = static_cast<short>(typed);
        // A round trip through the page values must store the same number as the direct call.
        SCommsPrefs::Read(prefs).Write(prefs);
        EXPECT_EQ(prefs.PacketSize, stored) << typed;
    }
}

TEST(PrefsPageValuesTest, FollowUpCallIsClearedWhileTheEntireLogIsDownloaded)
{
    COrbelPrefs prefs;
    prefs.CallBackBaseFollowupCall = 1;
    prefs.CallBackDownloadAll = 1;
    // Both flags are stored as set, and Read already drops the follow-up call because the entire
    // log is downloaded.
    SCommsPrefs values = SCommsPrefs::Read(prefs);
    EXPECT_FALSE(values.followUpCall);
    EXPECT_FALSE(values.FollowUpCallEnabled());

    prefs.CallBackDownloadAll = 0;
    values = SCommsPrefs::Read(prefs);
    EXPECT_TRUE(values.followUpCall);
    values.downloadAll = 1;
    // Assigning downloadAll is a plain field change, so the rule is applied explicitly before
    // Write stores both flags.
    values.ApplyDownloadRule();
    values.Write(prefs);
    EXPECT_EQ(prefs.CallBackBaseFollowupCall, 0);
    EXPECT_EQ(prefs.CallBackDownloadAll, 1);
}

TEST(PrefsPageValuesTest, LabelLooksAndColoursRoundTripAsColorRefs)
{
    COrbelPrefs prefs;
    // The three bytes differ, so swapping red and blue would give 0x563412 and fail.
    prefs.RealTime2ndLabelColour = 0x123456;
    prefs.TrackedLabelBackColour = 0x00FF00;
    prefs.RealTimeBoldLabel = 1;
    prefs.TrackedLabelSize = 17;
    SVehiclePrefs values = SVehiclePrefs::Read(prefs);
    EXPECT_EQ(values.labels[SVehiclePrefs::eSecondary].text, 0x123456u);
    EXPECT_EQ(values.labels[SVehiclePrefs::eTracked].background, 0x00FF00u);
    EXPECT_TRUE(values.labels[SVehiclePrefs::ePrimary].bold);
    EXPECT_EQ(values.labels[SVehiclePrefs::eTracked].size, 17);

    values.labels[SVehiclePrefs::ePrimary].background = 0xABCDEF;
    values.labels[SVehiclePrefs::eSecondary].italic = true;
    values.Write(prefs);
    EXPECT_EQ(prefs.RealTimeLabelBackColour, 0xABCDEF);
    EXPECT_EQ(prefs.RealTime2ndItalicLabel, 1);
    // A colour that was not edited must survive the Write that stores the edited ones.
    EXPECT_EQ(prefs.RealTime2ndLabelColour, 0x123456);
}

TEST(PrefsPageValuesTest, SampleHeightNeedsASizeAboveZero)
{
    // Points become pixels through the resolution: 12 * 96 / 72 = 16, and 9 * 72 / 72 = 9. The
    // result is negative, which in Windows font terms asks for character height and not cell
    // height.
    EXPECT_EQ(SampleFontHeight("12", 96), -16);
    EXPECT_EQ(SampleFontHeight("9", 72), -9);
    EXPECT_EQ(SampleFontHeight("0", 96), std::nullopt);
    EXPECT_EQ(SampleFontHeight("", 96), std::nullopt);
    EXPECT_EQ(SampleFontHeight("1x", 96), std::nullopt);
}

TEST(PrefsPageValuesTest, AChosenFolderEndsInOneSeparator)
{
    EXPECT_EQ(FolderWithSeparator("/data/kovra"), "/data/kovra/");
    EXPECT_EQ(FolderWithSeparator("/data/kovra/"), "/data/kovra/");
}

TEST(PrefsPageValuesTest, ExtractTimeDefaultsTo2200AndLastExtractionShowsDashWhenNever)
{
    COrbelPrefs prefs;
    // -1 in either field stands for no value. Read turns it into 22:00 for the time and "-" for
    // the date, and Write then stores the default, 79200 seconds, in place of -1.
    prefs.InCabExtractAtTime = -1;
    prefs.InCabLastExtractedAtDate = -1;
    SInCabExtractPrefs values = SInCabExtractPrefs::Read(prefs);
    EXPECT_EQ(values.extractSeconds, 22 * 3600);
    EXPECT_EQ(values.lastExtracted, "-");
    values.Write(prefs);
    EXPECT_EQ(prefs.InCabExtractAtTime, 79200);

    // 10800 + 1500 + 7 = 12307, so the odd seconds must be kept and not rounded to a minute.
    prefs.InCabExtractAtTime = 3 * 3600 + 25 * 60 + 7;
    COleDateTime last;
    last.SetDateTime(2026, 3, 14, 2, 5, 9);
    prefs.SetInCabLastAutoExtractTime(last);
    values = SInCabExtractPrefs::Read(prefs);
    EXPECT_EQ(values.extractSeconds, 12307);
    EXPECT_EQ(values.lastExtracted, "14/03/2026 02:05:09");
}

TEST(PrefsPageValuesTest, DistanceMethodShowsGpsPlusForAnythingButOdometer)
{
    // Only 2 selects choice 1. The other stored values select choice 0, which is written as 3, so
    // 0 and 1 turn into 3 even when nothing was changed on the page.
    const struct {
        int stored;
        int shown;
        int written;
    } cases[] = {{2, 1, 2}, {3, 0, 3}, {1, 0, 3}, {0, 0, 3}};
    for (const auto& c : cases) {
        COrbelPrefs prefs;
        prefs.DistanceCalculationMethod = c.stored;
        const SReportsPrefs values = SReportsPrefs::Read(prefs);
        EXPECT_EQ(values.distanceMethod, c.shown) << c.stored;
        values.Write(prefs);
        EXPECT_EQ(prefs.DistanceCalculationMethod, c.written) << c.stored;
    }
}

TEST(PrefsPageValuesTest, TheTwentyFourReportChoicesEachHaveTheirOwnPreference)
{
    // Each choice reaches a member of its own.
    COrbelPrefs probe;
    // Two choices sharing a member would yield the same address, and the set would hold fewer than
    // 24.
    std::set<const void*> members;
    for (const SReportChoice& choice : kReportChoices) members.insert(&(probe.*choice.preference));
    EXPECT_EQ(members.size(), 24u);
    EXPECT_EQ(std::count_if(kReportChoices.begin(), kReportChoices.end(), [](auto& c) { return c.specialist; }), 9);

    COrbelPrefs prefs;
    SReportsPrefs values = SReportsPrefs::Read(prefs);
    // Neighbouring choices get opposite values, so a table shifted by one place would flip the
    // flags checked below.
    for (std::size_t i = 0; i < values.reports.size(); ++i) values.reports[i] = i % 2 == 0;
    values.Write(prefs);
    EXPECT_EQ(prefs.LocationReport, 1);
    EXPECT_EQ(prefs.StandingTimeReport, 0);
    EXPECT_EQ(prefs.ExcelGraphicReport, 1);
    EXPECT_EQ(prefs.SpeedingReport, 0);
    EXPECT_EQ(SReportsPrefs::Read(prefs).reports, values.reports);
}

TEST(PrefsPageValuesTest, MeasurementCodesFallBackAndAreLogged)
{
    TempLog log;
    // A stored code is shown as a radio index, and that index is written back as a code. Code 50
    // in group 0 has no choice, so it shows index 1 and is written as 53. A row with nullptr makes
    // no check on the log.
    const struct {
        std::size_t group;
        int stored;
        int shown;
        int written;  // after writing the shown choice back
        const char* logged;
    } cases[] = {
        {0, 54, 2, 54, nullptr},
        {0, 50, 1, 53, "CPrefsSubDialogMeasurement::SetDistanceUnits() Invalid number from dialog=50"},
        {1, 64, 0, 61, "CPrefsSubDialogMeasurement::SetFluidUnits() Invalid number from dialog=64"},
        {2, 71, 0, 71, nullptr},
        {2, 0, 1, 72, "CPrefsSubDialogMeasurement::SetEconomyUnits() Invalid number from dialog=0"},
        {3, 83, 0, 81, "CPrefsSubDialogMeasurement::SetOdometerUnits() Invalid number from dialog=83"},
        {4, 90, 1, 92, "CPrefsSubDialogMeasurement::SetTemperatureUnits() Invalid number from dialog=90"},
        {4, 93, 2, 93, nullptr},
        {5, 1, 0, 1, nullptr},
        {5, 0, 1, 0, nullptr},
        {5, 7, 0, 1, nullptr},
    };
    for (const auto& c : cases) {
        const SMeasurementGroup& group = kMeasurementGroups[c.group];
        COrbelPrefs prefs;
        // The group holds a pointer to its preference member, so one loop can set and check a
        // different field for each row.
        prefs.*group.preference = c.stored;
        const SMeasurementPrefs values = SMeasurementPrefs::Read(prefs);
        EXPECT_EQ(values.choices[c.group], c.shown) << group.title << " " << c.stored;
        values.Write(prefs);
        EXPECT_EQ(prefs.*group.preference, c.written) << group.title << " " << c.stored;
        if (c.logged != nullptr) {
            // The log grows from case to case, so the message is searched for in the whole text.
            // Its function name and number tell the cases apart.
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.logged;
        }
    }
    EXPECT_STREQ(kMeasurementGroups[4].texts[1], "Celcius");
}

TEST(PrefsPageValuesTest, ARadioIndexOutsideAGroupStoresItsFallbackAndIsLogged)
{
    TempLog log;
    const struct {
        std::size_t group;
        int code;
        const char* logged;
    } cases[] = {
        {0, 53, "CPrefsSubDialogMeasurement::GetDistanceUnits() Invalid number from dialog=3"},
        {1, 61, "CPrefsSubDialogMeasurement::GetFluidUnits() Invalid number from dialog=3"},
        {2, 72, "CPrefsSubDialogMeasurement::GetEconomyUnits() Invalid number from dialog=3"},
        {3, 81, "CPrefsSubDialogMeasurement::GetOdometerUnits() Invalid number from dialog=3"},
        {4, 92, "CPrefsSubDialogMeasurement::GetTemperatureUnits() Invalid number from dialog=3"},
        {5, 1, nullptr},
    };
    for (const auto& c : cases) {
        // CodeOf goes from radio index to code, so the messages name the Get functions and the
        // index 3, not a stored code. The fallback codes are the ones that unknown stored codes
        // end up as in the test above.
        EXPECT_EQ(kMeasurementGroups[c.group].CodeOf(3), c.code) << c.group;
        if (c.logged != nullptr) {
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.logged;
        }
    }
}

TEST(PrefsPageValuesTest, AStoredTemperatureCodeOutsideTheListLeavesTheOtherGroupsAlone)
{
    TempLog log;
    COrbelPrefs prefs;
    prefs.TemperatureUnits = 90;
    prefs.DistanceUnits = 54;
    // The temperature falls back to 92 while the distance keeps 54. Had the fallback spread to the
    // other groups, the distance would have become 53.
    SMeasurementPrefs::Read(prefs).Write(prefs);
    EXPECT_EQ(prefs.TemperatureUnits, 92);
    EXPECT_EQ(prefs.DistanceUnits, 54);
}

}  // namespace

}  // namespace prefs_page_values_cases
