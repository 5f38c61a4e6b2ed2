// The two emergency pages. "Emergency settings": the emergency button and
// call (0041 to 0043, 0100, 0101), its confirmation (0071, 0072), the
// emergency input pin (the set's pin flag and delay text, and the pin
// status held by CMptpTBIFeatureUnknown) and the five emergency centre
// numbers (0044). "Environment settings": how the phone behaves during an
// emergency call (the fields of 0070) and the name it calls under (0073).
//
// All ten emergency centre number boxes take the same 41-character check.
#include "pallast/pages/MptpBindings.h"
#include "pallast/pages/MptpPageSpecs.h"

#include <array>
#include <string>

namespace MptpPageSpecs {

namespace {

constexpr int kPage = 6412;
// The limit is inclusive: 41 characters pass, while 42 are stored in the held value and then
// refused with a message.
constexpr int kNumberLength = 41;

// The controls of one emergency centre row.
struct CentreRow {
    int callNumber;
    int callOn;
    int smsNumber;
    int smsOn;
};
// Each row lists number, switch, number, switch, so the second row reads call number 6059, call
// switch 6184, SMS number 6067, SMS switch 6187. The row's position also picks the line on the
// page and the element of m_Feature0044, so reordering the rows would show and store a centre's
// numbers under another centre.
constexpr std::array<CentreRow, 5> kCentreRows{{
    {6051, 6181, 6053, 6336},
    {6059, 6184, 6067, 6187},
    {6084, 6188, 6087, 6192},
    {6104, 6193, 6107, 6196},
    {6123, 6197, 6126, 6202},
}};

// Builds the page in two stages: the boxes and combo bindings in one initializer, then the
// controls and remaining value bindings appended below, where loops cover the five centres. An id
// used in a binding must also appear among the controls, because CMptpHeldValues creates its
// entries from the controls and throws for an unknown id.
MptpPageSpec BuildEmergencySet()
{
    using namespace MptpSpec;
    // These two boxes get ids counted from kUnnumberedBox. The offsets must differ, since controls
    // find their box by this id.
    constexpr int kConfirmation = kUnnumberedBox + 1;
    constexpr int kPin = kUnnumberedBox + 2;
    constexpr int kCentres = 6574;
    // The control and value lists start empty and are filled further down. The binding of 6299 is
    // written out by hand because the pin status is stored through SetPinNumber, whereas
    // MptpBind::Choice would call SetValue.
    MptpPageSpec spec{
        MptpPage::kEmergency,
        6006,
        kPage,
        {
            {kConfirmation, "Emergency Confirmation", kPage, {5, 0}},
            {kPin, "Emergency Pin", kPage, {5, 1}},
            {kCentres, "Emergency Centre Numbers", kPage, {6, 0, 2}},
        },
        {},
        {
            MptpBind::Choice(6178, MPTP_PARAMETER(m_Feature0041)),
            MptpBind::Choice(6179, MPTP_PARAMETER(m_Feature0042)),
            MptpBind::Choice(6180, MPTP_PARAMETER(m_Feature0043)),
            MptpBind::Choice(6222, MPTP_PARAMETER(m_Feature0100)),
            MptpBind::Choice(6219, MPTP_PARAMETER(m_Feature0101)),
            {6299, [](const CMptpBenefonInfo& info) { return info.m_EmergencyPinStatus.GetValue(); },
             [](CMptpBenefonInfo& info, std::int32_t value) { info.m_EmergencyPinStatus.SetPinNumber(value); }},
            MptpBind::Choice(6293, MPTP_PARAMETER(m_Feature0072)),
        },
        {},
    };
    // Data-exchange order: the ten numbers, the ten switches, then the
    // confirmation and the pin.
    for (std::size_t n = 0; n < kCentreRows.size(); ++n) {
        const CentreRow& row = kCentreRows[n];
        const int line = static_cast<int>(n);
        // The label counts from one while the index counts from zero, so n = 0 gives "1  Call" for
        // m_Feature0044[0].
        const std::string label = std::to_string(n + 1) + "  Call";
        spec.controls.push_back(Phone(row.callNumber, label, kCentres, {line, 0}, MptpCheck::Length(kNumberLength)));
        spec.controls.push_back(Phone(row.smsNumber, "SMS", kCentres, {line, 2}, MptpCheck::Length(kNumberLength)));
    }
    // The switches take a second pass over the same rows so that all ten number boxes come before
    // them in the list. Their cells still place them beside their numbers: columns 0 and 2 hold
    // the numbers, columns 1 and 3 the switches.
    for (std::size_t n = 0; n < kCentreRows.size(); ++n) {
        const CentreRow& row = kCentreRows[n];
        const int line = static_cast<int>(n);
        spec.controls.push_back(Check(row.callOn, "On", kCentres, {line, 1}));
        spec.controls.push_back(Check(row.smsOn, "On", kCentres, {line, 3}));
    }
    // The notification delay is a text control although it accepts digits, because its member is a
    // string. A number control would refuse an empty box with "Please enter an integer.", whereas
    // here the empty text is simply held.
    spec.controls.insert(
        spec.controls.end(),
        {
            Check(6291, "Confirm", kConfirmation, {0, 0}),
            Check(6296, "Enable", kPin, {0, 0}),
            Text(6057, "Notification Delay (ms)", kPin, {2, 0}, {}, EMptpEdit::digits),
            Combo(6178, "Primary use of Emergency Button", kPage, {0, 0},
                  {"SOS call", "Status message", "Mobile group call"}),
            Combo(6179, "Emergency Call Activation", kPage, {1, 0}, {"Long press", "Two presses"}),
            Combo(6180, "Cancelling Time", kPage, {2, 0}, {"0 sec.", "5 sec.", "7 sec.", "10 sec."}),
            Combo(6219, "Emergency Call Connection Waiting Time", kPage, {3, 0},
                  {"Until network interups", "20 sec.", "30 sec.", "40 sec.", "1 min.", "1 min. 30 sec.", "2 min."}),
            Combo(6222, "Emergency Call Cycle Mode", kPage, {4, 0}, {"Alternately", "First SMS's then Calls"}),
            Combo(6293, "Wait", kConfirmation, {1, 0},
                  {"1 min.", "3 min.", "5 min.", "10 min.", "30 min.", "60 min."}),
            Combo(6299, "Status", kPin, {1, 0}, {"Low", "High"}),
        });

    // One binding serves a whole centre, because GetValues and SetValues pass its two numbers and
    // two switches together. Four separate bindings could not use these calls without supplying
    // the other three values as well.
    for (std::size_t n = 0; n < kCentreRows.size(); ++n) {
        // The row is copied and then captured by value with n, so the stored lambdas do not refer
        // to loop variables that are gone by the time a page uses them.
        const CentreRow row = kCentreRows[n];
        spec.values.push_back({
            [row, n](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
                std::string call, sms;
                std::int32_t callOn = 0, smsOn = 0;
                // Both numbers come first and then both switches, which is not the field order of
                // CentreRow. Swapping two arguments of the same type would still compile and would
                // mix up call and SMS.
                info.m_Feature0044[n].GetValues(call, sms, callOn, smsOn);
                held.SetText(row.callNumber, call);
                held.SetText(row.smsNumber, sms);
                held.SetInt(row.callOn, callOn);
                held.SetInt(row.smsOn, smsOn);
            },
            [row, n](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
                // Writes the four held values back in one call, with the same argument order as
                // GetValues above: call number, SMS number, call switch, SMS switch.
                info.m_Feature0044[n].SetValues(held.Text(row.callNumber), held.Text(row.smsNumber),
                                                held.Int(row.callOn), held.Int(row.smsOn));
            },
        });
    }
    spec.values.push_back(MptpBind::Value(6291, MPTP_PARAMETER(m_Feature0071)));
    // The pin flag and delay are plain members of the unit's information and not parameters with
    // GetValue and SetValue, so MptpBind::Value cannot reach them and both directions are spelled
    // out.
    spec.values.push_back({
        [](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
            // A check box is held as an integer, so the flag is turned into 1 or 0 here and
            // compared with 1 on the way back.
            held.SetInt(6296, info.m_bEmergencyPinEnabled ? 1 : 0);
            held.SetText(6057, info.m_strEmergencyPinDelay);
        },
        [](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
            // Only exactly 1 enables the pin; 0 and any other held number, such as 2, disable it.
            info.m_bEmergencyPinEnabled = held.Int(6296) == 1;
            info.m_strEmergencyPinDelay = held.Text(6057);
        },
    });
    return spec;
}

// Nearly all of this page edits one compound parameter, m_Feature0070. Its eight combo fields use
// FieldChoice, each naming its own field; the tone has its own value binding because it sits in a
// number box and not in a combo. The call name is a separate text parameter.
MptpPageSpec BuildEmergencyEnv()
{
    using namespace MptpSpec;
    using enum Mptp0070::EField;
    // The offset stays clear of those used by the emergency settings page above.
    constexpr int kEnvironment = kUnnumberedBox + 11;
    constexpr int kCallName = 6443;
    constexpr int kCallNameLength = 19;
    constexpr int kToneMax = 40;
    const std::vector<std::string> offOn{"Off", "On"};
    // The tone control is made as a local so that its spin limit can be set before it is copied
    // into the control list. The 40 limits the spin control and is separate from the check
    // argument, which is empty.
    MptpControlSpec tone = Number(6029, "Tone", kEnvironment, {2, 0}, {}, EMptpEdit::spin);
    tone.spinMax = kToneMax;
    return MptpPageSpec{
        MptpPage::kEnvironment,
        6005,
        kPage,
        {
            {kEnvironment, "Emergency Environment Settings", kPage, {0, 0}},
            {kCallName, "Emergency Settings", kPage, {1, 0}},
        },
        {
            Text(6099, "Emergency Call Name", kCallName, {0, 0}, MptpCheck::Length(kCallNameLength)),
            tone,
            Combo(6182, "Environment", kEnvironment, {0, 0}, {"Normal", "Silent"}),
            Combo(6185, "Status", kEnvironment, {1, 0}, {"Passive", "Active"}),
            Combo(6324, "Volume", kEnvironment, {3, 0},
                  {"Level 0", "Level 1", "Level 2", "Level 3", "Level 4", "Level 5"}),
            Combo(6186, "Ring Mode", kEnvironment, {4, 0}, {"Fixed", "Increasing"}),
            Combo(6189, "Vibration", kEnvironment, {5, 0}, offOn),
            Combo(6190, "Hands Free", kEnvironment, {6, 0}, offOn),
            Combo(6194, "Display", kEnvironment, {7, 0}, offOn),
            Combo(6199, "Call Mode", kEnvironment, {8, 0}, {"Audio to centre", "Audio to both ways"}),
        },
        {
            MptpBind::FieldChoice(6182, MPTP_PARAMETER(m_Feature0070), eEnvironment),
            MptpBind::FieldChoice(6185, MPTP_PARAMETER(m_Feature0070), eStatus),
            MptpBind::FieldChoice(6324, MPTP_PARAMETER(m_Feature0070), eVolume),
            MptpBind::FieldChoice(6186, MPTP_PARAMETER(m_Feature0070), eRingMode),
            MptpBind::FieldChoice(6189, MPTP_PARAMETER(m_Feature0070), eVibration),
            MptpBind::FieldChoice(6190, MPTP_PARAMETER(m_Feature0070), eHandsFree),
            MptpBind::FieldChoice(6194, MPTP_PARAMETER(m_Feature0070), eDisplay),
            MptpBind::FieldChoice(6199, MPTP_PARAMETER(m_Feature0070), eCallMode),
        },
        {
            MptpBind::Value(6099, MPTP_PARAMETER(m_Feature0073)),
            {
                [](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
                    // The held value of a number box is an integer, so the tone needs no
                    // conversion in either direction.
                    held.SetInt(6029, info.m_Feature0070.GetValue(eTone));
                },
                [](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
                    info.m_Feature0070.SetValue(eTone, held.Int(6029));
                },
            },
        },
    };
}

}  // namespace

// Built once, on the first call, and never changed afterwards. The language makes this
// initialization happen once even if several threads arrive together, and the reference stays
// valid until the program ends.
const MptpPageSpec& EmergencySet()
{
    static const MptpPageSpec spec = BuildEmergencySet();
    return spec;
}

const MptpPageSpec& EmergencyEnv()
{
    static const MptpPageSpec spec = BuildEmergencyEnv();
    return spec;
}

}  // namespace MptpPageSpecs
