// One unit's messages of a period, in memory, as every analysis reads them.
//
// The readers of the log database offer every record they read; the
// collection keeps only the kinds it was built for, thins GPS fixes to a
// minimum spacing from the last message kept, drops a message identical to
// the one before and a repeated ignition state, and, between ignition on and
// ignition off, measures the distance driven and the highest speed from the
// kept fixes and writes both into the ignition-off message. It answers
// ignition look-ups and can move the messages of a daily shift window into a
// second collection.
//
// Invariants:
// - Messages are owned here and kept in the order accepted (the weekly
//   files' key order); indexes run 0 .. count - 1.
// - Messages read from log files are built in the collection's record arena
//   (RecordArena.h); messages moved into another collection keep that arena
//   alive there, and the arena is reused only once no message built in it
//   is left anywhere.
// - Kinds are told by the record base's mixins (fix, ignition, in-cab) or
//   by class id, so a record class registered later is kept by its kind
//   without change here.
// - A reader that cannot read a file it was asked for records the failure
//   here (HasReadFailures), so a report can tell "no data" from "data that
//   could not be read".
// - Used by one thread at a time; no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/fleet/VehiclePos.h"
#include "comms/messages/Message.h"
#include "platform/datetime/COleDateTime.h"

class CDownloadIgnition;
class CRecordArena;
namespace logdb {
struct RecordKind;  // what a record class is, learned once per class id
}
class CGPSFix;

class CIgnitionInfo {
public:
    enum EIgnitionInfoState { eNone = 0, eIgnitionOn = 1, eIgnitionOff = 2 };

    CIgnitionInfo() = default;

    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    // Where the search for the following ignition message starts.
    int GetFollowOnIndex() const { return m_index < 0 ? -1 : m_index + 1; }
    const CMessage* GetMessageA() const { return m_message; }
    void SetMessage(const CMessage* message) { m_message = message; }
    EIgnitionInfoState GetState() const { return m_state; }
    void SetState(EIgnitionInfoState state) { m_state = state; }
    // All three fields set, or all three at their defaults.
    bool IsValid() const;

private:
    int m_index = -1;
    EIgnitionInfoState m_state = eNone;
    const CMessage* m_message = nullptr;
};

class CMessageCollection {
public:
    enum E_ExtractionType : std::uint32_t {
        eExtractNothing = 0x1,
        eExtractTrailerTag = 0x800,
        eExtractIgnition = 0x1000,
        eExtractInCab = 0x2000,
        eExtractGPSFix = 0x4000,
        eExtractRTEvents = 0x8000,
        eExtractCanGearUsage = 0x10000,
        eExtractCanRevBand = 0x20000,
        eExtractJourneyStats = 0x40000,
        eExtractDRUSK = 0x80000,
        eExtractTrackingFix = 0x100000,
        eExtractLoginLogout = 0x200000,
        eExtractTemperature = 0x400000,
        eExtractSpeeding = 0x800000,
        eExtractSteppAlarm = 0x1000000,
    };

    CMessageCollection(unsigned long minimumFixSpacing, bool trailerTag, bool ignition, bool inCab, bool gpsFix,
                       bool rtEvents, bool canGearUsage, bool canRevBand, bool journeyStats, bool drusk,
                       bool trackingFix);
    explicit CMessageCollection(std::uint32_t mask);
    virtual ~CMessageCollection();
    CMessageCollection(const CMessageCollection&) = delete;
    CMessageCollection& operator=(const CMessageCollection&) = delete;

    void SetTimeBetweenFixes(unsigned long seconds) { m_minimumFixSpacing = seconds; }
    // Sets each bound that is not valid yet (from local time when `local`).
    void SetAnalysisRangeUTC(const COleDateTime& start, const COleDateTime& end, int local);
    void GetUTCAnalysisTimeSpan(COleDateTime& start, COleDateTime& end) const;
    void GetLocalAnalysisTimeSpan(COleDateTime& start, COleDateTime& end) const;
    void GetUTCTimeSpan(COleDateTime& first, COleDateTime& last) const;
    void GetLocalTimeSpan(COleDateTime& first, COleDateTime& last) const;
    COleDateTime GetTimeStampOfFirstMessage() const { return m_firstTime; }
    COleDateTime GetTimeStampOfLastMessage() const { return m_lastTime; }

    const std::string& GetVehicleId() const { return m_unitId; }
    void SetVehicleID(const std::string& unitId) { m_unitId = unitId; }

    unsigned long GetMessageCount() const { return static_cast<unsigned long>(m_messages.size()); }
    CMessage* GetMessageA(const unsigned int& index);
    const CMessage* GetMessageA(const unsigned int& index) const;

    // Offers a message: true when kept (owned here from now on), false when
    // discarded (deleted). The caller's pointer is empty afterwards.
    bool AppendMessageToCollection(MessagePtr& message);

    // Read one log file into the collection (see LogReadBack.h).
    bool AppendMessagesFromLogFile(const std::string& path, const COleDateTime& day, const COleDateTime& startTime,
                                   const COleDateTime& endTime);
    bool AppendMessagesFromLogFileForOneUTCDay(const std::string& path, const COleDateTime& day);

    // Deletes every message; the journey accumulators and the previous fix
    // position are kept.
    void RemoveAllMessages();
    void TruncateCollectionSize(unsigned long count);
    // Moves the messages whose time of day lies inside (or, with `outside`,
    // outside) the daily window into `target`.
    void FilterShiftTimes(CMessageCollection& target, const COleDateTime& shiftStart, const COleDateTime& shiftEnd,
                          int local, bool outside);

    int GetIndexOfNextIgnitionMessage(int start) const;
    int GetIndexOfNextIgnitionOnMessage(int start) const;
    int GetIndexOfNextIgnitionOffMessage(int start) const;
    CIgnitionInfo GetInfoOfNextIgnitionMessage(int start) const;
    CIgnitionInfo GetInfoOfNextIgnitionMessage(const CIgnitionInfo& from) const;
    unsigned long GetSpecialMessageCount(std::uint16_t classId, COleDateTime& first, COleDateTime& last) const;

    // Files a reader could not read (missing header, busy past the wait).
    bool HasReadFailures() const { return !m_readFailures.empty(); }
    const std::vector<std::string>& GetReadFailures() const { return m_readFailures; }
    void NoteReadFailure(const std::string& path) { m_readFailures.push_back(path); }
    // The first and last time become those of the first and last message.
    void UpdateTimeSpanFromMessages();

    // The journey accumulators (km and km/h since the last ignition message).
    double GetJourneyDistance() const;
    double GetJourneyMaxSpeed() const { return m_journeyMaxSpeed; }

protected:
    void SetExtractionVariables();
    bool IsSetExtractionType(std::uint32_t bit) const { return (m_mask & bit) == bit; }
    void FilterForUTCTimePeriod(const COleDateTime& start, const COleDateTime& end, CMessageCollection& target,
                                bool outside);

private:
    enum EKind {
        eTrailerTag,
        eIgnition,
        eInCab,
        eGPSFix,
        eRTEvents,
        eCanGearUsage,
        eCanRevBand,
        eJourneyStats,
        eDRUSK,
        eTrackingFix,
        eLoginLogout,
        eTemperature,
        eSpeeding,
        eSteppAlarm,
        eKindCount
    };

    // The kind of the record's class: a few classes met last are remembered
    // here, the rest come from a process-wide table.
    const logdb::RecordKind& KindOf(const CMessage& message) const;
    bool IsKeptKind(const CMessage& message) const;
    bool IsFixTooClose(const COleDateTime& time) const;
    void NoteFixSpeed(const CGPSFix& fix);
    void AddFixToJourneyDistance(const CGPSFix& fix) const;
    void SettleJourneyDistance() const;
    void SkipUnsummedFixes();
    const CGPSFix* KeptFixAt(std::size_t index) const;
    bool IsRepeatedIgnition(CDownloadIgnition& ignition) const;
    // The arena log-file records are built in, made on first use.
    CRecordArena& ReadArena();
    // Offers a record built at ReadArena().Placement(); its room is kept
    // when the record is.
    bool AppendReadMessage(MessagePtr& message);
    void ReleaseArenas();
    void CompactCollection();
    int FindIgnition(int start, int wanted) const;

    COleDateTime m_firstTime;
    COleDateTime m_lastTime;
    COleDateTime m_analysisStart;
    COleDateTime m_analysisEnd;
    std::string m_unitId;
    // Declared before the messages, so that they are destroyed after them.
    std::shared_ptr<CRecordArena> m_arena;
    std::vector<std::shared_ptr<CRecordArena>> m_borrowedArenas;  // of messages moved in
    std::vector<MessagePtr> m_messages;
    unsigned long m_minimumFixSpacing = 0;
    bool m_kinds[eKindCount] = {};
    // The journey distance is summed lazily: fixes from m_unsummedFrom on
    // are added only when the total is needed (an ignition-off record, or a
    // caller asking), which a log of fixes alone never needs. The sum runs
    // over the same fixes in the same order as an eager one would.
    mutable double m_journeyDistance = 0;
    mutable double m_previousLongitude = 0;
    mutable double m_previousLatitude = 0;
    mutable bool m_previousFixSet = false;
    mutable std::size_t m_unsummedFrom = 0;
    double m_journeyMaxSpeed = 0;
    bool m_anyFixSeen = false;
    CDownloadIgnition* m_lastIgnition = nullptr;
    CMessage* m_lastMessage = nullptr;
    std::uint32_t m_mask = 0;
    std::vector<std::string> m_readFailures;
    struct SKindSlot {
        std::uint16_t id = 0;
        const logdb::RecordKind* kind = nullptr;
    };
    static constexpr std::size_t kKindSlots = 8;
    mutable SKindSlot m_kindSlots[kKindSlots];
};
