// The preferences as the back-end facade reads them: the engine's settings
// and the company name, from the program's COrbelPrefs.
#pragma once

#include "drevant/facade/Drevant.h"

class COrbelPrefs;

namespace drevant {

class COrbelFacadePreferences final : public IFacadePreferences {
public:
    explicit COrbelFacadePreferences(const COrbelPrefs& prefs) : m_prefs(prefs) {}

    EngineSettings GetEngineSettings() const override;
    std::string GetCompanyName() const override;
    std::string GetSupportSmsNumber() const override;

private:
    const COrbelPrefs& m_prefs;
};

}  // namespace drevant
