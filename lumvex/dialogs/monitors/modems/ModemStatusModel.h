// The rules of the modem status window, without the window: one row per
// serial port of the machine, ticked while a modem thread runs on it; the
// state texts the modem threads report; putting a modem on or taking it off
// by its tick, with the question before the only active modem goes and the
// events when modems of a role are gone; the port another program holds;
// and the collection's requests (take every modem off, restart a modem
// that did not answer).
//
// Invariants:
// - Row r is the collection's port-table row r; the rows are built once.
// - A row's tick is what the model last knew of the collection: it changes
//   only through the collection's answers, never by a mere request. A port
//   that is to be active while its device is away stays ticked and shows
//   kDeviceAbsentText; unticking it asks nothing (no modem runs there).
// - A modem that ended because its device went away is handed back to the
//   collection, which waits for the device: the row stays ticked.
// - Taking a modem off may pump messages for a long time: a request that
//   arrives meanwhile for the row being taken off is ignored (the running
//   take-off finishes it); other rows are handled at once. A modem that did
//   not end in time stays ticked (the collection has told the user).
// - A state reported by a thread that no longer runs on its port (a restart
//   is replacing it or has) changes nothing: the row stays as it is for the
//   thread that runs or is starting there.
// - The quiet switch is restored after each operation that sets it, also
//   when operations nest. The confirmation switch is off after a modem ended
//   by itself, until a direct shut-down or the end of taking every modem off.
#pragma once

#include "lumvex/dialogs/monitors/modems/ModemTable.h"
#include "platform/dispatch/UserServices.h"
#include "platform/datetime/COleDateTime.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace monitors {

struct ModemRow {
    std::string port;
    bool ticked = false;
    bool usable = true;  // false while another program holds the port (shown red)
    std::string transfer = "-";
    std::string state = "-";
    std::string count = "-";
    std::string activity = "............";
};

// The events raised when modems of a role are taken off.
struct ModemInactiveEvents {
    std::function<void(const COleDateTime&)> allOutgoing;
    std::function<void(const COleDateTime&)> incoming;
    std::function<void(const COleDateTime&)> emergency;
    // The event manager's functions.
    static ModemInactiveEvents Standard();
};

// Edits a copy of a modem's settings; false when the user cancelled.
using PortPropertiesEditor = std::function<bool(drevant::CBaseModemInfo& settings, bool landLine)>;

class CModemStatusModel {
public:
    static constexpr const char* kIdleActivity = "............";
    static constexpr const char* kBusyActivity = "++++++";
    static constexpr const char* kUnknownState = "XXXXXXXXXXXXXXXXXX";
    static constexpr const char* kPortInUseText =
        "Cannot enable modem on this serial port, as the serial port is already in use.";
    static constexpr const char* kOnlyModemText =
        "Are you sure you wish to disable the only active modem?\n\nThis will prevent calls to all units until at "
        "least\none modem is re-activated.";
    static constexpr const char* kShuttingDown = "Modem Shutting Down";
    static constexpr const char* kDeviceAbsentText = "Device Absent";

    using RowChanged = std::function<void(int row)>;

    CModemStatusModel(IModemTable& table, platform::IUserServices& user, ModemInactiveEvents events,
                      std::function<COleDateTime()> utcNow);

    // Builds the rows from the table's ports.
    void Build();
    const std::vector<ModemRow>& Rows() const { return m_rows; }
    void SetRowChanged(RowChanged callback) { m_rowChanged = std::move(callback); }

    // The text of a state number (state 2 and 6 read the context).
    static std::string StateText(int state, const ModemStateContext& context);

    // The user ticked or unticked a row.
    void UserSetTick(int row, bool ticked);
    // 0x8101: a modem thread reported a state.
    void OnModemState(int row, int state, const ModemStateContext& context);
    // 0x8102.
    void OnMessageCount(int row, int count);
    // 0x810F: the port's in-use mark changed (its stored settings).
    void OnPortInUse(const drevant::CBaseModemInfo& settings);
    // 0x8110: every modem shown active is off; untick silently.
    void OnAllModemsDeactivated();
    // 0x8111: a modem did not answer; lParam 1 restarts without an event.
    void OnModemNotResponding(const std::string& com, bool withoutEvent);
    // The "Port Properties" command for a port, ticked or not; the editor
    // shows the dialog over the running modem's settings, or over those the
    // port would start with.
    void EditPortProperties(const std::string& com, const PortPropertiesEditor& editor);

    bool IsConfirming() const { return m_confirm; }
    bool IsQuiet() const { return m_quiet; }

private:
    bool ValidRow(int row) const { return row >= 0 && static_cast<std::size_t>(row) < m_rows.size(); }
    void SetTick(int row, bool ticked);
    // Whether the row's port is on: a modem runs there or awaits its device.
    bool IsOn(int row) const;
    void TakeOff(int row);
    void RaiseInactiveEvents(const drevant::CBaseModemInfo& settings);
    void Changed(int row);

    IModemTable& m_table;
    platform::IUserServices& m_user;
    ModemInactiveEvents m_events;
    std::function<COleDateTime()> m_utcNow;
    std::vector<ModemRow> m_rows;
    RowChanged m_rowChanged;
    std::set<int> m_takingOff;
    bool m_confirm = true;
    bool m_quiet = false;
};

}  // namespace monitors
