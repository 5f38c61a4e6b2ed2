// A small fleet for the resource and scheduler tests: units "U0".."Un" with
// their own numbers on the schedule "Daily" (one call at noon, 3 tries,
// 5 minutes between), and a PC clock the test moves on.
#pragma once

#include "comms/fleet/LogSchedule.h"
#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/scheduling/ResourceCollection.h"
#include "shared/time/Clock.h"

#include <atomic>
#include <ctime>
#include <time.h>
#include <memory>
#include <string>

namespace drevant::test {

inline constexpr const char* kSchedule = "Daily";
inline constexpr std::uint8_t kMaxTries = 3;
inline constexpr std::uint32_t kRetryWaitMinutes = 5;
inline constexpr int kDailyCallHour = 12;

// The PC clock, fixed until the test moves it; the real clock afterwards.
class TestClock {
public:
    TestClock()
    {
        CClock::SetPCTimeSource([this] { return m_now.load(); });
        CClock::SyncEpochDateTime();
    }
    ~TestClock()
    {
        CClock::SetPCTimeSource({});
        CClock::SyncEpochDateTime();
    }
    // Moves the clock to `now`: the real time, for a run with peers that
    // date their logs by their own clock.
    void Set(std::time_t now)
    {
        m_now = now;
        CClock::SyncEpochDateTime();
    }
    void Advance(int seconds)
    {
        m_now += seconds;
        CClock::SyncEpochDateTime();
    }
    // Moves the clock to the next calendar day at `hour`:`minute`, local time
    // (the schedules' times are local).
    void AdvanceToNextDayAt(int hour, int minute)
    {
        const std::time_t now = m_now;
        std::tm fields {};
        localtime_r(&now, &fields);
        fields.tm_mday += 1;
        fields.tm_hour = hour;
        fields.tm_min = minute;
        fields.tm_sec = 0;
        fields.tm_isdst = -1;
        Set(std::mktime(&fields));
    }

private:
    std::atomic<std::time_t> m_now {1710000000};  // 2024-03-09 16:00 UTC
};

inline std::string UnitId(int n) { return "U" + std::to_string(n); }
inline std::string UnitNumber(int n) { return "0770090" + std::to_string(1000 + n); }

struct FleetFixture {
    explicit FleetFixture(int units)
    {
        auto schedule = std::make_unique<CLogSchedule>();
        schedule->SetScheduleName(kSchedule);
        schedule->SetMaxTries(kMaxTries);
        schedule->SetRetryWaitPeriod(kRetryWaitMinutes);
        schedule->GetOneCalls().AddOneCall(COneCallEntry(CDaySet(CDaySet::s_byAllWeek), COleDateTime(kDailyCallHour / 24.0)));
        schedules.AddSchedule(schedule);
        for (int n = 0; n < units; ++n)
            AddUnit(n, kSchedule);
    }

    void AddUnit(int n, const std::string& schedule)
    {
        auto unit = std::make_unique<CVehicle>(UnitId(n), UnitNumber(n));
        unit->SetLogScheduleName(schedule);
        vehicles.AddVehicle(unit);
    }

    // Live, due since the last minute.
    void MakeDue(CResource& resource)
    {
        resource.SetResourceLiveness(true, nullptr);
        resource.SetNextCallTimeForRetry(0);
        clock.Advance(60);
    }

    TestClock clock;
    CVehicleCollection vehicles;
    CLogScheduleCollection schedules;
};

}  // namespace drevant::test
