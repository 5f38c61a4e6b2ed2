/*
 * Composes the text messages that carry one unit's parameters and waypoints, and sends them
 * through the callbacks. The constructor does all the composing in two passes: the Add methods
 * first pack texts into raw messages, each of one type and without a header, then FrameMessages
 * puts the headers on. The second pass has to wait for the first, since a numbered header states
 * how many messages its type has. Send only reads the finished list, so it can be called again for
 * another phone.
 */
#include "pallast/messages/MptpMessageCreation.h"

#include "pallast/parameters/MptpListText.h"
#include "pallast/parameters/MptpPinParameters.h"
#include "shared/log/Log.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

using Settings = CMptpBenefonSettings;

// Only the length counts: 10 characters, the room a numbered header takes with two-digit part
// numbers.
constexpr std::string_view kNumberedHeaderExample = "?CNF_01/01";
constexpr std::string_view kWaypointSettingsHeader = "?WPT";
constexpr char kSeparator = '_';

// The message type of each waypoint activity code's group.
constexpr std::array<Settings::E_MessageType, 10> kActivityMessageTypes{
    Settings::E_MessageType(2), Settings::E_MessageType(3), Settings::E_MessageType(3), Settings::E_MessageType(3),
    Settings::E_MessageType(6), Settings::E_MessageType(6), Settings::E_MessageType(8), Settings::E_MessageType(8),
    Settings::E_MessageType(10), Settings::E_MessageType(10)};

// Shares its three named types with IsNumbered; a numbered type added to one must be added to the
// other. The types from the activity table reach the default branch and so all get the same
// header.
std::string_view HeaderOf(Settings::E_MessageType type)
{
    switch (type) {
    case Settings::eWaypointCreation:
        return "?WPC";
    case Settings::eConfiguration:
        return "?CNF";
    case Settings::eWaypointSending:
        return "?SWP";
    default:
        return kWaypointSettingsHeader;
    }
}

// The text of every entry of an array of parameters, each a whole text.
template <class Entries>
void AppendEach(std::vector<std::string>& texts, const Entries& entries)
{
    for (const auto& entry : entries) texts.push_back(entry.GetParameterText());
}

}  // namespace

// Parameter texts are added for every unit type, waypoint messages only for the types named in the
// switch. The callbacks may be null when the messages are only composed and not sent.
CMptpMessageCreation::CMptpMessageCreation(const CMptpBenefonUnit& unit, IPallastCallbacks* callbacks)
    : m_callbacks(callbacks)
{
    const CMptpBenefonInfo& info = unit.GetInfo();
    AddParameterTexts(info);
    switch (unit.GetType()) {
    case Settings::eUnknown:
    case Settings::eDudorOdo:
        AddWaypointCreation(info);
        AddWaypointSettings(info);
        break;
    case Settings::eZir:
        AddWaypointSending(info);
        break;
    default:
        break;
    }
    FrameMessages();
    m_rawMessages.clear();
}

bool CMptpMessageCreation::IsNumbered(E_MessageType type)
{
    return type == Settings::eWaypointCreation || type == Settings::eConfiguration ||
           type == Settings::eWaypointSending;
}

// The room left for text once the header is on. If kMaxMessageLength were 160, a numbered type
// would have 160 - 10 = 150 characters and a waypoint settings message 160 - 4 = 156.
std::size_t CMptpMessageCreation::PayloadLimit(E_MessageType type)
{
    const std::size_t header = IsNumbered(type) ? kNumberedHeaderExample.size() : kWaypointSettingsHeader.size();
    return kMaxMessageLength - header;
}

void CMptpMessageCreation::AddParameterTexts(const CMptpBenefonInfo& info)
{
    // The PIN settings are spread over two features but go out as two collected texts, placed in
    // the list between 0073 and 0075.
    const MptpPinMessageTexts pins = MptpCollectPinMessageTexts(info.m_Feature0074D, info.m_Feature0074A);
    std::vector<std::string> texts{
        info.m_Feature0041.GetParameterText(),
        info.m_Feature0042.GetParameterText(),
        info.m_Feature0043.GetParameterText(),
        MptpListParameterText(info.m_Feature0044),
        info.m_Feature0045.GetParameterText(),
        info.m_Feature0046.GetParameterText(),
        info.m_Feature0047.GetParameterText(),
        info.m_Feature0048.GetParameterText(),
        info.m_Feature0049.GetParameterText(),
        MptpListParameterText(info.m_Feature0050),
        info.m_Feature0060.GetParameterText(),
        info.m_Feature0061.GetParameterText(),
        info.m_Feature0062.GetParameterText(),
        info.m_Feature0063.GetParameterText(),
        info.m_Feature0064.GetParameterText(),
        info.m_Feature0065.GetParameterText(),
        info.m_Feature0066.GetParameterText(),
        info.m_Feature0067.GetParameterText(),
        info.m_Feature0070.GetParameterText(),
        info.m_Feature0071.GetParameterText(),
        info.m_Feature0072.GetParameterText(),
        info.m_Feature0073.GetParameterText(),
        pins.withoutAdditional,
        pins.withAdditional,
        MptpListParameterText(info.m_Feature0075),
        info.m_Feature0076.GetParameterText(),
        info.m_Feature0077.GetParameterText(),
        info.m_Feature0078.GetParameterText(),
        info.m_Feature0079.GetParameterText(),
        info.m_Feature0080.GetParameterText(),
        info.m_Feature0081.GetParameterText(),
        info.m_Feature0082.GetParameterText(),
        info.m_Feature0083.GetParameterText(),
        info.m_Feature0084.GetParameterText(),
        info.m_Feature0085.GetParameterText(),
        info.m_Feature0086.GetParameterText(),
        info.m_Feature0090.GetParameterText(),
        info.m_Feature0100.GetParameterText(),
        info.m_Feature0101.GetParameterText(),
    };
    AppendEach(texts, info.m_Feature0112);
    for (const std::string& text :
         {info.m_Feature0113.GetParameterText(), info.m_Feature0114.GetParameterText(),
          info.m_Feature0115.GetParameterText(), info.m_Feature0152.GetParameterText(),
          info.m_Feature0153.GetParameterText(), info.m_Feature0154.GetParameterText(),
          info.m_Feature0155.GetParameterText(), info.m_Feature0200.GetParameterText(),
          info.m_Feature0201.GetParameterText(), info.m_Feature0210.GetParameterText()})
        texts.push_back(text);
    AppendEach(texts, info.m_Feature1101);
    AppendEach(texts, info.m_Feature1102);
    // The list order is the order of sending. Parameters with nothing to say were listed as empty
    // texts and are dropped only here.
    for (const std::string& text : texts)
        if (!text.empty()) AddText(text, Settings::eConfiguration);
}

void CMptpMessageCreation::AddWaypointCreation(const CMptpBenefonInfo& info)
{
    for (const CMptpTBIWayPoints& waypoint : info.m_WayPoints) {
        // Two forms of the same waypoint: the first continues a message already begun, the second
        // opens a new one. AddPiece picks between them by the room left.
        Piece piece{waypoint.GetCreationText(false), waypoint.GetCreationText(true)};
        if (!piece.text.empty()) AddPiece(piece, Settings::eWaypointCreation);
    }
}

// Groups by activity code, not by waypoint: each code gathers the text of every waypoint that has
// something to add for it. For code 4 the text is "_04" followed by what was gathered, under
// message type 6.
void CMptpMessageCreation::AddWaypointSettings(const CMptpBenefonInfo& info)
{
    for (std::int32_t code = 0; code <= CMptpTBIWayPoints::kLastActivity; ++code) {
        std::string ids;
        for (const CMptpTBIWayPoints& waypoint : info.m_WayPoints) waypoint.AppendActivityText(ids, code);
        // Without this, a code no waypoint uses would still send its bare prefix.
        if (ids.empty()) continue;
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "_%02d", code);
        // The code is the index, so the table needs an entry for every code up to kLastActivity.
        // Codes 4 and 5 both give type 6 and may share a message; codes 3 and 4 give types 3 and 6
        // and may not, though their header is the same.
        AddText(prefix + ids, kActivityMessageTypes[static_cast<std::size_t>(code)]);
    }
}

void CMptpMessageCreation::AddWaypointSending(const CMptpBenefonInfo& info)
{
    for (const CMptpTBIWayPoints& waypoint : info.m_WayPoints) {
        std::string piece;
        waypoint.AppendSendingText(piece);
        if (!piece.empty()) AddText(piece, Settings::eWaypointSending);
    }
}

// Only the last raw message can still grow, which keeps the pieces in the order they were added.
// With a limit of 150 and 140 characters already in it, a piece of 10 is joined, while one of 11
// starts a new message with its opening form.
void CMptpMessageCreation::AddPiece(const Piece& piece, E_MessageType type)
{
    const std::size_t limit = PayloadLimit(type);
    if (!m_rawMessages.empty() && m_rawMessages.back().GetType() == type) {
        std::string& last = m_rawMessages.back().Text();
        if (last.size() + piece.text.size() <= limit) {
            last += piece.text;
            return;
        }
    }
    if (piece.opening.size() <= limit) {
        m_rawMessages.emplace_back(type, piece.opening);
        return;
    }
    // The last chunk cut there becomes the last raw message, so a later piece of the same type may
    // still be joined to it.
    AddLongText(piece.opening, type);
}

// A text longer than a whole message: cut just before the last underscore
// that leaves a chunk within the limit. A single field longer than a message
// has no such place; it is cut at the limit, and the log says so.
void CMptpMessageCreation::AddLongText(const std::string& text, E_MessageType type)
{
    const std::size_t limit = PayloadLimit(type);
    std::string_view rest(text);
    while (!rest.empty()) {
        std::size_t cut = rest.size();
        if (cut > limit) {
            // The search includes the position at the limit itself, because the underscore found
            // there starts the next chunk. With a limit of 10, "_AAAA_BBBB_CC" is cut at position
            // 10 into "_AAAA_BBBB" and "_CC".
            cut = rest.rfind(kSeparator, limit);
            // A cut at 0 would take an empty chunk and leave the rest as it was, so the loop would
            // never end. An underscore that only leads the rest therefore counts as no place to
            // cut.
            if (cut == 0 || cut == std::string_view::npos) {
                cut = limit;
                CLog::AddToLog(CLog::Warning, "MPTP message: a field of %zu characters was cut to fit a message",
                               rest.size());
            }
        }
        m_rawMessages.emplace_back(type, std::string(rest.substr(0, cut)));
        rest.remove_prefix(cut);
    }
}

// Parts are counted per type over the whole raw list. Three configuration messages followed by two
// waypoint creation messages are numbered 01/03 to 03/03, then 01/02 and 02/02.
void CMptpMessageCreation::FrameMessages()
{
    for (std::size_t i = 0; i < m_rawMessages.size(); ++i) {
        const CMptpMessageInfo& raw = m_rawMessages[i];
        const std::string_view header = HeaderOf(raw.GetType());
        if (!IsNumbered(raw.GetType())) {
            m_messages.emplace_back(raw.GetType(), std::string(header) + raw.GetText());
            continue;
        }
        int part = 0;
        int parts = 0;
        for (std::size_t j = 0; j < m_rawMessages.size(); ++j) {
            if (m_rawMessages[j].GetType() != raw.GetType()) continue;
            ++parts;
            // Counts this message too, so the first part is 1.
            if (j <= i) ++part;
        }
        char numbering[32];
        std::snprintf(numbering, sizeof numbering, "_%02d/%02d", part, parts);
        m_messages.emplace_back(raw.GetType(), std::string(header) + numbering + raw.GetText());
    }
}

bool CMptpMessageCreation::Send(const std::string& name, const std::string& phone) const
{
    if (m_callbacks == nullptr || name.empty() || phone.empty()) return false;
    bool allAccepted = true;
    // SendSMS stands before the && so that it is called for every message; the other way round,
    // one refusal would keep the rest from being sent. The result is true only if all were
    // accepted, and also when there was no message to send.
    for (const CMptpMessageInfo& message : m_messages)
        allAccepted = m_callbacks->SendSMS(name, phone, message.GetType(), message.GetText()) && allAccepted;
    return allAccepted;
}
