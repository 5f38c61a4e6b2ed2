// The catalogue of MPTP parameters: one row per parameter class.
//
// Every setting of a Benefon phone has a four-character MPTP code and a class
// named after it (CMptpTBIFeature0041 for 0041). The classes of one kind
// differ only in data: default, valid range, how they are checked, the
// message shown when the check fails, how the value goes into the "?CNF"
// text and which settings page edits them. That data lives here, once; the
// kind templates (MptpSingleValue.h) and the compound classes read their row
// at compile time by code, so a class is little more than its name.
//
// Invariants (checked at compile time below):
// - Each code has exactly one row of its kind.
// - Integer defaults of the unset-value form lie outside their valid range:
//   the default stands for "not set".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

// A class's key in the catalogue as a template argument: its code ("0041")
// or, where two classes share a code, the suffix of the class name ("0074A").
struct MptpKey {
    char text[6]{};

    template <std::size_t N>
    constexpr MptpKey(const char (&key)[N])  // NOLINT: implicit from a literal
    {
        static_assert(N <= sizeof(text), "a catalogue key has at most five characters");
        for (std::size_t i = 0; i < N; ++i) text[i] = key[i];
    }
    constexpr std::string_view View() const { return std::string_view(text); }
};

// Captions of the settings pages, as the page tree shows them.
namespace MptpPage {
inline constexpr std::string_view kUser = "User settings";
inline constexpr std::string_view kTelematic = "General telematic settings";
inline constexpr std::string_view kEmergency = "Emergency settings";
inline constexpr std::string_view kEnvironment = "Environment settings";
inline constexpr std::string_view kServiceSecurity = "Service and security";
inline constexpr std::string_view kStatusMessage = "Status message";
inline constexpr std::string_view kDigitalPins = "Digital pins";
inline constexpr std::string_view kAnaloguePins = "Analogue pins";
inline constexpr std::string_view kLog = "Log settings";
inline constexpr std::string_view kCrypt = "Crypt settings";
inline constexpr std::string_view kTracking = "Tracking settings";
inline constexpr std::string_view kWaypoints = "Waypoint Tracking settings";
inline constexpr std::string_view kNone = "";
}  // namespace MptpPage

// How an integer parameter decides whether it may be sent.
enum class EMptpCheck : std::uint8_t {
    // The default is the unset value: a changed parameter holding it passes
    // without a message and is not sent.
    unsetValue,
    // Every changed value must lie in the range.
    strict,
};

// A held value that the phone expects as another number in the text.
struct MptpSentValue {
    std::int32_t held;
    std::int32_t sent;
};

struct MptpIntegerRow {
    std::string_view code;
    std::int32_t defaultValue;
    std::int32_t min;
    std::int32_t max;
    EMptpCheck check;
    // Shown when the check fails; an empty message leaves the caller's text.
    std::string_view message;
    std::string_view page;
    std::array<MptpSentValue, 2> sentValues{};  // {0, 0} entries change nothing
};

// Which text an on/off parameter sends when its last setting changed it.
enum class EMptpOnOffText : std::uint8_t {
    value,       // "_code_value"
    zeroWhenOn,  // "_code_0" when switched on, nothing when switched off
    never,       // no text at all
};

struct MptpOnOffRow {
    std::string_view code;
    std::string_view page;
    EMptpOnOffText text = EMptpOnOffText::value;
};

struct MptpTextRow {
    std::string_view code;
    std::string_view defaultText;
    bool phoneNumber;     // an empty text becomes "+", the absent number
    bool required;        // an empty text is invalid
    bool validFromStart;  // a new object counts as valid
    bool list;            // the entries of the parameter set form one list text
    std::string_view message;
    std::string_view page;
};

// Compound parameters: their fields and rules are in their own classes; the
// row gives what the main dialog needs of each (message, page).
struct MptpCompoundRow {
    std::string_view key;
    std::string_view code;
    std::string_view message;
    std::string_view page;
};

namespace MptpCatalogue {

using enum EMptpCheck;

// clang-format off
inline constexpr MptpIntegerRow kIntegerRows[] = {
    // code, default, min, max, check, message, page[, sent values]
    {"0041", 3, 0, 2, unsetValue, "Invalid value entered for 'Primary use of Emergency button'", MptpPage::kEmergency},
    {"0042", 2, 0, 1, unsetValue, "Invalid value entered for 'Activation method of Emergency call'", MptpPage::kEmergency},
    {"0043", 4, 0, 3, unsetValue, "Invalid value entered for 'Emergency call cancelling time (sec)'", MptpPage::kEmergency},
    {"0048", 2, 0, 1, unsetValue, "", MptpPage::kServiceSecurity},
    {"0060", 3, 0, 2, unsetValue, "Invalid value entered in 'GPS operating mode'", MptpPage::kUser, {{{2, 3}}}},
    {"0062", 5, 0, 4, unsetValue, "Invalid value entered in 'Number of satellites'", MptpPage::kUser},
    {"0063", 3, 0, 2, unsetValue, "Invalid value entered in 'NMEA Output'", MptpPage::kUser},
    {"0065", 10, 10, 65535, strict, "Invalid value entered in 'GPS Interval setting'", MptpPage::kUser},
    {"0066", 4, 0, 3, unsetValue, "Invalid value entered in 'GPS Charging mode'", MptpPage::kUser, {{{2, 3}, {3, 9}}}},
    {"0072", 6, 0, 5, unsetValue, "Invalid value entered in 'Emergency confirmation time'", MptpPage::kEmergency},
    {"0076", 2, 0, 1, unsetValue, "Invalid value entered in 'Protocol Setting: Authorization'", MptpPage::kTelematic},
    {"0078", 5, 0, 4, unsetValue, "Invalid value entered in 'Protocol Settings: Message Validy'", MptpPage::kTelematic},
    {"0080", 3, 0, 2, unsetValue, "Invalid value entered in 'I/O Pin 1 configuring'", MptpPage::kUser},
    {"0081", 2, 0, 1, unsetValue, "Invalid value entered in 'I/O Pin 2 configuring'", MptpPage::kUser},
    {"0086", 2, 0, 1, unsetValue, "Invalid value entered in 'External audio'", MptpPage::kUser},
    {"0100", 2, 0, 1, unsetValue, "Invalid value entered in 'Emergency call cycle mode'", MptpPage::kEmergency},
    {"0101", 7, 0, 6, unsetValue, "Invalid value entered in 'Emergency call connection waiting time'", MptpPage::kEmergency},
    {"0152", 0, 0, 65535, strict, "Invalid value entered in 'Poor satellie coverage notification'", MptpPage::kUser},
    {"0153", 3, 0, 2, unsetValue, "Invalid value entered in 'Powering functionality", MptpPage::kUser},
    {"0200", 4, 0, 3, strict, "Invalid value entered in 'Crypt destination'", MptpPage::kCrypt},
    {"0201", 4, 0, 4, strict, "Invalid value entered in 'Crypt type'", MptpPage::kCrypt},
};

inline constexpr MptpOnOffRow kOnOffRows[] = {
    {"0064", MptpPage::kLog, EMptpOnOffText::zeroWhenOn},
    {"0067", MptpPage::kUser},
    {"0071", MptpPage::kEmergency},
    {"0077", MptpPage::kTelematic},
    {"0082", MptpPage::kUser},
    {"0083", MptpPage::kUser},
    {"0084", MptpPage::kUser},
    {"0085", MptpPage::kUser},
    {"0087", MptpPage::kUser, EMptpOnOffText::never},
    {"0154", MptpPage::kUser},
    {"0155", MptpPage::kUser},
};

inline constexpr MptpTextRow kTextRows[] = {
    // code, default, phone number, required, valid from start, list, message, page
    {"0045", "+", true,  false, false, false, "Invalid value entered in 'Service Centre number'", MptpPage::kTelematic},
    {"0047", "",  false, true,  false, false, "Invalid value entered in 'Security code'", MptpPage::kServiceSecurity},
    {"0050", "+", true,  false, false, true,  "Invalid value entered in 'Authorized number'", MptpPage::kTelematic},
    {"0061", "+", true,  false, false, false, "Invalid value entered in 'AGPS positioning \\ SMS number'", MptpPage::kUser},
    {"0073", "",  false, false, false, false, "Invalid value entered in 'Emergency call name'", MptpPage::kEnvironment},
    {"0079", "+", true,  false, false, false, "Invalid value entered in 'SMS Service number'", MptpPage::kTelematic},
    {"0210", "",  false, true,  true,  false, "Invalid value entered in 'Service key'", MptpPage::kCrypt},
};

inline constexpr MptpCompoundRow kCompoundRows[] = {
    // key, code, message, page
    {"0044",  "0044", "Invalid or missing value in 'Emergency centre numbers'", MptpPage::kEmergency},
    {"0046",  "0046", "Invalid or missing value in 'Assistance call number'", MptpPage::kServiceSecurity},
    {"0049",  "0049", "Invalid or missing value in 'Security Code request'", MptpPage::kServiceSecurity},
    {"0070",  "0070", "Invalid or missing value in 'Emergency environment %s setting'", MptpPage::kEnvironment},
    {"0074A", "0074", "Invalid or missing value in 'Analogue input pins'", MptpPage::kStatusMessage},
    {"0074D", "0074", "Invalid or missing value in 'Digital input pins'", MptpPage::kStatusMessage},
    {"0075",  "0075", "Invalid or missing value in 'Mobile group numbers'", MptpPage::kServiceSecurity},
    {"0090",  "0090", "Invalid or missing value in 'Activity Timer'", MptpPage::kUser},
    {"0110",  "0110", "", MptpPage::kNone},
    {"0111",  "0111", "", MptpPage::kNone},
    {"0112",  "0112", "Invalid or missing value in 'Analogue input pins configuration'", MptpPage::kAnaloguePins},
    {"0113",  "0113", "Invalid or missing value in 'Data call for real time tracking'", MptpPage::kTracking},
    {"0114",  "0114", "Invalid or missing value in 'Event log'", MptpPage::kLog},
    {"0115",  "0115", "Invalid or missing value in 'Event log download by request'", MptpPage::kLog},
    {"1101",  "1101", "", MptpPage::kDigitalPins},
    {"1102",  "1102", "", MptpPage::kDigitalPins},
};
// clang-format on

namespace detail {
template <class Row, std::size_t N>
constexpr const Row& Find(const Row (&rows)[N], std::string_view key)
{
    for (const Row& row : rows) {
        if constexpr (requires { row.key; }) {
            if (row.key == key) return row;
        } else if (row.code == key) {
            return row;
        }
    }
    throw std::logic_error("code missing from the MPTP catalogue");
}

template <class Row, std::size_t N>
constexpr bool KeysUnique(const Row (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j) {
            if constexpr (requires { rows[i].key; }) {
                if (rows[i].key == rows[j].key) return false;
            } else if (rows[i].code == rows[j].code) {
                return false;
            }
        }
    return true;
}

constexpr bool DefaultsFitChecks()
{
    for (const MptpIntegerRow& row : kIntegerRows) {
        const bool inRange = row.defaultValue >= row.min && row.defaultValue <= row.max;
        if (row.check == unsetValue && inRange) return false;
    }
    return true;
}
}  // namespace detail

static_assert(detail::KeysUnique(kIntegerRows) && detail::KeysUnique(kOnOffRows) && detail::KeysUnique(kTextRows) &&
              detail::KeysUnique(kCompoundRows));
static_assert(detail::DefaultsFitChecks());

constexpr const MptpIntegerRow& IntegerRow(std::string_view code) { return detail::Find(kIntegerRows, code); }
constexpr const MptpOnOffRow& OnOffRow(std::string_view code) { return detail::Find(kOnOffRows, code); }
constexpr const MptpTextRow& TextRow(std::string_view code) { return detail::Find(kTextRows, code); }
constexpr const MptpCompoundRow& CompoundRow(std::string_view key) { return detail::Find(kCompoundRows, key); }

}  // namespace MptpCatalogue
