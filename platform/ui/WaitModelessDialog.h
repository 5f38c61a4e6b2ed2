// A modeless "Please wait:" box with an animation, shown while the back end
// waits for its threads to start or stop: a reason line and an object line
// (what is awaited now) under the caption.
//
// It appears as soon as it is built and is drawn before the caller starts
// waiting. It goes away when the object is destroyed.
//
// Invariants: a close request (the close box, Escape) is ignored until
// EnableCloseBox; afterwards it hides the box and WasClosed() becomes true,
// so a caller polling it can stop waiting.
#pragma once

#include <QDialog>

#include <string>

class QLabel;

namespace platform::ui {

class CAnimateCtrl;

class CWaitModelessDialog : public QDialog {
public:
    static constexpr const char* kPleaseWait = "Please wait:";

    explicit CWaitModelessDialog(QWidget* parent);
    ~CWaitModelessDialog() override;

    void SetTitle(const std::string& title);
    void SetWaitReason(const std::string& reason);
    void SetWaitObject(const std::string& object);
    void EnableCloseBox();
    bool IsCloseBoxEnabled() const { return m_closeBoxEnabled; }
    bool WasClosed() const { return m_closed; }
    // A modeless box has no modal loop.
    int DoModal() { return 0; }

    QLabel* Reason() const { return m_reason; }
    QLabel* Object() const { return m_object; }
    CAnimateCtrl* Animation() const { return m_animation; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QLabel* m_reason;
    QLabel* m_object;
    CAnimateCtrl* m_animation;
    bool m_closeBoxEnabled = false;
    bool m_closed = false;
};

}  // namespace platform::ui
