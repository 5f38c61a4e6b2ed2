/*
 * Hands out strictly rising seconds under a lock and writes them into the leading digits of a
 * record's serial.
 */
#include "lumvex/dialogs/drivermessages/composer/SerialSource.h"

#include "shared/time/Clock.h"

#include <algorithm>

namespace drivermessages {

namespace {
constexpr std::size_t kSerialTimeDigits = 12;
constexpr int kMaxPendingNumber = 9999;  // four digits in the pending id
}  // namespace

CSerialSource::CSerialSource(std::function<COleDateTime()> utcNow) : m_utcNow(std::move(utcNow))
{
    if (!m_utcNow) m_utcNow = [] { return CClock::GetUTCCurrentDateTime(); };
}

CSerialSource::Stamp CSerialSource::Next()
{
    const std::uint32_t now = CClock::ConvertCOleDateTime2DWORD(m_utcNow());
    std::lock_guard lock(m_lock);
    // Three calls while the clock reads 100 give 100, 101 and 102, with pending numbers 0, 1 and
    // 2. If the clock is set back, seconds still rise.
    const std::uint32_t second = std::max(now, m_lastSecond + 1);
    m_lastSecond = second;
    return {CClock::ConvertDWORD2COleDateTime(second), std::min(static_cast<int>(second - now), kMaxPendingNumber)};
}

std::string CSerialSource::Restamp(const std::string& serial, const COleDateTime& serialTime)
{
    std::string stamped = serial;
    const std::string digits = serialTime.Format("%y%m%d%H%M%S");
    // A serial shorter than twelve characters comes back unchanged; in a longer one the characters
    // after the twelfth are kept.
    if (stamped.size() >= kSerialTimeDigits && digits.size() == kSerialTimeDigits) {
        stamped.replace(0, kSerialTimeDigits, digits);
    }
    return stamped;
}

CSerialSource& ProgramSerialSource()
{
    static CSerialSource source;
    return source;
}

}  // namespace drivermessages
