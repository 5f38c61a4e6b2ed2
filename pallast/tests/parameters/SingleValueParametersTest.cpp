// The single-value parameter classes as a table: default, the ends of the
// valid range and one past each, the check and its message, the text.
#include "pallast/parameters/MptpSingleValue.h"
#include "pallast/tests/parameters/ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using parameter_test::kUntouched;

// The rows below fill this structure by position, so a field added or moved here silently shifts
// the meaning of the values in all of them unless they are adapted too.
struct IntegerCase {
    std::string code;
    std::int32_t defaultValue;
    std::int32_t min;
    std::int32_t max;
    // When true, storing the default again is accepted by the check even though it lies outside
    // the range. For 0041 the range is 0 to 2 and the default 3, so the step one past the end
    // meets exactly this value.
    bool unsetForm;       // the default is the unset value
    std::string message;  // empty: the check leaves the caller's message
    // Kept apart from max because some classes send a different number than they store: 0066
    // stores 3 but sends 9.
    std::string maxText;  // the text after setting max
};

template <class P>
void CheckInteger(const IntegerCase& c)
{
    SCOPED_TRACE(c.code);
    P p;
    std::string message = kUntouched;
    EXPECT_EQ(P::GetCode(), c.code);
    EXPECT_EQ(p.GetValue(), c.defaultValue);
    // A new object passes without touching the message even where its default is out of range,
    // since nothing was changed yet. For 0200 the default 4 lies above the maximum 3 and still
    // passes here.
    EXPECT_TRUE(p.Validate(message));
    EXPECT_EQ(message, kUntouched);
    EXPECT_EQ(p.GetParameterText(), "");

    // The value below the range comes first, so that the one above it is a real change even when
    // it equals the default. For 0041 this gives -1, which fails, and then 3, which is the unset
    // value and passes.
    for (const std::int32_t outside : {c.min - 1, c.max + 1}) {
        SCOPED_TRACE(outside);
        message = kUntouched;
        EXPECT_FALSE(p.SetValue(outside));
        // SetValue answers false for a value outside the range but stores it all the same. Callers
        // cannot rely on the old value still being there; the check and the empty text are what
        // keep a bad value from being sent.
        EXPECT_EQ(p.GetValue(), outside);
        EXPECT_EQ(p.GetParameterText(), "");
        const bool unset = c.unsetForm && outside == c.defaultValue;
        EXPECT_EQ(p.Validate(message), unset);
        // An empty message in the table stands for a class such as 0048, whose check fails without
        // writing a reason, so the caller's text has to survive.
        EXPECT_EQ(message, unset || c.message.empty() ? kUntouched : c.message);
    }

    // For 0065 the minimum 10 is also the default, yet it counts as a change here because the loop
    // left 65536 behind. Taking the loop away would leave the text empty for such a row.
    EXPECT_TRUE(p.SetValue(c.min));
    EXPECT_TRUE(p.Validate(message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(p.GetParameterText(), "_" + c.code + "_" + std::to_string(c.min));
    EXPECT_TRUE(p.SetValue(c.max));
    EXPECT_EQ(p.GetParameterText(), c.maxText);

    // The same value again keeps an unsent change; only ClearChanged ends it.
    p.SetValue(c.min);
    p.SetValue(c.min);
    EXPECT_NE(p.GetParameterText(), "");
    p.ClearChanged();
    EXPECT_EQ(p.GetParameterText(), "");
    // The minimum is already stored, so this call changes nothing and no new text appears once the
    // mark has been cleared.
    p.SetValue(c.min);
    EXPECT_EQ(p.GetParameterText(), "");
}

TEST(MptpIntegerParameters, RangesChecksAndTexts)
{
    CheckInteger<CMptpTBIFeature0041>({"0041", 3, 0, 2, true, "Invalid value entered for 'Primary use of Emergency button'", "_0041_2"});
    CheckInteger<CMptpTBIFeature0042>({"0042", 2, 0, 1, true, "Invalid value entered for 'Activation method of Emergency call'", "_0042_1"});
    CheckInteger<CMptpTBIFeature0043>({"0043", 4, 0, 3, true, "Invalid value entered for 'Emergency call cancelling time (sec)'", "_0043_3"});
    CheckInteger<CMptpTBIFeature0048>({"0048", 2, 0, 1, true, "", "_0048_1"});
    // The maximum 2 goes out as 3, so the expected text does not follow from the range.
    CheckInteger<CMptpTBIFeature0060>({"0060", 3, 0, 2, true, "Invalid value entered in 'GPS operating mode'", "_0060_3"});
    CheckInteger<CMptpTBIFeature0062>({"0062", 5, 0, 4, true, "Invalid value entered in 'Number of satellites'", "_0062_4"});
    CheckInteger<CMptpTBIFeature0063>({"0063", 3, 0, 2, true, "Invalid value entered in 'NMEA Output'", "_0063_2"});
    // The default 10 lies inside the range and serves as a normal value, so there is no unset form
    // and both 9 and 65536 must fail.
    CheckInteger<CMptpTBIFeature0065>({"0065", 10, 10, 65535, false, "Invalid value entered in 'GPS Interval setting'", "_0065_65535"});
    CheckInteger<CMptpTBIFeature0066>({"0066", 4, 0, 3, true, "Invalid value entered in 'GPS Charging mode'", "_0066_9"});
    CheckInteger<CMptpTBIFeature0072>({"0072", 6, 0, 5, true, "Invalid value entered in 'Emergency confirmation time'", "_0072_5"});
    CheckInteger<CMptpTBIFeature0076>({"0076", 2, 0, 1, true, "Invalid value entered in 'Protocol Setting: Authorization'", "_0076_1"});
    CheckInteger<CMptpTBIFeature0078>({"0078", 5, 0, 4, true, "Invalid value entered in 'Protocol Settings: Message Validy'", "_0078_4"});
    CheckInteger<CMptpTBIFeature0080>({"0080", 3, 0, 2, true, "Invalid value entered in 'I/O Pin 1 configuring'", "_0080_2"});
    CheckInteger<CMptpTBIFeature0081>({"0081", 2, 0, 1, true, "Invalid value entered in 'I/O Pin 2 configuring'", "_0081_1"});
    CheckInteger<CMptpTBIFeature0086>({"0086", 2, 0, 1, true, "Invalid value entered in 'External audio'", "_0086_1"});
    CheckInteger<CMptpTBIFeature0100>({"0100", 2, 0, 1, true, "Invalid value entered in 'Emergency call cycle mode'", "_0100_1"});
    CheckInteger<CMptpTBIFeature0101>({"0101", 7, 0, 6, true, "Invalid value entered in 'Emergency call connection waiting time'", "_0101_6"});
    CheckInteger<CMptpTBIFeature0152>({"0152", 0, 0, 65535, false, "Invalid value entered in 'Poor satellie coverage notification'", "_0152_65535"});
    CheckInteger<CMptpTBIFeature0153>({"0153", 3, 0, 2, true, "Invalid value entered in 'Powering functionality", "_0153_2"});
    // Here the default lies just past the range but is no unset value: a new object passes because
    // it is unchanged, while storing 4 on purpose fails.
    CheckInteger<CMptpTBIFeature0200>({"0200", 4, 0, 3, false, "Invalid value entered in 'Crypt destination'", "_0200_3"});
    CheckInteger<CMptpTBIFeature0201>({"0201", 4, 0, 4, false, "Invalid value entered in 'Crypt type'", "_0201_4"});
}

TEST(MptpIntegerParameters, OperatingModesSendThePhonesNumbers)
{
    // The array index is the stored value and the entry the text it sends. Values 0 and 1 go out
    // as they are, and 2 becomes 3.
    const std::array<const char*, 3> gps = {"_0060_0", "_0060_1", "_0060_3"};
    for (int value = 0; value < 3; ++value) {
        CMptpTBIFeature0060 p;
        p.SetValue(value);
        EXPECT_EQ(p.GetParameterText(), gps[value]);
    }
    // The numbers sent have gaps here: 2 becomes 3 and 3 becomes 9. Someone who adds a mode has to
    // extend this mapping, not just the range.
    const std::array<const char*, 4> charging = {"_0066_0", "_0066_1", "_0066_3", "_0066_9"};
    for (int value = 0; value < 4; ++value) {
        CMptpTBIFeature0066 p;
        p.SetValue(value);
        EXPECT_EQ(p.GetParameterText(), charging[value]);
    }
}

TEST(MptpIntegerParameters, UnsetAgainAfterAValueIsChangedButNeitherFailsNorSends)
{
    CMptpTBIFeature0043 p;
    p.SetValue(1);
    EXPECT_FALSE(p.SetValue(4));
    // The object is marked as changed and yet has no text, because 4 is the unset value of 0043.
    // IsChanged alone therefore does not tell whether something will be sent.
    EXPECT_TRUE(p.IsChanged());
    std::string message = kUntouched;
    EXPECT_TRUE(p.Validate(message));
    EXPECT_EQ(message, kUntouched);
    EXPECT_EQ(p.GetParameterText(), "");
}

// The two texts are given in full instead of being built from the code, since 0064 sends 0 when
// switched on and nothing when switched off.
struct OnOffCase {
    std::string code;
    std::string onText;
    std::string offText;
};

template <class P>
void CheckOnOff(const OnOffCase& c)
{
    SCOPED_TRACE(c.code);
    P p;
    std::string message = kUntouched;
    EXPECT_EQ(p.GetValue(), 0);
    EXPECT_TRUE(p.Validate(message));
    // Unlike the integer classes, a new switch already has its message cleared by the check: 0 is
    // a normal value here and there is no unset form.
    EXPECT_EQ(message, "");
    EXPECT_EQ(p.GetParameterText(), "");
    p.SetValue(1);
    EXPECT_EQ(p.GetValue(), 1);
    EXPECT_EQ(p.GetParameterText(), c.onText);
    p.SetValue(1);  // stored again: the change is still to be sent
    EXPECT_EQ(p.GetParameterText(), c.onText);
    // Clearing the mark first makes sure that the text for off comes from the following change to
    // 0 and not from the earlier one to 1.
    p.ClearChanged();
    EXPECT_EQ(p.GetParameterText(), "");
    p.SetValue(0);
    EXPECT_EQ(p.GetParameterText(), c.offText);
}

TEST(MptpOnOffParameters, SentWhenChanged)
{
    CheckOnOff<CMptpTBIFeature0064>({"0064", "_0064_0", ""});
    CheckOnOff<CMptpTBIFeature0067>({"0067", "_0067_1", "_0067_0"});
    CheckOnOff<CMptpTBIFeature0071>({"0071", "_0071_1", "_0071_0"});
    CheckOnOff<CMptpTBIFeature0077>({"0077", "_0077_1", "_0077_0"});
    CheckOnOff<CMptpTBIFeature0082>({"0082", "_0082_1", "_0082_0"});
    CheckOnOff<CMptpTBIFeature0083>({"0083", "_0083_1", "_0083_0"});
    CheckOnOff<CMptpTBIFeature0084>({"0084", "_0084_1", "_0084_0"});
    CheckOnOff<CMptpTBIFeature0085>({"0085", "_0085_1", "_0085_0"});
    // This class has no text in either position, so its value can change without anything being
    // sent.
    CheckOnOff<CMptpTBIFeature0087>({"0087", "", ""});
    CheckOnOff<CMptpTBIFeature0154>({"0154", "_0154_1", "_0154_0"});
    CheckOnOff<CMptpTBIFeature0155>({"0155", "_0155_1", "_0155_0"});
}

TEST(MptpOnOffParameters, AnyOtherValueSwitchesOffAndIsInvalidButStillSent)
{
    CMptpTBIFeature0067 p;
    p.SetValue(1);
    // The object starts from an already sent 1, so the fall to 0 caused by the 5 is a change.
    // IsValid remembers that the input was wrong, but the text carries the stored 0 and goes out
    // regardless.
    p.ClearChanged();
    p.SetValue(5);
    EXPECT_EQ(p.GetValue(), 0);
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(p.GetParameterText(), "_0067_0");
}

struct TextCase {
    std::string code;
    std::string defaultText;
    // Tells how an emptied text is stored: as "+" for a phone number, as an empty string
    // otherwise.
    bool phoneNumber;
    bool required;
    bool validNew;
    std::string message;
};

template <class P>
void CheckText(const TextCase& c)
{
    SCOPED_TRACE(c.code);
    P p;
    std::string message = kUntouched;
    EXPECT_EQ(p.GetValue(), c.defaultText);
    // IsValid and Validate can disagree on a new object. IsValid is false for six of the seven
    // classes below, while Validate passes them all because nothing was changed yet.
    EXPECT_EQ(p.IsValid(), c.validNew);
    EXPECT_TRUE(p.Validate(message));
    EXPECT_EQ(message, kUntouched);

    EXPECT_TRUE(p.SetValue("+441234"));
    EXPECT_TRUE(p.Validate(message));
    EXPECT_EQ(message, "");

    // Emptied: a phone number becomes "+" and stays a change to send.
    EXPECT_EQ(p.SetValue(""), !c.required);
    EXPECT_EQ(p.GetValue(), c.phoneNumber ? "+" : "");
    EXPECT_TRUE(p.IsChanged());
    EXPECT_EQ(p.Validate(message), !c.required);
    // For an optional text the message is still empty from the successful check above. A required
    // one fails as soon as it is emptied, so its message appears here.
    EXPECT_EQ(message, c.required ? c.message : "");

    // An underscore would split the configuration text: never valid.
    message = kUntouched;
    // With 0047 the text would read "_0047_12_0041_1", which looks like the value 12 followed by a
    // setting 0041 with the value 1.
    EXPECT_FALSE(p.SetValue("12_0041_1"));
    EXPECT_FALSE(p.Validate(message));
    EXPECT_EQ(message, c.message);
}

TEST(MptpTextParameters, EmptyTextsNumbersAndUnderscores)
{
    CheckText<CMptpTBIFeature0045>({"0045", "+", true, false, false, "Invalid value entered in 'Service Centre number'"});
    CheckText<CMptpTBIFeature0047>({"0047", "", false, true, false, "Invalid value entered in 'Security code'"});
    CheckText<CMptpTBIFeature0050>({"0050", "+", true, false, false, "Invalid value entered in 'Authorized number'"});
    CheckText<CMptpTBIFeature0061>({"0061", "+", true, false, false, "Invalid value entered in 'AGPS positioning \\ SMS number'"});
    CheckText<CMptpTBIFeature0073>({"0073", "", false, false, false, "Invalid value entered in 'Emergency call name'"});
    CheckText<CMptpTBIFeature0079>({"0079", "+", true, false, false, "Invalid value entered in 'SMS Service number'"});
    CheckText<CMptpTBIFeature0210>({"0210", "", false, true, true, "Invalid value entered in 'Service key'"});
}

TEST(MptpTextParameters, TextsWhenChangedAndValid)
{
    CMptpTBIFeature0045 number;
    // A new 0045 already reads as "+", yet emptying it counts as a change and is sent. Comparing
    // the stored text alone would lose the request to remove a number from the phone.
    number.SetValue("");
    EXPECT_EQ(number.GetParameterText(), "_0045_+");
    number.SetValue("+4477");
    EXPECT_EQ(number.GetParameterText(), "_0045_+4477");
    number.SetValue("+44_77");
    EXPECT_EQ(number.GetParameterText(), "");

    CMptpTBIFeature0047 code;
    code.SetValue("");
    // The security code is required, so emptying it gives no text, in contrast to the phone number
    // above.
    EXPECT_EQ(code.GetParameterText(), "");
    code.SetValue("1234");
    code.SetValue("1234");  // the same text again keeps the change
    EXPECT_EQ(code.GetParameterText(), "_0047_1234");
}

TEST(MptpTextParameters, AuthorisedNumbersGoOutAsOneList)
{
    std::array<CMptpTBIFeature0050, 20> numbers;
    EXPECT_EQ(MptpListParameterText(numbers), "");
    numbers[2].SetValue("+111");
    numbers[16].SetValue("+222");
    numbers[5].SetValue("+3_3");  // invalid: left out
    // The list holds the count and the numbers in array order but no positions, unlike 0044. The
    // invalid number at index 5 is neither written nor counted, which leaves 2.
    EXPECT_EQ(MptpListParameterText(numbers), "_0050_2_+111_+222");
    // The collector keeps no state between two compositions.
    EXPECT_EQ(MptpListParameterText(numbers), "_0050_2_+111_+222");
}

}  // namespace
