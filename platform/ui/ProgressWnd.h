// A progress window over its owner: a text, a bar and a Cancel button.
//
// A long task on the user-interface thread opens it, makes it modal
// (GoModal: the owner window takes no input until the window is gone),
// steps it and calls PeekAndPump between steps so that the window is drawn
// and the Cancel button can be pressed; the task sees the cancel through
// Cancelled() or PeekAndPump's answer.
//
// Invariants: the position stays within the range; Cancel only raises the
// flag (the task decides when to stop); closing the window counts as Cancel.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform::ui {

class CProgressWnd : public QDialog {
public:
    CProgressWnd(QWidget* parent, const std::string& caption, bool smooth = false);
    ~CProgressWnd() override;

    // Shows the window modal over its owner; a non-empty caption replaces
    // the title.
    void GoModal(const std::string& caption = std::string());
    void Hide();

    void SetRange(int lower, int upper, int step = 10);
    int SetPos(int position);   // returns the former position
    int OffsetPos(int offset);  // returns the former position
    int SetStep(int step);      // returns the former step
    int StepIt();               // returns the former position
    int GetPos() const;
    void SetText(const std::string& text);
    std::string GetText() const;

    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }
    // Handles the waiting events; true while the user has not cancelled.
    bool PeekAndPump(bool cancelOnEscape = true);

protected:
    void reject() override;  // Escape and the close box
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    int m_step = 10;
    bool m_cancelled = false;
    bool m_escapeCancels = true;
};

}  // namespace platform::ui
