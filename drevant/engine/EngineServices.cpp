#include "drevant/engine/EngineServices.h"

#include "comms/messages/TraceableMessage.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/registry/RegistryStore.h"
#include "shared/log/Log.h"

#include <atomic>
#include <type_traits>
#include <variant>

namespace drevant {

IEventManager::~IEventManager() = default;

namespace {
void LogSmsSendFailed(const std::string& number, const std::string& callerId, const std::string& text)
{
    CLog::AddToLog(CLog::Error, "SMS to %s (%s) given up after failed sends: '%s'", number.c_str(),
                   callerId.c_str(), text.c_str());
}
}  // namespace

void IEventManager::NotifySmsSendFailed(const std::string& number, const std::string& callerId,
                                        const std::string& text, const COleDateTime&)
{
    LogSmsSendFailed(number, callerId, text);
}
IDiagnostics::~IDiagnostics() = default;

void WindowDiagnostics::DebugDumpToDiagnostics(const std::string& text, int level)
{
    if (m_window == nullptr)
        return;
    m_window->Post({platform::WM_APP_DIAGNOSTICS_TEXT, 0, level, DiagnosticLine {text, level}});
}

namespace {

const EngineServices kNoServices {};
std::atomic<const EngineServices*> s_installed {nullptr};

using SettingMember =
    std::variant<std::uint32_t EngineSettings::*, bool EngineSettings::*, std::int32_t EngineSettings::*>;

struct SettingName {
    const char* key;
    const char* name;
    SettingMember member;
};

const SettingName kSettingNames[] = {
    {kUserSettingsKey, "LogMessageCache", &EngineSettings::logMessageCache},
    {kUserSettingsKey, "PacketSize", &EngineSettings::packetSize},
    {kUserSettingsKey, "MaxCallBackRetries", &EngineSettings::maxCallBackRetries},
    {kUserSettingsKey, "MinsBetweenCallBackRetries", &EngineSettings::minsBetweenCallBackRetries},
    {kUserSettingsKey, "CallBackDownloadAll", &EngineSettings::callBackDownloadAll},
    {kUserSettingsKey, "DownloadQuickFixMsgs", &EngineSettings::downloadQuickFixMsgs},
    {kUserSettingsKey, "PermitInCabReportsViaSMS", &EngineSettings::permitInCabReportsViaSMS},
    {kUserSettingsKey, "PermitInCabReportsViaDataCall", &EngineSettings::permitInCabReportsViaDataCall},
    {kUserSettingsKey, "UseDiagnostics", &EngineSettings::useDiagnostics},
    {kUserSettingsKey, "Use9LandLinePrefix", &EngineSettings::useLandlinePrefix},
    {kUserSettingsKey, "ShowUnclassifiedTraceableSMS", &EngineSettings::showUnclassifiedTraceableSMS},
    {kUserSettingsKey, "DevOnlyUseDigitalCBSTHackMode", &EngineSettings::devOnlyUseDigitalCBSTHackMode},
    {kUserSettingsKey, "UseASCIIProtocol", &EngineSettings::useASCIIProtocol},
    {kUserSettingsKey, "DefaultToSpotLocationMode", &EngineSettings::defaultToSpotLocationMode},
    {kUserSettingsKey, "CallBackBaseFollowupCall", &EngineSettings::callBackBaseFollowupCall},
    {kUserSettingsKey, "AlertVehicleOutOfContact", &EngineSettings::alertVehicleOutOfContact},
    {kModemSettingsKey, "NumberOfImmediateRedials", &EngineSettings::numberOfImmediateRedials},
    {kModemSettingsKey, "NumberOfFailedCallSessionsBeforeReset",
     &EngineSettings::numberOfFailedCallSessionsBeforeReset},
    {kModemSettingsKey, "NumberOfFailedConnectSessionsBeforeReset",
     &EngineSettings::numberOfFailedConnectSessionsBeforeReset},
    {kModemSettingsKey, "SteppConfigurationUpdateDelay", &EngineSettings::steppConfigurationUpdateDelayMs},
    {kMachinePrefsKey, "InstallationNumber", &EngineSettings::installationNumber},
};

platform::Hive HiveOf(const char* key)
{
    return key == kUserSettingsKey ? platform::Hive::CurrentUser : platform::Hive::LocalMachine;
}

}  // namespace

EngineSettings LoadEngineSettings(platform::RegistryStore& store)
{
    EngineSettings settings;
    for (const SettingName& setting : kSettingNames) {
        const auto value = store.GetDword(HiveOf(setting.key), setting.key, setting.name);
        if (!value)
            continue;
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(settings.*member)>;
                settings.*member = static_cast<Value>(*value);
            },
            setting.member);
    }
    return settings;
}

const EngineServices& Services()
{
    const EngineServices* installed = s_installed.load();
    return installed != nullptr ? *installed : kNoServices;
}

void InstallEngineServices(const EngineServices* services)
{
    s_installed.store(services);
}

ScopedEngineServices::ScopedEngineServices(const EngineServices& services) : m_previous(s_installed.exchange(&services))
{
}

ScopedEngineServices::~ScopedEngineServices()
{
    s_installed.store(m_previous);
}

intptr_t SendWindowsMessage(std::uint32_t id, intptr_t wParam, intptr_t lParam, std::any payload)
{
    platform::IDispatcher* window = Services().window;
    return window != nullptr ? window->Send({id, wParam, lParam, std::move(payload)}) : 0;
}

void PostWindowsMessage(std::uint32_t id, intptr_t wParam, intptr_t lParam, std::any payload)
{
    if (platform::IDispatcher* window = Services().window)
        window->Post({id, wParam, lParam, std::move(payload)});
}

void NotifyEventableMessage(CTraceableMessage*& message)
{
    const EngineServices& services = Services();
    if (services.events != nullptr) {
        services.events->NotifyEventableMessage(services.document, message);
        return;
    }
    delete message;
    message = nullptr;
}

}  // namespace drevant

namespace drevant {

void NotifySmsSendFailed(const std::string& number, const std::string& callerId, const std::string& text,
                         const COleDateTime& utc)
{
    if (IEventManager* events = Services().events)
        events->NotifySmsSendFailed(number, callerId, text, utc);
    else
        LogSmsSendFailed(number, callerId, text);
}

}  // namespace drevant
