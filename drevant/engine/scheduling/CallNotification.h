// How one call went: the request the call served (owned), how it ended, the
// modem that made it and what was downloaded. A modem thread builds one per
// call and queues it; the scheduler reads it, gives the request back to its
// resource and deletes the notification.
//
// Archive record (class "CCallNotification", schema 1): the request object
// (null allowed), connect and hang-up times, log bad count, first bad
// sequence number (DWORD, low 16 bits used), log total, remote stored and
// received good counts (DWORDs), used COM port, baud rate text and the
// completion state (DWORD). The next log entry time, the three flags and the
// sent configuration changes are not stored.
#pragma once

#include "comms/messages/PhoneGlobals.h"
#include "comms/messages/SeqNumber.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "platform/archive/Object.h"
#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <memory>
#include <string>

class CResource;
class CResourceCollection;

class CCallNotification : public CObject {
    DECLARE_SERIAL(CCallNotification)

public:
    static constexpr std::uint16_t s_wSchema = 1;
    static constexpr const char* s_szInvalidPort = "Invalid";
    static constexpr const char* s_szBaudRateNotSet = "Not Set";
    // "Completion State Invalid": the state until the call sets one.
    static constexpr int s_nInitialCompletion = 12;

    CCallNotification() : CCallNotification(nullptr, s_szInvalidPort) {}
    // Takes ownership of the request (null allowed).
    CCallNotification(CCallRequest* request, const std::string& usedComPort);
    CCallNotification(std::unique_ptr<CCallRequest> request, const std::string& usedComPort)
        : CCallNotification(request.release(), usedComPort)
    {
    }
    CCallNotification(const CCallNotification& other);
    CCallNotification& operator=(const CCallNotification& other);
    CCallNotification(CCallNotification&&) = default;
    CCallNotification& operator=(CCallNotification&&) = default;
    ~CCallNotification() override = default;

    // The request the call served; the notification keeps owning it.
    CCallRequest* GetRequest() const { return m_request.get(); }
    // Hands the request on (the notification holds none afterwards).
    std::unique_ptr<CCallRequest> ReleaseRequest() { return std::move(m_request); }
    // Replaces the request held, deleting the old one.
    void SetRequest(std::unique_ptr<CCallRequest> request) { m_request = std::move(request); }

    // The resource named by the request; null without an initialised request.
    CResource* GetAssociatedResource(const CResourceCollection& resources) const;

    // Stores the state and counts one more completed try on the request.
    void SetCompletionState(NPhoneGlobals::E_OutboundCallCompletionType state);
    NPhoneGlobals::E_OutboundCallCompletionType GetCompletionState() const { return m_eCompletion; }

    // The end-of-download figures; lastGoodTimeUtc goes to the request as
    // local time.
    void SetLogStats(std::uint16_t badCount, const CSeqNumber& firstBad, const COleDateTime& lastGoodTimeUtc,
                     std::uint16_t totalCount, bool missingFixes);

    void IncrementGoodMsgCount() { ++m_nReceivedGoodCount; }
    void SetRemoteStoredMsgCount(std::int32_t count) { m_nRemoteStoredCount = count; }
    void SetConnectTime(const COleDateTime& time) { m_connectTime = time; }
    void SetHangupTime(const COleDateTime& time) { m_hangupTime = time; }
    void SetBaudRateString(const std::string& text) { m_strBaudRate = text; }
    void SetIncompletePhonebook(bool incomplete) { m_bIncompletePhonebook = incomplete; }
    void SetIncompleteGeofences(bool incomplete) { m_bIncompleteGeofences = incomplete; }
    void SetSentConfigurationChanges(std::uint32_t mask) { m_sentConfigurationChanges = mask; }
    void SetNextLogEntryTime(const COleDateTime& time) { m_nextLogEntryTime = time; }

    const COleDateTime& GetConnectTime() const { return m_connectTime; }
    const COleDateTime& GetHangupTime() const { return m_hangupTime; }
    const std::string& GetBaudRateString() const { return m_strBaudRate; }
    const std::string& GetUsedCommPortString() const { return m_strUsedComPort; }
    bool GetIsIncompletePhonebookUpload() const { return m_bIncompletePhonebook; }
    bool GetIsIncompleteGeofenceUpload() const { return m_bIncompleteGeofences; }
    bool GetAreMissingFixes() const { return m_bMissingFixes; }
    std::uint32_t GetSentConfigurationChanges() const { return m_sentConfigurationChanges; }
    const COleDateTime& GetNextLogEntryTime() const { return m_nextLogEntryTime; }
    std::int32_t GetLogBadMessageCount() const { return m_nLogBadCount; }
    std::uint16_t GetLogFirstBadMessage() const { return m_wLogFirstBad; }
    std::int32_t GetLogTotalMessageCount() const { return m_nLogTotalCount; }
    std::int32_t GetRemoteStoredMsgCount() const { return m_nRemoteStoredCount; }
    std::int32_t GetReceivedGoodMsgCount() const { return m_nReceivedGoodCount; }

    void Serialize(CArchive& ar) override;

private:
    std::unique_ptr<CCallRequest> m_request;
    NPhoneGlobals::E_OutboundCallCompletionType m_eCompletion;
    std::string m_strUsedComPort;
    std::string m_strBaudRate = s_szBaudRateNotSet;
    COleDateTime m_nextLogEntryTime = drevant::InvalidDateTime();
    COleDateTime m_connectTime = drevant::InvalidDateTime();
    COleDateTime m_hangupTime = drevant::InvalidDateTime();
    bool m_bIncompletePhonebook = false;
    bool m_bIncompleteGeofences = false;
    bool m_bMissingFixes = false;
    std::uint32_t m_sentConfigurationChanges = 0;
    std::int32_t m_nLogBadCount = 0;
    std::uint16_t m_wLogFirstBad = 0;
    std::int32_t m_nLogTotalCount = 0;
    std::int32_t m_nRemoteStoredCount = 0;
    std::int32_t m_nReceivedGoodCount = 0;
};
