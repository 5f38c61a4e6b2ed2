/*
 * Builds, compares and stores the origin of an event. The constructors reduce the UTC raised time
 * to a time-stamp id and keep only local times beside it, so the later time questions work on ids,
 * in whole seconds and free of the local time zone. Serialize moves the same four fields to or
 * from the store.
 */
#include "comms/fleet/OrbelEventData.h"

#include <utility>

#include "comms/fleet/PersistentFields.h"
#include "shared/time/Clock.h"

namespace {
const NDynamicCreation::CFactoryRegistration<COrbelEventData> s_factory;
}  // namespace

COrbelEventData::COrbelEventData() = default;

COrbelEventData::COrbelEventData(std::string source, const COleDateTime& raisedUtc, const COleDateTime& raisedLocal,
                                 const COleDateTime& receivedLocal)
    : m_strSource(std::move(source)),
      m_dwRaisedId(CClock::GenerateTimeStampId(raisedUtc)),
      m_raisedLocal(raisedLocal),
      m_receivedLocal(receivedLocal)
{
}

COrbelEventData::COrbelEventData(std::string source, const COleDateTime& raisedUtc, const COleDateTime& local)
    : COrbelEventData(std::move(source), raisedUtc, local, local)
{
}

std::unique_ptr<COrbelEventData> COrbelEventData::CreateBaseStationEventData(const COleDateTime& utc)
{
    return std::make_unique<COrbelEventData>(s_szBaseStationSource, utc, CClock::ConvertSmartlyFromUTCToLocal(utc));
}

bool COrbelEventData::IsEventDataIdentical(const COrbelEventData& other) const
{
    return m_dwRaisedId != 0 && m_dwRaisedId == other.m_dwRaisedId && m_strSource == other.m_strSource;
}

bool COrbelEventData::WasEventRaisedEarlierThanUTC(const COleDateTime& utc) const
{
    // Raised within the same second is not earlier. An event without an id (0) counts as earlier
    // than any time whose id is above 0.
    return m_dwRaisedId < CClock::GenerateTimeStampId(utc);
}

unsigned long COrbelEventData::GetRaisedUTCTimeDifference(const COleDateTime& utc) const
{
    const std::uint32_t id = CClock::GenerateTimeStampId(utc);
    // The subtraction is unsigned, so the larger id comes first: ids 100 and 130 give 30, where
    // 100 - 130 would wrap to 4294967266.
    return id > m_dwRaisedId ? id - m_dwRaisedId : m_dwRaisedId - id;
}

bool COrbelEventData::operator==(const COrbelEventData& other) const
{
    const auto sameTime = [](const COleDateTime& a, const COleDateTime& b) {
        return a.GetStatus() == b.GetStatus() && a.m_dt == b.m_dt;
    };
    // Unlike IsEventDataIdentical, this finds two default objects, both with id 0, equal.
    return m_strSource == other.m_strSource && m_dwRaisedId == other.m_dwRaisedId &&
           sameTime(m_raisedLocal, other.m_raisedLocal) && sameTime(m_receivedLocal, other.m_receivedLocal);
}

CPersistent::eError COrbelEventData::Serialize(CPersistentStore& store, eDirection direction)
{
    // The argument order is the stored order. A load that fails midway leaves the earlier fields
    // already overwritten.
    return PersistentFields::Serialize(store, direction, m_strSource, m_dwRaisedId, m_raisedLocal, m_receivedLocal);
}
