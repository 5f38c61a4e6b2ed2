// The settings page classes of the phone tool and the set of them that the
// main dialog holds: the eleven pages of the page tree, then the waypoint
// page.
//
// Each page class is its description plus the class statics the main
// dialog calls (SetUnitType, SetShown); the user settings page also warns
// when the GPS is switched off. The page set owns one object of each class
// in the order of the page tree, adds them to a tree-of-pages dialog, and
// offers one load and one store over all pages, in that order.
#pragma once

#include "pallast/pages/MptpPageSpecs.h"
#include "pallast/pages/MptpSettingsPage.h"
#include "pallast/pages/MptpWaypointPage.h"
#include "pallast/tool/MptpBenefonDialogModel.h"

#include <memory>
#include <string_view>
#include <vector>

class CMptpUserSettings final : public TMptpPage<&MptpPageSpecs::UserSettings> {
public:
    using TMptpPage::TMptpPage;
    static constexpr int kOperatingMode = 6198;

protected:
    // Choosing "Off" for the operating mode warns, and touches nothing else.
    void OnSelectionChange(int combo, std::int32_t value) override;
};

class CMptpTelematic final : public TMptpPage<&MptpPageSpecs::Telematic> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpEmergencySet final : public TMptpPage<&MptpPageSpecs::EmergencySet> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpEmergencyEnv final : public TMptpPage<&MptpPageSpecs::EmergencyEnv> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpServiceAndSecurity final : public TMptpPage<&MptpPageSpecs::ServiceAndSecurity> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpCrypt final : public TMptpPage<&MptpPageSpecs::Crypt> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpStatusMessage final : public TMptpPage<&MptpPageSpecs::StatusMessage> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpPinsConfig final : public TMptpPage<&MptpPageSpecs::DigitalPins> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpAnaloguePinsConfig final : public TMptpPage<&MptpPageSpecs::AnaloguePins> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpLog final : public TMptpPage<&MptpPageSpecs::Log> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpTracking final : public TMptpPage<&MptpPageSpecs::Tracking> {
public:
    using TMptpPage::TMptpPage;
};

class CMptpPageSet {
public:
    CMptpPageSet();

    // Adds every page at the top level, in order, with its caption.
    void AddTo(platform::ui::CZelkPrefsDialog& dialog);

    void LoadPages(const CMptpBenefonUnit& unit);
    void StorePages(CMptpBenefonUnit& unit);
    // SetUnitType of every page class.
    static void EnablePages(bool unitSelected, int typeIndex);
    // SetShown(false) of every page class.
    static void ResetPageStates();

    // Brings up the page on show again, so that it applies the enable flags
    // set since it was shown.
    void ShowCurrentPageAgain(platform::ui::CZelkPrefsDialog& dialog) const;

    // The hooks of the main dialog's model that reach the pages.
    void SetHooks(CMptpBenefonDialogModel::Hooks& hooks, platform::ui::CZelkPrefsDialog& dialog);

    CMptpSettingsPage* Page(std::string_view caption) const;
    const std::vector<std::unique_ptr<CMptpSettingsPage>>& Pages() const { return m_pages; }

private:
    std::vector<std::unique_ptr<CMptpSettingsPage>> m_pages;
};
