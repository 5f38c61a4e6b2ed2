/*
 * Keeps one row per serial port and decides what a tick, a thread's report or a request from the
 * collection does to it. After a request to start or stop a modem, the tick is set from what the
 * table then says. TakeOff is reached from three sides: the user, a thread's last report and the
 * request to take every modem off. m_confirm and m_quiet steer whether it asks first and raises
 * events, and m_takingOff stops it from running twice for one row. Build must have run first,
 * since until then each row number is rejected as invalid.
 */
#include "lumvex/dialogs/monitors/modems/ModemStatusModel.h"

#include "drevant/facade/events/OrbelEventManager.h"

#include <map>

namespace monitors {

namespace {

// The state texts by state number; 2 and 6 are composed from the context.
const std::map<int, const char*>& StateTexts()
{
    // The numbers 21, 24, 27, 30 and 41 have no entry, so StateText gives kUnknownState for them,
    // as for a number above 48.
    static const std::map<int, const char*> texts {
        {0, "Starting State Machine"},
        {1, "Initialising"},
        {3, "Finding Modem"},
        {4, "Sending Location Request SMS"},
        {5, "Answering Incoming Call"},
        {7, "Awaiting Data Connect"},
        {8, "Downloading TrackBox Data"},
        {9, "Downloading Data"},
        {10, "Sending Synchro"},
        {11, "Receiving Call Back Init"},
        {12, "Sending UploadInit Message"},
        {13, "Receive Spot Location"},
        {14, "Receiving DownloadHdr Message"},
        {15, "Sending TPF State Count Msg"},
        {16, "Sending Upload Integer State Msg"},
        {17, "Receiving State Count Msg"},
        {18, "Receiving Phonbook Timestamp"},
        {19, "Receiving Presets Timestamp"},
        {20, "Receiving Geofences Timestamp"},
        {22, "Sending Phonebook Count"},
        {23, "Sending Phonebook"},
        {25, "Sending Driver Preset Count"},
        {26, "Sending Driver Preset"},
        {28, "Sending Geofence Count"},
        {29, "Sending Geofence"},
        {31, "Sending Base Message Count"},
        {32, "Sending Base Message"},
        {33, "Sending Upload States Complete Msg"},
        {34, "Receiving DownloadMsg"},
        {35, "Sending Ack"},
        {36, "Sending EndDownload Message Ack"},
        {37, "Sending EndComm Message"},
        {38, "Terminating Data Connection"},
        {39, "Hanging Up"},
        {40, "Terminating State Machine"},
        {42, "Modem Thread Shut Down"},
        {43, "Modem Thread Auto Shut-Down"},
        {44, "Modem Thread Auto Shut-Down"},
        {45, "Sending SMS"},
        {46, "Checking for Incoming SMS"},
        {47, "Received SMS"},
        {48, CModemStatusModel::kDeviceAbsentText},
    };
    return texts;
}

constexpr int kStateAwaiting = 2;
constexpr int kStateDialling = 6;
constexpr int kStateInitialising = 1;
constexpr int kStateShutDown = 42;
constexpr int kStateAutoShutDown = 43;
// Shares its text with 43, but of the three shut-down states only this one turns the question back
// on in OnModemState.
constexpr int kStateUserShutDown = 44;
constexpr int kStateDeviceAbsent = 48;

// Sets a switch for the lifetime of the object and restores it after.
class SwitchSetting {
public:
    // m_before is read before the body overwrites the switch. Nested settings therefore unwind in
    // order, each putting back the value it found.
    SwitchSetting(bool& value, bool during) : m_value(value), m_before(value) { m_value = during; }
    ~SwitchSetting() { m_value = m_before; }
    SwitchSetting(const SwitchSetting&) = delete;
    SwitchSetting& operator=(const SwitchSetting&) = delete;

private:
    bool& m_value;
    bool m_before;
};

}  // namespace

ModemInactiveEvents ModemInactiveEvents::Standard()
{
    return {NOrbelEventManager::NotifyAllOutgoingModemsInactive, NOrbelEventManager::NotifyIncomingModemInactive,
            NOrbelEventManager::NotifyEmergencyModemInactive};
}

CModemStatusModel::CModemStatusModel(IModemTable& table, platform::IUserServices& user, ModemInactiveEvents events,
                                     std::function<COleDateTime()> utcNow)
    : m_table(table), m_user(user), m_events(std::move(events)), m_utcNow(std::move(utcNow))
{
}

void CModemStatusModel::Build()
{
    m_rows.clear();
    const std::vector<unsigned> ports = m_table.Ports();
    for (std::size_t row = 0; row < ports.size(); ++row) {
        ModemRow shown;
        shown.port = "COM" + std::to_string(ports[row]);
        shown.ticked = IsOn(static_cast<int>(row));
        if (m_table.AwaitsDevice(static_cast<int>(row)))
            shown.state = kDeviceAbsentText;
        m_rows.push_back(shown);
    }
}

std::string CModemStatusModel::StateText(int state, const ModemStateContext& context)
{
    if (state == kStateAwaiting) {
        if (!context.makesOutgoingCalls)
            return "Awaiting Incoming Call";
        return context.takesIncomingCalls ? "Awaiting Call Request / Incoming Call" : "Awaiting Call Request";
    }
    if (state == kStateDialling)
        return "Dialing " + context.callTarget + " (" + context.callUnit + ")";
    const auto found = StateTexts().find(state);
    return found != StateTexts().end() ? found->second : kUnknownState;
}

void CModemStatusModel::Changed(int row)
{
    if (m_rowChanged)
        m_rowChanged(row);
}

bool CModemStatusModel::IsOn(int row) const { return m_table.HasModem(row) || m_table.AwaitsDevice(row); }

void CModemStatusModel::SetTick(int row, bool ticked)
{
    ModemRow& shown = m_rows[static_cast<std::size_t>(row)];
    shown.ticked = ticked;
    if (ticked) {
        shown.transfer = m_table.TransferType();
    } else {
        shown.transfer = "-";
        shown.activity = "";
    }
    Changed(row);
}

void CModemStatusModel::UserSetTick(int row, bool ticked)
{
    if (!ValidRow(row))
        return;
    ModemRow& shown = m_rows[static_cast<std::size_t>(row)];
    if (!shown.usable) {
        if (ticked) {
            m_user.MessageBox("", kPortInUseText, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
            Changed(row);  // the tick the user set goes away again
        }
        return;
    }
    if (ticked == shown.ticked) {
        Changed(row);
        return;
    }
    if (ticked) {
        m_table.Activate(row);
        // The tick follows the table, not the request: a failed start leaves the row unticked,
        // unless the port now waits for its device.
        SetTick(row, IsOn(row));
        return;
    }
    TakeOff(row);
}

void CModemStatusModel::TakeOff(int row)
{
    if (m_takingOff.count(row) != 0)
        return;  // the take-off running further up the stack finishes it
    // A port that only awaits its device has no modem, so it is unticked without a question even
    // when another row holds the one active modem.
    if (m_confirm && m_table.ActiveCount() == 1 && m_table.HasModem(row)) {
        if (m_user.MessageBox("", kOnlyModemText, platform::MessageIcon::Question,
                              platform::MessageButtons::OkCancel) != platform::MessageAnswer::Ok) {
            Changed(row);  // still ticked, still running
            return;
        }
    }
    m_takingOff.insert(row);
    m_user.OpenWaitBox(kShuttingDown, kShuttingDown);
    m_user.SetWaitObject(m_table.PortName(row));
    // Copied before the deactivation, since the events depend on the roles the modem had while it
    // ran.
    const drevant::CBaseModemInfo settings = m_table.SettingsOf(row);
    // Messages may be handled inside this call, this modem's own shut-down report among them; the
    // entry in m_takingOff makes the nested TakeOff return.
    const bool takenOff = m_table.Deactivate(row);
    if (takenOff && !m_quiet)
        RaiseInactiveEvents(settings);
    m_user.CloseWaitBox();
    m_takingOff.erase(row);
    // When Deactivate gave false no event was raised, and IsOn decides the tick, so a modem that
    // still runs stays ticked.
    SetTick(row, IsOn(row));
}

void CModemStatusModel::RaiseInactiveEvents(const drevant::CBaseModemInfo& settings)
{
    const COleDateTime now = m_utcNow();
    // Counted after the modem is off: with two outgoing modems, taking off the first leaves 1 and
    // raises nothing, the second leaves 0 and raises the event. The two call-back events below
    // look only at this modem's own role, not at how many others share it.
    if (settings.makesOutgoingCalls && m_table.OutgoingActiveCount() == 0 && m_events.allOutgoing)
        m_events.allOutgoing(now);
    if (settings.lowPriorityCallBack && m_events.incoming)
        m_events.incoming(now);
    if (settings.emergencyCallBack && m_events.emergency)
        m_events.emergency(now);
}

void CModemStatusModel::OnModemState(int row, int state, const ModemStateContext& context)
{
    if (!ValidRow(row))
        return;
    // The last words of a thread that a restart is replacing or has
    // replaced: they are not the new thread's, which must not be taken off
    // for them.
    const std::uint64_t current = m_table.ThreadNumberOf(row);
    // A zero on either side means there is nothing to compare, as in the collection's own reports.
    // With thread 7 on the port, a report from 5 is dropped and one from 7 or 0 goes on.
    if (current != 0 && context.thread != 0 && current != context.thread)
        return;
    const std::string text = StateText(state, context);
    // Compared before the row's text is replaced below: of several reports of state 1 in a row,
    // only the first sets the tick and reads the transfer type again.
    const bool differs = text != m_rows[static_cast<std::size_t>(row)].state;
    if (state == kStateDeviceAbsent) {
        // The thread's own last word hands the port to the collection to
        // wait for its device; the collection's word stands while the port
        // still waits (not after the user took it off).
        if (context.thread != 0)
            m_table.NotifyDeviceGone(m_table.PortName(row));
        else if (!m_table.AwaitsDevice(row))
            return;
        if (!m_rows[static_cast<std::size_t>(row)].ticked)
            SetTick(row, true);
    } else if (state == kStateInitialising && differs) {
        SetTick(row, true);
    } else if (state == kStateShutDown || state == kStateAutoShutDown || state == kStateUserShutDown) {
        // A modem that ended by itself is taken off without a question; a
        // direct shut-down by the user asks again from now on.
        m_confirm = state == kStateUserShutDown;
        // When a take-off already running is what ended the thread, this call returns at once
        // because the row is in m_takingOff, and the outer call sets the tick.
        if (m_rows[static_cast<std::size_t>(row)].ticked)
            TakeOff(row);
    }
    ModemRow& shown = m_rows[static_cast<std::size_t>(row)];
    shown.state = text;
    // Each report flips the pattern: one that starts with a dot becomes kBusyActivity, and any
    // other, the empty one of an unticked row included, becomes kIdleActivity.
    shown.activity = !shown.activity.empty() && shown.activity[0] == '.' ? kBusyActivity : kIdleActivity;
    Changed(row);
}

void CModemStatusModel::OnMessageCount(int row, int count)
{
    if (!ValidRow(row))
        return;
    m_rows[static_cast<std::size_t>(row)].count = std::to_string(count);
    Changed(row);
}

void CModemStatusModel::OnPortInUse(const drevant::CBaseModemInfo& settings)
{
    const int row = m_table.RowOfPort(settings.GetComPortNumber());
    if (!ValidRow(row))
        return;
    // A port marked in use stays usable while a modem of the collection runs on it; marked and
    // without a modem, it counts as held by another program.
    m_rows[static_cast<std::size_t>(row)].usable = !settings.inUse || m_table.HasModem(row);
    Changed(row);
}

void CModemStatusModel::OnAllModemsDeactivated()
{
    {
        // The inner block must end before m_confirm is set to true: its destructors put the old
        // values back, and would overwrite that true with false if a modem had ended by itself
        // before.
        SwitchSetting noQuestion(m_confirm, false);
        SwitchSetting quiet(m_quiet, true);
        for (std::size_t row = 0; row < m_rows.size(); ++row)
            if (m_rows[row].ticked)
                TakeOff(static_cast<int>(row));
    }
    m_confirm = true;  // asks again, also after a modem had ended by itself
}

void CModemStatusModel::OnModemNotResponding(const std::string& com, bool withoutEvent)
{
    // A take-off that runs inside this call raises no inactive events. The flag is turned round on
    // the way: withoutEvent true becomes raiseEvent false.
    SwitchSetting quiet(m_quiet, true);
    m_table.NotifyModemProblem(com, !withoutEvent);
}

void CModemStatusModel::EditPortProperties(const std::string& com, const PortPropertiesEditor& editor)
{
    if (com.empty())
        return;
    drevant::CBaseModemInfo settings;
    bool landLine = false;
    // The device is the port's, not the running modem's: a port without a
    // modem opens over the settings it would start with.
    const bool running = m_table.RunningSettings(com, settings, landLine);
    if (!running)
        settings = m_table.PortSettings(com);
    // One settings object serves all rounds, so after a failed check the editor opens again over
    // the values it was left with. Cancelling, or an empty editor, ends the loop with nothing
    // applied or stored.
    while (editor && editor(settings, landLine)) {
        if (m_table.CheckForGoodProperties(com, settings)) {
            if (running)
                m_table.ApplyProperties(com, settings);
            else
                m_table.StoreProperties(com, settings);
            return;
        }
    }
}

}  // namespace monitors
