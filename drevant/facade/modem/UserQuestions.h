// The modem threads' questions that only the user-interface thread can
// answer (the special actions' two questions to the user, and the address
// of a position, whose lookup and map model belong to that thread), asked
// with a bound on the wait.
//
// A question to the user is a shared question object, posted to the
// handler window as 0x8105 or 0x8106; there, on the user-interface thread,
// it is sent on to the main frame, which fills in the answer, and marked
// answered. An address lookup is posted as a job (the user-interface job
// message, whose one payload is the job) that runs on that thread and sends
// the lookup to the handler window. The asking thread waits at most the
// bound; at the bound it answers as a cancel (no address), and a late
// answer is written where nobody reads.
//
// Invariants:
// - The asking thread never waits without bound and holds no lock while it
//   waits; questions and jobs are shared, so a late answer touches nothing
//   freed.
// - Asked on the user-interface thread itself, a question goes to the main
//   frame at once (a post would wait for the thread that is asking).
// - 0x8105 and 0x8106 carry the same question object on both roads.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "drevant/facade/modem/DocumentModemBackEnd.h"
#include "drevant/facade/relay/HandlerWindow.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/MessagePayload.h"
#include "shared/address/PostCode.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace drevant {

class CHandlerWindow;

// Set once a question has been put to the user and answered; the asking
// thread waits on it within its bound.
class CAnswerSignal {
public:
    void Set();
    // False when the bound passed first.
    bool WaitFor(std::chrono::milliseconds bound);

private:
    std::mutex m_lock;
    std::condition_variable m_set;
    bool m_answered = false;
};

// 0x8105: the fuel meter type the main frame fills in.
struct FuelMeterQuestion {
    int answer = CDocumentModemBackEnd::kFuelMeterCancelled;
    CAnswerSignal answered;
};

// 0x8106: the text describing the unit being called, and the reply.
struct RegistrationQuestion {
    std::string caption;
    RegistrationAnswer answer;  // flags 255 until the user confirmed
    CAnswerSignal answered;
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

    // Has the handler window send each question on to `mainFrame` and mark
    // it answered.
    static void ServeQuestions(CHandlerWindow& window, platform::IDispatcher& mainFrame);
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
    // Puts the question to the main frame; false at the bound (logged with `what`).
    template <std::uint32_t Id>
    bool Ask(const char* what, const platform::PayloadOf<Id>& question);

    platform::IDispatcher& m_handlerWindow;
    platform::IDispatcher& m_mainFrame;
    platform::IUserInterfaceThread& m_ui;
    QuestionBounds m_bounds;
};

}  // namespace drevant

KOVRA_MESSAGE_PAYLOAD(WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST, std::shared_ptr<drevant::FuelMeterQuestion>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST, std::shared_ptr<drevant::RegistrationQuestion>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_ADDRESS_LOOKUP, std::shared_ptr<drevant::AddressLookup>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_USER_INTERFACE_JOB, std::shared_ptr<drevant::CBoundedJob>);
