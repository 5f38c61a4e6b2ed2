/*
 * Turns call and mail events into requests to play, stop or hold a toolbar clip. Initialise opens
 * the clip, and the notifications read its frame count, so the clip has to be open by then. Modem
 * state reports are reduced to call starts and finishes, which share one count under a lock.
 */
#include "lumvex/views/AnimateCtrlEx.h"

#include "lumvex/views/AnimationClips.h"

CAnimateCtrlEx::CAnimateCtrlEx(QWidget* parent) : platform::ui::CAnimateCtrl(parent)
{
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

CAnimateCtrlEx::~CAnimateCtrlEx()
{
    Stop();
    Close();
}

bool CAnimateCtrlEx::Create(const QRect& rect, QWidget* parent, unsigned id)
{
    if (parent == nullptr) {
        return false;
    }
    setParent(parent);
    setGeometry(rect);
    setObjectName(QString::number(id));
    // setParent hides the widget, so it has to be shown again even if it was visible before.
    show();
    return true;
}

void CAnimateCtrlEx::SetToolTipText(const char* text)
{
    setToolTip(QString::fromLatin1(text));
}

void CAnimateCellPhone::Initialise()
{
    SetToolTipText(kToolTip);
    Open(AnimationClips::kPhoneFrames, QSize(AnimationClips::kPhoneWidth, AnimationClips::kPhoneHeight),
         AnimationClips::CellPhoneFrame, AnimationClips::kFrameMs);
    ShowResting();
}

void CAnimateCellPhone::ShowResting()
{
    Play(AnimationClips::kPhoneRestFrame, AnimationClips::kPhoneRestFrame, 0);
}

void CAnimateCellPhone::NotifyCallStarted()
{
    std::lock_guard lock(m_lock);
    if (m_nActiveCalls == 0) {
        Play(0, GetFrameCount() - 1, -1);
    }
    ++m_nActiveCalls;
}

void CAnimateCellPhone::NotifyCallFinished()
{
    std::lock_guard lock(m_lock);
    --m_nActiveCalls;
    // A finish without a start takes the count from 0 to -1; putting it back to 0 lets the next
    // start pass its test for 0 and play the clip.
    if (m_nActiveCalls < 1) {
        Stop();
        ShowResting();
        m_nActiveCalls = 0;
    }
}

void CAnimateCellPhone::NotifyModemState(int state)
{
    // No lock is taken here: m_lock is not recursive, and both notifications lock it themselves.
    if (state == kStateFindingModem || state == kStateAnsweringIncomingCall) {
        NotifyCallStarted();
    } else if (state == kStateHangingUp) {
        NotifyCallFinished();
    }
}

int CAnimateCellPhone::GetActiveCalls() const
{
    std::lock_guard lock(m_lock);
    return m_nActiveCalls;
}

void CAnimateMailBox::Initialise()
{
    SetToolTipText(kToolTip);
    Open(AnimationClips::kMailFrames, QSize(AnimationClips::kMailWidth, AnimationClips::kMailHeight),
         AnimationClips::MailBoxFrame, AnimationClips::kFrameMs);
    Play(AnimationClips::kMailRestFrame, AnimationClips::kMailRestFrame, 0);
}

void CAnimateMailBox::NotifyUnreadMail()
{
    Play(1, GetFrameCount() - 1, -1);
}

void CAnimateMailBox::NotifyAllMailRead()
{
    Stop();
    Seek(AnimationClips::kMailRestFrame);
}
