// What the tests of the settings pages share: the application object (no
// display), a picture of a unit's parameters (stored bytes and changed
// marks), a phone that has been sent values on every page, and the user
// services' recorder.
#pragma once

#include "pallast/store/MptpBenefonUnit.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace pages_test {

// One application object for the test program, shared with the control kit's tests.
using uitest::App;

// Every value (the stored form) and every changed mark of a parameter set.
struct Picture {
    std::vector<std::uint8_t> bytes;
    std::vector<bool> changed;
    bool operator==(const Picture&) const = default;
};

inline Picture Take(const CMptpBenefonInfo& info)
{
    Picture picture;
    CArchive ar;
    const_cast<CMptpBenefonInfo&>(info).Serialize(ar);
    picture.bytes = ar.GetBytes();
    info.ForEachInStoreOrder([&](const auto& member) {
        if constexpr (requires { member.IsChanged(); }) picture.changed.push_back(member.IsChanged());
        if constexpr (requires { member.IsActivityChanged(); }) picture.changed.push_back(member.IsActivityChanged());
    });
    return picture;
}

// How many parameters carry a changed mark.
inline int ChangedCount(const CMptpBenefonInfo& info)
{
    int count = 0;
    for (bool changed : Take(info).changed) count += changed ? 1 : 0;
    return count;
}

// A phone whose every page holds values other than the defaults, all sent
// (no changed marks).
inline CMptpBenefonUnit SentUnit(CMptpBenefonSettings::E_UnitType type = CMptpBenefonSettings::eDudorOdo)
{
    CMptpBenefonUnit unit("Vans", "Van 7", "+447700900123", type);
    CMptpBenefonInfo& info = unit.GetInfo();
    info.m_Feature0060.SetValue(1);
    info.m_Feature0061.SetValue("447700900001");
    info.m_Feature0062.SetValue(2);
    info.m_Feature0063.SetValue(1);
    info.m_Feature0065.SetValue(120);
    info.m_Feature0066.SetValue(3);
    info.m_Feature0067.SetValue(1);
    info.m_Feature0080.SetValue(2);
    info.m_Feature0081.SetValue(1);
    info.m_Feature0082.SetValue(1);
    info.m_Feature0083.SetValue(1);
    info.m_Feature0084.SetValue(1);
    info.m_Feature0085.SetValue(1);
    info.m_Feature0086.SetValue(0);
    info.m_Feature0087.SetValue(1);
    info.m_Feature0090.SetValues(COleDateTime(2024, 5, 17, 0, 0, 0), COleDateTime(1899, 12, 30, 7, 45, 30), 60, 3);
    info.m_Feature0152.SetValue(300);
    info.m_Feature0153.SetValue(1);
    info.m_Feature0154.SetValue(1);
    info.m_Feature0155.SetValue(1);
    info.m_Feature0045.SetValue("447700900002");
    info.m_Feature0076.SetValue(1);
    info.m_Feature0077.SetValue(1);
    info.m_Feature0078.SetValue(3);
    info.m_Feature0079.SetValue("447700900003");
    for (int n = 0; n < 20; ++n) info.m_Feature0050[n].SetValue("4477009001" + std::to_string(10 + n));
    info.m_Feature0041.SetValue(1);
    info.m_Feature0042.SetValue(1);
    info.m_Feature0043.SetValue(2);
    info.m_Feature0071.SetValue(1);
    info.m_Feature0072.SetValue(4);
    info.m_Feature0100.SetValue(1);
    info.m_Feature0101.SetValue(5);
    info.m_EmergencyPinStatus.SetPinNumber(1);
    info.m_bEmergencyPinEnabled = true;
    info.m_strEmergencyPinDelay = "2500";
    for (int n = 0; n < 5; ++n)
        info.m_Feature0044[n].SetValues("44770090020" + std::to_string(n), "44770090030" + std::to_string(n), n % 2,
                                        1 - n % 2);
    info.m_Feature0073.SetValue("Van seven");
    for (std::size_t field = 0; field < Mptp0070::kFields.size(); ++field)
        info.m_Feature0070.SetValue(static_cast<Mptp0070::EField>(field), field == Mptp0070::eTone ? 17 : 1);
    info.m_Feature0046.SetValues("447700900401", 1, "447700900402", 1, 0);
    info.m_Feature0047.SetValue("12345");
    info.m_Feature0048.SetValue(1);
    info.m_Feature0049.SetValue(Mptp0049::eTelematics, 1);
    info.m_Feature0049.SetValue(Mptp0049::eTelematicsSettings, 0);
    info.m_Feature0049.SetValue(Mptp0049::eGpsSettings, 1);
    for (int n = 0; n < 9; ++n)
        info.m_Feature0075[n].SetValues("Caller " + std::to_string(n + 1), "44770090050" + std::to_string(n), n % 2);
    info.m_Feature0200.SetValue(2);
    info.m_Feature0201.SetValue(3);
    info.m_Feature0210.SetValue("9876543210123456");
    for (int n = 0; n < 9; ++n)
        info.m_Feature0074D[n].SetValues(n % 2 ? "" : "Extra " + std::to_string(n), "44770090060" + std::to_string(n),
                                         "Door " + std::to_string(n + 1));
    for (int n = 0; n < 4; ++n)
        info.m_Feature0074A[n].SetValues("Tank " + std::to_string(n), "44770090070" + std::to_string(n),
                                         "Level " + std::to_string(n + 1));
    for (int n = 0; n < 9; ++n) {
        info.m_Feature1101[n].SetStateChange(n % 3);
        info.m_Feature1101[n].SetNotification(3 - n % 4);
        info.m_Feature1101[n].SetEnabled(n % 2);
        info.m_Feature1101[n].SetLowDelay(100 * n);
        info.m_Feature1101[n].SetHighDelay(65535 - n);
    }
    for (int n = 0; n < 8; ++n) {
        info.m_Feature1102[n].SetActiveState(1 - n % 2);
        info.m_Feature1102[n].SetNotification(n % 4);
        info.m_Feature1102[n].SetEnabled(1 - n % 2);
    }
    for (int n = 0; n < 4; ++n) {
        info.m_Feature0112[n].SetValues(1000 * (n + 1), n % 2, 9.5 - n, 0.5 * n, 1 - n % 2);
        info.m_Feature0112[n].SetStatus(n % 3);  // the last but one shows the blank entry
    }
    info.m_Feature0064.SetValue(1);
    info.m_Feature0114.SetValues("447700900801", "447700900802", 600, 250);
    info.m_Feature0114.SetFullProcedure(3);
    info.m_Feature0114.SetEnabled(1);
    info.m_Feature0115.SetValues("447700900803", "447700900804");
    info.m_Feature0113.SetValues("447700900805", "447700900806");
    // Waypoints typed in decimal degrees and to hundredths of a second: the
    // page shows them to a tenth of a second.
    info.m_WayPoints[0].SetValues("51.50001", "-0.12345", "DEPOT", 250, 1, 0, 0);
    info.m_WayPoints[1].SetValues("S12 34 56.56", "E098 07 06.44", "YARD", 65535, 1, 1, 0);
    info.m_WayPoints[29].SetValues("89.99999", "W179 59 59.99", "NORTH", 50, 0, 1, 0);
    unit.MarkSent();
    return unit;
}

// Installs a recorder of the user services for the test's lifetime.
class RecordedServices {
public:
    RecordedServices() { platform::SetUserServices(&m_services); }
    ~RecordedServices() { platform::SetUserServices(nullptr); }
    RecordedServices(const RecordedServices&) = delete;
    RecordedServices& operator=(const RecordedServices&) = delete;

    std::vector<std::string> Messages() const
    {
        return m_services.MessageBoxTexts();
    }
    platform::RecordingUserServices& Recorder() { return m_services; }

private:
    platform::RecordingUserServices m_services;
};

}  // namespace pages_test
