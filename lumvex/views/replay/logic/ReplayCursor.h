// The replay's position in a loaded track, window-free: the slider position
// over the track's records, the steps (one record, an interval of minutes,
// start, end), the seek from the date and time pickers, and play/stop.
// Steps measure full date-time differences (a track may span midnight) and
// one minute is exactly 1/1440 day.
// Invariants: 0 <= Position() <= Maximum() whenever the track has records;
// a play tick at the last record stops the replay and keeps the position.
#pragma once

#include <vector>

#include "platform/datetime/COleDateTime.h"

namespace replay {

class CReplayCursor {
public:
    static constexpr int kMinStepMinutes = 1;
    static constexpr int kMaxStepMinutes = 120;
    static constexpr int kDefaultStepMinutes = 20;

    // The local times of the track's records, in track order.
    void Load(std::vector<COleDateTime> localTimes);
    void Clear();

    bool HasTrack() const { return !m_times.empty(); }
    int Position() const { return m_position; }
    int Maximum() const { return m_times.empty() ? 0 : static_cast<int>(m_times.size()) - 1; }
    bool IsPlaying() const { return m_playing; }

    // Moves to index, clamped to the track as a slider clamps.
    void JumpTo(int index);
    void GoToStart() { JumpTo(0); }
    void GoToEnd() { JumpTo(Maximum()); }
    void IncrementLeft();
    // One record on; at the last record the replay stops instead. Answers
    // true when this call stopped a playing replay.
    bool IncrementRight();
    void StepRight(int minutes);
    void StepLeft(int minutes);
    // Seeks from the record shown at `previous` towards `target`: forward to
    // the first record not earlier than target, or back to the first record
    // not later than it.
    void Seek(const COleDateTime& previous, const COleDateTime& target);

    void Play() { m_playing = HasTrack(); }
    void Stop() { m_playing = false; }

private:
    double TimeAt(int index) const { return double(m_times[static_cast<size_t>(index)]); }

    std::vector<COleDateTime> m_times;
    int m_position = 0;
    bool m_playing = false;
};

}  // namespace replay
