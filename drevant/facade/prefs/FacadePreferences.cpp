/*
 * Forwards each query to the COrbelPrefs object it refers to, so answers follow later changes and
 * that object must outlive this one.
 */
#include "drevant/facade/prefs/FacadePreferences.h"

#include "drevant/facade/prefs/OrbelPrefs.h"

namespace drevant {

EngineSettings COrbelFacadePreferences::GetEngineSettings() const { return m_prefs.GetEngineSettings(); }

std::string COrbelFacadePreferences::GetCompanyName() const { return m_prefs.CompanyName.Get(); }

std::string COrbelFacadePreferences::GetSupportSmsNumber() const { return m_prefs.SupportSMSNumber.Get(); }

}  // namespace drevant
