// The common mechanism of the preferences pages: a page of the tree dialog
// whose controls are bound to the page's own copies of its preferences.
//
// A page copies its preferences when it is built (before any window
// exists); its controls are made the first time the page is brought up and
// then show the copies. The data exchange runs the bindings in the order
// they were made: towards the controls when the page starts, towards the
// copies when OK is pressed, where the first control that refuses its value
// shows the dialog framework's standard message, takes the focus and keeps
// the dialog open. UpdatePrefs writes the copies back into the preferences;
// only the owner calls it, after OK.
//
// Controls carry their resource number as object name, so that tests and
// the owner can find them.
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPageValues.h"
#include "platform/ui/PrefsDialog.h"

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class CPrefsPage : public platform::ui::CZelkPrefsSubDlg {
public:
    explicit CPrefsPage(COrbelPrefs& prefs, QWidget* parent = nullptr);

    // Writes the page's copies back into the preferences.
    virtual void UpdatePrefs() = 0;

    template <class T>
    T* Control(int id) const
    {
        return findChild<T*>(QString::number(id));
    }

protected:
    bool OnInitDialog() final;
    bool DoDataExchange(bool saveAndValidate) override;
    // Makes the page's controls and their bindings.
    virtual void BuildControls() = 0;
    // After the controls show the copies: enable what applies.
    virtual void OnControlsLoaded() {}

    // ---- Controls bound to a copy ----
    // A whole number with its up-down arrows (which stay within `spin`); on
    // OK it must lie within `range`.
    QWidget* Number(int id, int spinId, int& value, prefsdlg::SRange range);
    // The same without arrows.
    QLineEdit* NumberEdit(int id, int& value, prefsdlg::SRange range);
    // An unsigned whole number; the arrows stay within `spin`, OK checks no
    // range.
    QWidget* Unsigned(int id, int spinId, int& value, prefsdlg::SRange spin);
    QCheckBox* Check(int id, const char* text, bool& value);
    // Radio buttons, one per text, standing for 0, 1, ...; their ids in order.
    // A value no button stands for shows none ticked and is kept.
    std::vector<QRadioButton*> Radios(const std::vector<int>& ids, const std::vector<std::string>& texts, int& value);
    QLineEdit* Text(int id, std::string& value, int maxCharacters = 0);

    static QGroupBox* Group(const char* title);

    // Each binding moves one value: towards the copy when saving (false
    // when refused, with the message) or towards the control.
    using Binding = std::function<bool(bool save, std::string& message)>;
    void Bind(QWidget* control, Binding binding);

    COrbelPrefs& m_prefs;

private:
    QWidget* WithSpin(QLineEdit* edit, int spinId, prefsdlg::SRange spin);

    struct Bound {
        QWidget* control;
        Binding binding;
    };
    std::vector<Bound> m_bindings;
};
