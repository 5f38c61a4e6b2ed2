/*
 * Turns the binary records of a unit's weekly files into lines of text, along two routes. The day
 * route opens the text file anew for each UTC day or part of one and applies the repeat rule to
 * in-cab records. The week route splits a period into one share per weekly file and writes them
 * all into one open text file. Both take a starting point from the weekly header, walk the records
 * in file order, stop at the first one at or past the end time, and let RecordSelector choose what
 * is written.
 */
#include "zentrice/logdb/LogTextExport.h"

#include <algorithm>
#include <vector>

#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/PersistentLogHdr.h"
#include "comms/messages/PositionedMessage.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/LogReadBack.h"
#include "zentrice/logdb/RecordFields.h"
#include "zentrice/logdb/StoreFiles.h"

namespace NOrbelDatabase {

bool DoesNeedToBeDitched(const CGsmInCabMessage* current, const CGsmInCabMessage* previous);

namespace {

constexpr const char* kUTCZoneText = "GMT (UTC)";
constexpr const char* kFooter = "/\\OneVehicleData/\n";
constexpr long kRepeatedLoadSeconds = 300;
constexpr std::uint64_t kHeaderStoredSize = CMessage::kStoredClassIdSize + sizeof(SPersistentLogHdrRaw);

using platform::ExclusiveFile;

COleDateTime Invalid() {
    COleDateTime time;
    time.SetStatus(COleDateTime::invalid);
    return time;
}

bool IsValid(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid; }

COleDateTime TimeOfDay(const COleDateTime& time) { return CClock::GetTimeOnly(time); }

void NoteDamage(ExportStatus* status) {
    if (status != nullptr) {
        status->damagedFile = true;
    }
}

// The weekly file's header, or null after moving a file without one aside.
std::unique_ptr<CPersistentLogHdr> ReadHeaderOrMoveAside(ExclusiveFile& file, const std::string& path,
                                                         ExportStatus* status) {
    const std::optional<std::string> bytes = logdb::ReadRange(file, 0, kHeaderStoredSize);
    logdb::RecordScanner scanner(bytes ? std::string_view(*bytes) : std::string_view(), 0);
    const MessagePtr record = scanner.Next();
    if (const auto* header = dynamic_cast<const CPersistentLogHdr*>(record.get())) {
        return std::make_unique<CPersistentLogHdr>(*header);
    }
    // Closed before the move because the handle is exclusive, so after a null result the caller's
    // `file` cannot be read further.
    file.Close();
    logdb::MoveFileAside(path, "Failed to read CPersistentLogHdr from persistent file (reading), whilst "
                               "Extracting Day Log from Persistent Log Database");
    NoteDamage(status);
    return nullptr;
}

bool OpenWeekly(ExclusiveFile& file, const std::string& path) {
    return NOrbelGlobals::OpenExclusiveWithWait(file, path, ExclusiveFile::Access::Read,
                                                ExclusiveFile::Disposition::OpenExisting);
}

bool OpenText(ExclusiveFile& file, const std::string& path, bool newFile) {
    const bool opened = NOrbelGlobals::OpenExclusiveWithWait(
        file, path, ExclusiveFile::Access::ReadWrite,
        newFile ? ExclusiveFile::Disposition::CreateAlways : ExclusiveFile::Disposition::OpenOrCreate);
    return opened && file.Seek(0, ExclusiveFile::Origin::End).has_value();
}

bool WriteLine(ExclusiveFile& text, const CMessage& record, int local) {
    return text.Write(record.FormatDataForASCIIExport(local) + "\n");
}

// Which records an export writes, and the repeat rule of in-cab exports.
class RecordSelector {
public:
    RecordSelector(bool inCab, bool ditchRepeats) : m_inCab(inCab), m_ditchRepeats(ditchRepeats) {}

    bool Selects(const CMessage& record) {
        if (!m_inCab) {
            return dynamic_cast<const CGPSFix*>(&record) != nullptr;
        }
        const auto* inCab = dynamic_cast<const CGsmInCabMessage*>(&record);
        if (inCab == nullptr) {
            return false;
        }
        // The comparison is with the in-cab record just before, ditched or not. Equal loads at 0,
        // 200 and 400 s give one line: the third is 400 s after the written one but only 200 s
        // after the second. Calls must therefore follow file order.
        const bool ditch = m_ditchRepeats && NOrbelDatabase::DoesNeedToBeDitched(inCab, Previous());
        // Copied, as the caller's record is gone before the next one is read.
        m_previous = record.Clone();
        return !ditch;
    }

private:
    // The in-cab record met last, written or not.
    const CGsmInCabMessage* Previous() const { return dynamic_cast<const CGsmInCabMessage*>(m_previous.get()); }
    bool m_inCab;
    bool m_ditchRepeats;
    MessagePtr m_previous;
};

}  // namespace

// Messages without load fields never count as repeats. Of two equal loads, a gap of 299 s ditches
// the later one and a gap of 300 s keeps it.
bool DoesNeedToBeDitched(const CGsmInCabMessage* current, const CGsmInCabMessage* previous) {
    if (current == nullptr || previous == nullptr) {
        return false;
    }
    const std::optional<logdb::TankroLoadFields> now = logdb::ReadTankroLoadFields(*current);
    const std::optional<logdb::TankroLoadFields> before = logdb::ReadTankroLoadFields(*previous);
    if (!now || !before || !(*now == *before)) {
        return false;
    }
    return CClock::GetDifferenceInSeconds(previous->GetTimeStamp(), current->GetTimeStamp()) < kRepeatedLoadSeconds;
}

// The moment of export is given in local time whatever `local` says; `local` only picks the label
// of the data's zone.
bool WriteExportVehicleHeader(ExclusiveFile& file, const std::string& unitId, int local, const COleDateTime& dataStart) {
    const COleDateTime now = CClock::GetLocalDateTime();
    const std::string exported = now.Format("%x at %X ") + CClock::GetShortTimeZoneString(1);
    const std::string zone = local != 0 ? CClock::GetShortTimeZoneStringAt(1, dataStart) : kUTCZoneText;
    return file.Write("/OneVehicleData/\n/" + unitId + "/\tExported on " + exported + ". TimezoneForData=" + zone +
                      "\n");
}

bool WriteExportVehicleFooter(ExclusiveFile& file) {
    return file.Seek(0, ExclusiveFile::Origin::End).has_value() && file.Write(kFooter);
}

bool WriteExportVehicleFooter(const std::string& path) {
    ExclusiveFile file;
    return OpenText(file, path, false) && WriteExportVehicleFooter(file) && file.Close();
}

// True only when a line was written. After false, a new text file may already exist with just its
// header lines, so callers keep their newFile value until a call succeeds.
bool ExtractUTCLogToTextFile(const std::string& unitId, COleDateTime day, const COleDateTime& start,
                             const COleDateTime& end, const std::string& path, bool inCab, int local, bool newFile,
                             ExportStatus* status) {
    const COleDateTime date = CClock::GetDateOnly(day);
    const COleDateTime endOfDay = TimeOfDay(end);
    const COleDateTime nextMidnight(date.m_dt + 1.0);
    COleDateTime windowStart = date;
    COleDateTime windowEnd = nextMidnight;
    // An end of 0 means the whole day, and the start is then ignored too. Otherwise both are added
    // to the date as fractions of a day: 0.25 and 0.75 give 06:00 to 18:00. An end of 23:59:59
    // leaves windowEnd at the next midnight, so records within the last second are kept.
    if (endOfDay.m_dt != 0.0) {
        windowStart = COleDateTime(date.m_dt + TimeOfDay(start).m_dt);
        if (!CClock::AreTimesSameToOneSecond(endOfDay, TimeOfDay(CClock::GetEndOfDayTime()))) {
            windowEnd = COleDateTime(date.m_dt + endOfDay.m_dt);
        }
    }
    const std::string weeklyPath = GetPersistentFilePath(date, unitId);
    if (!logdb::FileExists(weeklyPath)) {
        return false;
    }
    ExclusiveFile weekly;
    if (!OpenWeekly(weekly, weeklyPath)) {
        return false;
    }
    const std::unique_ptr<CPersistentLogHdr> header = ReadHeaderOrMoveAside(weekly, weeklyPath, status);
    if (!header) {
        return false;
    }
    const std::uint32_t startOffset = header->GetDateHourStartFileOffset(windowStart);
    if (startOffset == CPersistentLogHdr::kNoOffset) {
        return false;
    }
    ExclusiveFile text;
    // Opened only after the index has given an offset, so a window without one neither creates nor
    // empties the text file.
    if (!OpenText(text, path, newFile) || (newFile && !WriteExportVehicleHeader(text, unitId, local, windowStart))) {
        if (status != nullptr) {
            status->textFileFailed = true;
        }
        return false;
    }
    // The rest of the weekly file is read in one go, so that the exclusive hold on it ends before
    // the record lines are written.
    const std::optional<std::string> bytes = logdb::ReadFrom(weekly, std::max<std::uint64_t>(startOffset, kHeaderStoredSize));
    weekly.Close();
    logdb::RecordScanner scanner(bytes ? std::string_view(*bytes) : std::string_view(), startOffset);
    RecordSelector selector(inCab, true);
    bool wrote = false;
    while (MessagePtr record = scanner.Next()) {
        // windowEnd itself is excluded, and stopping here relies on the records being in time
        // order. The start is not tested again: it is only as exact as the offset, so with 06:30 a
        // record of 06:10 can be written.
        if (record->GetTimeStamp() >= windowEnd) {
            break;
        }
        if (selector.Selects(*record)) {
            // WriteLine must stand first: with `wrote` in front, the short circuit would skip
            // every line after the first.
            wrote = WriteLine(text, *record, local) || wrote;
        }
    }
    text.Close();
    return wrote;
}

bool ExtractUTCDayLogToTextFile(const std::string& unitId, const COleDateTime& day, const std::string& path,
                                bool inCab, int local, bool newFile, ExportStatus* status) {
    return ExtractUTCLogToTextFile(unitId, day, COleDateTime(0.0), COleDateTime(0.0), path, inCab, local, newFile,
                                   status);
}

// Takes whole UTC days: from 1 March 15:00 to 3 March 00:00 it exports all of the 1st, 2nd and
// 3rd. newFile stays as given until a day has written lines; later days then append. No footer is
// added here.
bool ExtractUTCPeriodLogToTextFile(const std::string& unitId, const COleDateTime& start, const COleDateTime& end,
                                   bool inCab, const std::string& path, int local, bool newFile,
                                   ExportStatus* status) {
    bool wrote = false;
    for (COleDateTime day = CClock::GetDateOnly(start); day <= end; day = CClock::AddOneDayToDateTime(day)) {
        if (ExtractUTCDayLogToTextFile(unitId, day, path, inCab, local, newFile, status)) {
            wrote = true;
            newFile = false;
        }
    }
    return wrote;
}

bool ExtractLocalPeriodLogToTextFile(const std::string& unitId, const COleDateTime& localStart,
                                     const COleDateTime& localEnd, bool inCab, const std::string& path,
                                     ExportStatus* status) {
    const std::vector<UtcDayShare> shares = UtcSharesOfLocalDays(localStart, localEnd);
    // True when the period's local midnights are also UTC midnights. That alone does not settle
    // the zone: where local time is UTC in winter and UTC+1 in summer, a January day exported in
    // July passes this test, but today's offset is not 0, so its times are written as local.
    const bool wholeUtcDays = std::all_of(shares.begin(), shares.end(), [](const UtcDayShare& share) {
        return share.from.m_dt == 0.0 && share.to.m_dt == 0.0;
    });
    // Times stay in UTC only where local time is UTC, now and on the period's days.
    const int local = wholeUtcDays && CClock::GetLocalToUTCMappingInMinutes() == 0 ? 0 : 1;
    bool wrote = false;
    for (const UtcDayShare& share : shares) {
        // 23:59:59 as the end reads to the day's end from the share's start.
        const COleDateTime to = share.to.m_dt == 0.0 ? CClock::GetEndOfDayTime() : share.to;
        // `!wrote` starts the text afresh until a share has written a line, so the header appears
        // once and names the zone of the first share with lines.
        if (ExtractUTCLogToTextFile(unitId, share.day, share.from, to, path, inCab, local, !wrote, status)) {
            wrote = true;
        }
    }
    if (wrote) {
        WriteExportVehicleFooter(path);
    }
    return wrote;
}

// Replaces what `shares` held. A period from Wednesday of week 10 to Tuesday of week 12 gives week
// 10 with a start, week 11 with neither bound, so it is read whole, and week 12 with an end. A
// period within one week gives one share with both.
void CreateListOfFilesToExtractFrom(const std::string& unitId, COleDateTime start, COleDateTime end,
                                    std::list<CLogExtractInfo>& shares) {
    shares.clear();
    std::list<CYearWeekPeriod> weeks;
    CYearWeekPeriod::GetInclusivePeriodsList(start, end, weeks);
    for (const CYearWeekPeriod& week : weeks) {
        shares.emplace_back(unitId, week, Invalid(), Invalid());
    }
    if (!shares.empty()) {
        shares.front().m_start = start;
        shares.back().m_end = end;
    }
}

// A missing header and a lack of records from the start on both give false and leave endTime as it
// was. The caller tells them apart by reading the header again.
bool SeekFirstMessage(const CLogExtractInfo& share, ExclusiveFile& weekly, COleDateTime& endTime) {
    const std::optional<std::string> bytes = logdb::ReadRange(weekly, 0, kHeaderStoredSize);
    logdb::RecordScanner headerScanner(bytes ? std::string_view(*bytes) : std::string_view(), 0);
    const MessagePtr record = headerScanner.Next();
    const auto* header = dynamic_cast<const CPersistentLogHdr*>(record.get());
    if (header == nullptr) {
        return false;
    }
    std::uint64_t position = headerScanner.Offset();
    if (IsValid(share.m_start)) {
        // The first hour with records from the start on, to the week's end: a
        // start on a day without later records must not lose the rest of the
        // week (a period read day after day from its last record would then
        // never see that week's later days).
        const std::uint32_t offset = header->GetFirstMessageFileOffset(share.m_start);
        if (offset == CPersistentLogHdr::kNoOffset) {
            return false;
        }
        // The index is exact only to the hour, so the records are walked to the exact start: for
        // 10:20 the offset can be that of a 10:05 record, which is passed over.
        const std::optional<std::string> rest = logdb::ReadFrom(weekly, offset);
        logdb::RecordScanner scanner(rest ? std::string_view(*rest) : std::string_view(), offset);
        bool found = false;
        while (MessagePtr next = scanner.Next()) {
            if (next->GetTimeStamp() >= share.m_start) {
                // The place of the record just returned, not the one behind it, because the caller
                // reads this record again.
                position = scanner.LastOffset();
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    // The share stops at its end time whether or not the end's hour has records.
    endTime = IsValid(share.m_end) ? share.m_end : CClock::GetSafeDateInFuture();
    return weekly.Seek(static_cast<std::int64_t>(position)).has_value();
}

COleDateTime ExtractLogToTextFile(const CLogExtractInfo& share, bool local, bool inCab, ExclusiveFile& text,
                                  ExportStatus* status) {
    const std::string path = GetPersistentFilePath(share.m_week, share.m_unitId);
    ExclusiveFile weekly;
    if (!logdb::FileExists(path) || !OpenWeekly(weekly, path)) {
        return Invalid();
    }
    COleDateTime endTime;
    if (!SeekFirstMessage(share, weekly, endTime)) {
        ReadHeaderOrMoveAside(weekly, path, status);  // a file without its header goes aside
        return Invalid();
    }
    const std::uint64_t position = weekly.Position().value_or(0);
    const std::optional<std::string> bytes = logdb::ReadFrom(weekly, position);
    weekly.Close();
    logdb::RecordScanner scanner(bytes ? std::string_view(*bytes) : std::string_view(), position);
    RecordSelector selector(inCab, false);
    COleDateTime last = Invalid();
    while (MessagePtr record = scanner.Next()) {
        const COleDateTime time = record->GetTimeStamp();
        if (time >= endTime) {
            break;
        }
        // Set for records the selector leaves out as well, so a caller that goes on from this time
        // does not have to pass the same unwanted messages again.
        last = time;
        if (selector.Selects(*record)) {
            WriteLine(text, *record, local ? 1 : 0);
        }
    }
    return last;
}

COleDateTime ExtractLogToTextFile(const std::string& unitId, COleDateTime start, COleDateTime end, bool local,
                                  bool inCab, ExclusiveFile& text, ExportStatus* status) {
    if (local) {
        start = CClock::ConvertSmartlyFromLocalToUTC(start);
        end = CClock::ConvertSmartlyFromLocalToUTC(end);
    }
    std::list<CLogExtractInfo> shares;
    CreateListOfFilesToExtractFrom(unitId, start, end, shares);
    // Written before any share is read, so a period without data still gives a block with its
    // header and footer.
    WriteExportVehicleHeader(text, unitId, local ? 1 : 0, start);
    COleDateTime last = Invalid();
    for (const CLogExtractInfo& share : shares) {
        const COleDateTime shareLast = ExtractLogToTextFile(share, local, inCab, text, status);
        if (IsValid(shareLast)) {
            last = shareLast;
        }
    }
    WriteExportVehicleFooter(text);
    NOrbelGlobals::PeekAndPump();
    return last;
}

// With newFile false the period is added as a further block, with its own header and footer,
// behind what the text already holds. A text that cannot be opened and an empty period both return
// an invalid time; textFileFailed tells them apart.
COleDateTime ExtractLogToTextFile(const std::string& unitId, COleDateTime start, COleDateTime end, bool local,
                                  bool inCab, bool newFile, std::string path, ExportStatus* status) {
    ExclusiveFile text;
    if (!OpenText(text, path, newFile)) {
        if (status != nullptr) {
            status->textFileFailed = true;
        }
        return Invalid();
    }
    return ExtractLogToTextFile(unitId, start, end, local, inCab, text, status);
}

}  // namespace NOrbelDatabase
