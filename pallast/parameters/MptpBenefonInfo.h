// The parameter set of one Benefon phone: every MPTP parameter object the
// tool keeps for it (114 of 54 classes), its thirty waypoints and the
// emergency pin's enable flag and notification delay.
//
// The settings pages, the check before a send and the message composition
// reach the members directly. The set numbers its entries itself: digital
// pins 1 to 9 and 1 to 8, analogue pins "001" to "004", waypoints "001" to
// "030"; a loaded set takes them from the store.
//
// Stored form (written by the phone's unit record, straight after its own
// fields): the 144 objects as archive object records in the store order of
// ForEachInStoreOrder (the output pins before the input pins, the emergency
// pin status after the last waypoint), then the enable flag as a 4-byte word
// and the delay text. Loading reads each object into a fresh object of the
// member's class and assigns it, so every member carries the flags of a new
// object: nothing loaded is sent until it is edited again. An object of
// another class, a missing object or a null record ends the load with
// CArchiveException (badClass, endOfFile); an object of another schema with
// badSchema.
#pragma once

#include "pallast/parameters/MptpEmergencyParameters.h"
#include "pallast/parameters/MptpPinParameters.h"
#include "pallast/parameters/MptpSingleValue.h"
#include "pallast/parameters/MptpWayPoints.h"
#include "platform/archive/Object.h"

#include <array>
#include <string>

class CMptpBenefonInfo : public CObject {
    DECLARE_SERIAL(CMptpBenefonInfo)

public:
    static constexpr int kObjectCount = 144;

    CMptpBenefonInfo();
    CMptpBenefonInfo(const CMptpBenefonInfo&) = default;
    CMptpBenefonInfo& operator=(const CMptpBenefonInfo&) = default;

    void Serialize(CArchive& ar) override;

    // Calls visit(member) for each of the 144 objects in store order.
    template <class Visit>
    void ForEachInStoreOrder(Visit&& visit);
    template <class Visit>
    void ForEachInStoreOrder(Visit&& visit) const;

    bool m_bEmergencyPinEnabled = false;
    std::string m_strEmergencyPinDelay;  // milliseconds, as typed
    CMptpTBIFeatureUnknown m_EmergencyPinStatus;
    CMptpTBIFeature0041 m_Feature0041;
    CMptpTBIFeature0042 m_Feature0042;
    CMptpTBIFeature0043 m_Feature0043;
    std::array<CMptpTBIFeature0044, 5> m_Feature0044;
    CMptpTBIFeature0045 m_Feature0045;
    CMptpTBIFeature0046 m_Feature0046;
    CMptpTBIFeature0047 m_Feature0047;
    CMptpTBIFeature0048 m_Feature0048;
    CMptpTBIFeature0049 m_Feature0049;
    std::array<CMptpTBIFeature0050, 20> m_Feature0050;
    CMptpTBIFeature0060 m_Feature0060;
    CMptpTBIFeature0061 m_Feature0061;
    CMptpTBIFeature0062 m_Feature0062;
    CMptpTBIFeature0063 m_Feature0063;
    CMptpTBIFeature0064 m_Feature0064;
    CMptpTBIFeature0065 m_Feature0065;
    CMptpTBIFeature0066 m_Feature0066;
    CMptpTBIFeature0067 m_Feature0067;
    CMptpTBIFeature0070 m_Feature0070;
    CMptpTBIFeature0071 m_Feature0071;
    CMptpTBIFeature0072 m_Feature0072;
    CMptpTBIFeature0073 m_Feature0073;
    std::array<CMptpTBIFeature0074A, 4> m_Feature0074A;
    std::array<CMptpTBIFeature0074D, 9> m_Feature0074D;
    std::array<CMptpTBIFeature0075, 9> m_Feature0075;
    CMptpTBIFeature0076 m_Feature0076;
    CMptpTBIFeature0077 m_Feature0077;
    CMptpTBIFeature0078 m_Feature0078;
    CMptpTBIFeature0079 m_Feature0079;
    CMptpTBIFeature0080 m_Feature0080;
    CMptpTBIFeature0081 m_Feature0081;
    CMptpTBIFeature0082 m_Feature0082;
    CMptpTBIFeature0083 m_Feature0083;
    CMptpTBIFeature0084 m_Feature0084;
    CMptpTBIFeature0085 m_Feature0085;
    CMptpTBIFeature0086 m_Feature0086;
    CMptpTBIFeature0087 m_Feature0087;
    CMptpTBIFeature0090 m_Feature0090;
    CMptpTBIFeature0100 m_Feature0100;
    CMptpTBIFeature0101 m_Feature0101;
    std::array<CMptpTBIFeature1101, 9> m_Feature1101;
    std::array<CMptpTBIFeature1102, 8> m_Feature1102;
    std::array<CMptpTBIFeature0112, 4> m_Feature0112;
    CMptpTBIFeature0113 m_Feature0113;
    CMptpTBIFeature0114 m_Feature0114;
    CMptpTBIFeature0115 m_Feature0115;
    CMptpTBIFeature0152 m_Feature0152;
    CMptpTBIFeature0153 m_Feature0153;
    CMptpTBIFeature0154 m_Feature0154;
    CMptpTBIFeature0155 m_Feature0155;
    CMptpTBIFeature0200 m_Feature0200;
    CMptpTBIFeature0201 m_Feature0201;
    CMptpTBIFeature0210 m_Feature0210;
    std::array<CMptpTBIWayPoints, CMptpTBIWayPoints::kCount> m_WayPoints;

private:
    template <class Set, class Visit>
    static void VisitInStoreOrder(Set& set, Visit&& visit);
};

template <class Set, class Visit>
void CMptpBenefonInfo::VisitInStoreOrder(Set& set, Visit&& visit)
{
    const auto all = [&visit](auto&... members) { (visit(members), ...); };
    const auto each = [&visit](auto& entries) {
        for (auto& entry : entries) visit(entry);
    };
    all(set.m_Feature0041, set.m_Feature0042, set.m_Feature0043);
    each(set.m_Feature0044);
    all(set.m_Feature0045, set.m_Feature0046, set.m_Feature0047, set.m_Feature0048, set.m_Feature0049);
    each(set.m_Feature0050);
    all(set.m_Feature0060, set.m_Feature0061, set.m_Feature0062, set.m_Feature0063, set.m_Feature0064,
        set.m_Feature0065, set.m_Feature0066, set.m_Feature0067);
    all(set.m_Feature0070, set.m_Feature0071, set.m_Feature0072, set.m_Feature0073);
    each(set.m_Feature0074A);
    each(set.m_Feature0074D);
    each(set.m_Feature0075);
    all(set.m_Feature0076, set.m_Feature0077, set.m_Feature0078, set.m_Feature0079, set.m_Feature0080,
        set.m_Feature0081, set.m_Feature0082, set.m_Feature0083, set.m_Feature0084, set.m_Feature0085,
        set.m_Feature0086, set.m_Feature0087);
    all(set.m_Feature0090, set.m_Feature0100, set.m_Feature0101);
    each(set.m_Feature1102);
    each(set.m_Feature1101);
    each(set.m_Feature0112);
    all(set.m_Feature0113, set.m_Feature0114, set.m_Feature0115);
    all(set.m_Feature0152, set.m_Feature0153, set.m_Feature0154, set.m_Feature0155);
    all(set.m_Feature0200, set.m_Feature0201, set.m_Feature0210);
    each(set.m_WayPoints);
    all(set.m_EmergencyPinStatus);
}

template <class Visit>
void CMptpBenefonInfo::ForEachInStoreOrder(Visit&& visit)
{
    VisitInStoreOrder(*this, visit);
}

template <class Visit>
void CMptpBenefonInfo::ForEachInStoreOrder(Visit&& visit) const
{
    VisitInStoreOrder(*this, visit);
}
