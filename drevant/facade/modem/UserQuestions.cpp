#include "drevant/facade/modem/UserQuestions.h"

#include "drevant/facade/relay/HandlerWindow.h"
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

void LogUnanswered(std::uint32_t id, std::chrono::milliseconds bound)
{
    CLog::AddToLog(CLog::Warning, "The user-interface thread did not answer request 0x%X within %lld ms", id,
                   static_cast<long long>(bound.count()));
}

// The handler window's handler of question `Id`: the main frame answers,
// then the asking thread is told.
template <std::uint32_t Id>
CHandlerWindow::Handler ForwardQuestion(platform::IDispatcher& mainFrame)
{
    return platform::TypedHandler<Id>(
        [&mainFrame](const platform::PayloadOf<Id>& question, const platform::AppMessage&) -> intptr_t {
            if (question == nullptr) return 0;
            mainFrame.Send(platform::MakeMessage<Id>(question));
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

bool CBoundedUserQuestions::RunJob(const platform::AppMessage& message)
{
    const auto* job = std::any_cast<std::shared_ptr<CBoundedJob>>(&message.payload);
    if (job == nullptr || *job == nullptr) return false;
    (*job)->Run();
    return true;
}

bool CBoundedUserQuestions::Run(std::uint32_t id, std::function<void()> work, std::chrono::milliseconds bound)
{
    auto job = std::make_shared<CBoundedJob>(std::move(work));
    if (m_ui.IsCurrentThread()) {
        job->Run();
        return true;
    }
    m_handlerWindow.Post(platform::AppMessage {id, 0, 0, job});
    if (job->WaitFor(bound)) return true;
    LogUnanswered(id, bound);
    return false;
}

template <std::uint32_t Id>
bool CBoundedUserQuestions::Ask(const platform::PayloadOf<Id>& question)
{
    if (m_ui.IsCurrentThread()) {
        m_mainFrame.Send(platform::MakeMessage<Id>(question));
        return true;
    }
    m_handlerWindow.Post(platform::MakeMessage<Id>(question));
    if (question->answered.WaitFor(m_bounds.question)) return true;
    LogUnanswered(Id, m_bounds.question);
    return false;
}

int CBoundedUserQuestions::AskFuelFlowMeterType()
{
    // Shared with the handler window: a late answer is written where nobody reads.
    auto question = std::make_shared<FuelMeterQuestion>();
    const bool answered = Ask<platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST>(question);
    return answered ? question->answer : CDocumentModemBackEnd::kFuelMeterCancelled;
}

RegistrationAnswer CBoundedUserQuestions::AskRegistration(const std::string& caption)
{
    auto question = std::make_shared<RegistrationQuestion>();
    question->caption = caption;
    const bool answered = Ask<platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST>(question);
    return answered ? question->answer : RegistrationAnswer {};
}

std::unique_ptr<CPostCode> CBoundedUserQuestions::LookupAddress(const CVehiclePos& position)
{
    auto address = std::make_shared<std::unique_ptr<CPostCode>>();
    const bool answered = Run(
        platform::WM_APP_ADDRESS_LOOKUP,
        [address, position] {
            auto found = std::make_unique<CPostCode>();
            if (found->SetPosition(position.GetLatitude(), position.GetLongitude())) *address = std::move(found);
        },
        m_bounds.address);
    return answered ? std::move(*address) : nullptr;
}

}  // namespace drevant
