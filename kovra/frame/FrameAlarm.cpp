/*
 * Counts raises and lowerings of the alarm, and starts or stops the sound only as the count leaves
 * 0 or comes back to it. One repeating timer beeps and flashes meanwhile, the other watches for
 * the end of a test. A test shares the count with real alarms: ending while one emergency is open,
 * it takes the count from 2 to 1 and the sound goes on.
 */
#include "kovra/frame/FrameAlarm.h"

#include <chrono>

namespace kovra {

namespace {
constexpr int kBeepMs = 100;
constexpr int kFirstBeepHz = 2000;
constexpr int kLowestBeepHz = 500;
}  // namespace

const std::vector<Tone>& CFrameAlarm::AlarmBeeps()
{
    static const std::vector<Tone> beeps = [] {
        std::vector<Tone> tones;
        for (int hertz = kFirstBeepHz; hertz >= kLowestBeepHz; hertz /= 2) {
            tones.push_back({hertz, kBeepMs});
        }
        return tones;
    }();
    return beeps;
}

CFrameAlarm::CFrameAlarm(ISoundSink& sounds, Hooks hooks, Periods periods)
    : m_sounds(sounds), m_hooks(std::move(hooks)), m_periods(periods)
{
    m_beepTimer.setInterval(m_periods.beepMs);
    QObject::connect(&m_beepTimer, &QTimer::timeout, [this] { OnBeepTimer(); });
    m_testTimer.setInterval(m_periods.testStepMs);
    QObject::connect(&m_testTimer, &QTimer::timeout, [this] { OnTestStep(); });
}

void CFrameAlarm::AlarmOn()
{
    if (m_count++ != 0) {
        return;
    }
    if (m_hooks.bringToFront) {
        m_hooks.bringToFront();
    }
    m_sounds.Play(Sound::Alarm, true);
    m_beepTimer.start();
}

void CFrameAlarm::AlarmOff()
{
    if (--m_count > 0) {
        return;
    }
    // A lowering without a raise takes the count to -1; back at 0, the next raise is a first one
    // again.
    m_count = 0;
    m_sounds.Stop(Sound::Alarm);
    m_beepTimer.stop();
}

void CFrameAlarm::OnBeepTimer()
{
    m_sounds.Beep(AlarmBeeps());
    if (m_hooks.flashCaption) {
        m_hooks.flashCaption();
    }
}

void CFrameAlarm::TestAlarms()
{
    if (IsTesting() || (m_hooks.confirm && !m_hooks.confirm(kTestQuestion))) {
        return;
    }
    AlarmOn();
    // An end on the clock, not a number of steps: begun at 12.0, the test ends at the first step
    // from 17.0 on, however late the steps come.
    m_testEnd = Now() + m_periods.testSeconds;
    m_testTimer.start();
}

void CFrameAlarm::OnTestStep()
{
    if (Now() < m_testEnd) {
        return;
    }
    m_testTimer.stop();
    AlarmOff();
}

double CFrameAlarm::Now() const
{
    if (m_hooks.now) {
        return m_hooks.now();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace kovra
