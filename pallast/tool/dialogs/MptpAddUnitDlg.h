// "Unit Settings": the dialog in which the user enters or inspects a unit's
// identity (group, name, phone model, phone number).
//
// The caller presets the texts and, through the class statics, the model to
// preselect and the mode: validation off is a group rename (only the group
// can change, OK checks nothing); editable off is a view (the phone number
// hidden, nothing can change). After OK the texts and the model chosen are
// read back; Cancel changes none of them.
//
// Invariants: the model list holds the eight models in the order of their
// type values, so a list position is a type index; group and name take at
// most 50 characters, the phone number at most 20 phone characters.
#pragma once

#include "pallast/tool/MptpBenefonSettings.h"

#include <QDialog>

#include <array>
#include <string>
#include <string_view>

class QComboBox;
class QLineEdit;
class QShowEvent;

namespace platform::ui {
class CValidatingAlphanumericEdit;
}

class CMptpAddUnitDlg : public QDialog {
public:
    static constexpr std::array<std::string_view, 8> kTypeNames{
        "Unknown", "Dudor Odo", "Vuvoz Ozizaz", "Zir", "Zurez 1", "Track Pro", "Zerad Azu 1.0", "Ririd Iru 1.1",
    };
    static constexpr int kMaxGroupOrName = 50;
    static constexpr int kMaxPhone = 20;
    // What a phone number may never hold.
    static constexpr const char* kRefusedPhoneCharacters = "%'*\"+?><:\\";

    explicit CMptpAddUnitDlg(QWidget* parent = nullptr);

    void SetGroup(const std::string& group) { m_group = group; }
    void SetName(const std::string& name) { m_name = name; }
    void SetPhone(const std::string& phone) { m_phone = phone; }
    const std::string& GetGroup() const { return m_group; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetPhone() const { return m_phone; }

    static void SetValidation(bool validation) { s_validation = validation; }
    static void SetEditable(bool editable) { s_editable = editable; }
    static void SetTypeIndex(int typeIndex) { s_typeIndex = typeIndex; }
    static CMptpBenefonSettings::E_UnitType GetType()
    {
        return static_cast<CMptpBenefonSettings::E_UnitType>(ToTypeIndex(s_typeIndex));
    }
    static int GetTypeIndex() { return s_typeIndex; }
    // 1 to 7 are models of their own; anything else is "Unknown".
    static int ToTypeIndex(int type) { return type >= 1 && type <= 7 ? type : 0; }

    // The controls, for the tests.
    QLineEdit& GroupEdit() const { return *m_groupEdit; }
    QLineEdit& NameEdit() const { return *m_nameEdit; }
    QComboBox& TypeList() const { return *m_typeList; }
    platform::ui::CValidatingAlphanumericEdit& PhoneEdit() const { return *m_phoneEdit; }

    // OK: the checks, in the order name, phone number, model.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The presets and the model into the controls.
    void InitControls();
    // The enabling and visibility of the mode.
    void ApplyFieldStates();

    static bool s_validation;
    static bool s_editable;
    static int s_typeIndex;

    std::string m_group;
    std::string m_name;
    std::string m_phone;
    QLineEdit* m_groupEdit;
    QLineEdit* m_nameEdit;
    QComboBox* m_typeList;
    platform::ui::CValidatingAlphanumericEdit* m_phoneEdit;
    QWidget* m_phoneLabel;
};
