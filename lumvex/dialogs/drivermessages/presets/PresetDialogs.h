// The preset editors' windows: one text (CEditPresetMessageDialog), the
// preset send texts (CPresetSendMessagesDialog) and the driver presets
// (CDriverPresetsDialog). The rules are in PresetEditors.h; these show them.
// Each editor edits one text through an editor function, which the tests
// replace; by default it runs CEditPresetMessageDialog.
#pragma once

#include "lumvex/dialogs/drivermessages/presets/PresetEditors.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class IOrbelDoc;

namespace drivermessages {

class CInCabEdit;

// Edits one text; nullopt when cancelled.
using TextEditor = std::function<std::optional<std::string>(const std::string& text, int limit)>;

class CEditPresetMessageDialog : public QDialog {
public:
    explicit CEditPresetMessageDialog(const std::string& text, QWidget* parent = nullptr);
    void SetTextLimitForSendText();
    void SetTextLimitForReceiveText();
    void SetTextLimit(int limit);
    std::string Text() const;
    CInCabEdit& Edit() const { return *m_edit; }
    QLabel& Counter() const { return *m_counter; }

    // The default editor: this dialog, run modally.
    static std::optional<std::string> Run(const std::string& text, int limit, QWidget* parent);

private:
    CInCabEdit* m_edit;
    QLabel* m_counter;
};

class CPresetSendMessagesDialog : public QDialog {
public:
    static constexpr const char* kLayoutKey = "Layout\\PresetSendMessagesDialog";

    CPresetSendMessagesDialog(IOrbelDoc* document, COrbelPrefs& prefs, QWidget* parent = nullptr);
    ~CPresetSendMessagesDialog() override;
    void SetTextEditor(TextEditor editor) { m_editor = std::move(editor); }
    bool Run() { return exec() == QDialog::Accepted; }

    QTreeWidget& List() const { return *m_list; }
    QPushButton& UpButton() const { return *m_up; }
    QPushButton& DownButton() const { return *m_down; }
    int SelectedIndex() const;
    void SelectIndex(int index);
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnMove(bool up);
    void OnSort(bool alphabetical);

private:
    void Fill();
    void SelectFirstRow();
    void UpdateButtons();

    std::vector<std::string> m_none;
    CPresetSendTexts m_texts;
    TextEditor m_editor;
    QTreeWidget* m_list;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_up;
    QPushButton* m_down;
    QRadioButton* m_alphabetical;
    QRadioButton* m_manual;
};

class CDriverPresetsDialog : public QDialog {
public:
    static constexpr const char* kLayoutKey = "Layout\\DriverPresetsDialog\\MainList";

    CDriverPresetsDialog(CDriverPresetCollection& presets, std::string applicationName, QWidget* parent = nullptr);
    void SetTextEditor(TextEditor editor) { m_editor = std::move(editor); }
    bool Run() { return exec() == QDialog::Accepted; }

    QTreeWidget& List() const { return *m_list; }
    QRadioButton& ReplyButton() const { return *m_reply; }
    QRadioButton& ReportButton() const { return *m_report; }
    QPushButton& UpButton() const { return *m_up; }
    QPushButton& DownButton() const { return *m_down; }
    const CDriverPresetEditor& Editor() const { return m_editor_; }
    int SelectedRow() const;
    void SelectRow(int row);
    void OnEdit();
    void OnClear();
    void OnMove(bool up);
    void OnKind(bool report);
    void OnOk();

private:
    void RefreshRow(int row);
    void UpdateButtons();

    CDriverPresetEditor m_editor_;
    std::string m_applicationName;
    TextEditor m_editor;
    QTreeWidget* m_list;
    QPushButton* m_up;
    QPushButton* m_down;
    QRadioButton* m_reply;
    QRadioButton* m_report;
};

// Both lists' image strip: 0 a red disc with a white cross, 1 a vehicle with
// a blue arrow, 2 with a blue and a green arrow, 3 with a green arrow and a
// blue question mark.
QIcon PresetImage(int index);

}  // namespace drivermessages
