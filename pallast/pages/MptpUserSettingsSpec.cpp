// The "User settings" page: the activity timer (0090), the GPS receiver and
// assisted positioning (0060 to 0065), port and audio (0083, 0085, 0086),
// the I/O pins (0080 to 0082), battery and charging (0066, 0067, 0087 with
// 0084) and the "Threll Settings" (0152 to 0155). The "Battery
// Information" box holds the battery read-outs, which edit no parameter.
//
// 0084 has no control: writing back sets it from "Battery Status
// SIgnalling", like 0087.
#include "pallast/pages/MptpBindings.h"
#include "pallast/pages/MptpPageSpecs.h"

namespace MptpPageSpecs {

namespace {

constexpr int kPage = 6412;
constexpr int kActivityTimer = 6444;
constexpr int kInterval = 6446;
constexpr int kPortAudio = 6438;
// Boxes without an id of their own are numbered up from kUnnumberedBox. The offsets must differ
// within the page, because the page window finds its boxes by id.
constexpr int kIoPort = kUnnumberedBox + 31;
constexpr int kGps = 6445;
constexpr int kAgps = kUnnumberedBox + 32;
constexpr int kBattery = 6439;
constexpr int kCharging = kUnnumberedBox + 33;
constexpr int kThrell = 6759;
constexpr int kBatteryInformation = 6440;

// Named because three places must agree on it: the control, the filling and the writing back.
constexpr int kBatterySignalling = 6752;

// One check box stands for two parameters, which a plain MptpBind::Value could not do. Filling
// looks at 0087 alone, so a unit whose 0084 disagrees shows no sign of it, and the next writing
// back brings 0084 into line with the box.
MptpBinding BatterySignallingBinding()
{
    // The first function fills the held values from the unit's parameters, the second writes them
    // back. Neither touches a window, so the binding works whether or not the page is shown.
    return {
        [](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
            held.SetInt(kBatterySignalling, info.m_Feature0087.GetValue());
        },
        [](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
            const std::int32_t ticked = held.Int(kBatterySignalling);
            // 0087 takes the held number as it is, while 0084 is reduced to 0 or 1 below.
            info.m_Feature0087.SetValue(ticked);
            // Held 1 gives 0087 = 1 and 0084 = 1; held 0 gives 0 and 0. Any other number, such as
            // 2, would go into 0087 unchanged and leave 0084 at 0.
            info.m_Feature0084.SetValue(ticked == 1 ? 1 : 0);
        },
    };
}

// Parameter 0090 carries four values in one, so its four controls share a binding. Separate
// bindings would each have to supply the other three values as well, since SetValues takes them
// all together.
MptpBinding ActivityTimerBinding()
{
    return {
        [](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
            // GetValues hands its results back through these variables. The two numbers start at 0
            // so that they are defined before the call.
            COleDateTime startDate, startTime;
            std::int32_t interval = 0, positionSkip = 0;
            info.m_Feature0090.GetValues(startDate, startTime, interval, positionSkip);
            // The start is split over two controls: 6372 holds the date part and 6367 the time
            // part. Both are held as dates, so swapping the ids would still compile but exchange
            // the two parts.
            held.SetDate(6372, startDate);
            held.SetDate(6367, startTime);
            held.SetInt(6170, interval);
            held.SetInt(6172, positionSkip);
        },
        [](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
            // The arguments follow the order of GetValues above: date, time, interval, position
            // skip. The last two are both integers, so the compiler would not notice if they
            // changed places.
            info.m_Feature0090.SetValues(held.Date(6372), held.Date(6367), held.Int(6170), held.Int(6172));
        },
    };
}

// Puts the whole page together in one expression: identity, boxes, controls, combo box bindings,
// then the other bindings. A control and its binding are tied by the id alone, so a changed number
// has to be changed in both lists.
MptpPageSpec Build()
{
    using namespace MptpSpec;
    // Each box names its parent and its place there, so a place such as {1, 0} means something
    // different in each box: kCharging lies in kBattery, kAgps in kGps. The order of the controls
    // decides which refused value is reported first; with both the interval and the GPS interval
    // out of range, the user hears of the interval, 6170. A control added outside "Battery
    // Information" also needs a binding below, or what the user enters never reaches the unit. The
    // activity timer's four controls are covered by a single binding.
    return MptpPageSpec{
        MptpPage::kUser,
        6012,
        kPage,
        {
            {kActivityTimer, "Activity Timer", kPage, {0, 0}},
            {kInterval, "", kActivityTimer, {3, 0}, true},
            {kPortAudio, "Port and Audio Settings", kPage, {0, 1}},
            {kGps, "GPS Settings", kPage, {1, 0}},
            {kAgps, "AGPS Positioning", kGps, {3, 0}},
            {kIoPort, "Accessing I/O Port Settings", kPage, {1, 1}},
            {kBattery, "Battery Settings", kPage, {2, 0}},
            {kCharging, "During Battery Charging", kBattery, {1, 0}},
            {kThrell, "Threll Settings", kPage, {2, 1}},
            {kBatteryInformation, "Battery Information", kPage, {3, 0, 2}},
        },
        {
            // In data-exchange order.
            Number(6170, "Interval (0 = inactive\n10 - 604800 min", kInterval, {0, 0}, MptpCheck::Range(0, 604800),
                   EMptpEdit::digits),
            Number(6172, "Position Skip\n(0 - 255)", kActivityTimer, {2, 0}, MptpCheck::Range(0, 255)),
            Text(6021, "SMS Number", kAgps, {1, 0}, {}, EMptpEdit::digits),
            Check(6280, "Automatic Answer", kPortAudio, {0, 0}),
            Check(6131, "Get battery info", kBatteryInformation, {0, 0}),
            Check(kBatterySignalling, "Battery Status SIgnalling", kBattery, {0, 0}),
            Text(6146, "Battery type", kBatteryInformation, {1, 0}, {}, EMptpEdit::readOnly),
            Text(6151, "Battery capasity left in %", kBatteryInformation, {1, 1}, {}, EMptpEdit::readOnly),
            Text(6148, "Capacity", kBatteryInformation, {2, 0}, {}, EMptpEdit::readOnly),
            Check(6310, "I/O Port Used", kIoPort, {0, 0}),
            Check(6204, "GSM Active", kCharging, {1, 0}),
            Text(6153, "Reference value", kBatteryInformation, {2, 1}, {}, EMptpEdit::readOnly),
            Text(6140, "Temperature", kBatteryInformation, {3, 0}, {}, EMptpEdit::readOnly),
            Check(6288, "LED Visble Mode", kPortAudio, {2, 0}),
            Text(6134, "Voltage", kBatteryInformation, {3, 1}, {}, EMptpEdit::readOnly),
            Text(6156, "Failure code", kBatteryInformation, {4, 0}, {}, EMptpEdit::readOnly),
            Date(6372, "Start Time", kActivityTimer, {0, 0}),
            Time(6367, "", kActivityTimer, {1, 0}),
            Number(6023, "Poor Satellite Coverage Notification", kThrell, {0, 0}, {}, EMptpEdit::digits),
            Check(6218, "Charging Event Notification Active", kThrell, {3, 0}),
            Check(6224, "Block All Incoming Calls", kThrell, {2, 0}),
            Number(6758, "Gps Interval\n(10 - 65535 sec)", kGps, {2, 0}, MptpCheck::Range(10, 65535),
                   EMptpEdit::digits),
            // Combo boxes, which the data exchange leaves alone.
            Combo(6198, "Operating Mode", kGps, {0, 0}, {"Off", "Full power", "Low power"}),
            Combo(6207, "NMEA Output", kGps, {1, 0}, {"Off", "4800 bps", "9600 bps"}),
            Combo(6201, "Number of Satellites", kAgps, {0, 0}, {"Off", "3", "7", "10", "14"}),
            Combo(6210, "GPS Operating Mode While Charging", kCharging, {0, 0},
                  {"Off", "Full power", "Low power", "No changes"}),
            Combo(6314, "I/O-Pin 1 Configuration", kIoPort, {1, 0}, {"Emergency", "Status", "Output"}),
            Combo(6319, "I/O-Pin 2 Configuration", kIoPort, {2, 0}, {"Status", "Output"}),
            Combo(6285, "Audio", kPortAudio, {1, 0}, {"Audio off", "Audio on"}),
            Combo(6215, "Power Functionality", kThrell, {1, 0},
                  {"May be turned Off and On", "Service centre notified when turned Off and On",
                   "Power key allowed, other reasons create notification"}),
        },
        {
            MptpBind::Choice(6198, MPTP_PARAMETER(m_Feature0060)),
            MptpBind::Choice(6201, MPTP_PARAMETER(m_Feature0062)),
            MptpBind::Choice(6207, MPTP_PARAMETER(m_Feature0063)),
            MptpBind::Choice(6210, MPTP_PARAMETER(m_Feature0066)),
            MptpBind::Choice(6314, MPTP_PARAMETER(m_Feature0080)),
            MptpBind::Choice(6319, MPTP_PARAMETER(m_Feature0081)),
            MptpBind::Choice(6285, MPTP_PARAMETER(m_Feature0086)),
            MptpBind::Choice(6215, MPTP_PARAMETER(m_Feature0153)),
        },
        {
            MptpBind::Value(6021, MPTP_PARAMETER(m_Feature0061)),
            MptpBind::Value(6758, MPTP_PARAMETER(m_Feature0065)),
            MptpBind::Value(6280, MPTP_PARAMETER(m_Feature0085)),
            BatterySignallingBinding(),
            MptpBind::Value(6310, MPTP_PARAMETER(m_Feature0082)),
            MptpBind::Value(6204, MPTP_PARAMETER(m_Feature0067)),
            MptpBind::Value(6288, MPTP_PARAMETER(m_Feature0083)),
            ActivityTimerBinding(),
            MptpBind::Value(6023, MPTP_PARAMETER(m_Feature0152)),
            MptpBind::Value(6218, MPTP_PARAMETER(m_Feature0154)),
            MptpBind::Value(6224, MPTP_PARAMETER(m_Feature0155)),
        },
    };
}

}  // namespace

const MptpPageSpec& UserSettings()
{
    // The description is built once, on first use, and every later call returns the same object.
    // It is const, so pages sharing it cannot change it for one another.
    static const MptpPageSpec spec = Build();
    return spec;
}

}  // namespace MptpPageSpecs
