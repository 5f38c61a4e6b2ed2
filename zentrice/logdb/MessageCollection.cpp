/*
 * Filters offered log records into an in-memory list and keeps running journey totals beside it.
 * AppendMessageToCollection is the way in: it tests kind, spacing and repetition, closes a journey
 * at an ignition record, then stores the message. Distance is summed late, so code that removes or
 * moves messages must settle the sum while the fixes are still there. The raw pointers to the last
 * message and last ignition must likewise be cleared when their targets leave. Record memory
 * belongs to shared arenas, which have to outlive the messages built in them. Look-ups tell kinds
 * through a table learned per class id.
 */
#include "zentrice/logdb/MessageCollection.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/InCabMessage.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/PositionedMessage.h"
#include "shared/geo/OrbelMetrics.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/RecordArena.h"

namespace {

// Both the index size asked for at construction and the smallest step by which a full index grows.
constexpr std::size_t kGrowth = 3000;
constexpr double kSecondsPerDay = 86400.0;
// Added to a spacing in seconds before it is truncated.
constexpr double kSpacingAllowance = 5.787037037037037e-6;

// Stands for "not set" in the time spans; the analysis start, for one, is filled in only while it
// is not valid.
COleDateTime Invalid() {
    COleDateTime time;
    time.SetStatus(COleDateTime::invalid);
    return time;
}

bool IsValid(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

// Exact comparison without tolerance; the status counts too, so an invalid stamp never equals a
// valid one.
bool SameStamp(const COleDateTime& a, const COleDateTime& b) {
    return a.GetStatus() == b.GetStatus() && a.m_dt == b.m_dt;
}

// The distance from a record to one of its bases, or nothing when the
// record's class lacks it.
template <typename Base>
const Base* BaseOf(const CMessage& message, std::ptrdiff_t& offset) {
    // The offset is measured inside one complete object. It may be applied to another object only
    // if that has the same most derived class, which is why it is stored per class id.
    const auto* base = dynamic_cast<const Base*>(&message);
    offset = base != nullptr ? reinterpret_cast<const char*>(base) - reinterpret_cast<const char*>(&message) : 0;
    return base;
}

}  // namespace

// What the mixins of a record class are, learned once per class id: each
// class id belongs to one class, so the answers of the first object of an
// id hold for all. Saves the cross-library type tests on every record.
struct logdb::RecordKind {
    bool fix = false;
    bool ignition = false;
    bool inCab = false;
    std::ptrdiff_t fixOffset = 0;       // from the CMessage to its CGPSFix
    std::ptrdiff_t ignitionOffset = 0;  // from the CMessage to its CDownloadIgnition
    std::size_t objectSize = 0;         // of an object of the class; 0 when not registered
};

namespace {

using logdb::RecordKind;

// The kind of the record's class, from the process-wide table; the
// reference stays valid (the table's nodes never move or go).
const RecordKind& LookUpKind(const CMessage& message) {
    // One lock guards both the search and the insertion. An entry is complete before it is
    // inserted and is not changed later, so callers can read the returned reference after the lock
    // is released.
    static std::mutex s_lock;
    static std::unordered_map<std::uint16_t, RecordKind> s_kinds;
    const std::uint16_t id = message.GetThisMessageType();
    std::lock_guard<std::mutex> guard(s_lock);
    auto found = s_kinds.find(id);
    if (found == s_kinds.end()) {
        RecordKind kind;
        kind.fix = BaseOf<CGPSFix>(message, kind.fixOffset) != nullptr;
        kind.ignition = BaseOf<CDownloadIgnition>(message, kind.ignitionOffset) != nullptr;
        kind.inCab = dynamic_cast<const CGsmInCabMessage*>(&message) != nullptr;
        const std::optional<MessageClassCreator> creator = MessageRegistry::Find(id);
        kind.objectSize = creator ? creator->objectSize : 0;
        found = s_kinds.emplace(id, kind).first;
    }
    return found->second;
}

// Adds the learned offset instead of casting. The kind must come from KindOf for this very
// message; the kind of another class would give a pointer to the wrong bytes.
const CGPSFix* AsFix(const CMessage& message, const RecordKind& kind) {
    return kind.fix ? reinterpret_cast<const CGPSFix*>(reinterpret_cast<const char*>(&message) + kind.fixOffset)
                    : nullptr;
}

// The record as an ignition record, or null; the same answer as a
// dynamic_cast without its cost on every record of a scan.
const CDownloadIgnition* AsIgnition(const CMessage& message, const RecordKind& kind) {
    return kind.ignition ? reinterpret_cast<const CDownloadIgnition*>(reinterpret_cast<const char*>(&message) +
                                                                       kind.ignitionOffset)
                         : nullptr;
}

}  // namespace

const RecordKind& CMessageCollection::KindOf(const CMessage& message) const {
    const std::uint16_t id = message.GetThisMessageType();
    // A small direct-mapped cache in front of the locked table: the id modulo 8 picks the slot,
    // and a newcomer overwrites what was there. Ids 400 and 424 both fall into slot 0, so a log
    // alternating between them goes to the table each time; the result is the same, only slower.
    SKindSlot& slot = m_kindSlots[id % kKindSlots];
    // The null test is needed because an unused slot carries id 0, which alone could not be told
    // from a remembered class with that id.
    if (slot.kind == nullptr || slot.id != id) {
        slot.kind = &LookUpKind(message);
        slot.id = id;
    }
    return *slot.kind;
}

namespace {

// Class ids of the kinds told by class alone, per kind (0 ends a list).
struct KindClasses {
    std::uint16_t ids[2];
};

constexpr long kSecondsInDay = 86400;

long Seconds(const COleDateTime& time) { return static_cast<long>(CClock::GetSecondsInTimePart(time)); }

}  // namespace

// A default object, the answer for "nothing found", also counts as valid. To learn whether a
// message was found, look at the index or the state.
bool CIgnitionInfo::IsValid() const {
    const bool allSet = m_index != -1 && m_state != eNone && m_message != nullptr;
    const bool allDefault = m_index == -1 && m_state == eNone && m_message == nullptr;
    return allSet || allDefault;
}

CMessageCollection::CMessageCollection(unsigned long minimumFixSpacing, bool trailerTag, bool ignition, bool inCab,
                                       bool gpsFix, bool rtEvents, bool canGearUsage, bool canRevBand,
                                       bool journeyStats, bool drusk, bool trackingFix)
    : CMessageCollection(std::uint32_t{0}) {  // no kind from a mask
    m_minimumFixSpacing = minimumFixSpacing;
    // The order must match the first ten values of EKind, as the flags are copied by position. The
    // four kinds after them, from login and logout on, stay off here and can be switched on only
    // through the mask.
    const bool flags[] = {trailerTag, ignition,   inCab,        gpsFix, rtEvents,
                          canGearUsage, canRevBand, journeyStats, drusk,  trackingFix};
    std::copy(std::begin(flags), std::end(flags), m_kinds);
}

// Leaves the minimum spacing at 0, so fixes are not thinned until SetTimeBetweenFixes is called.
CMessageCollection::CMessageCollection(std::uint32_t mask)
    : m_firstTime(Invalid()),
      m_lastTime(Invalid()),
      m_analysisStart(Invalid()),
      m_analysisEnd(Invalid()),
      m_messages(CRecordArena::TakeIndex(kGrowth)),
      m_mask(mask) {
    SetExtractionVariables();
}

// The messages go before the arenas they were built in (members are
// destroyed after this body); the emptied index is kept for the next
// collection.
CMessageCollection::~CMessageCollection() { CRecordArena::GiveBackIndex(m_messages); }

void CMessageCollection::SetExtractionVariables() {
    // Indexed by EKind: entry n is the mask bit that switches on kind n, so a new kind needs its
    // bit at the same position here and its class ids at the same position in IsKeptKind.
    static constexpr std::uint32_t kBits[eKindCount] = {
        eExtractTrailerTag,   eExtractIgnition,   eExtractInCab,         eExtractGPSFix,      eExtractRTEvents,
        eExtractCanGearUsage, eExtractCanRevBand, eExtractJourneyStats,  eExtractDRUSK,       eExtractTrackingFix,
        eExtractLoginLogout,  eExtractTemperature, eExtractSpeeding,     eExtractSteppAlarm};
    // This bit overrides the rest: a mask of 0x4001 holds the GPS fix bit as well, yet no kind is
    // switched on.
    if (IsSetExtractionType(eExtractNothing)) {
        return;
    }
    for (int kind = 0; kind < eKindCount; ++kind) {
        if (IsSetExtractionType(kBits[kind])) {
            m_kinds[kind] = true;
        }
    }
}

// One matching kind is enough. A record that carries a fix while GPS fixes are switched off can
// still be kept for its ignition or in-cab base or for its class id.
bool CMessageCollection::IsKeptKind(const CMessage& message) const {
    static constexpr KindClasses kByClass[eKindCount] = {
        {{602, 0}},    // trailer tag
        {{0, 0}},      // ignition: by its base
        {{0, 0}},      // in-cab: by its base
        {{0, 0}},      // GPS fix: by its mixin
        {{400, 0}},    // real-time events
        {{401, 0}},    // CAN gear usage
        {{402, 0}},    // CAN rev band
        {{424, 425}},  // journey statistics and speeding statistics
        {{650, 651}},  // DRUSK emissions and vehicle
        {{705, 0}},    // tracking fix
        {{500, 503}},  // login and logout
        {{605, 0}},    // temperature
        {{426, 0}},    // speeding
        {{1303, 0}},   // STEPP alarm
    };
    const RecordKind& mixins = KindOf(message);
    if ((m_kinds[eIgnition] && mixins.ignition) || (m_kinds[eInCab] && mixins.inCab) ||
        (m_kinds[eGPSFix] && mixins.fix)) {
        return true;
    }
    const std::uint16_t classId = message.GetThisMessageType();
    for (int kind = 0; kind < eKindCount; ++kind) {
        const KindClasses& classes = kByClass[kind];
        if (m_kinds[kind] && classes.ids[0] != 0 && (classId == classes.ids[0] || classId == classes.ids[1])) {
            return true;
        }
    }
    return false;
}

// The spacing runs from the last kept message of whatever kind, not from the last fix. With no
// such message, or a spacing of 0, nothing is too close; otherwise a fix older than the last
// message is refused.
bool CMessageCollection::IsFixTooClose(const COleDateTime& time) const {
    if (m_lastMessage == nullptr || m_minimumFixSpacing == 0) {
        return false;
    }
    if (time < m_lastTime) {
        return true;
    }
    // Times are fractions of a day, so a true gap of 60 s may compute as 59.9999999. The allowance
    // lifts that to just over 60 before truncation and a spacing of 60 accepts it, while a gap of
    // 59.9 s truncates to 59 and is refused.
    const double seconds = std::trunc((time.m_dt - m_lastTime.m_dt) * kSecondsPerDay + kSpacingAllowance);
    return seconds < static_cast<double>(m_minimumFixSpacing);
}

void CMessageCollection::NoteFixSpeed(const CGPSFix& fix) {
    if (m_anyFixSeen) {
        m_journeyMaxSpeed = std::max(m_journeyMaxSpeed, static_cast<double>(fix.GetSpeedKphRounded()));
    } else {
        m_journeyMaxSpeed = 0;
    }
    m_anyFixSeen = true;
}

// Adds the leg from the previous fix to this one. The first fix has no leg and only sets the
// position. That position is not cleared when a journey ends, so the next journey's first leg
// starts at the last fix before it.
void CMessageCollection::AddFixToJourneyDistance(const CGPSFix& fix) const {
    const double longitude = fix.GetLongitude();
    const double latitude = fix.GetLatitude();
    if (m_previousFixSet) {
        if (longitude != m_previousLongitude || latitude != m_previousLatitude) {
            m_journeyDistance += NOrbelMetrics::GetDistanceKm(m_previousLongitude, m_previousLatitude, longitude,
                                                              latitude, NOrbelMetrics::eDistanceHaversine);
        }
    } else {
        m_journeyDistance = 0;
    }
    m_previousLongitude = longitude;
    m_previousLatitude = latitude;
    m_previousFixSet = true;
}

// Answers null while GPS fixes are not a wanted kind, so positions in records kept for other
// reasons add no distance.
const CGPSFix* CMessageCollection::KeptFixAt(std::size_t index) const {
    if (!m_kinds[eGPSFix]) {
        return nullptr;
    }
    const CMessage* message = m_messages[index].get();
    return message != nullptr ? AsFix(*message, KindOf(*message)) : nullptr;
}

// Moving the mark to the end makes a second call add nothing. Call this before messages are erased
// or moved away, since their legs can be computed only while they are in the list.
void CMessageCollection::SettleJourneyDistance() const {
    for (std::size_t i = m_unsummedFrom; i < m_messages.size(); ++i) {
        if (const CGPSFix* fix = KeptFixAt(i)) {
            AddFixToJourneyDistance(*fix);
        }
    }
    m_unsummedFrom = m_messages.size();
}

// For a journey whose distance is about to be discarded: no legs are computed, only the newest
// position is carried over. With unsummed fixes at indexes 5 to 9, the position of 9 is taken and
// the search stops. The caller must then reset the distance, as the skipped legs are missing from
// it.
void CMessageCollection::SkipUnsummedFixes() {
    for (std::size_t i = m_messages.size(); i > m_unsummedFrom; --i) {
        if (const CGPSFix* fix = KeptFixAt(i - 1)) {
            m_previousLongitude = fix->GetLongitude();
            m_previousLatitude = fix->GetLatitude();
            m_previousFixSet = true;
            break;
        }
    }
    m_unsummedFrom = m_messages.size();
}

double CMessageCollection::GetJourneyDistance() const {
    SettleJourneyDistance();
    return m_journeyDistance;
}

bool CMessageCollection::IsRepeatedIgnition(CDownloadIgnition& ignition) const {
    if (m_lastIgnition == nullptr) {
        return false;
    }
    // Compared with the last ignition message kept, however many other records lie between. The
    // same state alone is not enough: the stamps must also be equal, or the new message must ask
    // for duplicates to be ignored.
    const bool sameState = (ignition.IsIgnitionOff() && m_lastIgnition->IsIgnitionOff()) ||
                           (ignition.IsIgnitionOn() && m_lastIgnition->IsIgnitionOn());
    return sameState && (SameStamp(ignition.GetTimeStamp(), m_lastIgnition->GetTimeStamp()) ||
                         ignition.IgnoreDuplicateIgnitionMessages());
}

bool CMessageCollection::AppendMessageToCollection(MessagePtr& offered) {
    // Ownership is taken before any test, so each early return below destroys the message and
    // leaves the caller's pointer empty.
    MessagePtr message = std::move(offered);
    if (!message) {
        return false;
    }
    const COleDateTime time = message->GetTimeStamp();
    // The analysis range follows the messages offered, not those kept. If a fix at 08:00:00 is
    // kept and one at 08:00:10 is refused as too close, the analysis end is 08:00:10 while the
    // last message time stays 08:00:00.
    if (!IsValid(m_analysisStart)) {
        m_analysisStart = time;
    }
    m_analysisEnd = time;

    const RecordKind& mixins = KindOf(*message);
    const CGPSFix* fix = AsFix(*message, mixins);
    const bool isIgnition = mixins.ignition;
    // While GPS fixes are wanted, a record carrying a fix is judged by spacing alone, even if it
    // also belongs to another wanted kind. The remaining records go through the kind test.
    if (m_kinds[eGPSFix] && fix != nullptr) {
        if (IsFixTooClose(time)) {
            return false;
        }
    } else if (!IsKeptKind(*message)) {
        return false;
    }
    // Comes after the kind test, so unwanted records in between do not hide a repetition: of A, an
    // unwanted B and A again, the second A is dropped.
    if (message->IsIdenticalMessage(m_lastMessage)) {
        return false;
    }
    // A pointer that can be written through is needed here, because the journey totals are stored
    // in the message; the cast is paid only for ignition classes.
    auto* ignition = isIgnition ? dynamic_cast<CDownloadIgnition*>(message.get()) : nullptr;
    if (ignition != nullptr) {
        if (IsRepeatedIgnition(*ignition)) {
            return false;
        }
        // Only an ignition-off record needs the sum. If the legs since the previous ignition
        // message are 2.0 and 1.5 km, it receives 3.5 km. The record itself is not in the list
        // yet, so a fix it carries counts towards the next journey.
        if (ignition->IsIgnitionOff() && !ignition->IsIgnitionOn()) {
            SettleJourneyDistance();
            ignition->SetDistance(m_journeyDistance);
            ignition->SetGPSMaxSpeedInKph(m_journeyMaxSpeed);
        } else {
            SkipUnsummedFixes();
        }
        // A kept ignition message of either state starts new totals. This must follow the writing
        // above, or the ignition-off message would receive zeros.
        m_journeyDistance = 0;
        m_journeyMaxSpeed = 0;
        m_lastIgnition = ignition;
    }
    // Done after the reset, so the speed of a fix carried by an ignition record belongs to the
    // journey that starts with it.
    if (m_kinds[eGPSFix] && fix != nullptr) {
        NoteFixSpeed(*fix);
    }
    // A full index of 3000 entries grows to 6000, then to 12000; one smaller than kGrowth gains
    // 3000.
    if (m_messages.size() == m_messages.capacity()) {
        // Geometric growth: a month of records is moved a few times, not once
        // per block of kGrowth.
        m_messages.reserve(m_messages.size() + std::max(kGrowth, m_messages.size()));
    }
    // The raw pointer must be taken before the move below empties the owner. The first message
    // time is not set here; UpdateTimeSpanFromMessages does that.
    m_lastMessage = message.get();
    m_lastTime = time;
    m_messages.push_back(std::move(message));
    return true;
}

CRecordArena& CMessageCollection::ReadArena() {
    if (!m_arena) {
        m_arena = std::make_shared<CRecordArena>();
    }
    return *m_arena;
}

bool CMessageCollection::AppendReadMessage(MessagePtr& message) {
    if (!message) {
        return false;
    }
    // Read before the offer, since the pointer is empty afterwards whether or not the record was
    // kept.
    const std::size_t size = KindOf(*message).objectSize;
    if (!AppendMessageToCollection(message)) {
        return false;
    }
    // Expects the arena to exist, which holds for a record built through ReadArena. For a refused
    // record this is not reached, so its room can take the next one.
    m_arena->Keep(size);
    return true;
}

// Called with no message left: an arena only this collection holds is
// rewound for its next records; one whose messages another collection
// still holds is left to it.
void CMessageCollection::ReleaseArenas() {
    m_borrowedArenas.clear();
    // A count of 1 means no other collection has borrowed the arena. Otherwise only this share is
    // dropped, and ReadArena makes a new arena when the next record is read.
    if (m_arena && m_arena.use_count() == 1) {
        m_arena->Rewind();
    } else {
        m_arena.reset();
    }
}

// A bound that is already valid wins over the argument. Called before reading, the start stays as
// given, but the end is replaced by the time of each message offered later.
void CMessageCollection::SetAnalysisRangeUTC(const COleDateTime& start, const COleDateTime& end, int local) {
    if (!IsValid(m_analysisStart)) {
        m_analysisStart = local != 0 ? CClock::ConvertSmartlyFromLocalToUTC(start) : start;
    }
    if (!IsValid(m_analysisEnd)) {
        m_analysisEnd = local != 0 ? CClock::ConvertSmartlyFromLocalToUTC(end) : end;
    }
}

void CMessageCollection::GetUTCAnalysisTimeSpan(COleDateTime& start, COleDateTime& end) const {
    start = m_analysisStart;
    end = m_analysisEnd;
}

void CMessageCollection::GetLocalAnalysisTimeSpan(COleDateTime& start, COleDateTime& end) const {
    start = CClock::ConvertSmartlyFromUTCToLocal(m_analysisStart);
    end = CClock::ConvertSmartlyFromUTCToLocal(m_analysisEnd);
}

void CMessageCollection::GetUTCTimeSpan(COleDateTime& first, COleDateTime& last) const {
    first = m_firstTime;
    last = m_lastTime;
}

void CMessageCollection::GetLocalTimeSpan(COleDateTime& first, COleDateTime& last) const {
    first = CClock::ConvertSmartlyFromUTCToLocal(m_firstTime);
    last = CClock::ConvertSmartlyFromUTCToLocal(m_lastTime);
}

// The index is unsigned, so a "not found" result of -1 arrives as a huge number and yields null.
CMessage* CMessageCollection::GetMessageA(const unsigned int& index) {
    return index < m_messages.size() ? m_messages[index].get() : nullptr;
}

const CMessage* CMessageCollection::GetMessageA(const unsigned int& index) const {
    return index < m_messages.size() ? m_messages[index].get() : nullptr;
}

// Takes the ends of the list as they stand, without searching for the earliest or latest time. The
// list must hold no emptied entries, hence the call after the erase in CompactCollection.
void CMessageCollection::UpdateTimeSpanFromMessages() {
    m_firstTime = m_messages.empty() ? Invalid() : m_messages.front()->GetTimeStamp();
    m_lastTime = m_messages.empty() ? Invalid() : m_messages.back()->GetTimeStamp();
}

void CMessageCollection::RemoveAllMessages() {
    // The order matters: the distance is summed while the fixes exist, and the messages are
    // destroyed before the arena holding their memory is rewound or released.
    SettleJourneyDistance();
    m_messages.clear();
    ReleaseArenas();
    m_unsummedFrom = 0;
    m_lastIgnition = nullptr;
    m_lastMessage = nullptr;
    m_firstTime = m_lastTime = m_analysisStart = m_analysisEnd = Invalid();
}

void CMessageCollection::TruncateCollectionSize(unsigned long count) {
    if (count >= m_messages.size()) {
        return;
    }
    // Tells whether a pointer refers to a message in the part to be cut off; asked before the
    // resize, while those messages still exist.
    const auto owns = [&](const CMessage* pointer) {
        for (std::size_t i = count; i < m_messages.size(); ++i) {
            if (m_messages[i].get() == pointer) {
                return true;
            }
        }
        return false;
    };
    if (owns(m_lastMessage)) {
        m_lastMessage = nullptr;
    }
    if (owns(m_lastIgnition)) {
        m_lastIgnition = nullptr;
    }
    // Fixes about to be cut off still count towards the journey distance, so they are summed
    // first.
    SettleJourneyDistance();
    m_messages.resize(count);
    m_unsummedFrom = m_messages.size();
}

void CMessageCollection::FilterShiftTimes(CMessageCollection& target, const COleDateTime& shiftStart,
                                          const COleDateTime& shiftEnd, int local, bool outside) {
    COleDateTime start = shiftStart;
    COleDateTime end = shiftEnd;
    if (local != 0) {
        start = CClock::GetTimeOnly(CClock::ConvertSmartlyFromLocalToUTC(shiftStart));
        end = CClock::GetTimeOnly(CClock::ConvertSmartlyFromLocalToUTC(shiftEnd));
    }
    // A window across midnight becomes the complement of the daytime one. Inside 22:00 to 06:00
    // turns into outside 06:00 to 22:00, so 23:00 is moved and 12:00 is not. Conversion to UTC can
    // create such a window from one that did not cross midnight in local time.
    if (start > end) {
        std::swap(start, end);
        outside = !outside;
    }
    FilterForUTCTimePeriod(start, end, target, outside);
}

void CMessageCollection::FilterForUTCTimePeriod(const COleDateTime& start, const COleDateTime& end,
                                                CMessageCollection& target, bool outside) {
    // Times of day in whole seconds, so that 22:00 on any date is 22:00.
    const long s = Seconds(start);
    // An end at midnight means the end of the day: 00:00 to 00:00 becomes 0 to 86400 and covers
    // all of it. Taken as 0, the window would be empty.
    const long e = Seconds(end) == 0 ? kSecondsInDay : Seconds(end);
    target.RemoveAllMessages();
    target.SetVehicleID(m_unitId);
    // The target shares the arenas before it receives a message, so their memory stays valid if
    // this collection goes first. Borrowed arenas are passed on as well, because messages here may
    // themselves have come from an earlier filter.
    if (m_arena) {
        target.m_borrowedArenas.push_back(m_arena);
    }
    target.m_borrowedArenas.insert(target.m_borrowedArenas.end(), m_borrowedArenas.begin(), m_borrowedArenas.end());
    // The fixes moved below stay part of this collection's journey distance, so they are summed
    // before they leave.
    SettleJourneyDistance();
    target.SettleJourneyDistance();
    for (MessagePtr& message : m_messages) {
        const long t = Seconds(message->GetTimeStamp());
        // The start belongs to the window and the end does not: for 08:00 to 17:00, a message at
        // 08:00:00 is inside and one at 17:00:00 is outside.
        const bool inside = s <= t && t < e;
        const bool beyond = (e <= t && t < kSecondsInDay) || t < s;
        if (outside ? beyond : inside) {
            // The message will belong to the target, which may delete it, so this collection must
            // not go on comparing new records with it.
            if (message.get() == m_lastMessage) {
                m_lastMessage = nullptr;
            }
            if (message.get() == m_lastIgnition) {
                m_lastIgnition = nullptr;
            }
            target.m_messages.push_back(std::move(message));
        }
    }
    target.UpdateTimeSpanFromMessages();
    // Marks the moved fixes as already summed; otherwise the target would add their legs to its
    // own journey distance.
    target.m_unsummedFrom = target.m_messages.size();
    CompactCollection();
    target.m_analysisStart = m_analysisStart;
    target.m_analysisEnd = m_analysisEnd;
}

// Closes the gaps left by moved messages and keeps the order of the rest. Indexes obtained earlier
// no longer apply. The distance must be settled beforehand, as everything left is marked as
// summed.
void CMessageCollection::CompactCollection() {
    m_messages.erase(std::remove(m_messages.begin(), m_messages.end(), nullptr), m_messages.end());
    m_unsummedFrom = m_messages.size();
    UpdateTimeSpanFromMessages();
}

// The message at the start index is included in the search. A start of -1 or one past the last
// message gives -1, so the result of GetFollowOnIndex can be passed in unchecked.
int CMessageCollection::FindIgnition(int start, int wanted) const {
    if (start < 0 || static_cast<std::size_t>(start) >= m_messages.size()) {
        return -1;
    }
    for (std::size_t i = static_cast<std::size_t>(start); i < m_messages.size(); ++i) {
        const CMessage* message = m_messages[i].get();
        const CDownloadIgnition* ignition = message != nullptr ? AsIgnition(*message, KindOf(*message)) : nullptr;
        // Having the ignition base is not enough; the object itself must also report that it is an
        // ignition message.
        if (ignition == nullptr || !ignition->IsIgnitionMessage()) {
            continue;
        }
        // A message that is not "on" counts as "off" here; eNone as the wanted state accepts both.
        const int state = ignition->IsIgnitionOn() ? CIgnitionInfo::eIgnitionOn : CIgnitionInfo::eIgnitionOff;
        if (wanted == CIgnitionInfo::eNone || wanted == state) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CMessageCollection::GetIndexOfNextIgnitionMessage(int start) const { return FindIgnition(start, CIgnitionInfo::eNone); }
int CMessageCollection::GetIndexOfNextIgnitionOnMessage(int start) const {
    return FindIgnition(start, CIgnitionInfo::eIgnitionOn);
}
int CMessageCollection::GetIndexOfNextIgnitionOffMessage(int start) const {
    return FindIgnition(start, CIgnitionInfo::eIgnitionOff);
}

CIgnitionInfo CMessageCollection::GetInfoOfNextIgnitionMessage(int start) const {
    CIgnitionInfo info;
    const int index = GetIndexOfNextIgnitionMessage(start);
    if (index < 0) {
        return info;
    }
    const CMessage* message = m_messages[index].get();
    const CDownloadIgnition* ignition = AsIgnition(*message, KindOf(*message));
    info.SetIndex(index);
    // The pointer is borrowed: it is good only while the message exists, so not after the
    // collection is emptied or cut before this index.
    info.SetMessage(m_messages[index].get());
    info.SetState(ignition->IsIgnitionOn() ? CIgnitionInfo::eIgnitionOn : CIgnitionInfo::eIgnitionOff);
    return info;
}

CIgnitionInfo CMessageCollection::GetInfoOfNextIgnitionMessage(const CIgnitionInfo& from) const {
    return GetInfoOfNextIgnitionMessage(from.GetIndex());
}

unsigned long CMessageCollection::GetSpecialMessageCount(std::uint16_t classId, COleDateTime& first,
                                                         COleDateTime& last) const {
    unsigned long count = 0;
    // Both times stay invalid when the count is 0. Otherwise they come from the first and last
    // match in list order, which are the same message when there is just one.
    first = last = Invalid();
    for (const MessagePtr& message : m_messages) {
        if (message->GetThisMessageType() == classId) {
            if (count == 0) {
                first = message->GetTimeStamp();
            }
            last = message->GetTimeStamp();
            ++count;
        }
    }
    return count;
}
