// The toolbar animations: a phone that plays while calls are in progress
// and a mailbox that plays while unread driver messages wait.
//
// CAnimateCtrlEx places an animation control on its parent (the toolbar)
// and shows its tool tip even when the main window is inactive.
// CAnimateCellPhone counts calls: the first start plays the whole clip
// without end, the last finish stops it on the resting frame 8; the count
// never goes below 0. CAnimateMailBox keeps no count: unread mail loops
// frames 1 to 8, all mail read stops it on frame 0.
//
// Invariants: the phone's count and the play and stop requests depending on
// it change under one lock; both controls rest until told otherwise.
#pragma once

#include "platform/ui/AnimateCtrl.h"

#include <mutex>

class CAnimateCtrlEx : public platform::ui::CAnimateCtrl {
public:
    explicit CAnimateCtrlEx(QWidget* parent = nullptr);
    ~CAnimateCtrlEx() override;

    // Places the control on its parent at the rectangle with the id as its
    // object name.
    bool Create(const QRect& rect, QWidget* parent, unsigned id);
    // Prepares the tool tip and opens the clip on its resting frame.
    virtual void Initialise() = 0;

protected:
    void SetToolTipText(const char* text);
};

class CAnimateCellPhone : public CAnimateCtrlEx {
public:
    static constexpr const char* kToolTip = "Tool tip for animation";
    // Modem states that start and finish a call.
    static constexpr int kStateFindingModem = 3;
    static constexpr int kStateAnsweringIncomingCall = 5;
    static constexpr int kStateHangingUp = 39;

    using CAnimateCtrlEx::CAnimateCtrlEx;

    void Initialise() override;
    void NotifyCallStarted();
    void NotifyCallFinished();
    // The main frame's rule for a modem state report.
    void NotifyModemState(int state);
    int GetActiveCalls() const;

private:
    void ShowResting();

    mutable std::mutex m_lock;
    int m_nActiveCalls = 0;
};

class CAnimateMailBox : public CAnimateCtrlEx {
public:
    static constexpr const char* kToolTip = "Tool Tip For Animated Mailbox";

    using CAnimateCtrlEx::CAnimateCtrlEx;

    void Initialise() override;
    void NotifyUnreadMail();
    void NotifyAllMailRead();
};
