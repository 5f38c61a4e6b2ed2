// A settings page of the phone tool as a Qt page of the tree-of-pages
// dialog, built from its description (MptpPageSpec.h) over the window-free
// page model.
//
// The page window is made when the dialog first brings the page up
// (OnInitDialog): boxes and controls from the description, combo boxes
// filled with their entries and the blank entry, the held values moved into
// the controls, the held selections selected. Each show or hide applies the
// enable flags of the page class and marks the class shown; the destructor
// clears the mark. While the class is marked shown and this window exists,
// filling and writing back go through the controls; otherwise through the
// held values alone (CMptpPageModel).
//
// The data exchange reads the controls in the description's order and
// stops at the first refused value, which it reports with the framework's
// message and the control focused. A date-time picker that was not edited
// gives back exactly the value it was given, and an edit box shows a held
// text whole even when it is longer than the box lets the user type.
// A page taller than the dialog's frame scrolls. Leaving an edit box (the
// focus going to another control of the dialog) calls OnEditLeft.
//
// Invariants: the page keeps no unit; one object per page class at a time
// (the class's flags are shared).
#pragma once

#include "pallast/pages/MptpPageModel.h"
#include "pallast/pages/MptpPageRules.h"
#include "pallast/store/MptpBenefonUnit.h"
#include "platform/ui/PrefsDialog.h"

#include <QDateTime>

#include <cstdint>
#include <map>

class QGridLayout;
class QScrollArea;
class QWidget;

namespace platform::ui {
class CEnablingGroupBoxStatic;
}

class CMptpSettingsPage : public platform::ui::CZelkPrefsSubDlg, private IMptpPageControls {
public:
    CMptpSettingsPage(const MptpPageSpec& spec, QWidget* parent = nullptr);
    ~CMptpSettingsPage() override;

    void LoadFromUnit(const CMptpBenefonUnit& unit);
    void StoreToUnit(CMptpBenefonUnit& unit);

    std::string_view Caption() const { return m_model.Spec().caption; }
    const MptpPageSpec& Spec() const { return m_model.Spec(); }
    CMptpPageModel& Model() { return m_model; }
    CMptpPageState& State() const { return m_state; }

    // The control or box with that id once the window exists, else null.
    QWidget* Control(int id) const;
    platform::ui::CEnablingGroupBoxStatic* Box(int id) const;

    // Switches the page's boxes by the class's enable flags.
    void ApplyEnableFlags();

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    bool DoDataExchange(bool saveAndValidate) override;
    // The user chose another entry of a combo box.
    virtual void OnSelectionChange(int /*combo*/, std::int32_t /*value*/) {}
    // The page is being filled from that unit.
    virtual void OnFill(const CMptpBenefonUnit& /*unit*/) {}
    // The user left an edit box for another control.
    virtual void OnEditLeft(int /*control*/) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What the page scrolls, once the window exists.
    QScrollArea* ScrollArea() const { return m_scroll; }
    QWidget* Content() const { return m_content; }

private:
    bool Exchange(bool save) override { return DoDataExchange(save); }
    void Select(int combo, std::int32_t value) override;
    std::int32_t Selected(int combo) const override;
    IMptpPageControls* Window();

    void BuildBoxes();
    void BuildControls();
    QWidget* MakeControl(const MptpControlSpec& control);
    QWidget* MakeEdit(const MptpControlSpec& control);
    QWidget* MakeSpin(const MptpControlSpec& control, QWidget* edit);
    QWidget* WithUnit(const MptpControlSpec& control, QWidget* widget);
    QGridLayout* GridOf(int box) const;
    void Put(const MptpControlSpec& control);
    bool Take(const MptpControlSpec& control);
    // Lays the page out now, also while it is hidden, so that each box's
    // rectangle holds its controls when the flags are applied.
    void SettleGeometry();

    CMptpPageModel m_model;
    CMptpPageState& m_state;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;  // what the page scrolls
    std::map<int, QWidget*> m_controls;
    std::map<int, platform::ui::CEnablingGroupBoxStatic*> m_boxes;
    std::map<int, int> m_overlayParent;  // a box over its parent's grid: that parent
    std::map<const QObject*, int> m_editIds;
    std::map<int, QDateTime> m_pickerGiven;  // what each date-time picker was last given
};

// The page classes share their flags through statics named as the main
// dialog calls them; kSpec gives the page's description.
template <const MptpPageSpec& (*kSpec)()>
class TMptpPage : public CMptpSettingsPage {
public:
    explicit TMptpPage(QWidget* parent = nullptr) : CMptpSettingsPage(kSpec(), parent) {}

    static CMptpPageState& ClassState() { return MptpPageState(kSpec().caption); }
    static void SetUnitType(bool unitSelected, int typeIndex) { ClassState().SetUnitType(unitSelected, typeIndex); }
    static void SetShown(bool shown) { ClassState().SetShown(shown); }
};
