/*
 * Plays a fixed script of engine reports to a relay. FeedReports turns a step number into one
 * small batch of messages, keeping no state between calls and reading only the clock besides its
 * arguments. CScriptedFeed counts the steps on its own thread, posts each batch in order and
 * pauses for the interval. The atomic stop flag is what Stop and that thread share to end the
 * loop.
 */
#include "tools/windowdemo/ScriptedFeed.h"

#include "drevant/engine/EngineServices.h"
#include "drevant/engine/modem/ModemPayloads.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "tools/windowdemo/DemoData.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace windowdemo {
namespace {

constexpr int kModemRows = 2;
constexpr int kCallOk = 13;
const int kModemStates[] = {1, 2, 6, 7, 10, 14, 9, 37, 39};

// A fleet of zero or fewer units counts as one, which keeps the remainder defined. With 20 units,
// steps 0 and 20 both give "VAN101".
std::string FeedUnit(int units, int step) { return NumberedVanId(1 + step % (units > 0 ? units : 1)); }

platform::AppMessage Diagnostic(const std::string& text, int level)
{
    return platform::MakeMessage<platform::WM_APP_DIAGNOSTICS_TEXT>(drevant::DiagnosticLine {text, level});
}

}  // namespace

std::vector<platform::AppMessage> FeedReports(int units, int step)
{
    // Dividing by 6 keeps one unit through a whole round of six reports, so its call is requested,
    // started and ended before the next unit's turn: steps 0 to 5 are VAN101, 6 to 11 VAN102 in a
    // larger fleet.
    const std::string unit = FeedUnit(units, step / 6);
    const int row = step % kModemRows;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    switch (step % 6) {
    case 0: {
        const int state = kModemStates[(step / 6) % std::size(kModemStates)];
        const drevant::ModemStateContext context {true, false, "", ""};
        // The last argument packs two values: the row above bit 16 and the state in the low 16
        // bits.
        return {platform::MakeMessage<platform::WM_APP_MODEM_STATE>(context, 0, (row << 16) | state),
                Diagnostic("COM" + std::to_string(row + 1) + " modem state " + std::to_string(state),
                           drevant::eDiagCommands)};
    }
    case 1:
        return {platform::MakeMessage<platform::WM_APP_CALL_REQUEST_DISPATCHED>(CallRequestOn(unit, "COM1")),
                Diagnostic("Call request for " + unit + " taken by COM1", drevant::eDiagCommands)};
    case 2:
        return {drevant::CallStartedMessage(CallRequestOn(unit, "COM1")),
                platform::MakeMessage<platform::WM_APP_MODEM_MESSAGE_COUNT>(row, 20 * (step % 10)),
                Diagnostic("Downloading " + unit, drevant::eDiagRecordsReceived)};
    case 3: {
        auto notification = std::make_shared<CCallNotification>(std::make_unique<CCallRequest>(unit), "COM1");
        notification->SetCompletionState(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(kCallOk));
        notification->SetHangupTime(now);
        return {drevant::CallEndedMessage(notification),
                Diagnostic("Call to " + unit + " ended", drevant::eDiagResponses)};
    }
    case 4:
        // The first coordinate starts over every 100 steps while the second follows the step
        // itself: step 4 gives -1.896 and 52.482.
        return {RealTimePositionMessage(unit, CVehiclePos(-1.9 + 0.001 * (step % 100), 52.48 + 0.0005 * step, 10.0,
                                                          90, now)),
                Diagnostic("Real-time position from " + unit, drevant::eDiagRecordsReceived)};
    default:
        return {OnSiteMessage(unit, now),
                Diagnostic("Driver message \"ON SITE\" from " + unit, drevant::eDiagRecordsReceived)};
    }
}

// The relay is held by reference and must outlive the feed. Nothing is posted until Start.
CScriptedFeed::CScriptedFeed(platform::IDispatcher& relay, int units, std::chrono::milliseconds interval)
    : m_relay(relay), m_units(units), m_interval(interval)
{
}

// The thread uses this object's members, and destroying a joinable std::thread ends the program,
// so it is joined first.
CScriptedFeed::~CScriptedFeed() { Stop(); }

void CScriptedFeed::Start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
}

void CScriptedFeed::Stop()
{
    // The flag is not cleared again, so stopping is final for this object.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CScriptedFeed::Run()
{
    std::mutex lock;
    std::condition_variable never;
    for (int step = 0; !m_stop; ++step) {
        for (platform::AppMessage& message : FeedReports(m_units, step))
            m_relay.Post(std::move(message));
        std::unique_lock wait(lock);
        // Nothing notifies this variable; it serves as a timed pause, so Stop may wait for the
        // rest of an interval before its join returns.
        never.wait_for(wait, m_interval, [this] { return m_stop.load(); });
    }
}

}  // namespace windowdemo
