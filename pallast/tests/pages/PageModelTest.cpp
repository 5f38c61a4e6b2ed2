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

const std::vector<const MptpPageSpec*>& AllSpecs()
{
    static const std::vector<const MptpPageSpec*> specs{
        &MptpPageSpecs::UserSettings(), &MptpPageSpecs::Telematic(),          &MptpPageSpecs::EmergencySet(),
        &MptpPageSpecs::EmergencyEnv(), &MptpPageSpecs::ServiceAndSecurity(), &MptpPageSpecs::Crypt(),
    };
    return specs;
}

TEST(PageModelTest, LoadAndStoreWithoutEditKeepEveryValueAndMark)
{
    for (const MptpPageSpec* spec : AllSpecs()) {
        for (const CMptpBenefonUnit& original : {SentUnit(), CMptpBenefonUnit()}) {
            CMptpBenefonUnit unit = original;
            CMptpPageModel page(*spec);
            page.Load(unit.GetInfo(), nullptr);
            page.Store(unit.GetInfo(), nullptr);
            EXPECT_EQ(Take(unit.GetInfo()), Take(original.GetInfo())) << spec->caption;
        }
    }
}

TEST(PageModelTest, WithoutAWindowTheParametersBehindComboBoxesAreLeftAlone)
{
    for (const MptpPageSpec* spec : AllSpecs()) {
        CMptpBenefonUnit unit = SentUnit();
        const Picture before = Take(unit.GetInfo());
        CMptpPageModel page(*spec);
        page.Load(unit.GetInfo(), nullptr);
        for (const MptpChoiceBinding& choice : spec->choices) page.Held().SetInt(choice.combo, 0);
        page.Store(unit.GetInfo(), nullptr);
        EXPECT_EQ(Take(unit.GetInfo()), before) << spec->caption;
    }
}

TEST(PageModelTest, HeldSelectionsStartAtTheBlankEntryWhichIsTheDefault)
{
    const CMptpBenefonUnit fresh;
    for (const MptpPageSpec* spec : AllSpecs()) {
        CMptpPageModel page(*spec);
        const CMptpHeldValues initial = page.Held();
        page.Load(fresh.GetInfo(), nullptr);
        for (const MptpControlSpec& control : spec->controls) {
            if (control.kind != EMptpControl::combo) continue;
            EXPECT_EQ(initial.Int(control.id), MptpPageSpec::BlankValue(control)) << control.id;
            EXPECT_EQ(page.Held().Int(control.id), MptpPageSpec::BlankValue(control)) << control.id;
        }
    }
}

// What one held value writes: the held value, and the parameter or field
// read back as text.
struct WriteCase {
    int control;
    std::variant<int, std::string> held;
    std::function<std::string(const CMptpBenefonInfo&)> read;
    std::string expected;
};

std::string Number(std::int64_t value) { return std::to_string(value); }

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
    const auto timer = [](int part) {
        return [part](const CMptpBenefonInfo& info) {
            COleDateTime date, time;
            std::int32_t interval = 0, skip = 0;
            info.m_Feature0090.GetValues(date, time, interval, skip);
            return part == 0 ? Number(interval) : Number(skip);
        };
    };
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

TEST(PageModelTest, BatterySignallingSetsBothItsParameters)
{
    const auto both = [](const CMptpBenefonInfo& i) {
        return Number(i.m_Feature0087.GetValue()) + Number(i.m_Feature0084.GetValue()) +
               (i.m_Feature0084.IsChanged() ? " changed" : "");
    };
    ExpectWrites(MptpPageSpecs::UserSettings(), {{6752, 0, both, "00 changed"}, {6752, 1, both, "11"}});

    // A phone whose 0084 differs from 0087: 0084 follows on writing back.
    CMptpBenefonUnit unit = SentUnit();
    unit.GetInfo().m_Feature0084.SetValue(0);
    unit.MarkSent();
    CMptpPageModel page(MptpPageSpecs::UserSettings());
    page.Load(unit.GetInfo(), nullptr);
    page.Store(unit.GetInfo(), nullptr);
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
    for (int n = 0; n < 20; ++n) {
        const auto read = [n](const CMptpBenefonInfo& i) { return i.m_Feature0050[n].GetValue(); };
        cases.push_back({6590 + 2 * n, "", read, "+"});
        cases.push_back({6590 + 2 * n, "55" + Number(n), read, "55" + Number(n)});
    }
    ExpectWrites(MptpPageSpecs::Telematic(), cases);
}

TEST(PageModelTest, EmergencySettingsWrites)
{
    const int calls[] = {6051, 6059, 6084, 6104, 6123};
    const int callOns[] = {6181, 6184, 6188, 6193, 6197};
    const int smss[] = {6053, 6067, 6087, 6107, 6126};
    const int smsOns[] = {6336, 6187, 6192, 6196, 6202};
    std::vector<WriteCase> cases{
        {6291, 0, [](auto& i) { return Number(i.m_Feature0071.GetValue()); }, "0"},
        {6296, 0, [](auto& i) { return Number(i.m_bEmergencyPinEnabled); }, "0"},
        {6296, 2, [](auto& i) { return Number(i.m_bEmergencyPinEnabled); }, "0"},
        {6057, "", [](auto& i) { return i.m_strEmergencyPinDelay; }, ""},
        {6057, "0750", [](auto& i) { return i.m_strEmergencyPinDelay; }, "0750"},
    };
    for (int n = 0; n < 5; ++n) {
        const auto entry = [n](const CMptpBenefonInfo& i) {
            std::string call, sms;
            std::int32_t callOn = 0, smsOn = 0;
            i.m_Feature0044[n].GetValues(call, sms, callOn, smsOn);
            return call + "|" + sms + "|" + Number(callOn) + Number(smsOn);
        };
        const std::string call = "44770090020" + Number(n);
        const std::string sms = "44770090030" + Number(n);
        const std::string ons = Number(n % 2) + Number(1 - n % 2);
        cases.push_back({calls[n], "", entry, "+|" + sms + "|" + ons});
        cases.push_back({smss[n], "", entry, call + "|+|" + ons});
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
                          std::string message;
                          return Number(i.m_Feature0070.GetValue(Mptp0070::eTone)) +
                                 (i.m_Feature0070.Validate(message) ? "" : " invalid");
                      },
                      "55 invalid"},
                 });
}

TEST(PageModelTest, ServiceAndSecurityWrites)
{
    const auto assistance = [](const CMptpBenefonInfo& i) {
        std::string call, sms;
        std::int32_t callOn = 0, answer = 0, smsOn = 0;
        i.m_Feature0046.GetValues(call, callOn, sms, answer, smsOn);
        return call + "|" + Number(callOn) + "|" + sms + "|" + Number(answer) + Number(smsOn);
    };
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
    ExpectWrites(MptpPageSpecs::Crypt(),
                 {
                     {6155, "1234", [](auto& i) { return i.m_Feature0210.GetValue(); }, "1234"},
                     {6155, "", [](auto& i) { return i.m_Feature0210.IsValid() ? "valid" : "invalid"; }, "invalid"},
                 });
}

TEST(PageModelTest, TakingTypedValuesChecksThemAsTheDataExchangeDoes)
{
    const MptpPageSpec& spec = MptpPageSpecs::UserSettings();
    const MptpControlSpec& interval = *spec.Control(6170);
    const MptpControlSpec& name = *MptpPageSpecs::EmergencyEnv().Control(6099);
    struct Case {
        const MptpControlSpec* control;
        std::string typed;
        std::optional<std::string> refusal;
        std::string held;
    };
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
        const MptpPageSpec& owner = c.control == &name ? MptpPageSpecs::EmergencyEnv() : spec;
        CMptpHeldValues held(owner);
        if (c.control == &interval) held.SetInt(6170, 5);
        EXPECT_EQ(held.Take(*c.control, c.typed), c.refusal) << c.typed;
        EXPECT_EQ(held.TextOf(*c.control), c.held) << c.typed;
    }
}

TEST(PageModelTest, AskingForAControlThePageDoesNotHaveThrows)
{
    CMptpHeldValues held(MptpPageSpecs::Crypt());
    EXPECT_THROW(held.Int(6021), std::logic_error);
    EXPECT_THROW(held.Int(6155), std::logic_error);  // a text
    EXPECT_THROW(held.SetText(6330, "x"), std::logic_error);
}

}  // namespace
