/*
 * Turns phonebook entries into vCard text and back. Writing walks a card's properties in a fixed
 * order, each giving one line from its value text. Reading pulls lines from a CTextLines, which
 * keeps its position between calls, and hands those inside a card to the property whose name
 * matches. For the flag properties, a table entry ties a name in the text to the getter used for
 * writing and the setter used for parsing, so both directions agree. Their flags live apart from
 * the value text.
 */
#include "shared/phonebook/VCard.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// The TROVEX flags in the order of their text and of the parse tests.
constexpr std::array<CVCFAttributeProperty::Flag, 5> kTrovexFlags{{
    {"AllowVoice", &CPhonebookEntryAttributes::GetAllowVoice,
     &CPhonebookEntryAttributes::SetAllowVoice},
    {"Spot", &CPhonebookEntryAttributes::GetAllowSpot, &CPhonebookEntryAttributes::SetAllowSpot},
    {"Track", &CPhonebookEntryAttributes::GetAllowTrack,
     &CPhonebookEntryAttributes::SetAllowTrack},
    {"SOS", &CPhonebookEntryAttributes::GetSendSOS, &CPhonebookEntryAttributes::SetSendSOS},
    {"Geofence", &CPhonebookEntryAttributes::GetSendGeofence,
     &CPhonebookEntryAttributes::SetSendGeofence},
}};

constexpr std::array<CVCFAttributeProperty::Flag, 1> kOrbelFlags{{
    {"OrbelWarnings", &CPhonebookEntryAttributes::GetOrbelWarnings,
     &CPhonebookEntryAttributes::SetOrbelWarnings},
}};

bool IsDelimiter(char c) { return c == ':' || c == ';'; }

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

CPhonebookEntryAttributes TrovexFlags(bool allowVoice, bool allowSpot, bool allowTrack,
                                      bool sendSOS, bool sendGeofence)
{
    CPhonebookEntryAttributes flags;
    flags.SetAttributes(allowVoice, allowSpot, allowTrack, sendSOS, sendGeofence, false);
    return flags;
}

CPhonebookEntryAttributes OrbelFlags(bool orbelWarnings)
{
    CPhonebookEntryAttributes flags;
    flags.SetOrbelWarnings(orbelWarnings);
    return flags;
}

}  // namespace

bool CTextLines::ReadLine(std::string& line)
{
    if (m_position >= m_text.size()) return false;
    size_t end = m_text.find('\n', m_position);
    // The next start is fixed before end is pulled back over a '\r'. For "A\r\nB" the first call
    // finds the '\n' at 2, sets next to 3 and gives "A"; the second gives "B"; the third gives
    // false.
    const size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
    if (end == std::string_view::npos) end = m_text.size();
    else if (end > m_position && m_text[end - 1] == '\r') --end;
    line.assign(m_text.substr(m_position, end - m_position));
    m_position = next;
    return true;
}

std::string CAnyVCProperty::GetTextLine() const
{
    return GetName() + s_sColonDelimiter + CPhonebookEntry::WithoutLineBreaks(m_value);
}

CVCFValueProperty::CVCFValueProperty(const char* name, std::string value) : m_name(name)
{
    m_value = std::move(value);
}

bool CVCFValueProperty::Parse(const std::string& rest)
{
    if (rest.empty()) return false;
    std::string value = rest[0] == ':' ? rest.substr(1) : rest;
    if (value.empty()) return false;
    m_value = std::move(value);
    return true;
}

CVCFTelephoneNumber::CVCFTelephoneNumber(std::string value) { m_value = std::move(value); }

bool CVCFTelephoneNumber::Parse(const std::string& rest)
{
    if (rest.empty()) return false;
    // base() of the reverse iterator is the position just after the delimiter found, or the start
    // of rest when there is none, so ":12;34" gives "34".
    const auto last = std::find_if(rest.rbegin(), rest.rend(), IsDelimiter);
    const std::string value(last.base(), rest.end());
    if (value.empty()) return false;
    m_value = value;
    return true;
}

CVCFAttributeProperty::CVCFAttributeProperty(std::span<const Flag> table, bool falseClears,
                                             const CPhonebookEntryAttributes& flags)
    : m_table(table), m_falseClears(falseClears), m_flags(flags)
{
    BuildValueText();
}

void CVCFAttributeProperty::BuildValueText()
{
    m_value.clear();
    for (const Flag& flag : m_table) {
        if (!m_value.empty()) m_value += s_sSemiColonDelimiter;
        m_value += flag.name;
        m_value += '=';
        m_value += (m_flags.*flag.get)() ? s_sTrue : s_sFalse;
    }
}

bool CVCFAttributeProperty::Parse(const std::string& rest)
{
    if (rest.empty()) return false;
    std::string_view remaining(rest);
    if (remaining.front() == ':') {
        m_value = std::string(remaining.substr(1));
        remaining.remove_prefix(1);
    }
    // Each pass takes one piece and its delimiter. "AllowVoice=True;Spot=False" loses 16
    // characters first (15 and the semicolon), then the last 10, where min keeps length + 1 from
    // running past the end. A flag that no piece names keeps its state.
    while (!remaining.empty()) {
        const auto delimiter = std::find_if(remaining.begin(), remaining.end(), IsDelimiter);
        const size_t length = static_cast<size_t>(delimiter - remaining.begin());
        ParsePiece(remaining.substr(0, length));
        remaining.remove_prefix(std::min(remaining.size(), length + 1));
    }
    return !m_value.empty();
}

void CVCFAttributeProperty::ParsePiece(std::string_view piece)
{
    // What lies between the name and the ending is not checked, and case counts: "Spot=true"
    // changes nothing. An unknown piece is skipped.
    const auto flag = std::find_if(m_table.begin(), m_table.end(),
                                   [&](const Flag& f) { return StartsWith(piece, f.name); });
    if (flag == m_table.end()) return;
    if (EndsWith(piece, s_sTrue)) (m_flags.*flag->set)(true);
    else if (m_falseClears && EndsWith(piece, s_sFalse)) (m_flags.*flag->set)(false);
}

// Default flags, but no value text until one is built or parsed.
CVCFTrovexAttributes::CVCFTrovexAttributes() : CVCFTrovexAttributes(true, false, false, false, false)
{
    m_value.clear();
}

// The base keeps a span, not a copy, of the table; it stays valid because the table has static
// storage.
CVCFTrovexAttributes::CVCFTrovexAttributes(bool allowVoice, bool allowSpot, bool allowTrack,
                                           bool sendSOS, bool sendGeofence)
    : CVCFAttributeProperty(kTrovexFlags, true,
                            TrovexFlags(allowVoice, allowSpot, allowTrack, sendSOS, sendGeofence))
{
}

CVCFOrbelAttributes::CVCFOrbelAttributes() : CVCFOrbelAttributes(false) { m_value.clear(); }

// Nothing in the stored format clears the warnings flag: only "True" counts.
CVCFOrbelAttributes::CVCFOrbelAttributes(bool orbelWarnings)
    : CVCFAttributeProperty(kOrbelFlags, false, OrbelFlags(orbelWarnings))
{
}

CVCard::CVCard(const std::string& uid, const std::string& nick, const std::string& formattedName,
               const std::string& voiceNumber, const CPhonebookEntryAttributes& attributes)
    : m_uid(uid),
      m_formattedName(formattedName),
      m_nickName(nick),
      m_telephone(voiceNumber),
      m_version(s_sVersion),
      m_trovex(attributes.GetAllowVoice(), attributes.GetAllowSpot(), attributes.GetAllowTrack(),
               attributes.GetSendSOS(), attributes.GetSendGeofence()),
      m_orbel(attributes.GetOrbelWarnings())
{
}

std::string CVCard::GetDataStream(const char* lineEnd) const
{
    std::string text = std::string(s_sBeginDelimiter) + lineEnd;
    // The casts give the list one element type, which the loop needs because the members are of
    // different classes. The order here sets the order of the written lines; reading does not
    // depend on it.
    for (const CAnyVCProperty* property : {static_cast<const CAnyVCProperty*>(&m_version),
                                           static_cast<const CAnyVCProperty*>(&m_formattedName),
                                           static_cast<const CAnyVCProperty*>(&m_nickName),
                                           static_cast<const CAnyVCProperty*>(&m_telephone),
                                           static_cast<const CAnyVCProperty*>(&m_uid),
                                           static_cast<const CAnyVCProperty*>(&m_trovex),
                                           static_cast<const CAnyVCProperty*>(&m_orbel)}) {
        text += property->GetTextLine() + lineEnd;
    }
    return text + s_sEndDelimiter + lineEnd;
}

void CVCard::WriteToText(std::string& text) const { text += GetDataStream(s_sLineEndBinaryMode); }

// Call it again with the same lines for the next card, since a true return leaves the position
// after the end line. Use a new CVCard each time: a property the text lacks keeps its former
// value. A begin line met inside a card goes to ParseLine, where "BEGIN" matches no property, so
// the lines after it still fill the same card.
bool CVCard::ReadFromLines(CTextLines& lines)
{
    std::string line;
    bool inCard = false;
    while (lines.ReadLine(line)) {
        if (!inCard) {
            inCard = line == s_sBeginDelimiter;
            m_begun = m_begun || inCard;
        } else if (line == s_sEndDelimiter) {
            return true;
        } else {
            ParseLine(line);
        }
    }
    return false;
}

// A line "tel;cell:123" splits into the name "TEL;CELL" and the rest ":123". GetName must return
// upper case, or the comparison with the normalized name fails. A line without a colon is all
// name, and its empty rest is refused by the property's Parse.
void CVCard::ParseLine(const std::string& line)
{
    const size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string() : line.substr(colon);
    Normalize(name);
    for (CAnyVCProperty* property :
         {static_cast<CAnyVCProperty*>(&m_uid), static_cast<CAnyVCProperty*>(&m_version),
          static_cast<CAnyVCProperty*>(&m_nickName), static_cast<CAnyVCProperty*>(&m_formattedName),
          static_cast<CAnyVCProperty*>(&m_telephone), static_cast<CAnyVCProperty*>(&m_trovex),
          static_cast<CAnyVCProperty*>(&m_orbel)}) {
        if (name == property->GetName()) {
            property->Parse(rest);  // a value the property refuses leaves it as it was
            return;
        }
    }
}

CPhonebookEntryAttributes CVCard::GetAttributes() const
{
    // Both m_trovex and m_orbel hold a full set of flags, but only the warnings flag of m_orbel
    // counts; it overwrites the one copied from m_trovex.
    CPhonebookEntryAttributes attributes = m_trovex.GetFlags();
    attributes.SetOrbelWarnings(m_orbel.GetOrbelWarnings());
    return attributes;
}

void CVCard::Normalize(std::string& name)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(name.begin(), name.end(), isSpace);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), isSpace).base();
    // In a name of nothing but blanks, first is the end and last the beginning, so the test yields
    // an empty string instead of a reversed range.
    name = first < last ? std::string(first, last) : std::string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
}
