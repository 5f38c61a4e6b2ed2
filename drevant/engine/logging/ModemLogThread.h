// The log thread of a GSM data call: records carry sequence numbers, so the
// thread sees which ones are missing, writes a 258-byte placeholder for each
// in its place and flags it in the unit's bad-message map. A download that
// leaves holes is kept as the unit's dormant file; the unit's next call
// takes it over and writes each missing record, with its pad, over its
// placeholder, so no other record moves.
//
// Invariants:
// - A placeholder and a record with its pad both take exactly 258 stored
//   bytes; a record whose pad would not fill the slot is not written there.
// - Repeats and records older than the last one logged are dropped, except
//   a record that is missing from this download: it fills its placeholder.
// - At most kMaxBadLocations gaps wait in one batch: the batch is written
//   before another is recorded.
// - The reports read a copy of the map taken when it was last written, so
//   the owner never reads what the log thread is changing.
#pragma once

#include "drevant/engine/logging/LogThread.h"

#include <vector>

class CCallNotification;

namespace drevant {

class CModemLogThread final : public CRTLogThread {
public:
    static constexpr std::size_t kMaxBadLocations = 1000;
    static constexpr std::uint64_t kSlotSize = 258;

    using CRTLogThread::CRTLogThread;
    ~CModemLogThread() override;

    void SetTransmissionError(bool error) { m_transmissionError = error; }
    // Stores the period's bad-record count, first bad number, last good
    // time, total count and missing-fixes flag in the call's notification.
    void UpdateCallNotification(CCallNotification& notification) const;

    std::uint16_t ReportBadMessageCount() const;
    std::uint16_t ReportTotalMessageCount() const;
    CSeqNumber ReportFirstSequenceNumber() const;
    CSeqNumber ReportLastSequenceNumber() const;
    CSeqNumber ReportFirstBadMessage() const;
    COleDateTime ReportLastGoodMessageUTCTime() const;

protected:
    void LogMessage(MessagePtr record) override;
    bool WriteCache() override;
    bool InitialiseActiveFile() override;
    bool FinaliseActiveFile() override;
    void ArchiveActiveFile() override;
    bool DoesLastLogRequireUpdate() override;

private:
    struct BadMessageLocation {
        std::size_t offset = 0;  // in the batch
        CSeqNumber first;
        std::uint16_t count = 0;
    };

    void LogWhileUpdating(MessagePtr record);
    void LogNormally(MessagePtr record);
    // Writes the record and its pad over the placeholder of its number.
    bool FillPlaceholder(const CMessage& record);
    // A record missing earlier in this download, sent again: written over
    // its placeholder and no longer flagged bad.
    void FillHoleOfThisDownload(const CMessage& record);
    std::string Placeholder(const CSeqNumber& number) const;
    // Gives up the dormant file's holes and starts a new file.
    void StartNewLogAfterUpdate();

    CGsmBadMessageMap m_map;
    CSeqNumber m_lastSequence;
    std::vector<BadMessageLocation> m_badLocations;
    std::vector<CSeqNumber> m_badNumbers;  // of the dormant file being updated
    std::size_t m_badIndex = 0;
    std::uint64_t m_scanFrom = 0;  // where the search for the next placeholder starts
    bool m_downloadIncomplete = false;
    std::atomic<bool> m_transmissionError {false};

    mutable std::mutex m_reportLock;
    CGsmBadMessageMap m_reportMap;
};

}  // namespace drevant
