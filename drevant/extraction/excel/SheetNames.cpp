/*
 * Turns an id into a worksheet name in two steps: the text is cleaned, then numbered until its
 * lower-case form is new to the set the object keeps. Names handed out earlier therefore shape
 * later ones, so the order of calls matters.
 */
#include "drevant/extraction/excel/SheetNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace drevant::excel {

namespace {

constexpr const char* kRefused = ":\\/?*[]";
constexpr const char* kEmptyName = "Sheet";

std::string Clean(const std::string& id)
{
    std::string name = id.empty() ? kEmptyName : id;
    for (char& c : name) {
        if (std::strchr(kRefused, c) != nullptr || static_cast<unsigned char>(c) < 0x20) {
            c = '_';
        }
    }
    if (name.size() > kMaxSheetName) {
        name.resize(kMaxSheetName);
    }
    if (name.front() == '\'') {
        name.front() = '_';
    }
    // Tested after the cut, which can leave an apostrophe as the new last character.
    if (name.back() == '\'') {
        name.back() = '_';
    }
    return name;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::string CSheetNames::Take(const std::string& unitId, bool& changed)
{
    const std::string clean = Clean(unitId);
    std::string name = clean;
    for (int copy = 2; m_taken.count(Lower(name)) != 0; ++copy) {
        const std::string suffix = "~" + std::to_string(copy);
        // A 31-character name gives up its last two characters for "~2" and three for "~10".
        name = clean.substr(0, kMaxSheetName - suffix.size()) + suffix;
    }
    m_taken.insert(Lower(name));
    changed = name != unitId;
    return name;
}

}  // namespace drevant::excel
