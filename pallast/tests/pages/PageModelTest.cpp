// The window-free settings pages: filling and writing back through held
// values alone, what each held value writes, the blank entries, and the
// data exchange's reading of typed values.
#include "pallast/pages/MptpPageModel.h"
#include "pallast/pages/MptpPageSpecs.h"

#include "PagesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

using pages_test::Picture;
using pages_test::SentUnit;
using pages_test::Take;

// The tests that loop over pages get them from here, so a new page has to be added to this list to
// be covered by them. The list is built on the first call and keeps plain pointers, so the
// MptpPageSpecs functions must return references to objects that outlive the tests.
const std::vector<const MptpPageSpec*>& AllSpecs()
{
    static const std::vector<const MptpPageSpec*> specs{
        &MptpPageSpecs::UserSettings(), &MptpPageSpecs::Telematic(),          &MptpPageSpecs::EmergencySet(),
        &MptpPageSpecs::EmergencyEnv(), &MptpPageSpecs::ServiceAndSecurity(), &MptpPageSpecs::Crypt(),
        &MptpPageSpecs::StatusMessage(), &MptpPageSpecs::DigitalPins(),       &MptpPageSpecs::AnaloguePins(),
        &MptpPageSpecs::Log(),          &MptpPageSpecs::Tracking(),           &MptpPageSpecs::Waypoints(),
    };
    return specs;
}

// Opening a page and confirming it without an edit must not make a parameter look changed. A sent
// unit and a newly built one are both tried, because default values have to survive the round trip
// as well as real ones.
TEST(PageModelTest, LoadAndStoreWithoutEditKeepEveryValueAndMark)
{
    for (const MptpPageSpec* spec : AllSpecs()) {
        for (const CMptpBenefonUnit& original : {SentUnit(), CMptpBenefonUnit()}) {
            // The page works on a copy, so the original stays untouched as the yardstick for the
            // comparison.
            CMptpBenefonUnit unit = original;
            CMptpPageModel page(*spec);
            page.Load(unit.GetInfo(), nullptr);
            page.Store(unit.GetInfo(), nullptr);
            EXPECT_EQ(Take(unit.GetInfo()), Take(original.GetInfo())) << spec->caption;
        }
    }
}

// Parameters bound through a page's choices are not written from the held number when Store gets a
// null window. The digital pins' boxes behave differently: a later test shows their held
// selections being written without a window.
TEST(PageModelTest, WithoutAWindowTheParametersBehindComboBoxesAreLeftAlone)
{
    for (const MptpPageSpec* spec : AllSpecs()) {
        CMptpBenefonUnit unit = SentUnit();
        const Picture before = Take(unit.GetInfo());
        CMptpPageModel page(*spec);
        page.Load(unit.GetInfo(), nullptr);
        // The selection is set after Load, so that filling the page cannot replace it before Store
        // runs.
        for (const MptpChoiceBinding& choice : spec->choices) page.Held().SetInt(choice.combo, 0);
        page.Store(unit.GetInfo(), nullptr);
        EXPECT_EQ(Take(unit.GetInfo()), before) << spec->caption;
    }
}

// A combo box with a blank entry starts there, which is the default of its
// parameter; one without (the digital pins) at the value of a fresh pin.
TEST(PageModelTest, HeldSelectionsStartAtTheBlankEntryWhichIsTheDefault)
{
    const CMptpBenefonUnit fresh;
    for (const MptpPageSpec* spec : AllSpecs()) {
        CMptpPageModel page(*spec);
        // This has to be a copy. A reference would follow the page through Load, and both
        // expectations below would then look at the same loaded state.
        const CMptpHeldValues initial = page.Held();
        page.Load(fresh.GetInfo(), nullptr);
        for (const MptpControlSpec& control : spec->controls) {
            // Controls of other kinds have no initial selection to compare with and are passed
            // over.
            if (control.kind != EMptpControl::combo) continue;
            EXPECT_EQ(initial.Int(control.id), MptpPageSpec::InitialSelection(control)) << control.id;
            EXPECT_EQ(page.Held().Int(control.id), MptpPageSpec::InitialSelection(control)) << control.id;
        }
    }
}

// What one held value writes: the held value, and the parameter or field
// read back as text.
struct WriteCase {
    int control;
    // The type held here decides which setter is used: int for numbers, ticks and selections,
    // string for texts. There is no decimal alternative, so the voltages of the analogue pins are
    // tested outside these tables.
    std::variant<int, std::string> held;
    // A reader often joins several fields into one text, so that a case also shows that the
    // neighbours of the edited field kept their values.
    std::function<std::string(const CMptpBenefonInfo&)> read;
    std::string expected;
};

// The parameter type settles which std::to_string overload is used, and 64 bits hold a signed or
// unsigned 32-bit value without loss.
std::string Number(std::int64_t value) { return std::to_string(value); }

// Each case runs on its own sent unit and its own page, so cases cannot affect each other and
// their order does not matter. The edit must come between Load, which fills the held values, and
// Store, which writes them to the unit. The unit is then read directly, not through the page.
void ExpectWrites(const MptpPageSpec& spec, const std::vector<WriteCase>& cases)
{
    for (const WriteCase& c : cases) {
        CMptpBenefonUnit unit = SentUnit();
        CMptpPageModel page(spec);
        page.Load(unit.GetInfo(), nullptr);
        if (const int* number = std::get_if<int>(&c.held))
            page.Held().SetInt(c.control, *number);
        else
            page.Held().SetText(c.control, std::get<std::string>(c.held));
        page.Store(unit.GetInfo(), nullptr);
        EXPECT_EQ(c.read(unit.GetInfo()), c.expected) << spec.caption << ", control " << c.control;
    }
}

TEST(PageModelTest, UserSettingsWrites)
{
    // Parameter 0090 returns four values in one call, and the reader keeps one: part 0 gives the
    // interval, any other part the skip count. The date and time are fetched only because
    // GetValues fills all four.
    const auto timer = [](int part) {
        return [part](const CMptpBenefonInfo& info) {
            COleDateTime date, time;
            std::int32_t interval = 0, skip = 0;
            info.m_Feature0090.GetValues(date, time, interval, skip);
            return part == 0 ? Number(interval) : Number(skip);
        };
    };
    // An emptied 6021 reads back as "+", not as an empty text. The same holds for many of the
    // number texts on the other pages, so an expected "+" in these tables means that the field was
    // cleared.
    ExpectWrites(MptpPageSpecs::UserSettings(),
                 {
                     {6021, "", [](auto& i) { return i.m_Feature0061.GetValue(); }, "+"},
                     {6021, "4412", [](auto& i) { return i.m_Feature0061.GetValue(); }, "4412"},
                     {6758, 15, [](auto& i) { return Number(i.m_Feature0065.GetValue()); }, "15"},
                     {6280, 0, [](auto& i) { return Number(i.m_Feature0085.GetValue()); }, "0"},
                     {6310, 0, [](auto& i) { return Number(i.m_Feature0082.GetValue()); }, "0"},
                     {6204, 0, [](auto& i) { return Number(i.m_Feature0067.GetValue()); }, "0"},
                     {6288, 0, [](auto& i) { return Number(i.m_Feature0083.GetValue()); }, "0"},
                     {6170, 0, timer(0), "0"},
                     {6172, 9, timer(1), "9"},
                     {6023, 7, [](auto& i) { return Number(i.m_Feature0152.GetValue()); }, "7"},
                     {6218, 0, [](auto& i) { return Number(i.m_Feature0154.GetValue()); }, "0"},
                     {6224, 0, [](auto& i) { return Number(i.m_Feature0155.GetValue()); }, "0"},
                     // A check box holding anything but 1 switches off.
                     {6224, 2, [](auto& i) { return Number(i.m_Feature0155.GetValue()); }, "0"},
                 });
}

// One tick box feeds 0087 and 0084. The reader prints 0087 first, then 0084, then the change mark
// of 0084 alone.
TEST(PageModelTest, BatterySignallingSetsBothItsParameters)
{
    const auto both = [](const CMptpBenefonInfo& i) {
        return Number(i.m_Feature0087.GetValue()) + Number(i.m_Feature0084.GetValue()) +
               (i.m_Feature0084.IsChanged() ? " changed" : "");
    };
    // The sent unit already has both parameters on. Clearing the box therefore gives "00 changed",
    // while ticking it writes the value that is there already and must leave no mark, hence plain
    // "11".
    ExpectWrites(MptpPageSpecs::UserSettings(), {{6752, 0, both, "00 changed"}, {6752, 1, both, "11"}});

    // A phone whose 0084 differs from 0087: 0084 follows on writing back.
    CMptpBenefonUnit unit = SentUnit();
    // This makes the two parameters disagree: 0087 stays 1 while 0084 becomes 0.
    unit.GetInfo().m_Feature0084.SetValue(0);
    // Marking the unit as sent clears the mark left by SetValue, so the "changed" expected at the
    // end can only come from Store.
    unit.MarkSent();
    CMptpPageModel page(MptpPageSpecs::UserSettings());
    page.Load(unit.GetInfo(), nullptr);
    page.Store(unit.GetInfo(), nullptr);
    // The held value came from 0087, so Store raises 0084 from 0 to 1 even though nobody edited
    // the page.
    EXPECT_EQ(both(unit.GetInfo()), "11 changed");
}

TEST(PageModelTest, TelematicWrites)
{
    std::vector<WriteCase> cases{
        {6062, "", [](auto& i) { return i.m_Feature0045.GetValue(); }, "+"},
        {6137, "", [](auto& i) { return i.m_Feature0079.GetValue(); }, "+"},
        {6137, "4455", [](auto& i) { return i.m_Feature0079.GetValue(); }, "4455"},
        {6175, 0, [](auto& i) { return Number(i.m_Feature0077.GetValue()); }, "0"},
    };
    // The twenty entries of 0050 sit at every second control number, from 6590 for entry 0 to 6628
    // for entry 19. Entry 7, for example, is control 6604 and is given the text "557", so each
    // entry is tested with a text of its own.
    for (int n = 0; n < 20; ++n) {
        // The index is captured by value because the readers run in ExpectWrites, after this loop
        // has ended.
        const auto read = [n](const CMptpBenefonInfo& i) { return i.m_Feature0050[n].GetValue(); };
        cases.push_back({6590 + 2 * n, "", read, "+"});
        cases.push_back({6590 + 2 * n, "55" + Number(n), read, "55" + Number(n)});
    }
    ExpectWrites(MptpPageSpecs::Telematic(), cases);
}

TEST(PageModelTest, EmergencySettingsWrites)
{
    // The control numbers follow no regular step, so they are listed. The position in each of the
    // four arrays is the index of the entry in 0044, and the arrays must stay in the same order.
    const int calls[] = {6051, 6059, 6084, 6104, 6123};
    const int callOns[] = {6181, 6184, 6188, 6193, 6197};
    const int smss[] = {6053, 6067, 6087, 6107, 6126};
    const int smsOns[] = {6336, 6187, 6192, 6196, 6202};
    // Control 6057 is held as text, so the leading zero of "0750" survives, and emptying it leaves
    // an empty text instead of "+". The box 6296 counts as on only when it holds 1, so 2 is stored
    // as 0.
    std::vector<WriteCase> cases{
        {6291, 0, [](auto& i) { return Number(i.m_Feature0071.GetValue()); }, "0"},
        {6296, 0, [](auto& i) { return Number(i.m_bEmergencyPinEnabled); }, "0"},
        {6296, 2, [](auto& i) { return Number(i.m_bEmergencyPinEnabled); }, "0"},
        {6057, "", [](auto& i) { return i.m_strEmergencyPinDelay; }, ""},
        {6057, "0750", [](auto& i) { return i.m_strEmergencyPinDelay; }, "0750"},
    };
    for (int n = 0; n < 5; ++n) {
        // All four fields of an entry are printed as call, sms and the two switches, so a control
        // that wrote into a neighbouring field would fail the comparison.
        const auto entry = [n](const CMptpBenefonInfo& i) {
            std::string call, sms;
            std::int32_t callOn = 0, smsOn = 0;
            i.m_Feature0044[n].GetValues(call, sms, callOn, smsOn);
            return call + "|" + sms + "|" + Number(callOn) + Number(smsOn);
        };
        // These three texts rebuild what SentUnit puts into entry n, and must be altered together
        // with it. The switches alternate: entry 2 has the call off and the sms on, giving "01",
        // and entry 3 has "10".
        const std::string call = "44770090020" + Number(n);
        const std::string sms = "44770090030" + Number(n);
        const std::string ons = Number(n % 2) + Number(1 - n % 2);
        cases.push_back({calls[n], "", entry, "+|" + sms + "|" + ons});
        cases.push_back({smss[n], "", entry, call + "|+|" + ons});
        // Because the switches alternate, setting one to 1 is a real change only in some entries:
        // the call switch in 0, 2 and 4, the sms switch in 1 and 3. The others confirm that
        // writing an equal value does no harm.
        cases.push_back({callOns[n], 1, entry, call + "|" + sms + "|1" + Number(1 - n % 2)});
        cases.push_back({smsOns[n], 1, entry, call + "|" + sms + "|" + Number(n % 2) + "1"});
    }
    ExpectWrites(MptpPageSpecs::EmergencySet(), cases);
}

TEST(PageModelTest, EnvironmentWrites)
{
    ExpectWrites(MptpPageSpecs::EmergencyEnv(),
                 {
                     {6099, "Depot", [](auto& i) { return i.m_Feature0073.GetValue(); }, "Depot"},
                     {6029, 40, [](auto& i) { return Number(i.m_Feature0070.GetValue(Mptp0070::eTone)); }, "40"},
                     // Typed past the up-down control's range: kept, and invalid.
                     {6029, 55,
                      [](auto& i) {
                          // Validate needs somewhere to put its message, but only its result is
                          // used here.
                          std::string message;
                          return Number(i.m_Feature0070.GetValue(Mptp0070::eTone)) +
                                 (i.m_Feature0070.Validate(message) ? "" : " invalid");
                      },
                      "55 invalid"},
                 });
}

TEST(PageModelTest, ServiceAndSecurityWrites)
{
    // The text shows call, call switch, sms, then the answer and sms switches as two digits. The
    // sent unit ends in "10", so clearing 6350 gives "00" and setting 6183 gives "11".
    const auto assistance = [](const CMptpBenefonInfo& i) {
        std::string call, sms;
        std::int32_t callOn = 0, answer = 0, smsOn = 0;
        i.m_Feature0046.GetValues(call, callOn, sms, answer, smsOn);
        return call + "|" + Number(callOn) + "|" + sms + "|" + Number(answer) + Number(smsOn);
    };
    // The three arrays run in parallel, and position n in each belongs to entry n of 0075.
    const int numbers[] = {6080, 6072, 6086, 6092, 6100, 6106, 6112, 6119, 6125};
    const int names[] = {6069, 6076, 6089, 6096, 6103, 6109, 6115, 6122, 6128};
    const int answers[] = {6158, 6160, 6164, 6166, 6168, 6169, 6171, 6173, 6174};
    std::vector<WriteCase> cases{
        {6060, "", assistance, "+|1|447700900402|10"},
        {6346, 0, assistance, "447700900401|0|447700900402|10"},
        {6191, "", assistance, "447700900401|1|+|10"},
        {6350, 0, assistance, "447700900401|1|447700900402|00"},
        {6183, 1, assistance, "447700900401|1|447700900402|11"},
        {6065, "54321", [](auto& i) { return i.m_Feature0047.GetValue(); }, "54321"},
        // An emptied security code is taken, and recorded as invalid.
        {6065, "",
         [](auto& i) { return i.m_Feature0047.GetValue() + (i.m_Feature0047.IsValid() ? "" : "invalid"); }, "invalid"},
    };
    for (int n = 0; n < 9; ++n) {
        const auto entry = [n](const CMptpBenefonInfo& i) {
            std::string name, number;
            std::int32_t answer = 0;
            i.m_Feature0075[n].GetValues(name, number, answer);
            return name + "|" + number + "|" + Number(answer);
        };
        // Names count from 1 and numbers from 0. Entry 3 is thus "Caller 4" with a number ending
        // in 3 and answer 1, since answer is on for odd entries.
        const std::string name = "Caller " + Number(n + 1);
        const std::string number = "44770090050" + Number(n);
        cases.push_back({numbers[n], "", entry, name + "|+|" + Number(n % 2)});
        cases.push_back({names[n], "Depot", entry, "Depot|" + number + "|" + Number(n % 2)});
        cases.push_back({answers[n], 1, entry, name + "|" + number + "|1"});
    }
    ExpectWrites(MptpPageSpecs::ServiceAndSecurity(), cases);
}

TEST(PageModelTest, CryptWrites)
{
    // The second case reads validity instead of the value: emptying the text is written through to
    // 0210, which then reports itself as invalid. The page does not hold back the old value.
    ExpectWrites(MptpPageSpecs::Crypt(),
                 {
                     {6155, "1234", [](auto& i) { return i.m_Feature0210.GetValue(); }, "1234"},
                     {6155, "", [](auto& i) { return i.m_Feature0210.IsValid() ? "valid" : "invalid"; }, "invalid"},
                 });
}

TEST(PageModelTest, StatusMessageWrites)
{
    // GetValues returns the status last, but the reader prints it first, so the expected texts
    // read status, additional text, numbers. The analogue reader does the same with its own list.
    const auto digital = [](int n) {
        return [n](const CMptpBenefonInfo& i) {
            std::string additional, numbers, status;
            i.m_Feature0074D[n].GetValues(additional, numbers, status);
            return status + "|" + additional + "|" + numbers;
        };
    };
    const auto analogue = [](int n) {
        return [n](const CMptpBenefonInfo& i) {
            std::string additional, numbers, status;
            i.m_Feature0074A[n].GetValues(additional, numbers, status);
            return status + "|" + additional + "|" + numbers;
        };
    };
    // The fields treat an empty text differently. Cleared numbers become "+", whereas a cleared
    // additional text stays empty, which leaves the two adjoining bars in the last case.
    ExpectWrites(MptpPageSpecs::StatusMessage(),
                 {
                     {6311, "", digital(0), "Door 1|Extra 0|+"},
                     {6421, "", digital(8), "Door 9|Extra 8|+"},
                     {6415, "Gate", digital(8), "Gate|Extra 8|447700900608"},
                     {6320, "More", digital(1), "Door 2|More|447700900601"},
                     {6425, "", analogue(0), "Level 1|Tank 0|+"},
                     {6432, "Full", analogue(3), "Full|Tank 3|447700900703"},
                     {6433, "", analogue(3), "Level 4||447700900703"},
                 });
}

TEST(PageModelTest, DigitalPinsWriteEveryFieldOfTheirRowCopies)
{
    // The first group is state change, notification and enabled as single digits, followed by the
    // low and high delays. Input 9 starts as "230|800|65527", so setting 6387 to 0 gives "030" and
    // leaves both delays alone.
    const auto input = [](int n) {
        return [n](const CMptpBenefonInfo& i) {
            const CMptpTBIFeature1101& pin = i.m_Feature1101[n];
            std::string message;
            return Number(pin.GetStateChange()) + Number(pin.GetNotification()) + Number(pin.GetEnabled()) + "|" +
                   Number(pin.GetLowDelay()) + "|" + Number(pin.GetHighDelay()) +
                   (pin.Validate(message) ? "" : " invalid");
        };
    };
    // Here the digits are active state, notification and enabled. A missing selection is stored as
    // -1, so "0-10 invalid" reads as active 0, notification -1, enabled 0, and "-130" among the
    // inputs as state change -1, notification 3, enabled 0.
    const auto output = [](int n) {
        return [n](const CMptpBenefonInfo& i) {
            const CMptpTBIFeature1102& pin = i.m_Feature1102[n];
            std::string message;
            return Number(pin.GetActiveState()) + Number(pin.GetNotification()) + Number(pin.GetEnabled()) +
                   (pin.Validate(message) ? "" : " invalid");
        };
    };
    // Input 1 holds state change 0, notification 3, off, delays 0 and
    // 65535; input 9: 2, 3, off, 800, 65527; output 1: active 1,
    // notification 0, on; output 8: 0, 3, off.
    ExpectWrites(MptpPageSpecs::DigitalPins(),
                 {
                     {6272, 2, input(0), "230|0|65535"},
                     {6274, 1, input(0), "010|0|65535"},
                     {6269, 1, input(0), "031|0|65535"},
                     {6260, 65535, input(0), "030|65535|65535"},
                     {6266, 0, input(0), "030|0|0"},
                     {6387, 0, input(8), "030|800|65527"},
                     {6352, 2, input(8), "220|800|65527"},
                     {6398, 12, input(8), "230|12|65527"},
                     {6422, 13, input(8), "230|800|13"},
                     {6379, 1, input(8), "231|800|65527"},
                     {6213, 0, output(0), "001"},
                     {6216, 3, output(0), "131"},
                     {6209, 0, output(0), "100"},
                     {6254, 1, output(7), "130"},
                     {6264, 1, output(7), "010"},
                     {6251, 1, output(7), "031"},
                     // A box without a selection: recorded as missing.
                     {6272, -1, input(0), "-130|0|65535 invalid"},
                     {6264, -1, output(7), "0-10 invalid"},
                 });
}

TEST(PageModelTest, AnaloguePinsWrite)
{
    // GetValues returns the notification last, but it is printed next to the enabled flag. In
    // "1000|01|9.5-0" the pin is therefore off and notifying, and the dash separates the high
    // voltage from the low one, not a minus sign.
    const auto entry = [](int n) {
        return [n](const CMptpBenefonInfo& i) {
            std::int32_t delay = 0, enabled = 0, notification = 0;
            double high = 0.0, low = 0.0;
            i.m_Feature0112[n].GetValues(delay, enabled, high, low, notification);
            std::string message;
            return Number(delay) + "|" + Number(enabled) + Number(notification) + "|" + MptpFormatDecimal(high) + "-" +
                   MptpFormatDecimal(low) + (i.m_Feature0112[n].Validate(message) ? "" : " invalid");
        };
    };
    // Entry 1: delay 1000, off, notifying, 9.5 V high, 0 V low.
    std::vector<WriteCase> cases{
        {6559, 65535, entry(0), "65535|01|9.5-0"},
        {6559, 65536, entry(0), "65536|01|9.5-0 invalid"},  // passes the page, not the parameter
        {6523, 1, entry(0), "1000|11|9.5-0"},
        {6523, 2, entry(0), "1000|01|9.5-0"},  // on exactly when 1
        {6527, 0, entry(0), "1000|00|9.5-0"},
    };
    ExpectWrites(MptpPageSpecs::AnaloguePins(), cases);

    // The High Reference Value is the first voltage, the Low the second.
    for (const auto& [control, expected] : {std::pair{6576, "1000|01|7.5-0"}, std::pair{6261, "1000|01|9.5-7.5"}}) {
        CMptpBenefonUnit unit = SentUnit();
        CMptpPageModel page(MptpPageSpecs::AnaloguePins());
        page.Load(unit.GetInfo(), nullptr);
        // SetDecimal is needed for the voltages, so the steps of ExpectWrites are repeated here.
        // Setting only one voltage shows that the other keeps its value: 7.5 in 6261 gives
        // "9.5-7.5".
        page.Held().SetDecimal(control, 7.5);
        page.Store(unit.GetInfo(), nullptr);
        EXPECT_EQ(entry(0)(unit.GetInfo()), expected) << control;
    }
}

TEST(PageModelTest, LogAndTrackingWrite)
{
    // The change mark is part of the text because the sent unit already holds 1: storing 1 again
    // must give plain "1", while storing 0 gives "0 changed".
    const auto clear = [](const CMptpBenefonInfo& i) {
        return Number(i.m_Feature0064.GetValue()) + (i.m_Feature0064.IsChanged() ? " changed" : "");
    };
    // The limits show up here as a suffix, not as a refused write. An interval of 65535 is valid
    // and 65536 is not, and a limit of 0 is invalid; in both invalid cases the value is still
    // stored.
    const auto eventLog = [](const CMptpBenefonInfo& i) {
        std::string csd, sms;
        std::int32_t interval = 0, limit = 0;
        i.m_Feature0114.GetValues(csd, sms, interval, limit);
        std::string message;
        return csd + "|" + sms + "|" + Number(interval) + "|" + Number(limit) +
               (i.m_Feature0114.Validate(message) ? "" : " invalid");
    };
    // The argument is a pointer to a member, so one reader serves both 0115 and 0113. It fits any
    // member whose GetValues fills exactly two strings.
    const auto pair = [](auto member) {
        return [member](const CMptpBenefonInfo& i) {
            std::string csd, sms;
            (i.*member).GetValues(csd, sms);
            return csd + "|" + sms;
        };
    };
    const auto download = pair(&CMptpBenefonInfo::m_Feature0115);
    const auto tracking = pair(&CMptpBenefonInfo::m_Feature0113);
    ExpectWrites(MptpPageSpecs::Log(),
                 {
                     {6149, 0, clear, "0 changed"},
                     {6149, 1, clear, "1"},
                     {6255, "", eventLog, "+|447700900802|600|250"},
                     {6258, "", eventLog, "447700900801|+|600|250"},
                     {6252, 65535, eventLog, "447700900801|447700900802|65535|250"},
                     {6252, 65536, eventLog, "447700900801|447700900802|65536|250 invalid"},
                     {6250, 4096, eventLog, "447700900801|447700900802|600|4096"},
                     {6250, 0, eventLog, "447700900801|447700900802|600|0 invalid"},
                     {6263, "", download, "+|447700900804"},
                     {6265, "", download, "447700900803|+"},
                 });
    ExpectWrites(MptpPageSpecs::Tracking(), {
                                                {6341, "", tracking, "+|447700900806"},
                                                {6082, "", tracking, "447700900805|+"},
                                                {6082, "4455", tracking, "447700900805|4455"},
                                            });

    // Unticking and ticking again, written back each time.
    CMptpBenefonUnit unit = SentUnit();
    // The same page is stored twice without a second Load, so its held values must survive a
    // Store.
    CMptpPageModel page(MptpPageSpecs::Log());
    page.Load(unit.GetInfo(), nullptr);
    page.Held().SetInt(6149, 0);
    page.Store(unit.GetInfo(), nullptr);
    // Clearing the marks between the two writes makes sure that the final "changed" belongs to the
    // second one. That write returns to the value first loaded, so a page that compared only with
    // its loaded state would miss it.
    unit.MarkSent();
    page.Held().SetInt(6149, 1);
    page.Store(unit.GetInfo(), nullptr);
    EXPECT_EQ(clear(unit.GetInfo()), "1 changed");
}

// Row 1 holds DEPOT at 51.50001 N, 0.12345 W, radius 250, arrival; row 2
// YARD, arrival and departure.
TEST(PageModelTest, WaypointRowsWriteTheirWaypoints)
{
    // Two separate marks are read. Edits to position, name or radius give "changed", while the
    // tick boxes give "ticked", and neither kind of edit sets the other mark.
    const auto waypoint = [](int n) {
        return [n](const CMptpBenefonInfo& i) {
            const CMptpTBIWayPoints& w = i.m_WayPoints[n];
            std::string message;
            return w.GetLatitudeText() + "|" + w.GetLongitudeText() + "|" + w.GetName() + "|" + Number(w.GetRadius()) +
                   "|" + Number(w.GetActivity()) + (w.IsChanged() ? " changed" : "") +
                   (w.IsActivityChanged() ? " ticked" : "") + (w.Validate(1, message) ? "" : " invalid");
        };
    };
    // Seconds are shown to one decimal. The latitude 51.50001 is 51 degrees, 30 minutes and 0.036
    // seconds, shown as 00.0, and the longitude 0.12345 is 7 minutes and 24.42 seconds, shown as
    // 24.4.
    const std::string depot = "051\xB0 30' 00.0\" N|000\xB0 07' 24.4\" W|DEPOT|250|1";
    const auto& rows = MptpPageSpecs::WaypointRows();
    // Typing N51.5 is only 0.036 seconds away from the stored latitude, so it counts as no change.
    // The activity is one code for the whole combination of boxes, not a sum of them: adding
    // departure to arrival turns 1 into 8, removing arrival from both leaves 6, and the del box
    // gives 4.
    ExpectWrites(MptpPageSpecs::Waypoints(),
                 {
                     {rows[0].latitude, "N51 30 01.5", waypoint(0), "051\xB0 30' 01.5\" N|000\xB0 07' 24.4\" W|DEPOT|250|1 changed"},
                     {rows[0].latitude, "N51.5", waypoint(0), depot},  // the same position
                     {rows[0].latitude, "N12.34.56,5", waypoint(0), depot},  // refused: the position stays
                     {rows[0].name, "", waypoint(0), "051\xB0 30' 00.0\" N|000\xB0 07' 24.4\" W||250|1 changed invalid"},
                     {rows[0].radius, 49, waypoint(0), "051\xB0 30' 00.0\" N|000\xB0 07' 24.4\" W|DEPOT|49|1 changed invalid"},
                     {rows[0].departure, 1, waypoint(0), "051\xB0 30' 00.0\" N|000\xB0 07' 24.4\" W|DEPOT|250|8 ticked"},
                     {rows[1].del, 1, waypoint(1), "012\xB0 34' 56.6\" S|098\xB0 07' 06.4\" E|YARD|65535|4 ticked"},
                     {rows[1].arrival, 0, waypoint(1), "012\xB0 34' 56.6\" S|098\xB0 07' 06.4\" E|YARD|65535|6 ticked"},
                 });
}

// Every typed form reads as the parser reads it, and the shown form of any
// position reads back to a position within 0.05".
TEST(PageModelTest, AShownPositionReadsBackWithoutChangingItsWaypoint)
{
    // The values press on rounding and on the ends of the range. Longitude 179.999997 is about
    // 0.011 seconds short of 180, so its shown form reaches the limit itself and must still be
    // accepted. Latitude -89.999986 lies about 0.0496 seconds from its shown form, just inside the
    // tolerance.
    const std::pair<const char*, const char*> positions[] = {
        {"0", "0"},           {"51.50001", "-0.12345"},    {"12.582375", "98.118456"}, {"89.99999", "179.999997"},
        {"-89.999986", "-180"}, {"0.000000001", "-0.000000001"}, {"N45 59 59.95", "W010 00 00.04"},
    };
    for (const auto& [latitude, longitude] : positions) {
        CMptpTBIWayPoints waypoint;
        ASSERT_TRUE(waypoint.SetLatitude(latitude)) << latitude;
        ASSERT_TRUE(waypoint.SetLongitude(longitude)) << longitude;
        // Setting the position left its own marks. They are cleared so that the check further down
        // sees only what reading back does.
        waypoint.ClearChanged();
        const double before = waypoint.GetLatitude();
        std::string lat, lon, name;
        std::int32_t radius = 0;
        waypoint.GetValues(lat, lon, name, radius);
        // Being accepted and being a change are separate results: the setter must return true here
        // although the waypoint stays as it was.
        EXPECT_TRUE(waypoint.SetLatitude(lat)) << lat;
        EXPECT_TRUE(waypoint.SetLongitude(lon)) << lon;
        EXPECT_FALSE(waypoint.IsChanged()) << lat << " " << lon;
        // The comparison is exact on purpose. A text within the tolerance must leave the stored
        // number alone, or repeated opening and storing would round the position to what is shown.
        EXPECT_EQ(waypoint.GetLatitude(), before);
    }
    // Apart by more than 0.05": a change.
    CMptpTBIWayPoints waypoint;
    waypoint.SetLatitude("N10 00 00.00");
    waypoint.ClearChanged();
    waypoint.SetLatitude("N10 00 00.05");
    EXPECT_FALSE(waypoint.IsChanged());
    // The step of 0.05 seconds just before was not taken over, so this value is still compared
    // with 00.00 and lies 0.06 away. Had the position moved to 00.05, the remaining 0.01 would not
    // count as a change.
    waypoint.SetLatitude("N10 00 00.06");
    EXPECT_TRUE(waypoint.IsChanged());
}

TEST(PageModelTest, TakingTypedValuesChecksThemAsTheDataExchangeDoes)
{
    const MptpPageSpec& spec = MptpPageSpecs::UserSettings();
    const MptpControlSpec& interval = *spec.Control(6170);
    const MptpControlSpec& name = *MptpPageSpecs::EmergencyEnv().Control(6099);
    // An empty refusal means that the text was accepted. The last field is what the control holds
    // afterwards, which is checked for refused texts too.
    struct Case {
        const MptpControlSpec* control;
        std::string typed;
        std::optional<std::string> refusal;
        std::string held;
    };
    // There are two kinds of refusal. A number outside the range or a text that is too long is
    // refused but still held, as with 604801 or 20 characters. A text that gives no integer,
    // including one too large to read such as 99999999999, leaves the earlier 5 in place.
    // Surrounding blanks are ignored.
    const Case cases[] = {
        {&interval, "604800", std::nullopt, "604800"},
        {&interval, " 12 ", std::nullopt, "12"},
        {&interval, "604801", "Please enter an integer between 0 and 604800.", "604801"},
        {&interval, "-1", "Please enter an integer between 0 and 604800.", "-1"},
        {&interval, "", "Please enter an integer.", "5"},
        {&interval, "12a", "Please enter an integer.", "5"},
        {&interval, "99999999999", "Please enter an integer.", "5"},
        {&name, std::string(19, 'x'), std::nullopt, std::string(19, 'x')},
        {&name, std::string(20, 'x'), "Please enter no more than 19 characters.", std::string(20, 'x')},
    };
    for (const Case& c : cases) {
        // Held values belong to one page, so they must be built from the page that owns the
        // control.
        const MptpPageSpec& owner = c.control == &name ? MptpPageSpecs::EmergencyEnv() : spec;
        CMptpHeldValues held(owner);
        // The starting value of 5 makes it visible when a refused text has left the held number
        // untouched.
        if (c.control == &interval) held.SetInt(6170, 5);
        EXPECT_EQ(held.Take(*c.control, c.typed), c.refusal) << c.typed;
        EXPECT_EQ(held.TextOf(*c.control), c.held) << c.typed;
    }
}

// Held values are looked up by control number and type, and a mismatch throws instead of returning
// a default, so a wrong number in a page's code shows up at once. Control 6155 is on this page,
// but as a text, so asking for it as an int fails as well.
TEST(PageModelTest, AskingForAControlThePageDoesNotHaveThrows)
{
    CMptpHeldValues held(MptpPageSpecs::Crypt());
    EXPECT_THROW(held.Int(6021), std::logic_error);
    EXPECT_THROW(held.Int(6155), std::logic_error);  // a text
    EXPECT_THROW(held.SetText(6330, "x"), std::logic_error);
}

}  // namespace
