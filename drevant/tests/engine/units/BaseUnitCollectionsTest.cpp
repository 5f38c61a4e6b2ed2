// The collections of base-unit threads following the fleet: one thread per
// base and port, echo moves, port moves, bases that become remotes or go,
// and the log-on and log-off events.
#include "drevant/engine/units/BaseUnitCollections.h"
#include "drevant/tests/engine/ports/PortSimTestSupport.h"
#include "drevant/tests/engine/units/EventRecorder.h"
#include "drevant/tests/engine/units/PtySupport.h"
#include "drevant/tests/engine/units/TdmaLines.h"

#include <gtest/gtest.h>

namespace drevant_test {
namespace {

class BaseUnitCollectionsTest : public PortSimTest {
protected:
    CVehicle& AddUnit(const std::string& id, CVehicle::E_RadioCommsMethod radio)
    {
        auto unit = std::make_unique<CVehicle>();
        unit->SetUniqueId(id);
        unit->SetRadioCommsMethod(radio);
        CVehicle* raw = unit.get();
        EXPECT_TRUE(m_fleet.AddVehicle(unit));
        return *raw;
    }

    CVehicleCollection m_fleet;
    drevant::CArbitratorQueue m_queue{0, 100};
    CEventRecorder m_events;
};

TEST_F(BaseUnitCollectionsTest, RadioBasesFollowTheFleet)
{
    CPtyDevice com9("COM9"), com8("COM8"), com10("COM10"), com11("COM11");
    CVehicle& b1 = AddUnit("B1", CVehicle::eFMRadio);
    b1.SetBaseUnitPortId("COM9");
    b1.SetEchoPort("COM8");
    CVehicle& b2 = AddUnit("B2", CVehicle::eFMRadio);
    b2.SetBaseUnitPortId("COM9");  // a second base on a busy port
    CVehicle& remote = AddUnit("R1", CVehicle::eFMRadio);
    remote.SetBaseUnitId("B1");
    remote.SetRemoteUnitId(1);

    drevant::CBaseUnitCollection bases(&m_fleet, m_queue, &m_events);
    bases.UpdateOrbelUnits("");
    EXPECT_EQ(m_events.Take(), std::vector<std::string>{"on COM9 B1"});
    EXPECT_EQ(bases.LookUpBaseOnCOMPort("COM9"), "B1");
    EXPECT_EQ(bases.LookUpComPortUsedByBase("B2"), "");
    EXPECT_EQ(bases.LookUpBaseOnEchoCOMPort("COM8"), "B1");

    // Only the echo port changes: the base thread stays.
    b1.SetEchoPort("COM10");
    bases.UpdateOrbelUnits("B1");
    EXPECT_EQ(m_events.Take(), std::vector<std::string>{});
    EXPECT_EQ(bases.LookUpBaseOnEchoCOMPort("COM10"), "B1");
    EXPECT_EQ(bases.LookUpBaseOnEchoCOMPort("COM8"), "");

    // The base moves: its thread is replaced.
    b1.SetBaseUnitPortId("COM11");
    bases.UpdateOrbelUnits("B1");
    EXPECT_EQ(m_events.Take(), (std::vector<std::string>{"off COM9 B1", "on COM11 B1"}));
    EXPECT_EQ(bases.LookUpComPortUsedByBase("B1"), "COM11");

    // The freed port goes to the other base; a base that becomes a remote
    // loses its thread.
    bases.UpdateOrbelUnits("B2");
    b1.SetBaseUnitId("B2");
    bases.UpdateOrbelUnits("B1");
    EXPECT_EQ(m_events.Take(), (std::vector<std::string>{"on COM9 B2", "off COM11 B1"}));
    EXPECT_EQ(bases.LookUpComPortUsedByBase("B1"), "");

    bases.ShutDownAll();
    EXPECT_EQ(m_events.Take(), std::vector<std::string>{"off COM9 B2"});
}

TEST_F(BaseUnitCollectionsTest, TdmaBasesFollowTheFleet)
{
    CPtyDevice com12("COM12");
    CVehicle& base = AddUnit("T1", CVehicle::eTDMARadio);
    base.SetBaseUnitPortId("COM12");
    AddUnit("GSM", CVehicle::eNoRadioComms);

    drevant::CNMEACollection units(&m_fleet, m_queue, &m_events);
    units.UpdateOrbelUnits("");
    units.UpdateOrbelUnits("GSM");  // not a base: nothing
    EXPECT_EQ(m_events.Take(), std::vector<std::string>{"on COM12 T1"});
    EXPECT_EQ(units.LookUpBaseOnCOMPort("COM12"), "T1");
    // Its thread reads the port.
    com12.Send(TdmaLine(TdmaReport{}));
    auto report = m_queue.DeQueue();
    for (int i = 0; i < 30 && !report; ++i) {
        Pause(100);
        report = m_queue.DeQueue();
    }
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetOriginator(), "Unknown Vehicle");

    m_fleet.RemoveVehicle("T1");
    units.UpdateOrbelUnits("T1");
    EXPECT_EQ(m_events.Take(), std::vector<std::string>{"off COM12 NMEA"});
    EXPECT_EQ(units.LookUpBaseOnCOMPort("COM12"), "");
}

}  // namespace
}  // namespace drevant_test
