// The events of the operator's event history: what all of them share.
//
// An event has an origin (COrbelEventData), one of four categories
// (emergency, warning, information, update: the category bases below), and
// produces the texts the event windows show: the category, a one-line
// description, a more-info text and a full rich-text (RTF) description built
// from the pieces of EventRtf.h. Events carrying a GPS fix also derive from
// COrbelEventFix.
//
// Every loadable event is a persistent record (Persistent.h) whose type name
// is "class " and the class's own name: each concrete class is a plain class
// of that name at global scope, derived from TOrbelEventImpl, which gives it
// Clone, its version and its record. The record is the category part (the
// event data as a nested record, then the acknowledge time for emergencies),
// the fix part when there is one (fix-valid byte and the download fix in its
// stored-record form), then the class's own fields.
//
// Invariants:
// - Loading succeeds only when every part was read: a nested record that is
//   missing or of another class, or a fix part that is not a download fix,
//   fails the load, so no half-loaded event reaches the history. Saving
//   likewise succeeds only when every part, the nested record included, was
//   written.
// - Two events are identical only when they are of one class, have equal own
//   fields and identical event data (same source, same raised id, not 0).
//   Base-station ("KOVRA") events are never identical to anything.
// - Events hold no lock: each thread and window works on its own clone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "comms/fleet/EventRtf.h"
#include "comms/fleet/OrbelEventData.h"
#include "comms/fleet/PersistentFields.h"
#include "comms/messages/FixRecords.h"

// What an event may ask of the back end (implemented over the document's
// real-time event-name table).
class IEventCallbacks {
public:
    // The name of a real-time event id; empty when the id is unknown.
    virtual std::string GetEventName(int id) const = 0;
    virtual ~IEventCallbacks() = default;
};

class COrbelEvent : public virtual CPersistent {
public:
    COrbelEvent() = default;
    explicit COrbelEvent(const COrbelEventData& data) : m_eventData(data) {}
    COrbelEvent(const COrbelEvent&) = default;
    COrbelEvent& operator=(const COrbelEvent&) = default;
    ~COrbelEvent() override = default;

    // A new copy, owned by the caller.
    virtual std::unique_ptr<COrbelEvent> Clone() const = 0;
    virtual int GetIcon() const = 0;
    virtual std::string GetCategoryDescription() const = 0;
    virtual std::string GetShortDescription() const = 0;
    virtual std::string GetRTFDescription() const = 0;
    virtual std::string GetMoreInfoText() const = 0;
    // Whether showing the event's information window changes the event (its
    // history row must then be refreshed).
    virtual bool TouchHistoryOnDisplay() const { return false; }
    // Called by the event history after loading; callbacks may be null.
    virtual void Actualise(const IEventCallbacks* callbacks);

    const COrbelEventData& GetEventData() const { return m_eventData; }
    std::string GetSource() const { return m_eventData.GetSource(); }
    COleDateTime GetEventRaisedTimestamp() const { return m_eventData.GetEventRaisedLocal(); }
    COleDateTime GetEventReceivedTimestamp() const { return m_eventData.GetEventReceivedLocal(); }

    bool IsEventIdentical(const COrbelEvent& other) const;
    bool WasEventRaisedEarlierThanUTC(const COleDateTime& utc) const;
    unsigned long GetRaisedUTCTimeDifference(const COleDateTime& utc) const;

    void SetMoreInfoInitiallyDisplayed() { m_bMoreInfoInitiallyDisplayed = true; }
    bool ShouldMoreInfoBeInitiallyDisplayed() const { return m_bMoreInfoInitiallyDisplayed; }

    // The form in which records hand out their events: one event, or none
    // when `event` is null.
    static std::vector<std::unique_ptr<COrbelEvent>> WrapEvent(std::unique_ptr<COrbelEvent> event);
    // Style 1: the large heading font; any other style: body text.
    static std::string WrapText2RTF(std::string_view text, int style);

protected:
    // The event part: the event data as a nested record.
    eError Serialize(CPersistentStore& store, eDirection direction) override;
    // Whether the other event, known to be of this event's class, has equal
    // own fields.
    virtual bool HasSameOwnFields(const COrbelEvent& other) const = 0;

    static std::string GetRTFForDateTime(const COleDateTime& time);
    std::string GetRTFRaisedAt() const;
    std::string GetRTFReceivedAt() const;
    std::string GetRTFSource() const;
    // What ends the description: nothing, but for emergencies.
    virtual std::string GetRTFClosing() const { return {}; }

private:
    COrbelEventData m_eventData;
    bool m_bMoreInfoInitiallyDisplayed = false;
};

// --- category bases ---

class COrbelEmergencyEvent : public COrbelEvent {
public:
    static constexpr std::string_view kHeading = EventRtf::kEmergencyHeading;

    // Not acknowledged: OLE date 0 with status invalid.
    COrbelEmergencyEvent();
    explicit COrbelEmergencyEvent(const COrbelEventData& data);

    int GetIcon() const override { return 0; }
    std::string GetCategoryDescription() const override { return "Emergency"; }

    // Once only: false, without change, when already acknowledged. `when` is
    // local time.
    bool Acknowledge(const COleDateTime& when);
    COleDateTime GetAcknowledgeTime() const { return m_acknowledgeTime; }
    bool IsEmergencyAcknowledged() const { return m_acknowledgeTime.GetStatus() == COleDateTime::valid; }

protected:
    // The event part, then the acknowledge time.
    eError Serialize(CPersistentStore& store, eDirection direction) override;
    std::string GetRTFAcknowledgedAt() const;
    // The acknowledgement block and the closing brace.
    std::string GetRTFClosing() const override;

private:
    COleDateTime m_acknowledgeTime;
};

class COrbelWarningEvent : public COrbelEvent {
public:
    static constexpr std::string_view kHeading = EventRtf::kWarningHeading;
    using COrbelEvent::COrbelEvent;
    int GetIcon() const override { return 1; }
    std::string GetCategoryDescription() const override { return "Warning"; }
};

class COrbelInfoEvent : public COrbelEvent {
public:
    static constexpr std::string_view kHeading = EventRtf::kInformationHeading;
    using COrbelEvent::COrbelEvent;
    int GetIcon() const override { return 2; }
    std::string GetCategoryDescription() const override { return "Information"; }
};

// Update events are never kept in a history: their record holds nothing
// after its type name and version.
class COrbelUpdateEvent : public COrbelEvent {
public:
    static constexpr std::string_view kHeading = {};
    using COrbelEvent::COrbelEvent;
    int GetIcon() const override { return 3; }
    std::string GetCategoryDescription() const override { return "Update"; }

protected:
    eError Serialize(CPersistentStore&, eDirection) override { return eSuccess; }
};

// --- the position part ---

template <class Derived, class Base, std::int16_t Version>
class TOrbelEventImpl;

// The GPS fix at an event, set once: by the constructor that takes a fix or
// later by InitialiseGPSFix.
class COrbelEventFix : public virtual CPersistent {
public:
    // false, without change, when the event already has a fix.
    bool InitialiseGPSFix(const CGPSFix& fix);
    CVehiclePos GetPositionAtEvent() const { return m_fix.GetVehiclePos(); }
    bool IsFixValid() const { return m_bFixValid; }
    CGPSFix* GetGpsFix() { return &m_fix; }
    const CGPSFix* GetGpsFix() const { return &m_fix; }
    const CGsmDownloadFix& GetDownloadFix() const { return m_fix; }

protected:
    COrbelEventFix() = default;
    explicit COrbelEventFix(const CGPSFix& fix) { InitialiseGPSFix(fix); }
    COrbelEventFix(const COrbelEventFix&) = default;
    COrbelEventFix& operator=(const COrbelEventFix&) = default;
    ~COrbelEventFix() override = default;

    // Fix valid (1 byte), then the download fix's stored-record form.
    eError SerializeFix(CPersistentStore& store, eDirection direction);

private:
    template <class Derived, class Base, std::int16_t Version>
    friend class TOrbelEventImpl;

    void ValidateFix() { m_bFixValid = true; }
    void InvalidateFix() { m_bFixValid = false; }

    bool m_bFixValid = false;
    CGsmDownloadFix m_fix;
};

// --- what every concrete event class has, written once ---
//
// A concrete class derives from TOrbelEventImpl<itself, its category base>
// (and from COrbelEventFix when it carries a fix) and lists its stored own
// fields, in stored order, in one static function:
//
//   template <class Self> static auto FieldsOf(Self& self) { return std::tie(self.m_strUnitId); }
//
// It then gets Clone, its version, its whole record (category part, fix
// part, own fields) and the own-field comparison of the identity test.
template <class Derived, class Base, std::int16_t Version = 1>
class TOrbelEventImpl : public Base {
public:
    using Base::Base;

    std::unique_ptr<COrbelEvent> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    std::int16_t GetVersion() const override { return Version; }

    CPersistent::eError Serialize(CPersistentStore& store, CPersistent::eDirection direction) override
    {
        CPersistent::eError result = Base::Serialize(store, direction);
        if constexpr (std::is_base_of_v<COrbelEventFix, Derived>) {
            if (result == CPersistent::eSuccess) {
                result = static_cast<Derived&>(*this).COrbelEventFix::SerializeFix(store, direction);
            }
        }
        if constexpr (HasFields()) {
            if (result == CPersistent::eSuccess) {
                result = std::apply(
                    [&](auto&... fields) { return PersistentFields::Serialize(store, direction, fields...); },
                    Derived::FieldsOf(static_cast<Derived&>(*this)));
            }
        }
        return result;
    }

    bool HasSameOwnFields(const COrbelEvent& other) const override
    {
        if constexpr (HasFields()) {
            return Derived::FieldsOf(static_cast<const Derived&>(*this)) ==
                   Derived::FieldsOf(static_cast<const Derived&>(other));
        }
        return true;
    }

private:
    // Asked only inside member functions, where Derived is complete.
    static constexpr bool HasFields() { return requires(Derived& d) { Derived::FieldsOf(d); }; }
};

// --- base-station events whose description follows the common pattern ---

struct SEventTexts {
    std::string_view shortDescription;
    std::string_view title;  // RTF, ends its own paragraph
    std::string_view body;   // RTF, ends with the line before the time
};

// Made from the UTC time of the occurrence (source "KOVRA"). Description:
// header, category heading, title, paragraph end, body, the raised time
// (and, for emergencies, the acknowledgement block and "}").
template <class Derived, class Base, const SEventTexts& Texts>
class TStationEvent : public TOrbelEventImpl<Derived, Base> {
public:
    TStationEvent() = default;
    explicit TStationEvent(const COleDateTime& utc)
        : TOrbelEventImpl<Derived, Base>(*COrbelEventData::CreateBaseStationEventData(utc))
    {
    }

    std::string GetShortDescription() const override { return std::string(Texts.shortDescription); }
    std::string GetMoreInfoText() const override { return "-"; }
    std::string GetRTFDescription() const override
    {
        std::string rtf(EventRtf::kHeader);
        rtf.append(Base::kHeading).append(Texts.title).append(EventRtf::kParagraphEnd).append(Texts.body);
        return rtf + this->GetRTFForDateTime(this->GetEventRaisedTimestamp()) + this->GetRTFClosing();
    }
};
