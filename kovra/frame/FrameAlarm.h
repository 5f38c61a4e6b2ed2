// The frame's alarm: raised by emergency events, lowered by their
// acknowledgement, and tested from the Tools menu.
//
// Each alarm-on needs its own alarm-off: the first raise brings the frame
// forward, starts the looping alarm sound and a one-second timer that beeps
// 2000, 1000 and 500 Hz for 100 ms each and flashes the caption; the last
// lowering stops both. The test alarm asks first, raises the alarm, and a
// timer checks every step whether five seconds have passed on the clock,
// then lowers it; nothing sleeps and the windows keep answering.
//
// Invariants: the count never goes below 0; the sound and the timer run
// exactly while the count is above 0; one test alarm runs at a time.
#pragma once

#include "kovra/frame/FrameSounds.h"

#include <QTimer>

#include <functional>

namespace kovra {

class CFrameAlarm {
public:
    struct Hooks {
        std::function<void()> bringToFront {};
        std::function<void()> flashCaption {};
        // The test alarm's question; true for OK.
        std::function<bool(const std::string& text)> confirm {};
        // Seconds on a steady clock.
        std::function<double()> now {};
    };
    struct Periods {
        int beepMs = 1000;
        int testStepMs = 100;
        double testSeconds = 5.0;
    };

    static constexpr const char* kTestQuestion =
        "Click OK to sound the alarm for 5 seconds.\nCheck that your external speaker volume is not turned down.";
    static const std::vector<Tone>& AlarmBeeps();

    CFrameAlarm(ISoundSink& sounds, Hooks hooks, Periods periods);
    CFrameAlarm(ISoundSink& sounds, Hooks hooks) : CFrameAlarm(sounds, std::move(hooks), Periods {}) {}

    void AlarmOn();
    void AlarmOff();
    int Count() const { return m_count; }
    bool IsBeeping() const { return m_beepTimer.isActive(); }

    // Tools > Test Alarms; returns at once.
    void TestAlarms();
    bool IsTesting() const { return m_testTimer.isActive(); }

private:
    void OnBeepTimer();
    void OnTestStep();
    double Now() const;

    ISoundSink& m_sounds;
    Hooks m_hooks;
    Periods m_periods;
    int m_count = 0;
    QTimer m_beepTimer;
    QTimer m_testTimer;
    double m_testEnd = 0.0;
};

}  // namespace kovra
