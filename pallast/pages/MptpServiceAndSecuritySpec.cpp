// The "Service and security" page: the assistance call number (0046), the
// security code (0047, typed masked, digits only) with its status (0048)
// and what it locks (0049), and the nine allowed callers (0075).
#include "pallast/pages/MptpBindings.h"
#include "pallast/pages/MptpPageSpecs.h"

#include <array>
#include <string>

namespace MptpPageSpecs {

namespace {

constexpr int kPage = 6412;
constexpr int kAssistance = 6450;
// Box ids share one map in the settings page, so an offset added to kUnnumberedBox must not repeat
// another on this page; a repeat would replace the earlier box there.
constexpr int kAssistanceCall = kUnnumberedBox + 21;
constexpr int kAssistanceSms = kUnnumberedBox + 22;
constexpr int kBelowAssistance = 6452;
constexpr int kCodeState = 6449;
constexpr int kCallers = 6442;
constexpr int kNumberLength = 41;
constexpr int kNameLength = 15;
constexpr int kSecurityCodeLength = 5;

// Holds control ids, not values: the boxes that make up one line of the caller list.
struct CallerRow {
    int number;
    int name;
    int automaticAnswer;
};
constexpr std::array<CallerRow, 9> kCallerRows{{
    {6080, 6069, 6158},
    {6072, 6076, 6160},
    {6086, 6089, 6164},
    {6092, 6096, 6166},
    {6100, 6103, 6168},
    {6106, 6109, 6169},
    {6112, 6115, 6171},
    {6119, 6122, 6173},
    {6125, 6128, 6174},
}};

// Returns two functions, the first copying caller n from the info to the held values and the
// second copying it back. Both capture the row and n by value, so they stay usable after this call
// returns. The index is not checked: n must be below 9.
MptpBinding CallerBinding(std::size_t n)
{
    const CallerRow row = kCallerRows[n];
    return {
        [row, n](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
            std::string name, number;
            std::int32_t answer = 0;
            // The feature's order is name, number, answer, while CallerRow begins with the number;
            // the ids are therefore picked by member name.
            info.m_Feature0075[n].GetValues(name, number, answer);
            held.SetText(row.name, name);
            held.SetText(row.number, number);
            held.SetInt(row.automaticAnswer, answer);
        },
        [row, n](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
            info.m_Feature0075[n].SetValues(held.Text(row.name), held.Text(row.number), held.Int(row.automaticAnswer));
        },
    };
}

// One binding covers five controls because the feature reads and writes its five values in a
// single call.
MptpBinding AssistanceBinding()
{
    return {
        [](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
            std::string call, sms;
            std::int32_t callOn = 0, answer = 0, smsOn = 0;
            // The answer flag stands between the SMS number and the SMS switch. SetValues below
            // takes the same order, so both lists must change together.
            info.m_Feature0046.GetValues(call, callOn, sms, answer, smsOn);
            held.SetText(6060, call);
            held.SetInt(6346, callOn);
            held.SetText(6191, sms);
            held.SetInt(6350, answer);
            held.SetInt(6183, smsOn);
        },
        [](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
            info.m_Feature0046.SetValues(held.Text(6060), held.Int(6346), held.Text(6191), held.Int(6350),
                                         held.Int(6183));
        },
    };
}

MptpPageSpec Build()
{
    using namespace MptpSpec;
    using enum Mptp0049::EField;
    // The position in the list is the stored number, 0 for "Off" and 1 for "On", so the entries
    // cannot be reordered.
    const std::vector<std::string> offOn{"Off", "On"};
    // A box must come after its parent, because the page looks up the parent's grid while it
    // builds; kBelowAssistance therefore precedes kCodeState and kCallers.
    MptpPageSpec spec{
        MptpPage::kServiceSecurity,
        6007,
        kPage,
        {
            {kAssistance, "Assistance Call Number", kPage, {0, 0}},
            {kAssistanceCall, "Call", kAssistance, {0, 0}},
            {kAssistanceSms, "SMS", kAssistance, {0, 1}},
            {kBelowAssistance, "", kPage, {1, 0}, true},
            {kCodeState, "Security Code State", kBelowAssistance, {2, 0}},
            {kCallers, "List of Allowed Callers", kBelowAssistance, {3, 0}},
        },
        {
            Phone(6060, "Number", kAssistanceCall, {0, 0}, MptpCheck::Length(kNumberLength)),
            Phone(6191, "Number", kAssistanceSms, {0, 0}, MptpCheck::Length(kNumberLength)),
            Text(6065, "Security Code", kBelowAssistance, {0, 0}, MptpCheck::Length(kSecurityCodeLength),
                 EMptpEdit::secret, kSecurityCodeLength),
            Check(6346, "On", kAssistanceCall, {1, 0}),
            Check(6183, "On", kAssistanceSms, {1, 0}),
            Check(6350, "Answer", kAssistance, {1, 0}),
        },
        {
            MptpBind::FieldChoice(6200, MPTP_PARAMETER(m_Feature0049), eTelematics),
            MptpBind::FieldChoice(6205, MPTP_PARAMETER(m_Feature0049), eTelematicsSettings),
            MptpBind::FieldChoice(6203, MPTP_PARAMETER(m_Feature0049), eGpsSettings),
            MptpBind::Choice(6195, MPTP_PARAMETER(m_Feature0048)),
        },
        {
            AssistanceBinding(),
            MptpBind::Value(6065, MPTP_PARAMETER(m_Feature0047)),
        },
    };
    // Data-exchange order: the nine names, the nine numbers, the nine
    // automatic answers.
    for (std::size_t n = 0; n < kCallerRows.size(); ++n)
        spec.controls.push_back(Text(kCallerRows[n].name, "Name", kCallers, {static_cast<int>(n), 1},
                                     MptpCheck::Length(kNameLength)));
    // Created after the names but placed in column 0, to their left; the label counts from 1.
    for (std::size_t n = 0; n < kCallerRows.size(); ++n)
        spec.controls.push_back(Phone(kCallerRows[n].number, std::to_string(n + 1), kCallers,
                                      {static_cast<int>(n), 0}, MptpCheck::Length(kNumberLength)));
    for (std::size_t n = 0; n < kCallerRows.size(); ++n) {
        spec.controls.push_back(
            Check(kCallerRows[n].automaticAnswer, "Automatic Answer", kCallers, {static_cast<int>(n), 2}));
        spec.values.push_back(CallerBinding(n));
    }
    // The combos can come last because the page's data exchange skips them and sets them by
    // Select.
    spec.controls.insert(spec.controls.end(),
                         {
                             Combo(6195, "Security Code Status", kBelowAssistance, {1, 0}, {"Unlock", "Lock"}),
                             Combo(6200, "Telematics", kCodeState, {0, 0}, offOn),
                             Combo(6205, "Telematics Settings", kCodeState, {1, 0}, offOn),
                             Combo(6203, "GPS Settings", kCodeState, {2, 0}, offOn),
                         });
    return spec;
}

}  // namespace

const MptpPageSpec& ServiceAndSecurity()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const MptpPageSpec spec = Build();
    return spec;
}

}  // namespace MptpPageSpecs
