// The origin of an event of the event history: who raised it (a unit id, or
// "KOVRA" for the base station itself), when it was raised and when the base
// station heard of it.
//
// Invariants:
// - The raised id is the clock's time-stamp id (whole seconds since
//   2000-01-01) of the UTC raised time; 0 means none. Both times are local.
// - Stored as a persistent record of its own (version 1): source, raised id,
//   raised time, received time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comms/messages/Persistent.h"
#include "platform/datetime/COleDateTime.h"

class COrbelEventData : public CPersistent {
public:
    // The source of every event of the base station itself.
    static constexpr const char* s_szBaseStationSource = "KOVRA";

    // Empty source, raised id 0, both times OLE date 0 (valid).
    COrbelEventData();
    COrbelEventData(std::string source, const COleDateTime& raisedUtc, const COleDateTime& raisedLocal,
                    const COleDateTime& receivedLocal);
    // Raised and received time both `local`.
    COrbelEventData(std::string source, const COleDateTime& raisedUtc, const COleDateTime& local);
    COrbelEventData(const COrbelEventData&) = default;
    COrbelEventData& operator=(const COrbelEventData&) = default;
    ~COrbelEventData() override = default;

    // Source "KOVRA", raised id of `utc`, both times its local time.
    static std::unique_ptr<COrbelEventData> CreateBaseStationEventData(const COleDateTime& utc);

    const std::string& GetSource() const { return m_strSource; }
    std::uint32_t GetRaisedId() const { return m_dwRaisedId; }
    COleDateTime GetEventRaisedLocal() const { return m_raisedLocal; }
    COleDateTime GetEventReceivedLocal() const { return m_receivedLocal; }
    bool IsBaseStationSource() const { return m_strSource == s_szBaseStationSource; }

    // One unit's one moment: equal sources and equal raised ids, not 0.
    bool IsEventDataIdentical(const COrbelEventData& other) const;
    bool WasEventRaisedEarlierThanUTC(const COleDateTime& utc) const;
    // |time-stamp id of utc - raised id| in seconds.
    unsigned long GetRaisedUTCTimeDifference(const COleDateTime& utc) const;

    // All four fields equal (times with their status).
    bool operator==(const COrbelEventData& other) const;

protected:
    std::int16_t GetVersion() const override { return 1; }
    eError Serialize(CPersistentStore& store, eDirection direction) override;

private:
    std::string m_strSource;
    std::uint32_t m_dwRaisedId = 0;
    COleDateTime m_raisedLocal;
    COleDateTime m_receivedLocal;
};
