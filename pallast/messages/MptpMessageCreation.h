// Turns the pending changes of one phone into the MPTP text messages that
// configure it, and hands them to the host.
//
// Composition gathers the text of every changed and valid parameter in a
// fixed order as configuration messages ("?CNF"), then, by the phone model,
// the waypoint creation ("?WPC") and waypoint settings ("?WPT") messages or
// the waypoint sending message ("?SWP"). Texts are packed into messages in
// order; each message then gets its header, and "?CNF", "?WPC" and "?SWP"
// messages their part number and count among the messages of their kind
// ("?CNF_01/02...").
//
// Invariants:
// - No finished message is longer than an SMS text (160 characters): the
//   payload of a numbered message is at most 150 characters, of a "?WPT"
//   message at most 156.
// - Messages are cut only between whole texts (a parameter, one pin, a
//   waypoint piece, a whole list); a text that does not fit the room left
//   starts the next message. Only a text longer than a whole message is cut,
//   and then only just before one of its underscores, so every message
//   starts with "_" after its header and no field is split.
// - Every "?WPC" message begins with the creation marker "_2".
// - Composing changes nothing in the unit; the caller clears its changed
//   marks after a successful Send.
#pragma once

#include "pallast/store/MptpBenefonUnit.h"
#include "pallast/tool/MptpBenefonSettings.h"

#include <cstddef>
#include <string>
#include <vector>

class CMptpMessageInfo {
public:
    CMptpMessageInfo(CMptpBenefonSettings::E_MessageType type, std::string text)
        : m_eType(type), m_strText(std::move(text))
    {
    }
    virtual ~CMptpMessageInfo() = default;
    CMptpMessageInfo(const CMptpMessageInfo&) = default;
    CMptpMessageInfo& operator=(const CMptpMessageInfo&) = default;

    CMptpBenefonSettings::E_MessageType GetType() const { return m_eType; }
    const std::string& GetText() const { return m_strText; }
    std::string& Text() { return m_strText; }

private:
    CMptpBenefonSettings::E_MessageType m_eType;
    std::string m_strText;
};

class CMptpMessageCreation {
public:
    using E_MessageType = CMptpBenefonSettings::E_MessageType;

    static constexpr std::size_t kMaxMessageLength = 160;  // one SMS text

    // Composes everything; the unit is read only here. The callbacks must
    // stay alive until the last Send.
    CMptpMessageCreation(const CMptpBenefonUnit& unit, IPallastCallbacks* callbacks);
    virtual ~CMptpMessageCreation() = default;

    int GetMessageCount() const { return static_cast<int>(m_messages.size()); }
    const std::vector<CMptpMessageInfo>& GetMessages() const { return m_messages; }

    // Offers every message to the host in order, also after a refusal. False
    // without callbacks, name or phone number (nothing offered) or when any
    // message was refused; true when there is nothing to send.
    bool Send(const std::string& name, const std::string& phone) const;

private:
    // A whole text and the form it takes when it opens a message.
    struct Piece {
        std::string text;
        std::string opening;
    };

    static std::size_t PayloadLimit(E_MessageType type);
    static bool IsNumbered(E_MessageType type);

    void AddParameterTexts(const CMptpBenefonInfo& info);
    void AddWaypointCreation(const CMptpBenefonInfo& info);
    void AddWaypointSettings(const CMptpBenefonInfo& info);
    void AddWaypointSending(const CMptpBenefonInfo& info);
    void AddText(const std::string& text, E_MessageType type) { AddPiece({text, text}, type); }
    void AddPiece(const Piece& piece, E_MessageType type);
    void AddLongText(const std::string& text, E_MessageType type);
    void FrameMessages();

    std::vector<CMptpMessageInfo> m_rawMessages;
    std::vector<CMptpMessageInfo> m_messages;
    IPallastCallbacks* m_callbacks;
};
