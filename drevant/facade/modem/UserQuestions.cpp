#include "drevant/facade/modem/UserQuestions.h"
#include "platform/dispatch/UntypedPayload.h"

#include "platform/dispatch/AppMessages.h"
#include "shared/log/Log.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace drevant {

class CBoundedJob {
public:
    explicit CBoundedJob(std::function<void()> work) : m_work(std::move(work)) {}

    void Run()
    {
        m_work();
        std::lock_guard lock(m_lock);
        m_done = true;
        m_finished.notify_all();
    }

    bool WaitFor(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_lock);
        return m_finished.wait_for(lock, bound, [this] { return m_done; });
    }

private:
    std::function<void()> m_work;
    std::mutex m_lock;
    std::condition_variable m_finished;
    bool m_done = false;
};

CBoundedUserQuestions::CBoundedUserQuestions(platform::IDispatcher& handlerWindow, platform::IDispatcher& mainFrame,
                                             platform::IUserInterfaceThread& ui, QuestionBounds bounds)
    : m_handlerWindow(handlerWindow), m_mainFrame(mainFrame), m_ui(ui), m_bounds(bounds)
{
}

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
    if (m_ui.IsCurrentThread()) {
        job->Run();
        return true;
    }
    m_handlerWindow.Post(platform::MakeMessage<platform::WM_APP_USER_INTERFACE_JOB>(job));
    if (job->WaitFor(bound)) return true;
    CLog::AddToLog(CLog::Warning, "The user-interface thread did not answer the %s within %lld ms", what,
                   static_cast<long long>(bound.count()));
    return false;
}

int CBoundedUserQuestions::AskFuelFlowMeterType()
{
    // Shared with the job: a late answer is written where nobody reads.
    auto answer = std::make_shared<int>(CDocumentModemBackEnd::kFuelMeterCancelled);
    platform::IDispatcher& mainFrame = m_mainFrame;
    const bool answered = Run(
        "fuel meter type question",
        [answer, &mainFrame] {
            *answer = static_cast<int>(mainFrame.Send({platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST}));
        },
        m_bounds.question);
    return answered ? *answer : CDocumentModemBackEnd::kFuelMeterCancelled;
}

RegistrationAnswer CBoundedUserQuestions::AskRegistration(const std::string& caption)
{
    auto question = std::make_shared<RegistrationQuestion>();
    question->caption = caption;
    platform::IDispatcher& mainFrame = m_mainFrame;
    const bool answered = Run(
        "registration question",
        [question, &mainFrame] {
            mainFrame.Send(platform::UntypedMessage(platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST, 0, 0, question));
        },
        m_bounds.question);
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
    return answered ? std::move(lookup->address) : nullptr;
}

}  // namespace drevant
