// What the fleet document needs of the back end around it: the splash
// text, the relay, the main window, the engine parts that depend on the
// unit list, the log database's folders and the data-file names.
//
// The program's host (CDrevantDocumentHost) forwards to the facade; tests
// give a recorder, so the order of the document's calls can be checked
// without threads or windows. Every engine operation does nothing when the
// engine part does not exist.
#pragma once

#include "drevant/facade/DataFiles.h"
#include "platform/dispatch/Dispatcher.h"

#include <memory>
#include <string>
#include <vector>

class CArchive;
class CLogScheduleCollection;
class CVehicleCollection;

namespace drevant {

class CBaseModemInfo;
class CDrevant;

class IDocumentHost {
public:
    virtual ~IDocumentHost();

    // ---- facade ----
    virtual void SetSplashText(const std::string& text) = 0;
    virtual void RepositionSplashOnTop() = 0;
    // Through the relay, in send mode.
    virtual void SendWindowsMessage(platform::AppMessage message) = 0;
    // Straight to the main window with a synchronous send, not through the
    // relay; false when there is no main window.
    virtual bool SendToMainWindow(platform::AppMessage message) = 0;
    // The title front, then the main window's title.
    virtual void SetTitle(const std::string& title) = 0;
    virtual const CDataFiles& Files() const = 0;

    // ---- engine ----
    virtual void DeactivateAllModems() = 0;
    virtual void ShutDownBaseUnitsAndNmea() = 0;
    virtual void VehicleCollectionAboutToChange() = 0;
    virtual void InitialiseScheduler(CVehicleCollection* vehicles, CLogScheduleCollection* schedules) = 0;
    virtual bool HasModemCollection() const = 0;
    virtual void ActivateModem(const std::string& com, const CBaseModemInfo& settings) = 0;
    // The COM port numbers of the active modems, in the collection's order.
    virtual std::vector<unsigned> GetActiveModems() const = 0;
    // Stores the modem collection's own block.
    virtual void PersistModems(CArchive& ar) = 0;
    // The modem settings a document's block held (CModemCollection::
    // ReadModemBlock) replace the collection's.
    virtual void LoadModemSettings(std::vector<std::unique_ptr<CBaseModemInfo>> settings) = 0;
    // Around a change of the log database's folders.
    virtual void HaltAllLogging() = 0;
    virtual void ResumeAllLogging() = 0;
};

// A back end with no engine, no windows and no splash, its data files under
// the data root: for tools, fuzzing and benchmarks that read and write
// documents on their own.
class CDetachedDocumentHost final : public IDocumentHost {
public:
    void SetSplashText(const std::string&) override {}
    void RepositionSplashOnTop() override {}
    void SendWindowsMessage(platform::AppMessage) override {}
    bool SendToMainWindow(platform::AppMessage) override { return false; }
    void SetTitle(const std::string&) override {}
    const CDataFiles& Files() const override { return m_files; }
    void DeactivateAllModems() override {}
    void ShutDownBaseUnitsAndNmea() override {}
    void VehicleCollectionAboutToChange() override {}
    void InitialiseScheduler(CVehicleCollection*, CLogScheduleCollection*) override {}
    bool HasModemCollection() const override { return false; }
    void ActivateModem(const std::string&, const CBaseModemInfo&) override {}
    std::vector<unsigned> GetActiveModems() const override { return {}; }
    // Writes an empty modem block; settings read are dropped.
    void PersistModems(CArchive& ar) override;
    void LoadModemSettings(std::vector<std::unique_ptr<CBaseModemInfo>>) override {}
    void HaltAllLogging() override {}
    void ResumeAllLogging() override {}

private:
    CDataFiles m_files;
};

// The program's host: the facade and its engine.
class CDrevantDocumentHost final : public IDocumentHost {
public:
    explicit CDrevantDocumentHost(CDrevant& facade) : m_facade(facade) {}

    void SetSplashText(const std::string& text) override;
    void RepositionSplashOnTop() override;
    void SendWindowsMessage(platform::AppMessage message) override;
    bool SendToMainWindow(platform::AppMessage message) override;
    void SetTitle(const std::string& title) override;
    const CDataFiles& Files() const override;

    void DeactivateAllModems() override;
    void ShutDownBaseUnitsAndNmea() override;
    void VehicleCollectionAboutToChange() override;
    void InitialiseScheduler(CVehicleCollection* vehicles, CLogScheduleCollection* schedules) override;
    bool HasModemCollection() const override;
    void ActivateModem(const std::string& com, const CBaseModemInfo& settings) override;
    std::vector<unsigned> GetActiveModems() const override;
    void PersistModems(CArchive& ar) override;
    void LoadModemSettings(std::vector<std::unique_ptr<CBaseModemInfo>> settings) override;
    void HaltAllLogging() override;
    void ResumeAllLogging() override;

private:
    CDrevant& m_facade;
};

}  // namespace drevant
