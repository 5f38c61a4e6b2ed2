/*
 * Shows one record of a track at a time and lets the user move through it by slider, buttons, date
 * and time pickers or play. The handlers change the position in m_cursor and then call ShowRecord,
 * which copies it to the slider, labels, pickers and map. Because ShowRecord writes to controls
 * that also report changes, it blocks the slider's signals and sets m_updating for the pickers.
 * The cursor holds the play state, while the timer behind play is started and stopped through
 * hooks. The cursor's indexes refer to m_track, so InitialiseForNewTrack must run again whenever
 * its messages change.
 */
#include "lumvex/views/replay/pages/DisplayedUnitPage.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "comms/messages/PositionedMessage.h"
#include "platform/ui/QtText.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/MessageCollection.h"

namespace replay {

namespace {
constexpr const char* kPlayTip = "Play";
constexpr const char* kPauseTip = "Pause";
constexpr const char* kDash = "-";

// One button of the row. The handler is a member pointer, so a new button needs only a new table
// entry.
struct StepButton {
    const char* text;
    const char* tip;
    QStyle::StandardPixmap icon;
    void (CDisplayedUnitPage::*handler)();
};
// In the row's order: start, interval left, record left, record right,
// interval right, end.
const StepButton kButtons[] = {
    {"Start", "Go to Start of Track", QStyle::SP_MediaSkipBackward, &CDisplayedUnitPage::OnStartButton},
    {"SL", "Step Interval Left", QStyle::SP_MediaSeekBackward, &CDisplayedUnitPage::OnStepLeft},
    {"L", "Step Left (View previous record)", QStyle::SP_ArrowLeft, &CDisplayedUnitPage::OnIncrementLeft},
    {"R", "Step Right (View Next Record)", QStyle::SP_ArrowRight, &CDisplayedUnitPage::OnIncrementRight},
    {"SR", "Step Interval Right", QStyle::SP_MediaSeekForward, &CDisplayedUnitPage::OnStepRight},
    {"Go To End", "Go to end of Track", QStyle::SP_MediaSkipForward, &CDisplayedUnitPage::OnEndButton},
};

QDateTime ToQDateTime(const COleDateTime& t)
{
    return QDateTime(QDate(t.GetYear(), t.GetMonth(), t.GetDay()), QTime(t.GetHour(), t.GetMinute(), t.GetSecond()));
}

COleDateTime FromQDateTime(const QDate& d, const QTime& t)
{
    return COleDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Used for the cursor's times and for the pickers alike, so a seek compares times of the same
// kind.
COleDateTime LocalTimeOf(const CMessage& message)
{
    return CClock::ConvertSmartlyFromUTCToLocal(message.GetTimeStamp());
}
}  // namespace

CDisplayedUnitPage::CDisplayedUnitPage(const CMessageCollection* track, Hooks hooks, bool metric, QWidget* parent)
    : QWidget(parent), m_track(track), m_hooks(std::move(hooks)), m_metric(metric)
{
    // The controls must exist before the next two calls, which use them. They stay disabled until
    // a track with records is loaded.
    BuildControls();
    InitialiseControls(false);
    ChangePlayStopButtonBitmap();
}

void CDisplayedUnitPage::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto addRow = [&](const char* label, QLabel*& value) {
        value = new QLabel(this);
        form->addRow(label, value);
        return form->rowCount() - 1;
    };
    addRow("Heading:", m_heading);
    addRow("Speed:", m_speed);
    addRow("Latitude:", m_latitude);
    addRow("Longitude:", m_longitude);
    addRow("Address:", m_address);
    m_address->setWordWrap(true);
    layout->addLayout(form);

    auto* pickers = new QHBoxLayout;
    m_date = new QDateEdit(this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(platform::ui::kDateEditFormat);
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat("HH:mm:ss");
    m_step = new QSpinBox(this);
    m_step->setRange(CReplayCursor::kMinStepMinutes, CReplayCursor::kMaxStepMinutes);
    m_step->setValue(CReplayCursor::kDefaultStepMinutes);
    m_step->setToolTip("Set time interval between steps");
    pickers->addWidget(m_date);
    pickers->addWidget(m_time);
    pickers->addWidget(new QLabel("Step (min):", this));
    pickers->addWidget(m_step);
    layout->addLayout(pickers);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setToolTip("Slider Control");
    layout->addWidget(m_slider);

    auto* buttons = new QHBoxLayout;
    for (const StepButton& row : kButtons) {
        auto* button = new QPushButton(style()->standardIcon(row.icon), QString(), this);
        button->setToolTip(row.tip);
        button->setAccessibleName(row.text);
        // The handler is copied into the lambda, so the connection does not depend on the loop
        // variable.
        connect(button, &QPushButton::clicked, this, [this, handler = row.handler] { (this->*handler)(); });
        buttons->addWidget(button);
        m_controls.push_back(button);
    }
    m_play = new QPushButton(this);
    m_play->setAccessibleName("Play");
    connect(m_play, &QPushButton::clicked, this, &CDisplayedUnitPage::OnPlayButton);
    buttons->addWidget(m_play);
    layout->addLayout(buttons);
    layout->addStretch();
    // InitialiseControls switches everything in m_controls at once; a control left out would stay
    // enabled without a track.
    m_controls.insert(m_controls.end(), {m_play, m_slider, m_date, m_time, m_step});

    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_updating) return;
        m_cursor.JumpTo(value);
        ShowRecord();
    });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { OnPickerChanged(); });
    connect(m_time, &QTimeEdit::timeChanged, this, [this] { OnPickerChanged(); });

    // With a lookup the address replaces latitude and longitude. This is decided once, so the hook
    // must be set when the page is constructed. The row labels are hidden separately from their
    // values.
    const bool addresses = static_cast<bool>(m_hooks.addressLookup);
    for (QLabel* value : {m_latitude, m_longitude}) {
        value->setVisible(!addresses);
        if (QWidget* label = form->labelForField(value)) label->setVisible(!addresses);
    }
    m_address->setVisible(addresses);
    if (QWidget* label = form->labelForField(m_address)) label->setVisible(addresses);
}

void CDisplayedUnitPage::InitialiseControls(bool enable)
{
    for (QWidget* control : m_controls) control->setEnabled(enable);
}

void CDisplayedUnitPage::InitialiseForNewTrack()
{
    // Stops the timer before the times are replaced, so play does not carry on into the new track.
    ForcePlayToStop();
    std::vector<COleDateTime> times;
    // A null track gives no times, which leaves the cursor empty and the controls disabled. Each
    // message gets one entry, fix or not, so that cursor positions equal message indexes.
    for (unsigned i = 0; m_track && i < m_track->GetMessageCount(); ++i)
        times.push_back(LocalTimeOf(*m_track->GetMessageA(i)));
    m_cursor.Load(std::move(times));
    InitialiseControls(m_cursor.HasTrack());
    ShowRecord();
}

// Play stops and the cursor is emptied before the labels are cleared. The track pointer stays;
// with no times in the cursor, ShowRecord returns before it reads a message.
void CDisplayedUnitPage::ClearTrail()
{
    ForcePlayToStop();
    m_cursor.Clear();
    for (QLabel* label : {m_heading, m_latitude, m_longitude, m_speed, m_address}) label->clear();
    InitialiseControls(false);
}

void CDisplayedUnitPage::ShowDashes()
{
    for (QLabel* label : {m_heading, m_latitude, m_longitude, m_speed, m_address}) label->setText(kDash);
}

void CDisplayedUnitPage::ShowRecord()
{
    // Holds until the method returns. Without it setRange or setValue could emit valueChanged and
    // enter ShowRecord again.
    const QSignalBlocker quietSlider(m_slider);
    // The range comes first because setValue clamps to it: position 50 of a longer new track would
    // otherwise be cut to the old maximum.
    m_slider->setRange(0, m_cursor.Maximum());
    m_slider->setValue(m_cursor.Position());
    if (!m_track || !m_cursor.HasTrack()) return;
    const CMessage* message = m_track->GetMessageA(static_cast<unsigned>(m_cursor.Position()));
    if (!message) return;
    const COleDateTime local = LocalTimeOf(*message);
    const auto* fix = dynamic_cast<const CGPSFix*>(message);
    // A message that is no fix shows dashes but still moves the pickers to its time. A fix without
    // a valid time also leaves m_shown alone, so the next seek still starts from the time the
    // pickers display.
    if (!fix || fix->GetFixTimeStamp().GetStatus() != COleDateTime::valid) {
        ShowDashes();
        if (fix) return;  // a fix without a valid time keeps the pickers
    } else {
        m_speed->setText(platform::ui::ToQt(m_metric ? fix->GetSpeedKphString(true) : fix->GetSpeedMphString(true)));
        m_heading->setText(platform::ui::ToQt(fix->GetCourseString(true)));
        if (m_hooks.addressLookup) {
            m_address->setText(platform::ui::ToQt(m_hooks.addressLookup(fix->GetLatitude(), fix->GetLongitude())));
        } else {
            m_longitude->setText(platform::ui::ToQt(fix->GetLongitudeString()));
            m_latitude->setText(platform::ui::ToQt(fix->GetLatitudeString()));
        }
        // Only a fix with a valid time gets here, so the hook is not called for other records.
        if (m_hooks.showPosition) m_hooks.showPosition(m_track->GetVehicleId(), fix->GetVehiclePos());
    }
    // OnPickerChanged compares the new picker time with this one to choose the direction of its
    // search.
    m_shown = local;
    // setDate and setTime each report a change. Without the flag, the first would start a seek
    // with the new date and the old time.
    m_updating = true;
    const QDateTime shown = ToQDateTime(local);
    m_date->setDate(shown.date());
    m_time->setTime(shown.time());
    m_updating = false;
}

// The pickers end on the time of the record found, not on the time entered: with records at 10:05
// and 10:22, going from 10:05 to 10:20 shows 10:22.
void CDisplayedUnitPage::OnPickerChanged()
{
    if (m_updating || !m_cursor.HasTrack()) return;
    const COleDateTime target = FromQDateTime(m_date->date(), m_time->time());
    m_cursor.Seek(m_shown, target);
    ShowRecord();
}

// An index outside the track shows the first or the last record, because JumpTo clamps it.
void CDisplayedUnitPage::JumpToNewLocationInTrack(int index)
{
    m_cursor.JumpTo(index);
    ShowRecord();
}

void CDisplayedUnitPage::OnIncrementRight()
{
    // At the last record the replay stops and the position stays.
    if (m_cursor.Position() < m_cursor.Maximum()) m_cursor.IncrementRight();
    else ForcePlayToStop();
    ShowRecord();
}

void CDisplayedUnitPage::OnIncrementLeft()
{
    m_cursor.IncrementLeft();
    ShowRecord();
}

void CDisplayedUnitPage::OnStepRight()
{
    // The spin box limits the interval to 1 to 120 minutes.
    m_cursor.StepRight(m_step->value());
    ShowRecord();
}

void CDisplayedUnitPage::OnStepLeft()
{
    m_cursor.StepLeft(m_step->value());
    ShowRecord();
}

void CDisplayedUnitPage::OnStartButton()
{
    m_cursor.GoToStart();
    ShowRecord();
}

void CDisplayedUnitPage::OnEndButton()
{
    m_cursor.GoToEnd();
    ShowRecord();
}

// Works as a toggle. Play() refuses an empty track, so the state is read again before the timer is
// started.
void CDisplayedUnitPage::OnPlayButton()
{
    if (m_cursor.IsPlaying()) {
        ForcePlayToStop();
        return;
    }
    m_cursor.Play();
    ChangePlayStopButtonBitmap();
    if (m_cursor.IsPlaying() && m_hooks.startTimer) m_hooks.startTimer();
}

// Also runs when nothing is playing, for instance on each new track, so the stopTimer hook must
// accept a call without a running timer.
void CDisplayedUnitPage::ForcePlayToStop()
{
    if (m_hooks.stopTimer) m_hooks.stopTimer();
    m_cursor.Stop();
    ChangePlayStopButtonBitmap();
}

// Takes icon and tip from the cursor, so it has to be called after each change of the play state.
void CDisplayedUnitPage::ChangePlayStopButtonBitmap()
{
    const bool playing = m_cursor.IsPlaying();
    m_play->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_play->setToolTip(playing ? kPauseTip : kPlayTip);
}

// A name other than the four tested gives the address. The field must not be null, since a
// std::string is built from it.
QString CDisplayedUnitPage::Text(const char* field) const
{
    const std::string name(field);
    const QLabel* label = name == "heading"    ? m_heading
                          : name == "latitude" ? m_latitude
                          : name == "longitude" ? m_longitude
                          : name == "speed"    ? m_speed
                                               : m_address;
    return label->text();
}

}  // namespace replay
