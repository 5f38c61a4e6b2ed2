/*
 * Carries the result of one call from the modem thread to the scheduler, together with the request
 * it served. Setters fill it during the call. SetCompletionState and SetLogStats also write
 * through to the owned request, so the try count and last good time travel back to the unit's
 * resource with it. Copies are deep, which lets a history or a window keep one while the engine
 * goes on changing its own. Serialize writes and reads its fields in one fixed order.
 */
#include "drevant/engine/scheduling/CallNotification.h"

#include "drevant/engine/scheduling/ResourceCollection.h"
#include "platform/archive/Archive.h"
#include "shared/time/Clock.h"

IMPLEMENT_SERIAL(CCallNotification, CObject, CCallNotification::s_wSchema)

CCallNotification::CCallNotification(CCallRequest* request, const std::string& usedComPort)
    : m_request(request), m_eCompletion(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(s_nInitialCompletion)),
      m_strUsedComPort(usedComPort)
{
}

// The request is cloned, so the copy and the original can be changed or deleted independently; a
// null request stays null.
CCallNotification::CCallNotification(const CCallNotification& other)
    : CObject(other), m_request(other.m_request ? std::make_unique<CCallRequest>(*other.m_request) : nullptr),
      m_eCompletion(other.m_eCompletion), m_strUsedComPort(other.m_strUsedComPort),
      m_strBaudRate(other.m_strBaudRate), m_nextLogEntryTime(other.m_nextLogEntryTime),
      m_connectTime(other.m_connectTime), m_hangupTime(other.m_hangupTime),
      m_bIncompletePhonebook(other.m_bIncompletePhonebook), m_bIncompleteGeofences(other.m_bIncompleteGeofences),
      m_bMissingFixes(other.m_bMissingFixes), m_sentConfigurationChanges(other.m_sentConfigurationChanges),
      m_nLogBadCount(other.m_nLogBadCount), m_wLogFirstBad(other.m_wLogFirstBad),
      m_nLogTotalCount(other.m_nLogTotalCount), m_nRemoteStoredCount(other.m_nRemoteStoredCount),
      m_nReceivedGoodCount(other.m_nReceivedGoodCount)
{
}

CCallNotification& CCallNotification::operator=(const CCallNotification& other)
{
    // The temporary makes the right-hand side an rvalue, so this line picks the defaulted move
    // assignment and does not call itself. The full copy exists before anything here changes, so
    // an exception while copying leaves this object as it was.
    if (this != &other)
        *this = CCallNotification(other);  // the request owned so far is deleted
    return *this;
}

CResource* CCallNotification::GetAssociatedResource(const CResourceCollection& resources) const
{
    if (!m_request || !m_request->IsInitialised())
        return nullptr;
    return resources.GetResourceWithName(m_request->GetResourceName());
}

void CCallNotification::SetCompletionState(NPhoneGlobals::E_OutboundCallCompletionType state)
{
    // The state is kept even when there is no initialised request to count the try on.
    m_eCompletion = state;
    if (m_request && m_request->IsInitialised())
        m_request->IncrementCompletedTriesCount();
}

void CCallNotification::SetLogStats(std::uint16_t badCount, const CSeqNumber& firstBad,
                                    const COleDateTime& lastGoodTimeUtc, std::uint16_t totalCount, bool missingFixes)
{
    m_nLogBadCount = badCount;
    m_wLogFirstBad = firstBad.Extract();
    m_nLogTotalCount = totalCount;
    m_bMissingFixes = missingFixes;
    if (m_request && m_request->IsInitialised())
        m_request->SetLastGoodMessageLocalTime(CClock::ConvertSmartlyFromUTCToLocal(lastGoodTimeUtc));
}

void CCallNotification::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteObject(m_request.get());
        ar << m_connectTime << m_hangupTime << m_nLogBadCount << static_cast<std::uint32_t>(m_wLogFirstBad)
           << m_nLogTotalCount << m_nRemoteStoredCount << m_nReceivedGoodCount << m_strUsedComPort << m_strBaudRate
           << static_cast<std::uint32_t>(m_eCompletion);
        return;
    }
    // Emptied first, so no earlier request is held while the record is read.
    m_request.reset();
    ar >> m_request;
    // Both values are written as 32 bits, so they are read at that width and narrowed afterwards;
    // reading straight into the 16-bit member would shift the fields that follow.
    std::uint32_t firstBad = 0;
    std::uint32_t completion = 0;
    ar >> m_connectTime >> m_hangupTime >> m_nLogBadCount >> firstBad >> m_nLogTotalCount >> m_nRemoteStoredCount >>
        m_nReceivedGoodCount >> m_strUsedComPort >> m_strBaudRate >> completion;
    m_wLogFirstBad = static_cast<std::uint16_t>(firstBad);
    m_eCompletion = static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(completion);
}
