/*
 * Builds the set of settings pages and passes the main dialog's requests on to them. Requests
 * about values go to the page objects in m_pages, while unit type and shown state go through a
 * table of static functions and so need no page object. SetHooks ties the dialog's model to one
 * page set through callbacks.
 */
#include "pallast/pages/MptpPages.h"

#include "pallast/tool/MptpDisplayMessageBox.h"

#include <array>
#include <string>

namespace {

// The page classes in the order of the page tree.
struct PageClass {
    void (*setUnitType)(bool, int);
    void (*setShown)(bool);
};
// Takes the addresses of two static functions, so a page class without them fails to compile here.
template <class Page>
constexpr PageClass Class()
{
    return {&Page::SetUnitType, &Page::SetShown};
}
// A page class added to the constructor of CMptpPageSet needs an entry here too, or EnablePages
// and ResetPageStates pass it by.
constexpr std::array<PageClass, 12> kPageClasses{{
    Class<CMptpUserSettings>(),
    Class<CMptpTelematic>(),
    Class<CMptpEmergencySet>(),
    Class<CMptpEmergencyEnv>(),
    Class<CMptpServiceAndSecurity>(),
    Class<CMptpStatusMessage>(),
    Class<CMptpPinsConfig>(),
    Class<CMptpAnaloguePinsConfig>(),
    Class<CMptpLog>(),
    Class<CMptpCrypt>(),
    Class<CMptpTracking>(),
    Class<CMptpWaypoint>(),
}};

}  // namespace

void CMptpUserSettings::OnSelectionChange(int combo, std::int32_t value)
{
    // Every new value of this combo box is handed over; whether it calls for a warning is left to
    // DisplayGpsWarning.
    if (combo == kOperatingMode) CMptpDisplayMessageBox().DisplayGpsWarning(value);
}

CMptpPageSet::CMptpPageSet()
{
    m_pages.push_back(std::make_unique<CMptpUserSettings>());
    m_pages.push_back(std::make_unique<CMptpTelematic>());
    m_pages.push_back(std::make_unique<CMptpEmergencySet>());
    m_pages.push_back(std::make_unique<CMptpEmergencyEnv>());
    m_pages.push_back(std::make_unique<CMptpServiceAndSecurity>());
    m_pages.push_back(std::make_unique<CMptpStatusMessage>());
    m_pages.push_back(std::make_unique<CMptpPinsConfig>());
    m_pages.push_back(std::make_unique<CMptpAnaloguePinsConfig>());
    m_pages.push_back(std::make_unique<CMptpLog>());
    m_pages.push_back(std::make_unique<CMptpCrypt>());
    m_pages.push_back(std::make_unique<CMptpTracking>());
    m_pages.push_back(std::make_unique<CMptpWaypoint>());
}

void CMptpPageSet::AddTo(platform::ui::CZelkPrefsDialog& dialog)
{
    for (const auto& page : m_pages) dialog.AddPage(*page, std::string(page->Caption()));
}

void CMptpPageSet::LoadPages(const CMptpBenefonUnit& unit)
{
    for (const auto& page : m_pages) page->LoadFromUnit(unit);
}

void CMptpPageSet::StorePages(CMptpBenefonUnit& unit)
{
    for (const auto& page : m_pages) page->StoreToUnit(unit);
}

void CMptpPageSet::EnablePages(bool unitSelected, int typeIndex)
{
    for (const PageClass& page : kPageClasses) page.setUnitType(unitSelected, typeIndex);
}

void CMptpPageSet::ResetPageStates()
{
    for (const PageClass& page : kPageClasses) page.setShown(false);
}

CMptpSettingsPage* CMptpPageSet::Page(std::string_view caption) const
{
    for (const auto& page : m_pages)
        if (page->Caption() == caption) return page.get();
    return nullptr;
}

void CMptpPageSet::ShowCurrentPageAgain(platform::ui::CZelkPrefsDialog& dialog) const
{
    // When the dialog's current page is not one of this set, nothing happens.
    for (const auto& page : m_pages)
        if (page.get() == dialog.GetCurrentPage()) page->ApplyEnableFlags();
}

void CMptpPageSet::SetHooks(CMptpBenefonDialogModel::Hooks& hooks, platform::ui::CZelkPrefsDialog& dialog)
{
    // The callbacks hold this page set and the dialog by address, so both must outlive the hooks,
    // and the page set must not be moved.
    hooks.storePages = [this](CMptpBenefonUnit& unit) { StorePages(unit); };
    hooks.loadPages = [this](const CMptpBenefonUnit& unit) { LoadPages(unit); };
    hooks.showPage = [this, &dialog](std::string_view caption) {
        // For a caption that no page has, Page gives nullptr and the request is dropped.
        if (CMptpSettingsPage* page = Page(caption)) dialog.ShowPage(page);
    };
}
