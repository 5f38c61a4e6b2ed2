// The two pin pages. "Digital pins": eight digital outputs (1102) and nine
// digital inputs (1101), one row each; the rows hold their pin's fields
// (the page's copies of the unit's objects), the combo boxes included,
// which have no blank entry. "Analogue pins": four analogue inputs (0112),
// whose enclosing box is the visible "Analogue Input Pins" box.
//
// A row of the digital pins page starts as a fresh pin with its enabled
// field and delays cleared; an analogue row's reference voltages are
// decimals of at most two whole digits and one decimal, without a sign.
#include "pallast/pages/MptpBindings.h"
#include "pallast/pages/MptpPageSpecs.h"

#include <array>
#include <string>

namespace MptpPageSpecs {

namespace {

// The same id as the box that the digital pins page flag drives in MptpEnabling::kRules; the two
// must agree for that flag to reach this page.
constexpr int kPage = 6412;
// Upper end of the range check on both input delays, so the data exchange refuses 65536.
constexpr int kMaxPinDelay = 65535;
constexpr int kDelayWidth = 6;    // digits shown by a delay box
constexpr int kVoltageWidth = 5;  // digits shown by a voltage box
constexpr int kPinComboWidth = 10;  // characters shown by a pin's combo box

// Control ids of one output pin's row. The row's position in kOutputRows is also the pin's index
// in m_Feature1102, so rows must not be reordered.
struct OutputRow {
    int enabled;
    int activeState;
    int notification;
};
constexpr std::array<OutputRow, 8> kOutputRows{{
    {6209, 6213, 6216},
    {6217, 6221, 6229},
    {6225, 6227, 6234},
    {6230, 6232, 6239},
    {6235, 6237, 6244},
    {6240, 6242, 6249},
    {6245, 6247, 6257},
    {6251, 6254, 6264},
}};

// Control ids of one input pin's row, whose position in kInputRows is the pin's index in
// m_Feature1101.
struct InputRow {
    int enabled;
    int stateChange;
    int notification;
    int lowDelay;
    int highDelay;
};
// The ids follow no pattern to compute them from: the last row's notification, 6352, is lower than
// its enabled id, 6379. All fields are plain ints, so two swapped ids would compile unnoticed.
constexpr std::array<InputRow, 9> kInputRows{{
    {6269, 6272, 6274, 6260, 6266},
    {6275, 6278, 6281, 6348, 6268},
    {6282, 6286, 6289, 6356, 6393},
    {6290, 6294, 6297, 6360, 6402},
    {6298, 6303, 6307, 6364, 6406},
    {6308, 6316, 6321, 6369, 6410},
    {6322, 6328, 6331, 6374, 6416},
    {6332, 6338, 6343, 6378, 6419},
    {6379, 6387, 6352, 6398, 6422},
}};

// An entry's position is the value stored in the pin, so "SMS and Log" is 3 and reordering the
// texts would change what stored values mean. The vector is built during static initialization, so
// DigitalPins must not be called from another file's static initializer.
const std::vector<std::string> kNotifications{"None", "SMS", "Log", "SMS and Log"};

// A combo box of the digital pins page: no blank entry, and the value of
// a fresh pin until the page is filled.
MptpControlSpec PinCombo(int id, int box, MptpPlace place, std::vector<std::string> entries, std::int32_t fresh)
{
    MptpControlSpec combo = MptpSpec::Combo(id, "", box, place, std::move(entries));
    // Makes InitialSelection return the fresh value instead of the number of entries, which for
    // "Low" and "High" would be 2, a position this box does not have.
    combo.blank = false;
    combo.characters = kPinComboWidth;
    combo.initial = fresh;
    return combo;
}

void AddHeadings(MptpPageSpec& spec, int box, std::initializer_list<const char*> headings)
{
    int column = 0;
    for (const char* heading : headings) spec.controls.push_back(MptpSpec::Label(heading, box, {0, column++}));
}

// Builds the controls in several passes over the rows, one for each kind of field, because the
// order of the list is the order of the data exchange. The value bindings follow in a separate
// pass, in store order.
MptpPageSpec BuildDigital()
{
    using namespace MptpSpec;
    constexpr int kOutputs = kUnnumberedBox + 51;
    constexpr int kInputs = kUnnumberedBox + 52;
    // Default-built pins supply the starting selections, so the combo boxes follow the pin classes
    // if their defaults change.
    const CMptpTBIFeature1101 freshInput;
    const CMptpTBIFeature1102 freshOutput;
    MptpPageSpec spec{
        MptpPage::kDigitalPins,
        6011,
        kPage,
        {
            {kOutputs, "Digital Output Pins", kPage, {0, 0}},
            {kInputs, "Digital Input Pins", kPage, {1, 0}},
        },
        {},
        {},
        {},
    };
    // The choices list stays empty on this page, so only this flag makes CMptpPageModel call
    // Select and Selected for the combo boxes.
    spec.heldSelections = true;
    AddHeadings(spec, kOutputs, {"Pin", "Enabled", "Active State", "Notification"});
    AddHeadings(spec, kInputs, {"Pin", "Enabled", "State Change", "Notification", "Low Delay", "High Delay"});
    for (std::size_t n = 0; n < kOutputRows.size(); ++n) {
        const int line = static_cast<int>(n) + 1;
        spec.controls.push_back(Label(std::to_string(n + 1), kOutputs, {line, 0}));
    }
    for (std::size_t n = 0; n < kInputRows.size(); ++n) {
        const int line = static_cast<int>(n) + 1;
        spec.controls.push_back(Label(std::to_string(n + 1), kInputs, {line, 0}));
    }
    // Data-exchange order: the output Enabled boxes, the input delays, the
    // input Enabled boxes.
    for (std::size_t n = 0; n < kOutputRows.size(); ++n)
        spec.controls.push_back(Check(kOutputRows[n].enabled, "", kOutputs, {static_cast<int>(n) + 1, 1}));
    for (std::size_t n = 0; n < kInputRows.size(); ++n) {
        const int line = static_cast<int>(n) + 1;
        // Columns 4 and 5 lie under "Low Delay" and "High Delay". The low delay is exchanged
        // first, so when both are out of range it is the one that stops the exchange.
        for (const auto& [id, column] : {std::pair{kInputRows[n].lowDelay, 4}, std::pair{kInputRows[n].highDelay, 5}})
            spec.controls.push_back(WithUnit(
                Wide(Number(id, "", kInputs, {line, column}, MptpCheck::Range(0, kMaxPinDelay), EMptpEdit::digits),
                     kDelayWidth),
                "ms"));
    }
    for (std::size_t n = 0; n < kInputRows.size(); ++n)
        spec.controls.push_back(Check(kInputRows[n].enabled, "", kInputs, {static_cast<int>(n) + 1, 1}));
    // The combo boxes carry no check, so none of them can be the control that stops the exchange;
    // columns 2 and 3 must match the headings.
    for (std::size_t n = 0; n < kOutputRows.size(); ++n) {
        const int line = static_cast<int>(n) + 1;
        spec.controls.push_back(
            PinCombo(kOutputRows[n].activeState, kOutputs, {line, 2}, {"Low", "High"}, freshOutput.GetActiveState()));
        spec.controls.push_back(
            PinCombo(kOutputRows[n].notification, kOutputs, {line, 3}, kNotifications, freshOutput.GetNotification()));
    }
    for (std::size_t n = 0; n < kInputRows.size(); ++n) {
        const int line = static_cast<int>(n) + 1;
        spec.controls.push_back(PinCombo(kInputRows[n].stateChange, kInputs, {line, 2}, {"Low", "High", "Both"},
                                         freshInput.GetStateChange()));
        spec.controls.push_back(
            PinCombo(kInputRows[n].notification, kInputs, {line, 3}, kNotifications, freshInput.GetNotification()));
    }

    // Written back inputs first, then outputs, each field in the pin's order.
    for (std::size_t n = 0; n < kInputRows.size(); ++n) {
        // Copied by value into both functions, as is the index, because the bindings run long
        // after this loop has ended.
        const InputRow row = kInputRows[n];
        spec.values.push_back({
            [row, n](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
                const CMptpTBIFeature1101& pin = info.m_Feature1101[n];
                held.SetInt(row.stateChange, pin.GetStateChange());
                held.SetInt(row.notification, pin.GetNotification());
                held.SetInt(row.enabled, pin.GetEnabled());
                held.SetInt(row.lowDelay, pin.GetLowDelay());
                held.SetInt(row.highDelay, pin.GetHighDelay());
            },
            [row, n](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
                CMptpTBIFeature1101& pin = info.m_Feature1101[n];
                // Store runs this even for a page that was never shown, so Load must have come
                // first; otherwise the pin gets whatever was held before.
                pin.SetStateChange(held.Int(row.stateChange));
                pin.SetNotification(held.Int(row.notification));
                pin.SetEnabled(held.Int(row.enabled));
                pin.SetLowDelay(held.Int(row.lowDelay));
                pin.SetHighDelay(held.Int(row.highDelay));
            },
        });
    }
    // The same scheme as for the inputs, without delays. No two rows share a control id, so no pin
    // overwrites another's held values.
    for (std::size_t n = 0; n < kOutputRows.size(); ++n) {
        const OutputRow row = kOutputRows[n];
        spec.values.push_back({
            [row, n](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
                const CMptpTBIFeature1102& pin = info.m_Feature1102[n];
                held.SetInt(row.activeState, pin.GetActiveState());
                held.SetInt(row.notification, pin.GetNotification());
                held.SetInt(row.enabled, pin.GetEnabled());
            },
            [row, n](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
                CMptpTBIFeature1102& pin = info.m_Feature1102[n];
                pin.SetActiveState(held.Int(row.activeState));
                pin.SetNotification(held.Int(row.notification));
                pin.SetEnabled(held.Int(row.enabled));
            },
        });
    }
    return spec;
}

// Control ids of one analogue input's row, whose position in kAnalogueRows is the index in
// m_Feature0112. The low id stands before the high one here, while GetValues and SetValues take
// high first.
struct AnalogueRow {
    int enabled;
    int status;
    int notificationEnabled;
    int delay;
    int low;
    int high;
};
constexpr std::array<AnalogueRow, 4> kAnalogueRows{{
    {6523, 6525, 6527, 6559, 6261, 6576},
    {6529, 6531, 6533, 6561, 6578, 6580},
    {6535, 6537, 6539, 6563, 6582, 6584},
    {6541, 6543, 6545, 6565, 6586, 6588},
}};

// Unlike the digital page, this one sends its combo boxes through the choices list. Without a
// window, Store therefore leaves each Status as it is but still writes the other five fields from
// the held values.
MptpPageSpec BuildAnalogue()
{
    using namespace MptpSpec;
    // Serves as the page box and as the box of every control, so the list of boxes stays empty.
    // The analogue page flag in MptpEnabling::kRules drives the same id.
    constexpr int kBox = 6408;
    constexpr int kMaxDelay = 65536;
    constexpr MptpCheck kVoltage = MptpCheck::DecimalRange(0.0, 10.0);
    MptpPageSpec spec{MptpPage::kAnaloguePins, 6016, kBox, {}, {}, {}, {}};
    spec.pageBoxCaption = "Analogue Input Pins";
    AddHeadings(spec, kBox,
                {"Pin", "Enabled", "Status", "Notification\nEnabled", "Notification Delay  (max = 65535 sec)",
                 "Low Reference Value \n( 0 - 10,0 V )", "High Reference Value \n( 0 - 10,0 V )"});
    for (std::size_t n = 0; n < kAnalogueRows.size(); ++n)
        spec.controls.push_back(Label(std::to_string(n + 1), kBox, {static_cast<int>(n) + 1, 0}));
    // Data-exchange order: delays, Enabled, Notification Enabled, voltages.
    const auto line = [](std::size_t n) { return static_cast<int>(n) + 1; };
    for (std::size_t n = 0; n < kAnalogueRows.size(); ++n)
        spec.controls.push_back(WithUnit(Wide(Number(kAnalogueRows[n].delay, "", kBox, {line(n), 4},
                                                     MptpCheck::Range(0, kMaxDelay), EMptpEdit::digits),
                                              kDelayWidth),
                                         "ms"));
    for (std::size_t n = 0; n < kAnalogueRows.size(); ++n)
        spec.controls.push_back(Check(kAnalogueRows[n].enabled, "", kBox, {line(n), 1}));
    for (std::size_t n = 0; n < kAnalogueRows.size(); ++n)
        spec.controls.push_back(Check(kAnalogueRows[n].notificationEnabled, "", kBox, {line(n), 3}));
    // The low voltage of a row is checked before the high one, and each row before the next, so
    // the first refused voltage in reading order stops the exchange.
    for (std::size_t n = 0; n < kAnalogueRows.size(); ++n) {
        spec.controls.push_back(
            WithUnit(Wide(Decimal(kAnalogueRows[n].low, "", kBox, {line(n), 5}, kVoltage), kVoltageWidth), "V"));
        spec.controls.push_back(
            WithUnit(Wide(Decimal(kAnalogueRows[n].high, "", kBox, {line(n), 6}, kVoltage), kVoltageWidth), "V"));
    }
    for (std::size_t n = 0; n < kAnalogueRows.size(); ++n) {
        // Combo leaves the blank entry on, so the values are 0 for "Low", 1 for "High" and 2 for
        // blank.
        spec.controls.push_back(Wide(Combo(kAnalogueRows[n].status, "", kBox, {line(n), 2}, {"Low", "High"}), 5));
        // The index is captured by value because these functions are called after the loop is
        // over. Status has its own setter and is not among the arguments of SetValues below.
        spec.choices.push_back({
            kAnalogueRows[n].status,
            [n](const CMptpBenefonInfo& info) { return info.m_Feature0112[n].GetStatus(); },
            [n](CMptpBenefonInfo& info, std::int32_t value) { info.m_Feature0112[n].SetStatus(value); },
        });
    }
    // Each entry in one call: delay, Enabled, High, Low, Notification Enabled.
    for (std::size_t n = 0; n < kAnalogueRows.size(); ++n) {
        const AnalogueRow row = kAnalogueRows[n];
        spec.values.push_back({
            [row, n](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
                std::int32_t delay = 0, enabled = 0, notification = 0;
                double high = 0.0, low = 0.0;
                // High comes before low in this call. Both are doubles, so swapping them would
                // compile and exchange the two reference voltages without a sign.
                info.m_Feature0112[n].GetValues(delay, enabled, high, low, notification);
                held.SetInt(row.delay, delay);
                held.SetInt(row.enabled, enabled);
                held.SetDecimal(row.high, high);
                held.SetDecimal(row.low, low);
                held.SetInt(row.notificationEnabled, notification);
            },
            [row, n](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
                // Any held number other than 1 is stored as 0, so a held 2 or -1 counts as not
                // checked.
                info.m_Feature0112[n].SetValues(held.Int(row.delay), held.Int(row.enabled) == 1 ? 1 : 0,
                                                held.Decimal(row.high), held.Decimal(row.low),
                                                held.Int(row.notificationEnabled) == 1 ? 1 : 0);
            },
        });
    }
    return spec;
}

}  // namespace

const MptpPageSpec& DigitalPins()
{
    // Page models keep a reference to their spec, not a copy, so it has to be a static that
    // outlives them. The language builds it once, even when threads make the first call together.
    static const MptpPageSpec spec = BuildDigital();
    return spec;
}

const MptpPageSpec& AnaloguePins()
{
    // Static for the same reason as in DigitalPins; the stored functions hold copies of their row
    // and index, so they stay usable as long as the spec does.
    static const MptpPageSpec spec = BuildAnalogue();
    return spec;
}

}  // namespace MptpPageSpecs
