// The compound parameters: field setters, checks with their exact messages,
// the texts and the list texts.
#include "pallast/parameters/MptpEmergencyParameters.h"
#include "pallast/parameters/MptpPinParameters.h"
#include "pallast/tests/parameters/ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using parameter_test::kUntouched;

// The check's answer and message, starting from a message that says whether
// it was touched.
template <class P>
std::pair<bool, std::string> Check(const P& p)
{
    // The starting text lets a test tell three outcomes apart: still "untouched" means the check
    // wrote nothing, an empty string means it passed and cleared the message, and anything else is
    // the wording of a failure.
    std::string message = kUntouched;
    const bool ok = p.Validate(message);
    return {ok, message};
}

using Result = std::pair<bool, std::string>;
// The two passing results differ in the message alone. The tests below expect the cleared one
// where a changed entry was checked and found valid, and the untouched one where there was nothing
// to check, so swapping them would hide whether the values were looked at.
const Result kPassed{true, ""};
const Result kPassedUntouched{true, kUntouched};

// 0044, 0046 -----------------------------------------------------------------

TEST(MptpEmergencyCentreNumbers, OnlyChangedEntriesGoIntoTheListWithTheirPositions)
{
    // Five new entries carry no change, so the list text is empty rather than a code with a count
    // of zero.
    std::array<CMptpTBIFeature0044, 5> entries;
    EXPECT_EQ(MptpListParameterText(entries), "");
    entries[1].SetValues("+111", "+222", 1, 0);
    entries[4].SetValues("+333", "", 0, 1);
    // After the code comes the number of changed entries, 2, and then each of them led by its
    // position counted from one: index 1 goes out as 2 and index 4 as 5. The text puts each switch
    // behind its own number, whereas SetValues takes both numbers first and then both switches.
    // The empty SMS number of the second entry is written as "+".
    EXPECT_EQ(MptpListParameterText(entries), "_0044_2_2_+111_1_+222_0_5_+333_0_+_1");
}

TEST(MptpEmergencyCentreNumbers, Checks)
{
    const std::string invalid = "Invalid or missing value in 'Emergency centre numbers'";
    const std::string noCall = "Please enter number when 'Call Status' is activated";
    const std::string noSms = "Please enter number when 'SMS Status' is activated";
    struct Case {
        std::string call;
        std::string sms;
        int callOn;
        int smsOn;
        Result expected;
    };
    // A bare "+" stands for no number. It fails when the switch of its side is on, and the fifth
    // row passes because it equals a new entry. In the last row both switches are off and the
    // underscore alone makes the number invalid, which gives the general message instead of one of
    // the two switch messages.
    const Case cases[] = {
        {"+111", "+222", 1, 1, kPassed},
        {"+", "+222", 1, 1, {false, noCall}},
        {"+", "+", 1, 1, {false, noCall}},  // the call side first, whatever the SMS side holds
        {"+111", "+", 1, 1, {false, noSms}},
        {"+", "+", 0, 0, kPassedUntouched},  // nothing changed
        // An emptied number is the absent number at once.
        {"", "+222", 1, 0, {false, noCall}},
        {"+1_11", "+222", 0, 0, {false, invalid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call + " " + c.sms);
        // A new entry for each row keeps the change mark of one row from leaking into the next.
        // With a shared entry, the row that expects an untouched message would differ from the
        // values left by the row before it.
        CMptpTBIFeature0044 entry;
        entry.SetValues(c.call, c.sms, c.callOn, c.smsOn);
        EXPECT_EQ(Check(entry), c.expected);
    }
    EXPECT_EQ(Check(CMptpTBIFeature0044()), kPassedUntouched);

    CMptpTBIFeature0046 assistance;
    assistance.SetValues("+1_1", 0, "+2", 0, 0);
    EXPECT_EQ(Check(assistance), Result(false, "Invalid or missing value in 'Assistance call number'"));
}

TEST(MptpAssistanceCallNumber, TextAndSwitchesChangeIt)
{
    CMptpTBIFeature0046 p;
    p.SetValues("+111", 1, "+222", 1, 0);
    // The last argument, 0, lands directly behind the second number, while the two switches given
    // as 1 end up behind the first number and at the end. The order of the arguments is therefore
    // not the order of the text.
    EXPECT_EQ(p.GetParameterText(), "_0046_+111_1_+222_0_1");
    p.ClearChanged();
    // After the change mark is cleared, just the fourth argument differs, going from 1 to 0 with
    // both numbers the same, so the new mark can come from nothing but that switch.
    p.SetValues("+111", 1, "+222", 0, 0);
    EXPECT_TRUE(p.IsChanged());
}

// 0049, 0070 ----------------------------------------------------------------

TEST(MptpSecurityCodeRequest, AllUnsetPassesOneSetAloneFails)
{
    CMptpTBIFeature0049 p;
    // 2 is the unset value of these three fields, and a new object already holds it, so storing it
    // again marks no change.
    p.SetValue(Mptp0049::eTelematics, 2);
    p.SetValue(Mptp0049::eTelematicsSettings, 2);
    p.SetValue(Mptp0049::eGpsSettings, 2);
    EXPECT_EQ(Check(p), kPassedUntouched);  // not even changed
    p.SetValue(Mptp0049::eTelematics, 1);
    EXPECT_EQ(Check(p), Result(false, "Invalid or missing value in 'Security Code request'"));
    // One field is set to 1 while two are still unset. Such a mixture fails the check and also
    // holds back the text, so an incomplete request is not sent.
    EXPECT_EQ(p.GetParameterText(), "");
    // Going back to 2 makes all three fields unset again. The check then passes and leaves the
    // message alone, just as it did before the first edit.
    p.SetValue(Mptp0049::eTelematics, 2);
    EXPECT_EQ(Check(p), kPassedUntouched);
    p.SetValue(Mptp0049::eTelematics, 1);
    p.SetValue(Mptp0049::eTelematicsSettings, 0);
    p.SetValue(Mptp0049::eGpsSettings, 1);
    EXPECT_EQ(Check(p), kPassed);
    EXPECT_EQ(p.GetParameterText(), "_0049_1_0_1");
}

TEST(MptpEmergencyEnvironment, TextCarriesEightValuesAndTheFirstInvalidFieldNamesItself)
{
    using namespace Mptp0070;
    // Builds an object with all nine fields valid, so that a later test step can spoil a single
    // field and be sure which one the message is about. The array is indexed by the numeric value
    // of EField, so reordering that enumeration means reordering these values too.
    const auto valid = [] {
        CMptpTBIFeature0070 p;
        const std::array<std::int32_t, 9> values = {40, 1, 0, 1, 0, 1, 0, 1, 5};  // by field index
        for (std::size_t field = 0; field < values.size(); ++field) p.SetValue(EField(field), values[field]);
        return p;
    };
    const CMptpTBIFeature0070 allValid = valid();
    EXPECT_EQ(Check(allValid), kPassed);
    // environment, status, tone, volume, ring mode, vibration, hands free, display
    EXPECT_EQ(allValid.GetParameterText(), "_0070_1_0_40_5_1_1_1_0");

    const std::string start = "Invalid or missing value in 'Emergency environment ";
    const std::pair<EField, std::string> cases[] = {
        {eTone, start + "Tone setting'"},           {eDisplay, start + "Display setting'"},
        {eHandsFree, start + "Hands Free setting'"}, {eCallMode, start + "Call Mode setting'"},
        {eRingMode, start + "Ring Mode setting'"},   {eStatus, start + "Status setting'"},
        {eVibration, start + "Vibration setting'"},  {eVolume, start + "Volume setting'"},
        {eEnvironment, start + "setting'"},
    };
    for (const auto& [field, message] : cases) {
        SCOPED_TRACE(message);
        CMptpTBIFeature0070 p = valid();
        // The tone accepts 40, as the valid object shows, so it needs 41 to fail. The value 6 is
        // out of range for the remaining eight fields, including the volume, which accepts 5.
        p.SetValue(field, field == eTone ? 41 : 6);
        EXPECT_EQ(Check(p), Result(false, message));
        EXPECT_EQ(p.GetParameterText(), "");
    }
    CMptpTBIFeature0070 two = valid();
    two.SetValue(eVolume, 6);
    two.SetValue(eDisplay, 2);
    // The volume is spoiled before the display, yet the display is reported. The field named
    // depends on the fixed order of the check and not on the order of the setter calls.
    EXPECT_EQ(Check(two), Result(false, start + "Display setting'"));
}

// 0075 ----------------------------------------------------------------------

TEST(MptpMobileGroupNumbers, EveryFieldMarksTheEntryChanged)
{
    std::array<CMptpTBIFeature0075, 9> entries;
    entries[0].SetValues("Base", "+111", 1);
    // Clearing the mark turns the first call into the already sent state. The next call repeats
    // name and number and changes the automatic answer from 1 to 0, so that field alone has to
    // bring the entry back into the list.
    entries[0].ClearChanged();
    entries[0].SetValues("Base", "+111", 0);  // the automatic answer alone
    entries[3].SetValues("", "+444", 0);
    entries[3].ClearChanged();
    entries[3].SetValues("Depot", "+444", 0);  // a new name alone
    // Two entries changed, at indexes 0 and 3, which gives the count 2 and the positions 1 and 4.
    // Each entry then carries its name, number and automatic answer.
    EXPECT_EQ(MptpListParameterText(entries), "_0075_2_1_Base_+111_0_4_Depot_+444_0");

    CMptpTBIFeature0075 bad;
    // The number is valid here, so the failure comes from the underscore in the name. The
    // underscore separates the values of a text and would cut the name in two.
    bad.SetValues("A_B", "+1", 0);
    EXPECT_EQ(Check(bad), Result(false, "Invalid or missing value in 'Mobile group numbers'"));
}

// 0074 ----------------------------------------------------------------------

TEST(MptpPinMessages, TwoListsByAdditionalInformation)
{
    std::array<CMptpTBIFeature0074D, 9> digital;
    std::array<CMptpTBIFeature0074A, 4> analogue;
    // The arguments are the additional text, the numbers and the message, in that order. An empty
    // additional text puts the pin into the first list, a filled one into the second.
    digital[2].SetValues("", "P", "M");
    analogue[1].SetValues("A", "P2", "M2");
    const MptpPinMessageTexts texts = MptpCollectPinMessageTexts(digital, analogue);
    EXPECT_EQ(texts.withoutAdditional, "_0074_0_1_3_M_P");
    // The value behind the code is 0 for the list without additional texts and 1 for the list with
    // them, followed by the count and the pin position. Digital index 2 goes out as 3 but analogue
    // index 1 as 12, so the analogue positions do not simply continue after the nine digital ones,
    // which would give 11.
    EXPECT_EQ(texts.withAdditional, "_0074_1_1_12_M2_A_P2");
}

TEST(MptpPinMessages, ALoadedAdditionalTextKeepsItsListAndAClearedMessageKeepsTheChange)
{
    CMptpTBIFeature0074D stored;
    stored.SetValues("Extra", "+1", "Door");
    CArchive out;
    out << &stored;
    CArchive in(out.GetBytes());
    std::unique_ptr<CMptpTBIFeature0074D> loaded;
    in >> loaded;
    ASSERT_NE(loaded, nullptr);
    // Loading restores values without marking them as changed. Otherwise opening stored settings
    // would be enough to send them again.
    EXPECT_FALSE(loaded->IsChanged());

    std::array<CMptpTBIFeature0074D, 9> digital;
    digital[0] = *loaded;
    // Just the number differs from the loaded values. The entry still belongs in the list with
    // additional texts, so the list is chosen by the text the entry holds and not by whether that
    // text was edited.
    digital[0].SetValues("Extra", "+2", "Door");
    digital[1].SetValues("", "+3", "Gate");
    digital[1].ClearChanged();
    digital[1].SetValues("", "+4", "");  // new numbers, message cleared: still a change
    const MptpPinMessageTexts texts = MptpCollectPinMessageTexts(digital, std::array<CMptpTBIFeature0074A, 4>{});
    EXPECT_EQ(texts.withAdditional, "_0074_1_1_1_Door_Extra_+2");
    // The cleared message leaves its place empty, which shows as two underscores in a row between
    // position 2 and the number. Dropping the place would make a reader take "+4" for the message.
    EXPECT_EQ(texts.withoutAdditional, "_0074_0_1_2__+4");
}

TEST(MptpPinMessages, Checks)
{
    CMptpTBIFeature0074A analogue;
    analogue.SetValues("a_b", "+1", "M");
    EXPECT_EQ(Check(analogue), Result(false, "Invalid or missing value in 'Analogue input pins'"));
    CMptpTBIFeature0074D digital;
    digital.SetValues("", "+1", "M_");
    EXPECT_EQ(Check(digital), Result(false, "Invalid or missing value in 'Digital input pins'"));
    // The same object is corrected and checked again, which shows that an earlier failure does not
    // stick: the message is cleared and the check passes.
    digital.SetValues("", "+1", "M");
    EXPECT_EQ(Check(digital), kPassed);
}

// 0090 ----------------------------------------------------------------------

TEST(MptpActivityTimer, TextAndIntervalRange)
{
    CMptpTBIFeature0090 p;
    COleDateTime date;
    COleDateTime time;
    std::int32_t interval = 0;
    std::int32_t skip = 0;
    p.GetValues(date, time, interval, skip);
    EXPECT_EQ(date, COleDateTime(2003, 1, 1, 0, 0, 0));
    // The time is held on 30 December 1899, the zero date of COleDateTime, so its date part means
    // nothing. Date and time read here are used again in the interval loop below.
    EXPECT_EQ(time, COleDateTime(1899, 12, 30, 12, 0, 0));
    EXPECT_EQ(interval, 10);

    p.SetValues(COleDateTime(2004, 3, 7, 0, 0, 0), COleDateTime(1899, 12, 30, 8, 5, 0), 600, 3);
    // The time comes before the date, as hour and minute without a separator, 08:05 giving "0805".
    // The date follows as day, month and year, so 7 March 2004 gives "07032004".
    EXPECT_EQ(p.GetParameterText(), "_0090_0805_07032004_600_3");
    EXPECT_EQ(Check(p), kPassed);

    // Zero is accepted on its own, apart from the range 10 to 604800. That is why 5 and 9 fail
    // although they lie between two accepted values.
    const std::pair<std::int32_t, bool> intervals[] = {{0, true}, {9, false}, {5, false}, {10, true},
                                                       {604800, true}, {604801, false}, {-1, false}};
    for (const auto& [minutes, ok] : intervals) {
        SCOPED_TRACE(minutes);
        p.SetValues(date, time, minutes, 0);
        EXPECT_EQ(Check(p), ok ? kPassed : Result(false, "Invalid or missing value in 'Activity Timer'"));
    }
    // The interval 0 was accepted in the loop, so the failure comes from the last value, 256.
    p.SetValues(date, time, 0, 256);
    EXPECT_FALSE(Check(p).first);
}

// 0112 ----------------------------------------------------------------------

TEST(MptpAnaloguePinConfiguration, VoltsWithOneDecimalAndAnUnsetStatusPasses)
{
    CMptpTBIFeature0112 p;
    p.SetPinNumber(2);
    p.SetValues(30, 1, 2.5, 10.0, 1);
    EXPECT_EQ(p.GetParameterText(), "");  // status not set yet
    p.SetStatus(1);
    // The pin number is padded to three digits, and the volts keep one decimal even when it is
    // zero, as in "10.0". Until the status is set there is no text at all, however complete the
    // remaining values are.
    EXPECT_EQ(p.GetParameterText(), "_0112_002_1_1_1_30_2.5_10.0");

    CMptpTBIFeature0112 unset;
    unset.SetValues(70000, 0, 0.0, 0.0, 0);
    EXPECT_EQ(Check(unset), kPassedUntouched);
    EXPECT_EQ(unset.GetParameterText(), "");
    // Status 0 counts as set. From here on the 70000 stored earlier is checked and fails, although
    // it passed unnoticed while the status was unset.
    unset.SetStatus(0);
    EXPECT_EQ(Check(unset), Result(false, "Invalid or missing value in 'Analogue input pins configuration'"));
    // The 70000 is replaced by 0 first, so that 10.5 volts is the one value left to fail.
    unset.SetValues(0, 0, 10.5, 0.0, 0);
    EXPECT_FALSE(Check(unset).first);
}

// 0113, 0114, 0115 ----------------------------------------------------------

TEST(MptpTrackingAndLogNumbers, TextsAndChecks)
{
    CMptpTBIFeature0113 tracking;
    tracking.SetValues("+1", "");
    EXPECT_EQ(tracking.GetParameterText(), "_0113_+1_+");
    tracking.SetValues("+1_", "");
    EXPECT_EQ(Check(tracking), Result(false, "Invalid or missing value in 'Data call for real time tracking'"));

    CMptpTBIFeature0115 download;
    download.SetValues("+5", "+6");
    EXPECT_EQ(download.GetParameterText(), "_0115_+5_+6");
    download.SetValues("_", "+6");
    EXPECT_EQ(Check(download), Result(false, "Invalid or missing value in 'Event log download by request'"));

    CMptpTBIFeature0114 log;
    log.SetFullProcedure(3);
    log.SetEnabled(1);
    log.SetValues("+7", "+8", 60, 7936);
    // The last argument of SetValues, 7936, is written second, ahead of the full procedure value 3
    // and the 60. The next step raises it by one to 7937, which fails the check and withholds the
    // text.
    EXPECT_EQ(log.GetParameterText(), "_0114_1_7936_3_60_+7_+8");
    log.SetValues("+7", "+8", 60, 7937);
    EXPECT_EQ(Check(log), Result(false, "Invalid or missing value in 'Event log'"));
    EXPECT_EQ(log.GetParameterText(), "");
}

// 1101, 1102 ----------------------------------------------------------------

TEST(MptpDigitalPins, NewPinsAreSentWithTheirDefaults)
{
    CMptpTBIFeature1101 input;
    input.SetPinNumber(4);
    // A new pin has a text before any setter but the pin number was called, unlike the classes
    // above that stay silent until changed. Behind the pin come the number of settings, 5, and
    // then pairs of index and value, in which setting 1 starts as 1 and the rest as 0.
    EXPECT_EQ(input.GetParameterText(), "_1101_004_5_0_0_1_1_2_0_3_0_4_0");
    input.SetEnabled(7);
    input.SetLowDelay(100);
    input.SetHighDelay(200);
    input.SetNotification(3);
    input.SetStateChange(2);
    // Enabled was set to 7 but goes out as 1, so any such value is reduced to on. The state change
    // is pair 1, the low and high delay are pairs 2 and 3, and the notification is pair 4.
    EXPECT_EQ(input.GetParameterText(), "_1101_004_5_0_1_1_2_2_100_3_200_4_3");

    CMptpTBIFeature1102 output;
    output.SetPinNumber(8);
    EXPECT_EQ(output.GetParameterText(), "_1102_008_3_0_0_1_0_2_0");
    output.SetEnabled(1);
    output.SetActiveState(1);
    output.SetNotification(2);
    EXPECT_EQ(output.GetParameterText(), "_1102_008_3_0_1_1_1_2_2");
}

TEST(MptpDigitalPins, ChecksNameThePin)
{
    // Makes a new valid pin, lets the caller spoil one field and returns the result of the check.
    // The empty edit below proves that the starting point passes, so a failure belongs to the
    // edit. The messages give the pin as plain 4, not padded to "004" as in the text.
    const auto input = [](auto edit) {
        CMptpTBIFeature1101 pin;
        pin.SetPinNumber(4);
        edit(pin);
        return Check(pin);
    };
    EXPECT_EQ(input([](auto&) {}), kPassed);
    EXPECT_EQ(input([](auto& p) { p.SetLowDelay(65536); }),
              Result(false, "Invalid low delay for digital input pin 4"));
    EXPECT_EQ(input([](auto& p) { p.SetNotification(4); }),
              Result(false, "Missing notification type for digital input pin 4"));
    EXPECT_EQ(input([](auto& p) { p.SetStateChange(3); }),
              Result(false, "Missing state change type for digital input pin 4"));
    EXPECT_EQ(input([](auto& p) { p.SetHighDelay(70000); }),
              Result(false, "Missing state change type for digital input pin 4"));

    const auto output = [](auto edit) {
        CMptpTBIFeature1102 pin;
        pin.SetPinNumber(2);
        edit(pin);
        return Check(pin);
    };
    EXPECT_EQ(output([](auto& p) { p.SetNotification(-1); }),
              Result(false, "Missing notification type for digital output pin 2"));
    EXPECT_EQ(output([](auto& p) { p.SetActiveState(2); }),
              Result(false, "Missing active state type for digital output pin 2"));
}

}  // namespace
