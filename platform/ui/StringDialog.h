// A modal box that asks the operator for one line of text: a prompt over an
// edit box, OK and Cancel. The caption is the application's name.
//
// Invariants: the result is "" until OK is pressed; Cancel (or Escape, or
// the close box) leaves it "".
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

namespace platform::ui {

class CStringDialog : public QDialog {
public:
    static constexpr const char* kInitialPrompt = "Enter String";

    CStringDialog(const std::string& prompt, QWidget* parent, const std::string& caption = std::string());

    // Runs the modal loop; true when the operator pressed OK.
    bool DoModal();
    const std::string& GetResult() const { return m_result; }

    QLineEdit* Edit() const { return m_edit; }
    QLabel* Prompt() const { return m_prompt; }

protected:
    void accept() override;

private:
    QLabel* m_prompt;
    QLineEdit* m_edit;
    std::string m_result;
};

}  // namespace platform::ui
