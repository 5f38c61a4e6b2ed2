// Dialogs that the user resizes and whose placement is kept.
//
// The original kit moved each control by anchors as the window was resized;
// here the dialog's Qt layout does that, so CXTResizeDialog only makes the
// window resizable (with a size grip). CResizeableDialog adds the saved
// placement and the show and hide calls the monitor windows use.
//
// Invariants:
// - After AutoLoadPlacement(key) the placement is read from the key at once
//   and written back whenever the window is hidden or closed, and when the
//   object is destroyed while visible.
// - SetVisibility(SW_HIDE) hides; any other show command shows the window,
//   restoring it when minimised.
#pragma once

#include <QDialog>

#include <string>

namespace platform::ui {

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_RESTORE = 9;

class CXTResizeDialog : public QDialog {
public:
    explicit CXTResizeDialog(QWidget* parent = nullptr);
};

class CResizeableDialog : public CXTResizeDialog {
public:
    explicit CResizeableDialog(QWidget* parent = nullptr);
    ~CResizeableDialog() override;

    // Restores the placement saved under the key ("Layout\...") and keeps
    // it there from now on. False when nothing usable was saved.
    bool AutoLoadPlacement(const std::string& key);
    // Writes the current placement; false without a key or when the store
    // cannot write.
    bool SavePlacement();

    void SetVisibility(int showCommand);
    // Whether the window comes up visible; false hides it now.
    void SetInitialVisibility(bool visible);
    bool GetInitialVisibility() const { return m_initiallyVisible; }

protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::string m_placementKey;
    bool m_initiallyVisible = true;
};

}  // namespace platform::ui
