// The modem threads' questions that only the user-interface thread can
// answer (the special actions' two questions to the user, and the address
// of a position, whose lookup and map model belong to that thread), asked
// with a bound on the wait.
//
// A question is posted to the handler window as a job; the job runs on the
// user-interface thread (there it sends 0x8105 or 0x8106 to the main frame,
// or looks the address up) and hands back its answer. The asking thread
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

#include "drevant/facade/modem/DocumentModemBackEnd.h"
#include "platform/dispatch/Dispatcher.h"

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

private:
    // Runs work on the user-interface thread within bound; false at the bound.
    bool Run(std::uint32_t id, std::function<void()> work, std::chrono::milliseconds bound);

    platform::IDispatcher& m_handlerWindow;
    platform::IDispatcher& m_mainFrame;
    platform::IUserInterfaceThread& m_ui;
    QuestionBounds m_bounds;
};

}  // namespace drevant
