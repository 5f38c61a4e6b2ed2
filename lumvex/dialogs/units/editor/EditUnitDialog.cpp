/*
 * Ties six pages to one shared set of values and moves a unit's data in and out of it. The
 * constructor registers the pages, gives each a pointer back to this dialog, then loads the fleet
 * lists and the unit into m_values. The OK path lets the base class's EndOK() decide, and only
 * then copies the values back to the unit. The unit is held by plain pointer and must outlive the
 * dialog.
 */
#include "lumvex/dialogs/units/editor/EditUnitDialog.h"

#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "drevant/engine/ports/SerialPort.h"
#include "drevant/facade/Drevant.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

namespace {

struct PageEntry {
    uniteditor::E_SubPages page;
    const char* caption;
};
// Room for the largest page (temperature), which is created only when shown.
constexpr int kMinimumWidth = 820;
constexpr int kMinimumHeight = 560;

constexpr PageEntry kPages[] = {
    {uniteditor::eGeneralPage, "General Unit Settings"},  {uniteditor::eGSMPage, "GSM Comms Settings"},
    {uniteditor::eRadioPage, "Radio Comms Settings"},     {uniteditor::ePhonebookPage, "Phonebook Settings"},
    {uniteditor::eGeofencePage, "Geofence Settings"},     {uniteditor::eTemperaturePage, "Temperature Settings"},
};

// A null collection simply leaves its list empty.
uniteditor::FleetLists ListsFrom(const CEditUnitZelkPrefsDialog::Sources& sources)
{
    uniteditor::FleetLists lists;
    if (sources.schedules != nullptr) sources.schedules->GetLogScheduleIds(lists.scheduleNames);
    if (sources.vehicles != nullptr) sources.vehicles->GetTDMABaseUnitVehicles(lists.tdmaBaseUnits);
    return lists;
}

}  // namespace

CEditUnitZelkPrefsDialog::Services CEditUnitZelkPrefsDialog::DefaultServices()
{
    Services services;
    // This relay answers 0 whatever the message was, so the result tells the sender nothing.
    services.sendMessage = [](platform::AppMessage message) -> std::intptr_t {
        drevant::CDrevant::GetInstance().SendWindowsMessage(std::move(message));
        return 0;
    };
    services.enumeratePorts = [] {
        std::vector<unsigned> ports;
        drevant::CSerialPort::EnumerateSerialPorts(ports);
        return ports;
    };
    // Read once, when the services are built; as a default argument, that happens at each
    // construction that passes no services of its own.
    services.applicationName = drevant::CDrevant::GetInstance().GetApplicationName();
    return services;
}

CEditUnitZelkPrefsDialog::CEditUnitZelkPrefsDialog(const Sources& sources, bool showCompatibleMode,
                                                   int temperatureUnit, CVehicle* unit, QWidget* parent,
                                                   Services services)
    : CZelkPrefsDialog(parent), m_sources(sources), m_services(std::move(services)), m_unit(unit)
{
    for (const PageEntry& entry : kPages) {
        CEditUnitSubDialog& page = Page(entry.page);
        AddPage(page, entry.caption);
        page.SetMainDialogPointer(this);
    }
    m_values.SetFleetLists(ListsFrom(sources), showCompatibleMode, temperatureUnit);
    // Without a unit the dialog still opens, on the default values, and OK closes it without
    // writing anything.
    if (m_unit == nullptr) {
        CLog::AddToLog(CLog::Error, "CEditUnitZelkPrefsDialog::CEditUnitZelkPrefsDialog() m_pEditVehicle not set");
    } else {
        InitUsingVehicleData();
    }
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The button box is looked up among the child widgets; if there is none, help stays reachable
    // through F1.
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
        QObject::connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    }
}

CEditUnitZelkPrefsDialog::~CEditUnitZelkPrefsDialog() = default;

// The general page also serves as the fallback for a value that names no page, so the returned
// reference is valid for any input.
CEditUnitSubDialog& CEditUnitZelkPrefsDialog::Page(E_SubPages page)
{
    switch (page) {
    case uniteditor::eGSMPage:
        return m_gsm;
    case uniteditor::eRadioPage:
        return m_radio;
    case uniteditor::ePhonebookPage:
        return m_phonebook;
    case uniteditor::eGeofencePage:
        return m_geofence;
    case uniteditor::eTemperaturePage:
        return m_temperature;
    default:
        return m_general;
    }
}

void CEditUnitZelkPrefsDialog::SetStartPage(int page)
{
    // Checked here because Page() would turn an unknown number into the general page instead of
    // leaving the start page alone.
    if (page < 0 || page >= uniteditor::kPageCount) return;
    CZelkPrefsDialog::SetStartPage(&Page(static_cast<E_SubPages>(page)));
}

// Dereferences m_unit, so it may be called only when a unit was given.
void CEditUnitZelkPrefsDialog::InitUsingVehicleData() { m_values.CopyIn(*m_unit); }

void CEditUnitZelkPrefsDialog::GetVehicleDataFromDialog()
{
    if (m_unit != nullptr) m_values.WriteBack(*m_unit);
}

// The radio page's texts are copied before EndOK() runs. If EndOK() refuses, the dialog stays open
// and the unit is untouched.
void CEditUnitZelkPrefsDialog::OnOk()
{
    m_radio.CopyControlTexts();
    if (!EndOK()) return;
    GetVehicleDataFromDialog();
    // Must name QDialog: this class's own accept() calls OnOk(), so a plain accept() would recurse
    // without end.
    QDialog::accept();
}

void CEditUnitZelkPrefsDialog::OnHelp()
{
    platform::UserServices().MessageBox("KOVRA", kHelpText, platform::MessageIcon::Information,
                                        platform::MessageButtons::Ok);
}

void CEditUnitZelkPrefsDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        // Marks F1 as handled so that it does not travel on to a parent widget; other keys keep
        // the base class's handling.
        event->accept();
        return;
    }
    CZelkPrefsDialog::keyPressEvent(event);
}
