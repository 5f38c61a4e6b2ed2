// Which controls of the settings pages are enabled for a phone's type, and
// the state each page class shares among its objects (the tool makes one of
// each): whether its window is shown, and its enable flags.
//
// One table holds every enable flag of every page: its initial value and
// its rule for "no unit selected" and for type indexes 0 to 7 (0 Unknown,
// 1 Dudor Odo, 2 Vuvoz Ozizaz, 3 Zir, 4 Zurez 1, 5 Track Pro, 6 Zerad Azu
// 1.0, 7 Ririd Iru 1.1). A page's rows stand in the order in which its
// window applies them: the page flag first, on the box enclosing the page,
// then the group flags on their boxes. A cell the rule leaves open
// ("keep") takes a fixed value, so the result never depends on the unit
// shown before: the flag's initial value for a selected unit, off with no
// unit selected.
//
// Group boxes are applied only while the page flag is on, except for rows
// marked "always".
#pragma once

#include "pallast/parameters/MptpCatalogue.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

enum class EMptpRule : std::uint8_t { off, on, keep };

struct MptpEnableRule {
    std::string_view page;
    std::string_view flag;
    bool initial;
    std::array<EMptpRule, 9> cells;  // no unit, then type indexes 0 to 7
    std::array<int, 2> boxes;        // the boxes it drives (0: none)
    bool always = false;             // applied even while the page flag is off
};

namespace MptpEnabling {

inline constexpr std::string_view kPageFlag = "page";
inline constexpr int kTypeCount = 8;

using enum EMptpRule;

// clang-format off
inline constexpr MptpEnableRule kRules[] = {
    // page, flag, initial,          none  0    1    2    3     4    5     6     7       boxes
    {MptpPage::kUser, kPageFlag, true,  {off, on,  on,  on,  off,  on,  on,   off,  on},   {6412}},
    {MptpPage::kUser, "Battery Settings", false,        {keep, on, on, on, keep, off,  keep, keep, off}, {6439}},
    {MptpPage::kUser, "Battery Information", false,     {keep, on, on, on, keep, off,  keep, keep, off}, {6440}},
    {MptpPage::kUser, "Port and Audio Settings", false, {keep, on, on, on, keep, off,  keep, keep, off}, {6438}},
    {MptpPage::kUser, "GPS Settings", true,             {keep, on, on, on, keep, keep, keep, keep, on},  {6445}},
    {MptpPage::kUser, "Activity Timer", false,          {keep, on, on, on, keep, off,  keep, keep, off}, {6444}},
    {MptpPage::kUser, "interval box", true,             {keep, on, on, on, keep, off,  keep, keep, on},  {6446}},
    {MptpPage::kUser, "Threll Settings", false,         {keep, on, keep, keep, keep, keep, keep, keep, keep}, {6759}},
    {MptpPage::kTelematic, kPageFlag, true,             {off, on, on, on, on,  on,  on,  on,  on},  {6412}},
    {MptpPage::kTelematic, "numbers and protocol", true, {keep, on, on, on, off, off, off, off, on}, {6441, 6448}},
    {MptpPage::kEmergency, kPageFlag, true,             {off, on, on, on, off, on,  on,  off, on},  {6412}},
    {MptpPage::kEnvironment, kPageFlag, true,           {off, on, on, on, off, on,  on,  off, on},  {6412}},
    {MptpPage::kEnvironment, "call name", true,         {keep, on, on, on, keep, off, on, keep, on}, {6443}},
    {MptpPage::kServiceSecurity, kPageFlag, true,       {off, on, on, on, off, on,  on,  off, on},  {6412}},
    {MptpPage::kServiceSecurity, "security code", true, {keep, on, on, on, keep, on, on, keep, on}, {6452}},
    {MptpPage::kServiceSecurity, "assistance and callers", true, {keep, on, off, off, off, on, off, off, off}, {6450, 6442}},
    {MptpPage::kStatusMessage, kPageFlag, true,         {off, on, on, on, off, off, off, off, on},  {6435}},
    {MptpPage::kDigitalPins, kPageFlag, true,           {off, off, on, off, off, off, off, off, off}, {6412}},
    {MptpPage::kAnaloguePins, kPageFlag, true,          {off, on, on, off, off, off, off, off, off}, {6408}},
    {MptpPage::kLog, kPageFlag, true,                   {off, on, on, keep, off, keep, off, off, keep}, {6412}},
    {MptpPage::kLog, "clear position log", true,        {keep, on, on, on, off, on, off, off, on},  {6447}, true},
    {MptpPage::kCrypt, kPageFlag, true,                 {off, on, off, off, on, off, off, off, on},  {6412}},
    {MptpPage::kTracking, kPageFlag, true,              {off, on, on, off, off, off, off, off, off}, {6412}},
    {MptpPage::kWaypoints, kPageFlag, true,             {off, on, on, off, on, off, off, off, off},  {6412}},
    {MptpPage::kWaypoints, "activity columns", false,   {keep, on, on, off, off, off, off, off, off}, {6652}, true},
    {MptpPage::kWaypoints, "radius column", false,      {keep, on, on, off, off, off, off, off, off}, {6653}, true},
};
// clang-format on

// The flag's value for a call of SetUnitType; a type index outside 0 to 7
// counts as 0 (Unknown).
bool Resolve(const MptpEnableRule& rule, bool unitSelected, int typeIndex);

}  // namespace MptpEnabling

// The shared state of one page class.
class CMptpPageState {
public:
    explicit CMptpPageState(std::string_view page);

    void SetUnitType(bool unitSelected, int typeIndex);
    void SetShown(bool shown) { m_shown = shown; }
    bool IsShown() const { return m_shown; }

    // The flag's current value; false for a flag the page does not have.
    bool Flag(std::string_view flag) const;
    // What the window applies, in order: each box with the value to set.
    std::vector<std::pair<int, bool>> BoxesToApply() const;

private:
    std::vector<const MptpEnableRule*> m_rules;
    std::vector<bool> m_flags;
    bool m_shown = false;
};

// The state of the page class with that caption, one per process.
CMptpPageState& MptpPageState(std::string_view page);
