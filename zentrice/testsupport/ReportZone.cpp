/*
 * Switches the zone first and then rebuilds the clock's rules, on construction and again on
 * destruction.
 */
#include "ReportZone.h"

#include "shared/time/Clock.h"
#include "zentrice/tests/logdb/LogDbTestSupport.h"

namespace report_test {

ScopedReportZone::ScopedReportZone(const char* tz) : m_zone(std::make_unique<logdb_test::ScopedTimeZone>(tz))
{
    CClock::InitialiseTimezone();
}

ScopedReportZone::~ScopedReportZone()
{
    // Done by hand because members are destroyed after this body, too late for the clock.
    m_zone.reset();
    CClock::InitialiseTimezone();
}

}  // namespace report_test
