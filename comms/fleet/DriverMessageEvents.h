// Driver (in-cab) messages in the event history: one received from a unit
// as the number of a driver preset and the text the unit sent, and one sent
// to a unit.
//
// A received message takes the whole preset text when the received text
// begins it (the unit sends only the start of the preset), else
// "<Unrecognised>"; the presets come from the document through the main
// window (application message 0x820C). It is unread until its rich-text
// description is first produced; the read state is stored with it (from
// record version 2; a version-1 record loads as read).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "comms/fleet/OrbelEvent.h"

class COrbelInCabMsgReceivedEvent final
    : public TOrbelEventImpl<COrbelInCabMsgReceivedEvent, COrbelInfoEvent, 2> {
public:
    static constexpr const char* s_szUnrecognised = "<Unrecognised>";

    COrbelInCabMsgReceivedEvent() = default;
    COrbelInCabMsgReceivedEvent(const COrbelEventData& data, const std::string& reference, std::uint8_t presetIndex,
                                const std::string& receivedText);

    std::string GetShortDescription() const override { return "Driver Message Received"; }
    // "** NEW **  " and the message text until the description was shown.
    std::string GetMoreInfoText() const override;
    // Marks the message read.
    std::string GetRTFDescription() const override;
    bool TouchHistoryOnDisplay() const override { return true; }

    bool IsMessageRead() const { return m_bMessageRead; }
    const std::string& GetMessageText() const { return m_strMessageText; }

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_strMessageText, self.m_strReferenceText);
    }

protected:
    eError Serialize(CPersistentStore& store, eDirection direction) override;
    void NotifyToteMessageRead() const { m_bMessageRead = true; }

private:
    std::string m_strMessageText;
    std::string m_strReferenceText;
    // Changed by showing the description, which the windows do on const
    // events.
    mutable bool m_bMessageRead = false;
};

class COrbelInCabMsgSentEvent final : public TOrbelEventImpl<COrbelInCabMsgSentEvent, COrbelInfoEvent> {
public:
    COrbelInCabMsgSentEvent() = default;
    COrbelInCabMsgSentEvent(const COleDateTime& sentUtc, const std::string& vehicle, const std::string& reference,
                            const std::string& message);

    std::string GetShortDescription() const override { return "Message Sent To Driver"; }
    // "<vehicle>: <message>".
    std::string GetMoreInfoText() const override { return m_strVehicle + ": " + m_strMessageText; }
    std::string GetRTFDescription() const override;

    template <class Self>
    static auto FieldsOf(Self& self)
    {
        return std::tie(self.m_strVehicle, self.m_strMessageText, self.m_strReferenceText);
    }

private:
    std::string m_strVehicle;
    std::string m_strMessageText;
    std::string m_strReferenceText;
};
