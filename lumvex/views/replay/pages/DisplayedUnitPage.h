// The displayed-unit page: replays the loaded track record by record with a
// slider, step buttons (one record, an interval of minutes), start and end,
// date and time pickers that seek, and play/pause. The position logic is the
// window-free CReplayCursor; the page shows the current record and tells the
// view (and through it the main map) which record is shown and when the
// replay timer starts and stops.
// Invariants: the controls are enabled exactly while a track is loaded; the
// play button shows "Pause" exactly while the replay plays.
#pragma once

#include <functional>
#include <string>

#include <QWidget>

#include "lumvex/views/replay/logic/ReplayCursor.h"

class CMessageCollection;
class CVehiclePos;
class QDateEdit;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimeEdit;

namespace replay {

class CDisplayedUnitPage : public QWidget {
public:
    struct Hooks {
        std::function<void(const std::string& unit, const CVehiclePos& pos)> showPosition;  // 0x8189
        std::function<void()> startTimer;                                                   // 0x86F4
        std::function<void()> stopTimer;                                                    // 0x86F5
        std::function<std::string(double latitude, double longitude)> addressLookup;       // active lookup
    };

    CDisplayedUnitPage(const CMessageCollection* track, Hooks hooks, bool metric, QWidget* parent = nullptr);

    void InitialiseForNewTrack();
    void ClearTrail();
    void JumpToNewLocationInTrack(int index);
    void ForcePlayToStop();
    // One record on; also the replay timer's tick.
    void OnIncrementRight();
    void OnIncrementLeft();
    void OnStepRight();
    void OnStepLeft();
    void OnStartButton();
    void OnEndButton();
    void OnPlayButton();

    const CReplayCursor& Cursor() const { return m_cursor; }
    bool IsStopped() const { return !m_cursor.IsPlaying(); }
    QSlider* Slider() const { return m_slider; }
    QPushButton* PlayButton() const { return m_play; }
    QString Text(const char* field) const;  // "heading", "latitude", "longitude", "speed", "address"

private:
    void BuildControls();
    void InitialiseControls(bool enable);
    void ShowRecord();
    void ShowDashes();
    void ChangePlayStopButtonBitmap();
    void OnPickerChanged();

    const CMessageCollection* m_track;
    Hooks m_hooks;
    bool m_metric;
    CReplayCursor m_cursor;
    COleDateTime m_shown;  // local date-time of the record shown
    bool m_updating = false;

    QSlider* m_slider = nullptr;
    QSpinBox* m_step = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QPushButton* m_play = nullptr;
    std::vector<QWidget*> m_controls;
    QLabel* m_heading = nullptr;
    QLabel* m_latitude = nullptr;
    QLabel* m_longitude = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_address = nullptr;
    std::vector<QWidget*> m_positionRows;  // latitude and longitude, hidden while addresses show
};

}  // namespace replay
