// The report progress window: a reporting task steps it and learns from it
// whether the user asked to stop.
//
// The report library calls a progress callback with a context, a text and an
// increment (0 for a text that only announces a step) and stops when it
// answers true. CProgressThread is that context: the main window creates it,
// sets its title, starts it (the window shows), registers
// DespatcherUpdateProgressBar as the callback and, when the work is over,
// terminates and deletes it. The window itself (CProgressDialog, the kit's
// progress window) lives on the user-interface thread, as Qt widgets must.
//
// A callback on the user-interface thread updates the window and lets the
// pending events run, so the window draws and Cancel can be pressed. A
// callback on any other thread hands its values over and returns at once:
// at most one update is queued for the window, and it carries the latest
// text and every increment since the last one applied, so the window ends
// on the callbacks' total. Nothing sleeps and nothing waits.
//
// Invariants:
// - The shown percentage is the integer part of (total + 0.5), at most 100.
// - Cancel (button, Escape, close box) only raises the cancel flag; the
//   window closes through Terminate alone. The flag is atomic: the worker
//   reads it while the user-interface thread writes it.
// - A callback with no context (no progress window) answers "not cancelled".
#pragma once

#include "platform/ui/ProgressWnd.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace lumvex {

class CProgressDialog : public platform::ui::CProgressWnd {
public:
    static constexpr const char* kTextFormat = "%d%% Complete:   %s";

    explicit CProgressDialog(QWidget* parent = nullptr);

    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& Title() const { return m_title; }
    // Caption from the title, centred over its owner, bar at 0 of 0-100.
    void Start();
    // Adds the increment and shows the rounded total with the text.
    void UpdateProgressBarMessage(const std::string& text, double increment);
    int Percentage() const;
    // With the finished flag set, a close ends the window.
    void SetFinishedFlag(bool finished) { m_finished = finished; }
    bool HasUserCancelled() const { return m_userCancelled.load(); }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void NoteCancel();

    std::string m_title;
    double m_total = 0.0;
    bool m_finished = false;
    std::atomic<bool> m_userCancelled {false};
};

class CProgressThread {
public:
    explicit CProgressThread(QWidget* parent = nullptr);
    ~CProgressThread();
    CProgressThread(const CProgressThread&) = delete;
    CProgressThread& operator=(const CProgressThread&) = delete;

    // Before Start.
    void SetTitle(const std::string& title);
    // Shows the window; on the user-interface thread. True once it is up.
    bool Start();
    // Closes the window (nothing when it is not up); on the user-interface
    // thread. Queued updates not yet applied are dropped; the cancel flag
    // keeps its value.
    void Terminate();
    bool IsShown() const;

    static bool DespatcherUpdateProgressBar(void* context, const std::string& text, const double& increment);
    bool HasUserCancelled() const { return m_dialog->HasUserCancelled(); }
    CProgressDialog& Dialog() const { return *m_dialog; }

private:
    bool Update(const std::string& text, double increment);
    void ApplyPending();

    const std::unique_ptr<CProgressDialog> m_dialog;  // for the object's life
    bool m_terminated = false;
    std::mutex m_lock;  // guards the pending update
    bool m_pending = false;
    std::string m_pendingText;
    double m_pendingIncrement = 0.0;
};

}  // namespace lumvex
