// The bad-message map of a download window: which sequence numbers of the
// unit's circular log arrived bad, so they can be fetched again. The modem
// threads keep it beside the holding-area files; it exists only in files.
//
// Bit n % 8 of bitmap byte n / 8 is set when number n arrived bad. Only the
// bits below the extent are used, where the extent is that of a sequence
// number with the map's radix (kept in the record's radix byte); when the
// extent is not a multiple of 8 its last byte is used in part, and bits at or
// past the extent are ignored by every report. Every radix byte a file can
// hold gives an extent within the bitmap, so no read of a stored map leaves it.
//
// The first bad number "in log order" is the first set bit after the first
// empty stretch of at least a safe gap (half the log): bad numbers round the
// wrap point of the extent are reported from the one just after the wrap.
#pragma once

#include <vector>

#include "comms/messages/GsmMessage.h"
#include "comms/messages/RecordImpl.h"

#pragma pack(push, 1)
struct SGsmBadMessageMapRaw {
    SGsmHead head;
    std::uint8_t bitmap[8191];  // 65528 bits: the largest extent
    std::uint8_t reserved;
    std::uint16_t firstSequenceNumber;  // 0xFFFF: none
    std::uint16_t lastSequenceNumber;   // 0xFFFF: none
    double firstTimeStamp;              // DATE
    double lastTimeStamp;               // DATE
    SGsmTail tail;
};
#pragma pack(pop)
static_assert(offsetof(SGsmBadMessageMapRaw, firstSequenceNumber) == 8196);
static_assert(offsetof(SGsmBadMessageMapRaw, firstTimeStamp) == 8200);
static_assert(offsetof(SGsmBadMessageMapRaw, tail) == 8216);

class CGsmBadMessageMap final
    : public CRecordImpl<CGsmBadMessageMap, CGsmFileOnlyMessage, SGsmBadMessageMapRaw, 490> {
    friend CRecordImpl;

public:
    static constexpr std::uint16_t kNoSequenceNumber = 0xFFFF;

    std::uint8_t* GetPointerToSequencingRadixByte() override { return LastRecordByte(); }
    std::string FormatDebugData() const override;

    void InitialiseMap(const COleDateTime& time, CSeqNumber first);
    void UpdateMap(const COleDateTime& firstTime, const COleDateTime& lastTime, CSeqNumber first, CSeqNumber last);
    void SetLastSequenceNumber(CSeqNumber n);
    void SetLastTimeStamp(const COleDateTime& t);

    CSeqNumber GetFirstSequenceNumber() const;
    CSeqNumber GetLastSequenceNumber() const;
    COleDateTime GetFirstTimeStamp() const { return COleDateTime(m_raw.firstTimeStamp); }
    COleDateTime GetLastTimeStamp() const { return COleDateTime(m_raw.lastTimeStamp); }

    // A number outside the bitmap is logged and ignored.
    void SetMsgFlagAsBad(CSeqNumber n);
    void SetMsgFlagAsGood(CSeqNumber n);
    bool IsMsgFlaggedAsBad(CSeqNumber n) const;
    void CleanUpBadMsgFlags();
    static std::uint16_t GetMapSize() { return sizeof(SGsmBadMessageMapRaw::bitmap); }

    std::uint16_t ReportBadMessageCount() const;
    // The invalid number (0xFFFF, the map's radix) when none is set.
    CSeqNumber ReportFirstBadMessageInMap() const;
    // Every bad number in log order, starting with the first bad one.
    std::vector<CSeqNumber> ConvertBitMapToSeqNumMap() const;

protected:
    static void SetTemplateFields(SGsmBadMessageMapRaw& raw);

private:
    // The bitmap bytes in use: every byte holding a number below the radix's
    // extent, the bits at or past the extent cleared. The extent is read
    // once, so that a walk over all 65,536 numbers costs a read per byte.
    class CUsedBitmap {
    public:
        CUsedBitmap(const std::uint8_t* bitmap, unsigned extent) : m_bitmap(bitmap), m_extent(extent) {}
        std::size_t Size() const { return (m_extent + 7u) / 8; }
        std::uint8_t Byte(std::size_t i) const;

    private:
        const std::uint8_t* m_bitmap;
        unsigned m_extent;
    };

    std::uint16_t GetExtentOfSequenceNumbers() const;
    std::uint16_t GetSafeGapInSequenceNumbers() const;
    CUsedBitmap UsedBitmap() const { return CUsedBitmap(m_raw.bitmap, GetExtentOfSequenceNumbers()); }
    bool SetFlag(CSeqNumber n, bool bad);
};
