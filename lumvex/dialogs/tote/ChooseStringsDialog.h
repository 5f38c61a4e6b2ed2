// The choose-strings dialog: a list of labels with tick boxes, kept sorted
// ascending, that gives back the ticked labels. The caller's list is read
// when the dialog opens and replaced (ticked labels in list order) only
// when it closes with OK.
//
// Invariants:
// - Cancel, or declining to go on with nothing ticked, leaves the caller's
//   list as it was.
// - The label to preselect ticks the first row (in list order) equal to it,
//   case counting, and only that one.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QTreeWidget;

class CChooseStringsDialog : public QDialog {
public:
    static constexpr const char* s_szNoSelection = "No selection has been made. Cancel this operation?";
    static constexpr int s_nNameWidth = 168;

    CChooseStringsDialog(std::vector<std::string>& labels, bool tickAll, const std::string& caption,
                         const std::string& prompt, const std::string& preselect, QWidget* parent = nullptr);

    void OnSelectAll() { SetAll(true); }
    void OnDeselectAll() { SetAll(false); }
    void accept() override;

    QTreeWidget* List() const { return m_list; }
    QLabel* Prompt() const { return m_prompt; }

private:
    void SetAll(bool ticked);

    std::vector<std::string>& m_labels;
    QTreeWidget* m_list;
    QLabel* m_prompt;
};
