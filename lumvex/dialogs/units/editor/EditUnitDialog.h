// The unit editor: a tree of six pages over one unit (general, GSM, radio,
// phonebook, geofences, temperature sensors).
//
// The editor is handed a unit it does not own, copies it into its values,
// lets the pages edit them, and on OK, once every shown page's exchange has
// passed, writes them back into the same unit. Validating and storing the
// unit is the caller's (the units list's) business. Cancel leaves the unit
// as it was handed in.
//
// What the editor needs besides the unit comes from its caller: the fleet's
// collections (Sources) and the ways out (Services: the window messages that
// open the schedule editor, the set editor, the serial port list).
//
// Invariants:
// - The unit is written only by OK, and only after EndOK allowed it.
// - The predicates follow the pages' current values, so every page applies
//   the choices made on the others.
#pragma once

#include "lumvex/dialogs/units/editor/UnitEditEnabling.h"
#include "lumvex/dialogs/units/editor/UnitEditValues.h"
#include "lumvex/dialogs/units/editor/pages/GeneralPage.h"
#include "lumvex/dialogs/units/editor/pages/GsmPage.h"
#include "lumvex/dialogs/units/editor/pages/RadioPage.h"
#include "lumvex/dialogs/units/editor/pages/SetPages.h"
#include "lumvex/dialogs/units/editor/pages/TemperaturePage.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/ui/PrefsDialog.h"
#include "shared/ids/Cint64.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CLogScheduleCollection;
class CSetCollection;
class CVehicle;
class CVehicleCollection;
class IOrbelCollection;

class CEditUnitZelkPrefsDialog : public platform::ui::CZelkPrefsDialog {
public:
    using E_SubPages = uniteditor::E_SubPages;

    // The document's collections the pages show; any may be null.
    struct Sources {
        const CLogScheduleCollection* schedules = nullptr;
        const CVehicleCollection* vehicles = nullptr;
        CSetCollection* phonebookSets = nullptr;
        IOrbelCollection* phonebook = nullptr;
        CSetCollection* geofenceSets = nullptr;
        IOrbelCollection* places = nullptr;
    };

    enum class SetKind { Phonebook, Geofence };

    struct Services {
        // Sends an application window message and returns its answer.
        std::function<std::intptr_t(platform::AppMessage)> sendMessage;
        // Runs the set editor on the set.
        std::function<void(SetKind, const Cint64&)> editSet;
        // The numbers of the serial ports present.
        std::function<std::vector<unsigned>()> enumeratePorts;
        std::string applicationName;
    };
    // The program's own: the back end's relay, the mapped serial ports.
    static Services DefaultServices();

    CEditUnitZelkPrefsDialog(const Sources& sources, bool showCompatibleMode, int temperatureUnit, CVehicle* unit,
                             QWidget* parent = nullptr, Services services = DefaultServices());
    ~CEditUnitZelkPrefsDialog() override;

    // The page shown first; values outside 0 to 5 change nothing.
    void SetStartPage(int page);

    platform::ui::CZelkPrefsSubDlg* GetGeneralSubDialogPointer() { return &m_general; }
    platform::ui::CZelkPrefsSubDlg* GetGSMCommsSubDialogPointer() { return &m_gsm; }
    CEditUnitSubDialog& Page(E_SubPages page);

    uniteditor::UnitEditValues& Values() { return m_values; }
    uniteditor::UnitEnabling Enabling() const { return uniteditor::EnablingFor(m_values); }
    const Sources& GetSources() const { return m_sources; }
    const Services& GetServices() const { return m_services; }

    bool IsCommsTypeGSM() const { return m_values.IsCommsTypeGSM(); }
    bool IsGSMCommsTrovex() const { return m_values.IsGSMCommsTrovex(); }
    bool IsGSMAndBenefon() const { return m_values.IsGSMAndBenefon(); }
    bool IsGSMAndTrackBox() const { return m_values.IsGSMAndTrackBox(); }
    bool IsGSMCommsFalcomStepp() const { return m_values.IsGSMCommsFalcomStepp(); }
    bool IsGSMCommsPrimary() const { return m_values.IsGSMCommsPrimary(); }
    bool IsGSMAndTrovexAndPrimary() const { return m_values.IsGSMAndTrovexAndPrimary(); }
    bool IsGSMAndFalcomSteppAndPrimary() const { return m_values.IsGSMAndFalcomSteppAndPrimary(); }

    // OK: the radio page's texts, then EndOK, then the write-back and close.
    void OnOk();
    void OnHelp();
    void accept() override { OnOk(); }

    static constexpr const char* kHelpText =
        "Use this dialog to edit Unit details, or to create a new one.\n\n"
        "Press OK when complete to save changes.\n\n"
        "Press Cancel to abandon changes.\n\n"
        "Note that it is not currently possible to rename a Unit.";

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InitUsingVehicleData();
    void GetVehicleDataFromDialog();

    Sources m_sources;
    Services m_services;
    CVehicle* m_unit;
    uniteditor::UnitEditValues m_values;
    CEditUnitGeneralSubDialog m_general;
    CEditUnitGSMCommsSubDialog m_gsm;
    CEditUnitRadioCommsSubDialog m_radio;
    CEditUnitPhonebookSubDialog m_phonebook;
    CEditUnitGeofenceSubDialog m_geofence;
    CEditUnitTemperatureSubDialog m_temperature;
};
