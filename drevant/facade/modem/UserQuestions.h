// The modem threads' questions that only the user-interface thread can
// answer (the special actions' two questions to the user, and the address
// of a position, whose lookup and map model belong to that thread), asked
// with a bound on the wait.
//
// A question is posted to the handler window as a job (the user-interface
// job message, whose one payload is the job); the job runs on the
// user-interface thread (there it sends 0x8105 or 0x8106 to the main frame,
// or the address lookup to the handler window) and hands back its answer. The asking thread
// waits at most the bound; at the bound it answers as a cancel (no address)
// and the job, run later, finds nobody waiting and drops its answer.
//
// Invariants:
// - The asking thread never waits without bound and holds no lock while it
//   waits; the job's state is shared, so a late answer touches nothing freed.
// - Asked on the user-interface thread itself, the job runs at once (a post
//   would wait for the thread that is asking).
// - Payload of 0x8106 to the main frame: a std::shared_ptr<RegistrationQuestion>
//   whose answer the main frame fills; 0x8105 answers the meter type as the
//   send's result (15: cancelled).
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "drevant/facade/modem/DocumentModemBackEnd.h"
#include "drevant/facade/relay/HandlerWindow.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/MessagePayload.h"
#include "shared/address/PostCode.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace drevant {

// The registration question as the main frame receives it with 0x8106.
struct RegistrationQuestion {
    std::string caption;
    RegistrationAnswer answer;  // flags 255 until the user confirmed
};

// A piece of work for the user-interface thread, and its answer.
class CBoundedJob;

// The address lookup (WM_APP_ADDRESS_LOOKUP), sent to the handler window on
// the user-interface thread: the handler fills in the address, or leaves it
// null when the lookup failed; the sender owns the result.
struct AddressLookup {
    CVehiclePos position;
    std::unique_ptr<CPostCode> address;
};

struct QuestionBounds {
    std::chrono::milliseconds question {std::chrono::minutes(5)};  // a person answers
    std::chrono::milliseconds address {std::chrono::seconds(5)};
};

class CBoundedUserQuestions final : public IUserQuestions {
public:
    // `handlerWindow` runs the jobs and looks addresses up;
    // `mainFrame` answers the questions; `ui` says whether the caller is on
    // the user-interface thread.
    CBoundedUserQuestions(platform::IDispatcher& handlerWindow, platform::IDispatcher& mainFrame,
                          platform::IUserInterfaceThread& ui, QuestionBounds bounds = {});

    int AskFuelFlowMeterType() override;
    RegistrationAnswer AskRegistration(const std::string& caption) override;
    std::unique_ptr<CPostCode> LookupAddress(const CVehiclePos& position) override;

    // Registers the handler window's handlers of the jobs and of the address
    // lookup (which creates the answer there, on the user-interface thread).
    static void Serve(CHandlerWindow& handlerWindow);
    // Runs a job where it arrives.
    static void RunJob(const std::shared_ptr<CBoundedJob>& job);
    // Fills in the lookup's address, or leaves it null when the lookup fails.
    static void LookUp(AddressLookup& lookup);

private:
    // Runs work on the user-interface thread within bound; false at the bound
    // (logged with `what`).
    bool Run(const char* what, std::function<void()> work, std::chrono::milliseconds bound);

    platform::IDispatcher& m_handlerWindow;
    platform::IDispatcher& m_mainFrame;
    platform::IUserInterfaceThread& m_ui;
    QuestionBounds m_bounds;
};

}  // namespace drevant

KOVRA_MESSAGE_PAYLOAD(WM_APP_ADDRESS_LOOKUP, std::shared_ptr<drevant::AddressLookup>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_USER_INTERFACE_JOB, std::shared_ptr<drevant::CBoundedJob>);
