#include "drevant/facade/modem/UserQuestions.h"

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
    CLog::AddToLog(CLog::Warning, "The user-interface thread did not answer request 0x%X within %lld ms", id,
                   static_cast<long long>(bound.count()));
    return false;
}

int CBoundedUserQuestions::AskFuelFlowMeterType()
{
    // Shared with the job: a late answer is written where nobody reads.
    auto answer = std::make_shared<int>(CDocumentModemBackEnd::kFuelMeterCancelled);
    platform::IDispatcher& mainFrame = m_mainFrame;
    const bool answered = Run(
        platform::WM_APP_SPECIAL_MODEM_FUEL_METER_REQUEST,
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
        platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST,
        [question, &mainFrame] {
            mainFrame.Send({platform::WM_APP_SPECIAL_MODEM_REGISTRATION_REQUEST, 0, 0, question});
        },
        m_bounds.question);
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
