// Shared pieces of the unit tests: a hand-built unit record of any schema,
// and a main-window dispatcher that answers the engine's 0x820D.
#pragma once

#include "comms/fleet/ResourceConfigChange.h"
#include "comms/fleet/Vehicle.h"
#include "comms/tests/fleet/FleetArchiveBuilder.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace fleet_test {

inline constexpr double kGeofenceSetChanged = 38000.25;
inline constexpr double kPhonebookSetChanged = 38001.5;

// A unit record of the given schema as older documents hold it; the fields a
// schema has carry sample values, sensor 0 among sensorCount sensors is set.
inline CArchiveBuilder& AppendUnitRecord(CArchiveBuilder& b, std::uint16_t schema, const std::string& id = " Van 7 ",
                                         const std::string& baseLink = ":COM3", std::uint32_t sensorCount = 1,
                                         const char* className = "CVehicle")
{
    b.Object(className, schema).Str(id).U16(3).U8('T').U32(0xFF).Str("07700900123").Str("Night");
    if (schema >= 2) b.Str(baseLink);
    if (schema >= 3) b.Str("COM9");
    if (schema >= 4) b.U32(3);
    if (schema >= 5) b.Str("1234").U32('S');
    if (schema >= 6) b.U32(1);
    if (schema >= 7) b.U32(schema >= 16 ? 0 : 2);  // 2 is not 1: reads as off
    if (schema >= 8) b.U32(255);
    if (schema >= 9) {
        b.U32(1).U32(0).U32(600).U32(3600).U32(7200).U32(2).U32(30).U8(0x3E).U32(sensorCount);
        constexpr std::uint32_t kMostObjectsWritten = 16;  // a negative count is written without objects
        for (std::uint32_t i = 0; i < sensorCount && i < kMostObjectsWritten; ++i) {
            const bool set = i == 0;
            b.Object("CTemperatureSensorData", 1).U32(set).U32(0).U32(set).U32(set);
            b.F64(set ? 250.0 : 248.0).F64(set ? 260.0 : 258.0);
        }
    }
    if (schema >= 10) b.U32(1);
    if (schema >= 11) b.Id(0, 0x11).Id(0, 0x22).Date(kGeofenceSetChanged).Date(kPhonebookSetChanged);
    if (schema >= 12) b.Str("07700900999");
    if (schema >= 13) b.U16(120);
    if (schema >= 14) b.Object("CGeofenceCrossReference", 1).U32(1).U32(5).Id(0, 0x33);
    if (schema >= 15) b.Id(0, 0x44).U32(3);
    if (schema >= 16) b.U32(1).U32(500);
    b.U32(2).Str("Top:/North").Str("B");
    return b;
}

// Installs itself as the main window's dispatcher; answers 0x820D with the
// flag it is given and records the unit ids.
class CResourceChangeRecorder {
public:
    explicit CResourceChangeRecorder(int answer = 1)
        : m_answer(answer), m_dispatcher([this](const platform::AppMessage& message) { return Handle(message); })
    {
        platform::SetMainWindowDispatcher(&m_dispatcher);
    }
    ~CResourceChangeRecorder()
    {
        platform::SetMainWindowDispatcher(nullptr);
        m_dispatcher.Stop();
    }

    std::vector<std::string> Ids() const
    {
        std::lock_guard lock(m_mutex);
        return m_ids;
    }

private:
    intptr_t Handle(const platform::AppMessage& message)
    {
        const auto* change = platform::PayloadIn<platform::WM_APP_RESOURCE_CONFIG_CHANGE>(message);
        if (change == nullptr || !*change) return 0;
        std::lock_guard lock(m_mutex);
        m_ids.push_back((*change)->unitId);
        (*change)->flag = m_answer;
        return 0;
    }

    int m_answer;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_ids;
    platform::LoopDispatcher m_dispatcher;
};

}  // namespace fleet_test
