// The modem threads' questions that only the user-interface thread can
// answer (the special actions' two questions to the user, and the address
// of a position, whose lookup and map model belong to that thread), asked
// with a bound on the wait.
//
// A question to the user is a shared question object, posted to the
// handler window as 0x8105 or 0x8106; there, on the user-interface thread,
// it is sent on to the main frame, which fills in the answer, and marked
// answered. An address lookup is posted as a job that runs on that thread.
// The asking thread waits at most the bound; at the bound it answers as a
// cancel (no address), and the answer, given later, is written where
// nobody reads.
//
// Invariants:
// - The asking thread never waits without bound and holds no lock while it
//   waits; questions and jobs are shared, so a late answer touches nothing
//   freed.
// - Asked on the user-interface thread itself, a question goes to the main
//   frame at once (a post would wait for the thread that is asking).
// - 0x8105 and 0x8106 carry the same question object on both roads.
#pragma once

#include "drevant/facade/modem/DocumentModemBackEnd.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/dispatch/MessagePayload.h"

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

struct QuestionBounds {
    std::chrono::milliseconds question {std::chrono::minutes(5)};  // a person answers
    std::chrono::milliseconds address {std::chrono::seconds(5)};
};

class CBoundedUserQuestions final : public IUserQuestions {
public:
    // `handlerWindow` runs the jobs (posted with the question's number);
    // `mainFrame` answers the questions; `ui` says whether the caller is on
    // the user-interface thread.
    CBoundedUserQuestions(platform::IDispatcher& handlerWindow, platform::IDispatcher& mainFrame,
                          platform::IUserInterfaceThread& ui, QuestionBounds bounds = {});

    int AskFuelFlowMeterType() override;
    RegistrationAnswer AskRegistration(const std::string& caption) override;
    std::unique_ptr<CPostCode> LookupAddress(const CVehiclePos& position) override;

    // The handler window's handler for the jobs: runs a job payload; false
    // when the message carries none.
    static bool RunJob(const platform::AppMessage& message);
    // Has the handler window send each question on to `mainFrame` and mark
    // it answered.
    static void ServeQuestions(CHandlerWindow& window, platform::IDispatcher& mainFrame);

private:
    // Runs work on the user-interface thread within bound; false at the bound.
    bool Run(std::uint32_t id, std::function<void()> work, std::chrono::milliseconds bound);
    // Puts the question to the main frame; false at the bound.
    template <std::uint32_t Id>
    bool Ask(const platform::PayloadOf<Id>& question);

    platform::IDispatcher& m_handlerWindow;
    platform::IDispatcher& m_mainFrame;
    platform::IUserInterfaceThread& m_ui;
    QuestionBounds m_bounds;
};

}  // namespace drevant

KOVRA_MESSAGE_PAYLOAD(WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST, std::shared_ptr<drevant::FuelMeterQuestion>);
KOVRA_MESSAGE_PAYLOAD(WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST, std::shared_ptr<drevant::RegistrationQuestion>);
