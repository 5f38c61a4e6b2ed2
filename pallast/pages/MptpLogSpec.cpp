// The "Log settings" page: the order to clear the position log (0064), the
// event log (0114: interval, transmission limit, what happens when it is
// full, its numbers) and the numbers for downloading it on request (0115);
// and the "Tracking settings" page: the two real-time tracking numbers
// (0113).
//
// The "Clear Position Log" box has an enabling box of its own (6447), which
// the rules apply after the page's box and whatever the page flag is.
#include "pallast/pages/MptpBindings.h"
#include "pallast/pages/MptpPageSpecs.h"

#include <string>

namespace MptpPageSpecs {

namespace {

constexpr int kPage = 6412;

// The fields of a number pair (0113, 0115) in two held texts.
template <class Param>
MptpBinding NumberPair(int csd, int sms, Param param)
{
    // The lambdas outlive this call, so the two ids and the parameter accessor are captured by
    // value. Both numbers travel in one call, because SetValues takes the pair.
    return {
        [=](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
            std::string csdNumber, smsNumber;
            param(info).GetValues(csdNumber, smsNumber);
            held.SetText(csd, csdNumber);
            held.SetText(sms, smsNumber);
        },
        [=](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
            param(info).SetValues(held.Text(csd), held.Text(sms));
        },
    };
}

// The event log parameter m_Feature0114 is split over two lists here: its full procedure and
// enabled state are combo choices with accessors of their own, while its two numbers, interval and
// limit share one value binding.
MptpPageSpec BuildLog()
{
    using namespace MptpSpec;
    constexpr int kClear = 6447;
    constexpr int kSettings = kUnnumberedBox + 31;
    constexpr int kDownload = kUnnumberedBox + 32;
    // These ids are named because each is used twice, once for the control and once in a binding.
    // The two must agree, or the held value lookup throws.
    constexpr int kInterval = 6252, kEnabled = 6206, kLimit = 6250, kFull = 6208;
    constexpr int kCsd = 6255, kSms = 6258, kDownloadCsd = 6263, kDownloadSms = 6265;
    constexpr int kMaxInterval = 65536;
    // The limit is inclusive, so 4096 is accepted and 4097 refused.
    constexpr int kMaxLimit = 4096;
    constexpr int kIntervalWidth = 6;
    // Made as a local because its marker flag has to be set before the box is copied into the
    // list. Its title is empty; the check box inside it carries the text.
    MptpBoxSpec clear{kClear, "", kPage, {0, 0}};
    clear.marker = true;
    return MptpPageSpec{
        MptpPage::kLog,
        6010,
        kPage,
        {
            clear,
            {kSettings, "Event Log Settings", kPage, {1, 0}},
            {kDownload, "Event Log Downloading by request", kPage, {2, 0}},
        },
        {
            Phone(kCsd, "Event Log CSD Number", kSettings, {4, 0}),
            Phone(kSms, "Event Log SMS Number", kSettings, {5, 0}),
            Phone(kDownloadCsd, "CSD Number", kDownload, {0, 0}),
            Phone(kDownloadSms, "SMS Number", kDownload, {1, 0}),
            WithUnit(Wide(Number(kInterval, "Position Log Interval", kSettings, {0, 0},
                                 MptpCheck::Range(0, kMaxInterval), EMptpEdit::digits),
                          kIntervalWidth),
                     "sec       0 = not activated, max = 65535 sec"),
            Number(kLimit, "Event Log Transmission Limit", kSettings, {2, 0}, MptpCheck::Range(0, kMaxLimit),
                   EMptpEdit::digits),
            Check(6149, "Clear Position Log", kClear, {0, 0}),
            Combo(kFull, "Event Log Full Procedure", kSettings, {3, 0}, {"Nothing", "SMS", "CSD", "SMS & CSD"}),
            Combo(kEnabled, "Event Log Enabled", kSettings, {1, 0}, {"Disabled", "Enabled"}),
        },
        {
            {kFull, [](const CMptpBenefonInfo& info) { return info.m_Feature0114.GetFullProcedure(); },
             [](CMptpBenefonInfo& info, std::int32_t value) { info.m_Feature0114.SetFullProcedure(value); }},
            {kEnabled, [](const CMptpBenefonInfo& info) { return info.m_Feature0114.GetEnabled(); },
             [](CMptpBenefonInfo& info, std::int32_t value) { info.m_Feature0114.SetEnabled(value); }},
        },
        {
            MptpBind::Value(6149, MPTP_PARAMETER(m_Feature0064)),
            {
                [=](const CMptpBenefonInfo& info, CMptpHeldValues& held) {
                    std::string csd, sms;
                    std::int32_t interval = 0, limit = 0;
                    // Fills four locals in the order CSD number, SMS number, interval, limit,
                    // which then go to their held values one by one.
                    info.m_Feature0114.GetValues(csd, sms, interval, limit);
                    held.SetText(kCsd, csd);
                    held.SetText(kSms, sms);
                    held.SetInt(kInterval, interval);
                    held.SetInt(kLimit, limit);
                },
                [=](CMptpBenefonInfo& info, const CMptpHeldValues& held) {
                    // Writes the same four values back in the same order. The full procedure and
                    // enabled state are not part of this call; the choice bindings above set them.
                    info.m_Feature0114.SetValues(held.Text(kCsd), held.Text(kSms), held.Int(kInterval),
                                                 held.Int(kLimit));
                },
            },
            NumberPair(kDownloadCsd, kDownloadSms, MPTP_PARAMETER(m_Feature0115)),
        },
    };
}

// The page has no combos, so its choice list is empty and a single NumberPair covers both boxes.
// CSD comes before SMS, in the order of the pair's GetValues and SetValues.
MptpPageSpec BuildTracking()
{
    using namespace MptpSpec;
    constexpr int kTracking = kUnnumberedBox + 33;
    return MptpPageSpec{
        MptpPage::kTracking,
        6014,
        kPage,
        {{kTracking, "Real Time Tracking", kPage, {0, 0}}},
        {
            Phone(6341, "CSD Number", kTracking, {0, 0}),
            Phone(6082, "SMS Number", kTracking, {1, 0}),
        },
        {},
        {NumberPair(6341, 6082, MPTP_PARAMETER(m_Feature0113))},
    };
}

}  // namespace

// Built on the first call and shared by later callers; the reference stays valid until the program
// ends.
const MptpPageSpec& Log()
{
    static const MptpPageSpec spec = BuildLog();
    return spec;
}

// Kept in its own static, so asking for this page does not build the log page.
const MptpPageSpec& Tracking()
{
    static const MptpPageSpec spec = BuildTracking();
    return spec;
}

}  // namespace MptpPageSpecs
