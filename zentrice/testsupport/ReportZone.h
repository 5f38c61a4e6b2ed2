// Pins the process's time zone for report tests: the zone text (POSIX)
// and the clock's rules built from it, both restored when the object goes.
// Reports convert by the clock's rules, which are read once, so setting TZ
// alone would not reach them.
#pragma once

#include <memory>

namespace logdb_test {
class ScopedTimeZone;
}

namespace report_test {

class ScopedReportZone {
public:
    explicit ScopedReportZone(const char* tz);
    ~ScopedReportZone();
    ScopedReportZone(const ScopedReportZone&) = delete;
    ScopedReportZone& operator=(const ScopedReportZone&) = delete;

private:
    std::unique_ptr<logdb_test::ScopedTimeZone> m_zone;
};

}  // namespace report_test
