// What the communications engine needs of the back end above it: the
// document, the event manager, the diagnostics view, the window-message relay
// and the preferences it reads. The back end fills one EngineServices and
// installs it before it starts the engine's threads; tests install recorders.
//
// Invariants:
// - Every service may be absent: an absent document answers null, an absent
//   event manager frees what it is given, absent diagnostics drop the text,
//   an absent window answers a send with 0
//   and discards a post (as when the window is gone).
// - The engine never holds a lock of its own while it sends to the window.
// - Install before the threads start, uninstall after they end: the
//   installed record is read without a lock.
#pragma once

#include "drevant/engine/Diagnostics.h"

#include "comms/fleet/IOrbelDoc.h"
#include "platform/datetime/COleDateTime.h"
#include "platform/dispatch/Dispatcher.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class CGPSFix;
class COrbelEventData;
class CTraceableMessage;
namespace platform {
class RegistryStore;
}

namespace drevant {

// The event manager's operations the engine calls. Ownership of a record
// passes with the pointer, which is cleared.
class IEventManager {
public:
    virtual ~IEventManager();
    // Asks the record for its events, processes each and frees the record.
    virtual void NotifyEventableMessage(IOrbelDoc* document, CTraceableMessage*& message) = 0;
    virtual void NotifyVehicleOutOfContact(const std::string& unitId, const COleDateTime& utc, bool alert) = 0;
    // `fix` may be null.
    virtual void NotifyVehicleInSOS(const COrbelEventData& data, const CGPSFix* fix) = 0;
    virtual void NotifyBaseModemNotResponding(const std::string& port, const COleDateTime& utc) = 0;
    virtual void NotifyLogOnBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& unit) = 0;
    virtual void NotifyLogOffBaseUnit(const COleDateTime& utc, const std::string& port, const std::string& unit) = 0;
    // A unit's log file could not be read and was moved aside to `movedTo`;
    // the records in it are not in the log database.
    virtual void NotifyDamagedLogFile(const std::string& unitId, const std::filesystem::path& movedTo,
                                      const COleDateTime& utc) = 0;
    // An SMS could not be sent after every attempt and was given up. The
    // event manager raises a warning event; without one it is logged.
    virtual void NotifySmsSendFailed(const std::string& number, const std::string& callerId,
                                     const std::string& text, const COleDateTime& utc);
};

// The diagnostics view: one line of text with its level.
class IDiagnostics {
public:
    virtual ~IDiagnostics();
    virtual void DebugDumpToDiagnostics(const std::string& text, int level) = 0;
};

// Posts each line to a window as WM_APP_DIAGNOSTICS_TEXT (the receiver
// keeps its own copy).
class WindowDiagnostics final : public IDiagnostics {
public:
    explicit WindowDiagnostics(platform::IDispatcher* window) : m_window(window) {}
    void DebugDumpToDiagnostics(const std::string& text, int level) override;

private:
    platform::IDispatcher* m_window;
};

// The preferences the engine reads, with their registry names and defaults.
struct EngineSettings {
    // User settings ("Version 1").
    std::uint32_t logMessageCache = 400;          // "LogMessageCache": records per log write batch
    std::uint32_t packetSize = 400;               // "PacketSize"
    std::uint32_t maxCallBackRetries = 3;         // "MaxCallBackRetries"
    std::uint32_t minsBetweenCallBackRetries = 1; // "MinsBetweenCallBackRetries"
    bool callBackDownloadAll = false;             // "CallBackDownloadAll"
    bool downloadQuickFixMsgs = false;            // "DownloadQuickFixMsgs"
    bool permitInCabReportsViaSMS = true;         // "PermitInCabReportsViaSMS"
    bool permitInCabReportsViaDataCall = true;    // "PermitInCabReportsViaDataCall"
    std::uint32_t useDiagnostics = 0;             // "UseDiagnostics": diagnostics are on when 1
    bool useLandlinePrefix = true;                // "Use9LandLinePrefix"
    bool showUnclassifiedTraceableSMS = true;     // "ShowUnclassifiedTraceableSMS"
    bool devOnlyUseDigitalCBSTHackMode = false;   // "DevOnlyUseDigitalCBSTHackMode"
    bool useASCIIProtocol = false;                // "UseASCIIProtocol"
    bool defaultToSpotLocationMode = false;       // "DefaultToSpotLocationMode"
    bool callBackBaseFollowupCall = false;        // "CallBackBaseFollowupCall"
    bool alertVehicleOutOfContact = true;         // "AlertVehicleOutOfContact"
    // Machine settings ("Modem Settings", "Prefs").
    std::uint32_t numberOfImmediateRedials = 3;                  // "NumberOfImmediateRedials"
    std::uint32_t numberOfFailedCallSessionsBeforeReset = 5;     // "NumberOfFailedCallSessionsBeforeReset"
    std::uint32_t numberOfFailedConnectSessionsBeforeReset = 8;  // "NumberOfFailedConnectSessionsBeforeReset"
    std::uint32_t steppConfigurationUpdateDelayMs = 2000;        // "SteppConfigurationUpdateDelay"
    std::int32_t installationNumber = 0;                         // "InstallationNumber": this office, set once

    bool AreDiagnosticsOn() const { return useDiagnostics == 1; }
    bool UseLandlinePrefix() const { return useLandlinePrefix; }
};

// Registry keys of the settings above.
inline constexpr const char* kUserSettingsKey = "Software\\Quorvane Solutions Ltd\\Kovra\\Version 1";
inline constexpr const char* kModemSettingsKey = "Software\\Quorvane Solutions Ltd\\Kovra\\Modem Settings";
inline constexpr const char* kMachinePrefsKey = "Software\\Quorvane Solutions Ltd\\Kovra\\Prefs";

// The settings found in the store; a missing value keeps its default. Read
// through the preferences' table (drevant/facade/prefs), which also gives the
// settings of the loaded preferences (COrbelPrefs::GetEngineSettings).
EngineSettings LoadEngineSettings(platform::RegistryStore& store);

struct EngineServices {
    IOrbelDoc* document = nullptr;
    IEventManager* events = nullptr;
    IDiagnostics* diagnostics = nullptr;
    platform::IDispatcher* window = nullptr;  // the back end's window-message relay
    EngineSettings settings;
    std::string applicationName;  // the program's name, in texts that tell the user to restart it
};

// The installed services; a record of absent services while none is.
const EngineServices& Services();
// Installs `services` (kept by address, not copied) or, with null, none.
void InstallEngineServices(const EngineServices* services);

// Installs for a scope and restores the earlier record when it ends.
class ScopedEngineServices {
public:
    explicit ScopedEngineServices(const EngineServices& services);
    ~ScopedEngineServices();
    ScopedEngineServices(const ScopedEngineServices&) = delete;
    ScopedEngineServices& operator=(const ScopedEngineServices&) = delete;

private:
    const EngineServices* m_previous;
};

// Helpers over the installed services (DebugDumpToDiagnostics, which also
// takes a test's sink, is in Diagnostics.h; sending and posting a window
// message, which takes one made with its typed payload, in TypedMessages.h).
// Hands the record to the event manager, or frees it when there is none.
void NotifyEventableMessage(CTraceableMessage*& message);
// Reports an SMS given up to the event manager, or logs it when there is none.
void NotifySmsSendFailed(const std::string& number, const std::string& callerId, const std::string& text,
                         const COleDateTime& utc);

}  // namespace drevant
