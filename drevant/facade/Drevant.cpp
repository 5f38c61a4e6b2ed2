/*
 * Assembles the back end around one object and takes it down again. StartUp stores the window,
 * document and preferences, builds the handler window and what hangs on it, fills the gaps in the
 * engine's start-up data, then creates and starts the engine. Without a main window the same path
 * runs with no user interface. ShutDown stops the engine but keeps it allocated; the destructor
 * frees it. The splash methods share one flag that tells whether a splash is up.
 */
#include "drevant/facade/Drevant.h"

#include "drevant/facade/FleetNames.h"
#include "drevant/facade/handler/HandlerRequests.h"
#include "drevant/facade/events/EngineEvents.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/MessagePayload.h"
#include "platform/dispatch/UserServices.h"
#include "shared/log/Log.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace drevant {

namespace {

// Where the call queues report without a user interface: nobody.
class NoWindow final : public platform::IDispatcher {
public:
    void Post(platform::AppMessage) override {}
    intptr_t Send(platform::AppMessage) override { return 0; }
};

}  // namespace

IFacadePreferences::~IFacadePreferences() = default;

CDrevant& CDrevant::GetInstance()
{
    // Derived only to reach the protected constructor.
    struct Instance : CDrevant {};
    // Built on the first call, which C++ makes safe between threads, and destroyed at program
    // exit.
    static Instance instance;
    return instance;
}

CDrevant::CDrevant() : m_relay(std::make_unique<CWindowMessageRelay>())
{
    // A window message whose payload is not of its number's type goes to the log.
    platform::SetWrongPayloadReporter([](const std::string& line) { CLog::AddToLog(CLog::Error, "%s", line.c_str()); });
}

CDrevant::~CDrevant()
{
    // Read before the reset below, because the list of abandoned threads belongs to the engine.
    const bool threadsLeft = m_engine && !m_engine->AbandonedThreads().empty();
    m_engine.reset();  // frees what no running thread uses
    // release() gives up ownership without deleting. With a plain return, the member destructors
    // that run after this body would free these objects while the thread still uses them.
    if (threadsLeft) {
        // A thread left running may still post to these.
        static_cast<void>(m_handlerWindow.release());
        static_cast<void>(m_relay.release());
        static_cast<void>(m_modemBackEnd.release());
        static_cast<void>(m_questions.release());
        static_cast<void>(m_requests.release());
        return;
    }
    m_handlerWindow.reset();
    m_relay->GetSignal().DisconnectAll();
}

void CDrevant::StartUp(IMainWindow* mainWindow, IOrbelDoc* document, const IFacadePreferences* preferences,
                       EngineStartUp engine, EngineWaits waits)
{
    // The engine pointer is cleared only in the destructor, so a second call is ignored, even
    // after ShutDown.
    if (m_engine) {
        return;
    }
    m_mainWindow = mainWindow;
    m_document = document;
    m_preferences = preferences;
    platform::IUserInterfaceThread* ui = mainWindow != nullptr ? &mainWindow->UserInterfaceThread() : nullptr;
    m_mainFrame.SetMainFrame(mainWindow != nullptr ? &mainWindow->Requests() : nullptr);
    if (ui != nullptr) {
        // The handler window comes first: the question services, the request handlers and the
        // bounded questions below are all attached to it or to its target.
        m_handlerWindow = std::make_unique<CHandlerWindow>(*ui, *m_relay);
        CBoundedUserQuestions::Serve(*m_handlerWindow);
        CBoundedUserQuestions::ServeQuestions(*m_handlerWindow, mainWindow->Requests());
        m_requests = std::make_unique<CHandlerRequests>(*this);
        m_requests->Register(*m_handlerWindow);
        m_questions = std::make_unique<CBoundedUserQuestions>(m_handlerWindow->Target(), mainWindow->Requests(), *ui,
                                                              m_questionBounds);
    }
    // Needs the window and preferences stored above.
    SetAppTitle();
    m_smsWatchDog.SetRules(kSmsWatchDogEvents, kSmsWatchDogMinutes);

    engine.document = document;
    // The engine gets a bare pointer; ownership stays here. The questions pointer is null when
    // there is no main window.
    if (engine.modemBackEnd == nullptr) {
        m_modemBackEnd = std::make_unique<CDocumentModemBackEnd>(document);
        m_modemBackEnd->SetQuestions(m_questions.get());
        engine.modemBackEnd = m_modemBackEnd.get();
    }
    // Each event interface is filled in separately, so a caller can replace one and keep the
    // default for the other.
    if (engine.events == nullptr) {
        engine.events = &events::EngineEvents();
    }
    if (engine.baseUnitEvents == nullptr) {
        engine.baseUnitEvents = &events::EngineEvents();
    }
    engine.caption = m_applicationName;
    // Preferences override the settings the caller passed; without preferences the caller's
    // settings stand.
    if (preferences != nullptr) {
        engine.settings = preferences->GetEngineSettings();
    }
    // Static because the engine receives the dispatcher by reference and lives on after this call
    // returns.
    static NoWindow s_noWindow;
    platform::IDispatcher& reports = m_handlerWindow ? m_handlerWindow->Target() : s_noWindow;
    m_engine = std::make_unique<CEngine>(*m_relay, reports, ui, waits);
    m_engine->StartUp(engine);
    // The back end and the engine need each other: the engine was started with the back end's
    // pointer, and only now can the engine's collection and scheduler be handed back.
    if (m_modemBackEnd) {
        m_modemBackEnd->SetResources(m_engine->GetResourceCollection());
        m_modemBackEnd->SetScheduler(m_engine->GetCallSchedulerThread());
    }
    ConnectReports();
}

void CDrevant::ShutDown()
{
    if (m_engine) {
        // Undoes StartUp in reverse: reports were connected last, so they are disconnected before
        // the engine stops.
        DisconnectReports();
        m_engine->ShutDown();
    }
}

bool CDrevant::SendSMS(std::unique_ptr<CSmsSubmitPDU>& sms) const
{
    COutgoingSmsQueue* queue = GetSmsQueue();
    // The null tests short-circuit, so on either one the SMS is left untouched with the caller.
    return queue != nullptr && sms != nullptr && queue->SendSMS(sms);
}

void CDrevant::SetAppTitle()
{
    if (m_mainWindow == nullptr) {
        return;
    }
    const std::string company = m_preferences != nullptr ? m_preferences->GetCompanyName() : std::string();
    // With no company and no title front, the default name gives "Unnamed Application - ".
    std::string title = company.empty() ? std::string() : company + " ";
    title += m_applicationName + " - " + m_titleFront;
    m_mainWindow->SetWindowText(title);
}

void CDrevant::CreateSplashScreen()
{
    const std::string companySplash = m_files.GetCompanySplashFilename();
    // A missing or unreadable picture yields false rather than an exception, and the empty path
    // then selects the built-in one.
    std::error_code error;
    const bool ownPicture = std::filesystem::is_regular_file(companySplash, error);
    platform::IUserServices& ui = platform::UserServices();
    if (!ui.ShowSplash(ownPicture ? companySplash : std::string())) {
        ui.MessageBox(m_applicationName, kSplashFailedText, platform::MessageIcon::Error, platform::MessageButtons::Ok);
        return;
    }
    // Set only on success, so after a failure the other splash methods do nothing.
    m_splashShown = true;
}

void CDrevant::RemoveSplashScreen()
{
    // A repeated call neither hides anything nor pulls the main window to the front again.
    if (!m_splashShown) {
        return;
    }
    platform::UserServices().HideSplash();
    m_splashShown = false;
    if (m_mainWindow != nullptr) {
        m_mainWindow->BringToForeground();
    }
}

void CDrevant::SetSplashText(const std::string& text)
{
    // Text that arrives before the splash is shown or after it is removed is dropped, not kept for
    // later.
    if (m_splashShown) {
        platform::UserServices().SetSplashText(text);
    }
}

void CDrevant::SetSplashError(const std::string& text)
{
    if (m_splashShown) {
        platform::UserServices().SetSplashError(text);
    }
}

void CDrevant::RepositionSplashOnTop()
{
    if (m_splashShown) {
        platform::UserServices().RaiseSplash();
    }
}

std::string CDrevant::GetIndexedPartialFleetName(const std::string& path, int index)
{
    // The namespace qualifier is needed: unqualified, the name would find this member and recurse
    // without end.
    return drevant::GetIndexedPartialFleetName(path, index);
}

std::string CDrevant::GetLowestCommonFleetName(const std::vector<std::string>& ids) const
{
    CVehicleCollection* units = m_document != nullptr ? m_document->GetVehicleCollection() : nullptr;
    return units != nullptr ? drevant::GetLowestCommonFleetName(*units, ids) : std::string();
}

}  // namespace drevant
