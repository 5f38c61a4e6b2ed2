// Received SMS besides Benefon and in-cab texts: event snippets from units
// ("<EVT"), alarm SMS of STEPP units (NMEA lines in the text), where
// requests from a handset ("<WHE") and every other text (unclassified); and
// the here reply meant to answer a where request.
//
// Snippet text: "<EVT", three characters not read, the sender's identity
// from position 7 up to the next "_", then snippets back to back as
// hexadecimal bytes (header: type, length, time; then the type's fields,
// big-endian). The walk is a small state machine over the text:
// - non-hexadecimal characters read as 0 nibbles and a text that ends
//   inside a snippet leaves its missing bytes 0;
// - a snippet whose length byte is above 18 is skipped whole;
// - every snippet advances the walk by at least its 12-character header,
//   so the walk always ends.
// The sender replaces the network originator only when it is a plausible
// telephone number.
#pragma once

#include "comms/fleet/VehiclePos.h"
#include "comms/sms/SmsResponses.h"
#include "comms/sms/SmsTextMessage.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>

class IOrbelDoc;
class CSnippetCollection;

using WORD = std::uint16_t;
using DWORD = std::uint32_t;

// One snippet of a snippet text as the walk read it.
struct SSmsSnippet {
    static constexpr int s_nMaxLength = 18;
    static constexpr int s_nHeaderLength = 6;
    enum EType : BYTE { ePosition = 0, eEvent = 1, eTemperatureAlarm = 2 };

    std::array<BYTE, s_nMaxLength> bytes{};
    bool skipped = false;  // over-long: nothing of it read beyond the header

    BYTE GetType() const { return bytes[0]; }
    BYTE GetLength() const { return bytes[1]; }
    DWORD GetDword(int offset) const;
    WORD GetWord(int offset) const;
    COleDateTime GetTime() const;
};

class CSmsSnippetWalker {
public:
    static constexpr std::size_t s_nSenderStart = 7;

    explicit CSmsSnippetWalker(const std::string& text);
    const std::string& GetSender() const { return m_sender; }
    // The next snippet; false at the end of the text.
    bool Next(SSmsSnippet& snippet);

private:
    BYTE ReadByte();

    const std::string& m_text;
    std::size_t m_position = 0;
    std::string m_sender;
};

class CSnippetContainerSMS final : public TSmsLeaf<CSnippetContainerSMS, CRemoteResponseSMS> {
public:
    static const std::string s_strResponseCode;

    CSnippetContainerSMS() = default;
    explicit CSnippetContainerSMS(const CSmsDeliverPDU* received);

    // Reads a snippet text: the sender, the event map, the last position,
    // the time of the first event snippet (0 when none) and the geofence
    // event ids in order. Always true.
    static bool GetInfoFromUserData(const std::string& text, std::string& sender, DWORD& eventMap, CVehiclePos& pos,
                                    COleDateTime& firstEventTime, std::list<WORD>& geofenceEvents);
    // Appends the text's event snippets (real-time events other than
    // geofence events, temperature alarms); returns how many.
    static int CreateSnippetsFromUserData(IOrbelDoc* doc, const std::string& text, CSnippetCollection& snippets);

    static bool DoesContainGeofenceSnippet(DWORD map);
    static bool DoesContainNonGeofenceSnippet(DWORD map);
    static void AddToEventMap(WORD eventId, DWORD& map);
    static void ConvertFixPosition(std::int32_t latitude, std::int32_t longitude, WORD speed, WORD heading,
                                   const COleDateTime& time, CVehiclePos& out);
    static void ConvertRawTimeStamp(DWORD seconds, COleDateTime& out);
    // Kelvin of hundredths of a degree Celsius; -1 for 0x7FFF (none).
    static double ConvertRawTemperature2Kelvin(std::int16_t raw);

    DWORD GetEventMap() const { return m_eventMap; }
    const COleDateTime& GetFirstEventTime() const { return m_firstEventTime; }
    CVehiclePos GetVehiclePos() const { return m_position; }

    int GetCallCompletionForToteView() const override;
    // The snippet record of the received PDU text.
    MessagePtr CreateOrbelMessageWrapper(const CVehicle* unit) const override;
    std::string GetSMSTypeDescription() const override { return "General Purpose Snippet SMS"; }
    std::string GetSMSFurtherInfo() const override { return "Snippet"; }

private:
    DWORD m_eventMap = 0;
    COleDateTime m_firstEventTime;
    CVehiclePos m_position;
};

class CFalcomSteppAlarmSMS final : public TSmsLeaf<CFalcomSteppAlarmSMS, CRemoteResponseSMS> {
public:
    CFalcomSteppAlarmSMS() = default;
    explicit CFalcomSteppAlarmSMS(const CSmsDeliverPDU* received) : TSmsLeaf(received) {}
    // Both "$GPRMC" and "$GPIOP", anywhere.
    static bool RecogniseFromSMSText(const std::string& text);

    // The alarm record of the text, received now (UTC), from the unit.
    MessagePtr CreateOrbelMessageWrapper(const CVehicle* unit) const override;
    int GetCallCompletionForToteView() const override;
    std::string GetSMSTypeDescription() const override { return "Ardo Lite Alarm SMS"; }
    std::string GetSMSFurtherInfo() const override { return "-"; }
};

class CUnclassifiedTextSMS final : public TSmsLeaf<CUnclassifiedTextSMS, CRemoteResponseSMS> {
public:
    CUnclassifiedTextSMS() = default;
    explicit CUnclassifiedTextSMS(const CSmsDeliverPDU* received) : TSmsLeaf(received) {}
    bool GetIsClassified() const override { return false; }
    // The unclassified record of the received PDU text.
    MessagePtr CreateOrbelMessageWrapper(const CVehicle* unit) const override;
    std::string GetSMSTypeDescription() const override { return "Unclassified Text SMS"; }
};

class CTolvinWhereRequestSMS final : public TSmsLeaf<CTolvinWhereRequestSMS, CRemoteGPSResponseSMS> {
public:
    static const std::string s_strResponseCode;
    CTolvinWhereRequestSMS() = default;
    explicit CTolvinWhereRequestSMS(const CSmsDeliverPDU* received) : TSmsLeaf(received) {}
    bool IsRequiredReplySMS() const override { return true; }
    std::string GetSMSTypeDescription() const override { return "Miravel Where Request"; }
};

class CTolvinHereReplySMS final : public TSmsLeaf<CTolvinHereReplySMS, CSmsSubmitPDU> {
public:
    CTolvinHereReplySMS() = default;
    CTolvinHereReplySMS(const std::string& number, const std::string& unitId, const std::string& text);
    std::string GetSMSTypeDescription() const override { return "Miravel Here Reply SMS"; }
};
