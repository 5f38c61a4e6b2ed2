// The phone tool as a host sees it: built over the unit store and the host's
// callbacks, fed with the host's units, run, destroyed.
//
// The host keeps the callbacks object alive until the tool is destroyed; the
// tool never deletes it. Everything runs on the host's user-interface
// thread. The window exists only while StartDlg runs.
#pragma once

#include "pallast/tool/MptpBenefonDialogModel.h"
#include "pallast/tool/MptpBenefonSettings.h"
#include "shared/ids/Cint64.h"

#include <filesystem>
#include <string>

class QWidget;

class CMptpPallast {
public:
    // Loads the store at once. The parent is accepted and not used: the
    // dialog always belongs to the application's main window.
    CMptpPallast(const std::filesystem::path& storePath, IPallastCallbacks* const callbacks,
                 QWidget* parent = nullptr);
    virtual ~CMptpPallast() = default;
    CMptpPallast(const CMptpPallast&) = delete;
    CMptpPallast& operator=(const CMptpPallast&) = delete;

    // One unit of the host, before the tool runs; a Cint64 of 0 means the
    // host gives no identifier. The store is written at once on success.
    CMptpBenefonSettings::E_UnitError AddUnit(const std::string& group, const std::string& name,
                                              const std::string& phone, CMptpBenefonSettings::E_UnitType type,
                                              Cint64 id);

    // Runs the main dialog modally; the store is written however it ends.
    int StartDlg();

    CMptpBenefonDialogModel& GetModel() { return m_model; }

private:
    CMptpBenefonDialogModel m_model;
};
