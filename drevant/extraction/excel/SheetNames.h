// Worksheet names from unit ids. A spreadsheet refuses a sheet name that is
// empty, longer than 31 characters, holds one of : \ / ? * [ ] or starts or
// ends with an apostrophe; such an id is cleaned (each refused character
// becomes '_', the name is cut to 31) and, where two ids give one name, the
// later gets "~2", "~3", ... within the 31 characters.
//
// Invariants: every name given is acceptable and unique in its
// CSheetNames (compared without case, as spreadsheets do).
#pragma once

#include <set>
#include <string>

namespace drevant::excel {

inline constexpr std::size_t kMaxSheetName = 31;

class CSheetNames {
public:
    // The sheet name for the unit id; `changed` tells whether it differs.
    std::string Take(const std::string& unitId, bool& changed);

private:
    std::set<std::string> m_taken;  // lower case
};

}  // namespace drevant::excel
