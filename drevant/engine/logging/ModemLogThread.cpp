/*
 * Logs the numbered records of a download to a unit's active file and keeps a map of the missing
 * ones. LogMessage picks one of two paths by m_update. LogNormally collects records in m_batch and
 * notes gaps in m_badLocations, and WriteCache weaves placeholders into the batch as it appends it
 * at m_fileEnd. LogWhileUpdating walks m_badNumbers alongside the arriving records and overwrites
 * placeholders through FillPlaceholder. DoesLastLogRequireUpdate has to fill m_badNumbers before
 * an update, and ArchiveActiveFile goes by the bad count to commit the file or keep it as the
 * dormant one.
 */
#include "drevant/engine/logging/ModemLogThread.h"

#include "comms/messages/GsmMessage.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/PlaceholderRecords.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/StoreFiles.h"

namespace drevant {

namespace {

constexpr std::uint16_t kDownloadHeaderClass = 410;
constexpr std::uint16_t kEndDownloadClass = 413;
constexpr std::uint16_t kPlaceholderClass = 450;
// Records that count as a position delivered: fix, no fix, quick fix, ignition.
constexpr std::uint16_t kPositionClasses[] = {411, 412, 423, 603};

bool IsPositionRecord(std::uint16_t classId)
{
    for (std::uint16_t position : kPositionClasses)
        if (classId == position)
            return true;
    return false;
}

// An invalid time a is never later, so a record without a valid time can neither move the map's
// last time stamp nor start a new log.
bool IsLater(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetStatus() == COleDateTime::valid && a > b;
}

// The result may be null; FillPlaceholder then needs the record to fill the slot by itself.
MessagePtr PadOf(const CMessage& record)
{
    if (const auto* core = dynamic_cast<const CGsmCoreMessage*>(&record))
        return core->CreatePadMessage();
    return CreatePadMessageFor(record);
}

}  // namespace

CModemLogThread::~CModemLogThread()
{
    // The thread is stopped and joined here, while this class's members and overrides still exist;
    // a base destructor would run too late for that.
    TerminateThread();
    Join();
}

// ---- reports ----

void CModemLogThread::UpdateCallNotification(CCallNotification& notification) const
{
    // m_reportLock must not be held here: the reports lock it themselves, and a std::mutex cannot
    // be locked twice by one thread.
    notification.SetLogStats(ReportBadMessageCount(), ReportFirstBadMessage(), ReportLastGoodMessageUTCTime(),
                             ReportTotalMessageCount(), ReportMissingFixes());
}

std::uint16_t CModemLogThread::ReportBadMessageCount() const
{
    std::lock_guard lock(m_reportLock);
    return m_reportMap.ReportBadMessageCount();
}

std::uint16_t CModemLogThread::ReportTotalMessageCount() const
{
    std::lock_guard lock(m_reportLock);
    const CSeqNumber first = m_reportMap.GetFirstSequenceNumber();
    const CSeqNumber last = m_reportMap.GetLastSequenceNumber();
    // This is the distance between the two numbers, so first 100 and last 105 give 5; it is 0
    // while either number is invalid.
    return first.IsValid() && last.IsValid() ? static_cast<std::uint16_t>(last - first) : 0;
}

CSeqNumber CModemLogThread::ReportFirstSequenceNumber() const
{
    std::lock_guard lock(m_reportLock);
    return m_reportMap.GetFirstSequenceNumber();
}

CSeqNumber CModemLogThread::ReportLastSequenceNumber() const
{
    std::lock_guard lock(m_reportLock);
    return m_reportMap.GetLastSequenceNumber();
}

CSeqNumber CModemLogThread::ReportFirstBadMessage() const
{
    std::lock_guard lock(m_reportLock);
    return m_reportMap.ReportFirstBadMessageInMap();
}

COleDateTime CModemLogThread::ReportLastGoodMessageUTCTime() const
{
    std::lock_guard lock(m_reportLock);
    return m_reportMap.GetLastTimeStamp();
}

// ---- records ----

void CModemLogThread::LogMessage(MessagePtr record)
{
    if (record->GetThisMessageType() == kEndDownloadClass) {
        // The end record is not stored. Its number has to match the last one logged; otherwise
        // WriteCache may add a hole behind the last record, so the flag must be set before
        // StopLogging.
        const CSeqNumber number = record->GetSequenceNumber();
        if (!number.IsValid() || number != m_lastSequence)
            m_downloadIncomplete = true;
        StopLogging();
        return;
    }
    if (m_update)
        LogWhileUpdating(std::move(record));
    else
        LogNormally(std::move(record));
}

void CModemLogThread::LogWhileUpdating(MessagePtr record)
{
    const CSeqNumber number = record->GetSequenceNumber();
    if (record->GetThisMessageType() == kDownloadHeaderClass) {
        if (IsLater(record->GetTimeStamp(), m_map.GetLastTimeStamp())) {
            // The unit started a new log: the holes are given up.
            StartNewLogAfterUpdate();
            LogNormally(std::move(record));
            return;
        }
        // The unit no longer holds what lies at or before its log's start.
        while (m_badIndex < m_badNumbers.size() && m_badNumbers[m_badIndex] <= number)
            m_map.SetMsgFlagAsGood(m_badNumbers[m_badIndex++]);
        return;
    }
    const COleDateTime time = record->GetTimeStamp();
    if (IsLater(time, m_map.GetLastTimeStamp()))
        m_map.SetLastTimeStamp(time);
    // Relies on m_badNumbers being in ascending order. With holes 12, 15 and 20, record 18 passes
    // 12 and 15: the unit has sent something later, so they will not come. They are flagged good
    // unless a transmission error was reported, in which case they stay bad in the map.
    while (m_badIndex < m_badNumbers.size() && m_badNumbers[m_badIndex] < number) {
        if (!m_transmissionError)
            m_map.SetMsgFlagAsGood(m_badNumbers[m_badIndex]);
        ++m_badIndex;
    }
    if (m_badIndex == m_badNumbers.size()) {
        // All holes are dealt with. A number up to the map's last one is already in the file and
        // is dropped; a higher one is new.
        if (number.IsValid() && number > m_map.GetLastSequenceNumber()) {
            // Past the dormant file's end: log on at the end of the file.
            m_lastSequence = m_map.GetLastSequenceNumber();
            m_update = false;
            m_fileEnd = m_file.Size().value_or(m_fileEnd);
            m_badLocations.clear();
            LogNormally(std::move(record));
        }
        return;
    }
    if (number == m_badNumbers[m_badIndex] && FillPlaceholder(*record)) {
        m_map.SetMsgFlagAsGood(number);
        ++m_badIndex;
    }
}

bool CModemLogThread::FillPlaceholder(const CMessage& record)
{
    const CSeqNumber number = record.GetSequenceNumber();
    // Reads from m_scanFrom to the end of the file, so a placeholder in front of that offset is
    // not found.
    const std::optional<std::string> bytes = logdb::ReadFrom(m_file, m_scanFrom);
    if (!bytes)
        return false;
    logdb::RecordScanner scanner(*bytes, m_scanFrom);
    while (MessagePtr stored = scanner.Next()) {
        const CSeqNumber storedNumber = stored->GetSequenceNumber();
        if (!storedNumber.IsValid() || storedNumber != number)
            continue;
        // The number is already taken by a real record, which must not be overwritten.
        if (stored->GetThisMessageType() != kPlaceholderClass)
            return false;
        const MessagePtr pad = PadOf(record);
        const std::string slot = logdb::StoredBytes(record) + (pad ? logdb::StoredBytes(*pad) : std::string());
        // A shorter slot would leave remains of the placeholder behind it, and a longer one would
        // run into the next record.
        if (slot.size() != kSlotSize) {
            CLog::AddToLog(CLog::Warning, "CModemLogThread::FillPlaceholder() Record class %d does not fill a slot",
                           record.GetThisMessageType());
            return false;
        }
        ProcessInRealTime(record);
        std::lock_guard write(m_cacheWriteLock);
        if (!logdb::WriteAt(m_file, scanner.LastOffset(), slot))
            return false;
        // The next search starts behind this slot, which suits an update because its holes are
        // filled in ascending order. FillHoleOfThisDownload resets the offset, since its records
        // may come in another order.
        m_scanFrom = scanner.LastOffset() + kSlotSize;
        return true;
    }
    return false;
}

void CModemLogThread::StartNewLogAfterUpdate()
{
    // The order matters: InitialiseActiveFile reads m_update, and ArchiveActiveFile reads the bad
    // count, so a flag left in the map would make the file dormant again instead of committing it.
    // The map is written while the file is still open.
    m_update = false;
    m_map.CleanUpBadMsgFlags();
    FinaliseActiveFile();
    ArchiveActiveFile();
    if (!OpenActiveFile(false) || !InitialiseActiveFile())
        CLog::AddToLog(CLog::Error, "CModemLogThread::LogMessage() Cannot start a new active file %s",
                       m_names.active.c_str());
}

void CModemLogThread::LogNormally(MessagePtr record)
{
    const CSeqNumber number = record->GetSequenceNumber();
    const std::uint16_t classId = record->GetThisMessageType();
    if (classId == kDownloadHeaderClass) {
        m_map.InitialiseMap(record->GetTimeStamp(), number);
        // Makes the header's own number the expected one: header 100 sets 99 here, so the check
        // below sees no gap.
        m_lastSequence = number.GetPrevSequenceNumber();
        m_badLocations.clear();
    }
    if (number.IsValid() && m_lastSequence.IsValid()) {
        const CSeqNumber expected = m_lastSequence.GetNextSequenceNumber();
        if (number < expected) {
            if (m_map.IsMsgFlaggedAsBad(number))
                FillHoleOfThisDownload(*record);
            return;  // otherwise a repeat or an old record
        }
        if (number != expected) {
            // The batch is written before the new gap is noted, because WriteCache empties m_batch
            // and the offset stored below must refer to the emptied one.
            if (m_badLocations.size() == kMaxBadLocations) {
                std::lock_guard write(m_cacheWriteLock);
                WriteCache();
            }
            const std::uint16_t missing = number - expected;
            // With 6 expected and 9 arriving, missing is 3: the gap is noted at the current end of
            // the batch, and 6, 7 and 8 are flagged bad.
            m_badLocations.push_back({m_batch.size(), expected, missing});
            for (CSeqNumber n = expected; n != number; ++n)
                m_map.SetMsgFlagAsBad(n);
        }
    }
    if (classId != kDownloadHeaderClass) {
        if (IsPositionRecord(classId))
            ++m_recordCount;
        const COleDateTime time = record->GetTimeStamp();
        if (IsLater(time, m_map.GetLastTimeStamp()))
            m_map.SetLastTimeStamp(time);
        if (number.IsValid())
            m_map.SetLastSequenceNumber(number);
    }
    ProcessInRealTime(*record);
    AppendToBatch(*record);
    // A record without a valid number is stored but leaves the sequence alone, so it cannot cause
    // a gap.
    if (number.IsValid())
        m_lastSequence = number;
}

void CModemLogThread::FillHoleOfThisDownload(const CMessage& record)
{
    // The unit resends from the last record acknowledged, so a record that
    // came garbled earlier in this download arrives again after its
    // successors: it takes the place of its placeholder. The batch goes to
    // the file first, so the placeholder is there to be found.
    std::lock_guard write(m_cacheWriteLock);
    // FillPlaceholder locks m_cacheWriteLock again under this guard, so the lock has to allow its
    // holder to re-enter.
    if (!WriteCache())
        return;
    m_scanFrom = kRecordsOffset;
    if (!FillPlaceholder(record))
        return;
    m_map.SetMsgFlagAsGood(record.GetSequenceNumber());
    if (IsPositionRecord(record.GetThisMessageType()))
        ++m_recordCount;
}

std::string CModemLogThread::Placeholder(const CSeqNumber& number) const
{
    CGsmDownloadBad placeholder;
    placeholder.SetSequenceNumber(number);
    // The number and radix must be set before the checksum is computed over them.
    placeholder.SetSequencingRadix(m_map.GetSequencingRadix());
    placeholder.UpdateCheckSum();
    return logdb::StoredBytes(placeholder);
}

// The callers in this class hold m_cacheWriteLock. During an update the batch is left alone, as
// filled records go straight to their slots.
bool CModemLogThread::WriteCache()
{
    std::string out;
    if (!m_update) {
        std::size_t from = 0;
        // Offsets refer to the batch without placeholders and rise from gap to gap. With 100 bytes
        // and a gap of 3 at offset 40, the output is bytes 0 to 39, three placeholders, then bytes
        // 40 to 99: 100 + 3 * 258 = 874 bytes.
        for (const BadMessageLocation& location : m_badLocations) {
            out.append(m_batch, from, location.offset - from);
            CSeqNumber n = location.first;
            for (std::uint16_t i = 0; i < location.count; ++i, ++n)
                out += Placeholder(n);
            from = location.offset;
        }
        out.append(m_batch, from, std::string::npos);
        m_badLocations.clear();
        m_batch.clear();
    }
    // A map that already has holes keeps the file dormant anyway. Otherwise one extra placeholder
    // after the last number does so, and clearing the flag keeps it from being added twice.
    if (m_downloadIncomplete && m_map.ReportBadMessageCount() == 0) {
        // The unit said it sent more than arrived: keep a hole for the next one.
        const CSeqNumber next = m_map.GetLastSequenceNumber().GetNextSequenceNumber();
        m_map.SetMsgFlagAsBad(next);
        out += Placeholder(next);
        m_map.SetLastSequenceNumber(next);
        m_downloadIncomplete = false;
    }
    if (out.empty())
        return true;
    if (m_update)
        m_fileEnd = m_file.Size().value_or(m_fileEnd);
    if (!logdb::WriteAt(m_file, m_fileEnd, out))
        return false;
    // Moves only after a successful write, so a failed one leaves the append position where it
    // was.
    m_fileEnd += out.size();
    return true;
}

bool CModemLogThread::InitialiseActiveFile()
{
    m_downloadIncomplete = false;
    m_badLocations.clear();
    m_lastSequence = CSeqNumber();
    if (m_update) {
        std::optional<CGsmBadMessageMap> map = ReadMapAtStart(m_file);
        if (map) {
            m_map = *map;
            // The dormant file ends with its last record or placeholder: a
            // download that fills the holes and ends there is complete.
            m_lastSequence = m_map.GetLastSequenceNumber();
            m_scanFrom = kRecordsOffset;
            m_fileEnd = m_file.Size().value_or(kRecordsOffset);
            return true;
        }
        m_file.Close();
        SetDamagedLogFileAside(m_names.active, m_names.unitId,
                               "Failed to read CGsmBadMessageMap from active file, whilst Initialising Active File in "
                               "CModemLogThread");
        // With the map unreadable the holes are unknown, so the call goes on as a normal download
        // into a fresh file.
        m_update = false;
        if (!OpenActiveFile(false))
            return false;
    }
    m_map.SetToDefault();
    // Records start behind the map, which FinaliseActiveFile writes at the start of the file.
    m_fileEnd = kRecordsOffset;
    return FinaliseActiveFile();
}

bool CModemLogThread::FinaliseActiveFile()
{
    {
        // The lock covers just the copy, so a report does not wait for the file write.
        std::lock_guard lock(m_reportLock);
        m_reportMap = m_map;
    }
    return WriteMapAtStart(m_file, m_map);
}

void CModemLogThread::ArchiveActiveFile()
{
    std::lock_guard write(m_cacheWriteLock);
    m_file.Close();
    // Without holes the file is committed. Otherwise it replaces any earlier dormant file, whose
    // name has to be freed before the rename.
    if (m_map.ReportBadMessageCount() == 0) {
        CommitAndMerge(m_names, BacksUpWeeklyFiles());
    } else {
        logdb::RemoveFile(m_names.dormant);
        logdb::RenameFile(m_names.active, m_names.dormant);
    }
    CreateEmptyActiveFile();
}

bool CModemLogThread::DoesLastLogRequireUpdate()
{
    m_badNumbers.clear();
    m_badIndex = 0;
    if (!logdb::FileExists(m_names.dormant))
        return false;
    // The inner scope ends the exclusive opening before the file is set aside or renamed below.
    std::optional<CGsmBadMessageMap> map;
    {
        platform::ExclusiveFile dormant;
        if (!NOrbelGlobals::OpenExclusiveWithWait(dormant, m_names.dormant, platform::ExclusiveFile::Access::Read,
                                                  platform::ExclusiveFile::Disposition::OpenExisting))
            return false;
        map = ReadMapAtStart(dormant);
    }
    if (!map) {
        SetDamagedLogFileAside(m_names.dormant, m_names.unitId,
                               "Failed to read CGsmBadMessageMap from dormant file, whilst in "
                               "CModemLogThread::DoesLastLogRequireUpdate()");
        return false;
    }
    m_badNumbers = map->ConvertBitMapToSeqNumMap();
    if (m_badNumbers.empty())
        return false;  // nothing to fill: the dormant file stays unused
    // The dormant file takes the active name, so the update works on it in place; a failed rename
    // reports that no update is needed.
    logdb::RemoveFile(m_names.active);
    return logdb::RenameFile(m_names.dormant, m_names.active);
}

}  // namespace drevant
