/*
 * Carries a question from a modem thread to the user-interface thread and waits a limited time for
 * the result. Ask posts a shared question object, which ForwardQuestion sends on to the main frame
 * before it sets the answer signal; Run posts a piece of work as a CBoundedJob, which signals when
 * the work has returned. Serve and ServeQuestions must have registered their handlers on the
 * window first, or the posts go unhandled and each wait runs to its bound. The result is read only
 * after a wait that succeeded, so a late answer cannot race with the reader.
 */
#include "drevant/facade/modem/UserQuestions.h"

#include "drevant/facade/relay/HandlerWindow.h"
#include "shared/log/Log.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace drevant {

// Pairs a piece of work with a flag that tells when it is done. The poster and the message share
// it, so it lives until both have let go, even if the poster stopped waiting long before.
class CBoundedJob {
public:
    explicit CBoundedJob(std::function<void()> work) : m_work(std::move(work)) {}

    void Run()
    {
        // Runs outside the lock, so a waiter whose bound passes can wake and leave while the work
        // is still going on.
        m_work();
        std::lock_guard lock(m_lock);
        m_done = true;
        m_finished.notify_all();
    }

    bool WaitFor(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_lock);
        // The predicate covers both a job that finished before the wait began, which returns true
        // at once, and a spurious wake-up, which goes back to waiting for the rest of the bound.
        return m_finished.wait_for(lock, bound, [this] { return m_done; });
    }

private:
    std::function<void()> m_work;
    std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done = false;
};

// The flag is never cleared, so one signal serves one question. Whatever was written before Set is
// visible to a thread whose WaitFor returned true, because both take the same lock.
void CAnswerSignal::Set()
{
    std::lock_guard lock(m_lock);
    m_answered = true;
    m_set.notify_all();
}

bool CAnswerSignal::WaitFor(std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_lock);
    return m_set.wait_for(lock, bound, [this] { return m_answered; });
}

namespace {

void LogUnanswered(const char* what, std::chrono::milliseconds bound)
{
    CLog::AddToLog(CLog::Warning, "The user-interface thread did not answer the %s within %lld ms", what,
                   static_cast<long long>(bound.count()));
}

// The handler window's handler of question `Id`: the main frame answers,
// then the asking thread is told.
template <std::uint32_t Id>
CHandlerWindow::Handler ForwardQuestion(platform::IDispatcher& mainFrame)
{
    // The main frame is captured by reference, so it must outlive the handler registered here.
    return platform::TypedHandler<Id>(
        [&mainFrame](const platform::PayloadOf<Id>& question, const platform::AppMessage&) -> intptr_t {
            if (question == nullptr) return 0;
            mainFrame.Send(platform::MakeMessage<Id>(question));
            // Set only after Send has returned: the other way round, the asking thread could read
            // the answer while the main frame is still writing it.
            question->answered.Set();
            return 0;
        });
}

}  // namespace

void CBoundedUserQuestions::ServeQuestions(CHandlerWindow& window, platform::IDispatcher& mainFrame)
{
    window.SetHandler(platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST,
                      ForwardQuestion<platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST>(mainFrame));
    window.SetHandler(platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST,
                      ForwardQuestion<platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST>(mainFrame));
}

CBoundedUserQuestions::CBoundedUserQuestions(platform::IDispatcher& handlerWindow, platform::IDispatcher& mainFrame,
                                             platform::IUserInterfaceThread& ui, QuestionBounds bounds)
    : m_handlerWindow(handlerWindow), m_mainFrame(mainFrame), m_ui(ui), m_bounds(bounds)
{
}

// Needs to be called once for the window before any address is looked up, since a lookup passes
// through both handlers: the job runs first and then sends the lookup to the same window.
void CBoundedUserQuestions::Serve(CHandlerWindow& handlerWindow)
{
    handlerWindow.SetHandler(platform::WM_APP_USER_INTERFACE_JOB,
                             platform::TypedHandler<platform::WM_APP_USER_INTERFACE_JOB>(
                                 [](const std::shared_ptr<CBoundedJob>& job, const platform::AppMessage&) -> intptr_t {
                                     RunJob(job);
                                     return 0;
                                 }));
    handlerWindow.SetHandler(platform::WM_APP_ADDRESS_LOOKUP,
                             platform::TypedHandler<platform::WM_APP_ADDRESS_LOOKUP>(
                                 [](const std::shared_ptr<AddressLookup>& lookup, const platform::AppMessage&) -> intptr_t {
                                     if (lookup != nullptr) LookUp(*lookup);
                                     return 0;
                                 }));
}

void CBoundedUserQuestions::RunJob(const std::shared_ptr<CBoundedJob>& job)
{
    if (job != nullptr) job->Run();
}

void CBoundedUserQuestions::LookUp(AddressLookup& lookup)
{
    // Built apart and handed over only on success, so a failed lookup leaves null and not a partly
    // filled address.
    auto address = std::make_unique<CPostCode>();
    if (address->SetPosition(lookup.position.GetLatitude(), lookup.position.GetLongitude())) {
        lookup.address = std::move(address);
    } else {
        lookup.address.reset();
    }
}

bool CBoundedUserQuestions::Run(const char* what, std::function<void()> work, std::chrono::milliseconds bound)
{
    auto job = std::make_shared<CBoundedJob>(std::move(work));
    // Waiting here for a posted job would block the very thread that has to run it until the bound
    // passed, so the work runs directly and the bound does not apply.
    if (m_ui.IsCurrentThread()) {
        job->Run();
        return true;
    }
    m_handlerWindow.Post(platform::MakeMessage<platform::WM_APP_USER_INTERFACE_JOB>(job));
    if (job->WaitFor(bound)) return true;
    // The job is not withdrawn at the bound; it may still run later, so the work must own or share
    // everything it touches.
    LogUnanswered(what, bound);
    return false;
}

// Both instantiations are further down in this source file, so the template needs no definition in
// the header.
template <std::uint32_t Id>
bool CBoundedUserQuestions::Ask(const char* what, const platform::PayloadOf<Id>& question)
{
    if (m_ui.IsCurrentThread()) {
        m_mainFrame.Send(platform::MakeMessage<Id>(question));
        // The answer signal stays unset on this path; the main frame has already filled in the
        // question when Send returns.
        return true;
    }
    m_handlerWindow.Post(platform::MakeMessage<Id>(question));
    if (question->answered.WaitFor(m_bounds.question)) return true;
    LogUnanswered(what, m_bounds.question);
    return false;
}

int CBoundedUserQuestions::AskFuelFlowMeterType()
{
    // Shared with the handler window: a late answer is written where nobody reads.
    auto question = std::make_shared<FuelMeterQuestion>();
    const bool answered = Ask<platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST>("fuel meter type question", question);
    // At the bound the question's own field is not read, because the main frame may be writing it
    // at that moment.
    return answered ? question->answer : CDocumentModemBackEnd::kFuelMeterCancelled;
}

RegistrationAnswer CBoundedUserQuestions::AskRegistration(const std::string& caption)
{
    auto question = std::make_shared<RegistrationQuestion>();
    question->caption = caption;
    const bool answered = Ask<platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST>("registration question", question);
    return answered ? question->answer : RegistrationAnswer {};
}

std::unique_ptr<CPostCode> CBoundedUserQuestions::LookupAddress(const CVehiclePos& position)
{
    auto lookup = std::make_shared<AddressLookup>();
    lookup->position = position;
    platform::IDispatcher& handlerWindow = m_handlerWindow;
    const bool answered = Run(
        "address lookup",
        [lookup, &handlerWindow] { handlerWindow.Send(platform::MakeMessage<platform::WM_APP_ADDRESS_LOOKUP>(lookup)); },
        m_bounds.address);
    // Null has two causes: the wait ran out, or the lookup itself found no address.
    return answered ? std::move(lookup->address) : nullptr;
}

}  // namespace drevant
