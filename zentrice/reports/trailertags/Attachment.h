// Trailer attachment intervals: which trailer tag a unit reported coupled
// from when to when (CAttachment), and the per-unit state that turns a
// unit's trailer tag records into them (CAttachmentTracker).
//
// The tracker holds the tag coupled now (-1: none) and since when. A record
// naming another tag (or none) closes the interval at the record's time and
// opens the next; a record naming the same tag changes nothing. At the end
// of the unit's records a coupled tag gives an interval with an invalid
// (open) end. A unit's first record that opens an interval with tag-info
// type 0 starts it at the record's previous-tag time when that is valid and
// earlier, since the tag was seen before the unit logged it.
//
// Invariants: a default attachment is invalid (start and end invalid);
// every attachment a step yields has a valid start.
#pragma once

#include <string>

#include "platform/datetime/COleDateTime.h"
#include "shared/geo/Location.h"

class CAttachment {
public:
    CAttachment();
    CAttachment(const COleDateTime& start, const COleDateTime& end, int tagId, const std::string& registration);
    virtual ~CAttachment() = default;
    CAttachment(const CAttachment&) = default;
    CAttachment& operator=(const CAttachment&) = default;

    // False only when start and end are both invalid.
    bool IsValid() const;

    const COleDateTime& GetStart() const { return m_Start; }
    const COleDateTime& GetEnd() const { return m_End; }
    int GetTagId() const { return m_nTagId; }
    const std::string& GetRegistration() const { return m_strRegistration; }
    const std::string& GetUnitId() const { return m_strUnitId; }
    int GetUnitKind() const { return m_nUnitKind; }
    const CPosition& GetPosition() const { return m_Position; }

    void SetUnitId(const std::string& unitId) { m_strUnitId = unitId; }
    void SetUnitKind(int kind) { m_nUnitKind = kind; }
    void SetPosition(const CPosition& position) { m_Position = position; }

private:
    COleDateTime m_Start;
    COleDateTime m_End;
    int m_nTagId;
    std::string m_strRegistration;
    std::string m_strUnitId;
    int m_nUnitKind = -1;
    CPosition m_Position;
};

class CAttachmentTracker {
public:
    struct SRecord {
        COleDateTime time;     // the record's time stamp (UTC)
        COleDateTime tagTime;  // the time of the previous tag record
        int tagId;             // -1: no tag
        std::string registration;
        int type;              // tag-info type
    };

    // One record: the interval it closes, else a default attachment.
    CAttachment Step(const SRecord& record);
    // After the last record: the interval still open, else a default one.
    CAttachment Close() const;

private:
    COleDateTime m_Start{0.0};
    int m_nTagId = -1;
    std::string m_strRegistration;
    bool m_boFirstRecord = true;
};
