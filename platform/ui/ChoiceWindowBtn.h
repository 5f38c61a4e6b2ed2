// A button that drops a list of check-box choices, such as the replies a
// driver may send. Each choice is a checkable entry of the button's menu;
// the menu stays open while the user ticks several, and closes on a click
// outside it or Escape.
//
// Indices run from 0 in the order the choices were added; an index out of
// range reads as unticked.
#pragma once

#include <QPushButton>

#include <string>

class QMenu;

namespace platform::ui {

class CChoiceWindowBtn : public QPushButton {
public:
    explicit CChoiceWindowBtn(const QString& text, QWidget* parent = nullptr);

    void AddChoice(const std::string& text, bool checked);
    void Reset();
    int GetItemCount() const;
    bool GetCheck(int index) const;
    void SetCheck(int index, bool checked);
    QMenu* Choices() const { return m_menu; }

private:
    QMenu* m_menu;
};

}  // namespace platform::ui
