// Text export of a unit's log: its position fixes or its in-cab messages,
// one line per message in the message's own export form, framed per unit by
// a header line pair and a footer line.
//
// Day exports read the day's weekly file from the first hour with records
// at or after the window's start (hour precision) to the window's exact end.
// Period exports read each week's share of the period. In-cab day exports
// leave out a fuel-card load that repeats the previous one within 300 s;
// the previous in-cab record is carried over the whole export.
//
// A weekly file without its header is moved aside as damaged, logged and
// reported through ExportStatus; the export goes on with the next file.
#pragma once

#include <list>
#include <string>

#include "comms/messages/InCabMessage.h"
#include "platform/datetime/COleDateTime.h"
#include "platform/files/ExclusiveFile.h"
#include "shared/time/YearWeekPeriod.h"

namespace NOrbelDatabase {

// One weekly file's share of an export: only the first share of a period
// has a start, only the last an end (the other bounds are invalid).
class CLogExtractInfo {
public:
    CLogExtractInfo() = default;
    CLogExtractInfo(std::string unitId, const CYearWeekPeriod& week, const COleDateTime& start,
                    const COleDateTime& end)
        : m_unitId(std::move(unitId)), m_week(week), m_start(start), m_end(end) {}
    virtual ~CLogExtractInfo() = default;

    std::string m_unitId;
    CYearWeekPeriod m_week;
    COleDateTime m_start;
    COleDateTime m_end;
};

// What went wrong in an export beyond "no data".
struct ExportStatus {
    bool damagedFile = false;  // a weekly file was moved aside
    bool textFileFailed = false;
};

bool ExtractUTCLogToTextFile(const std::string& unitId, COleDateTime day, const COleDateTime& start,
                             const COleDateTime& end, const std::string& path, bool inCab, int local, bool newFile,
                             ExportStatus* status = nullptr);
bool ExtractUTCDayLogToTextFile(const std::string& unitId, const COleDateTime& day, const std::string& path,
                                bool inCab, int local, bool newFile, ExportStatus* status = nullptr);
bool ExtractUTCPeriodLogToTextFile(const std::string& unitId, const COleDateTime& start, const COleDateTime& end,
                                   bool inCab, const std::string& path, int local, bool newFile,
                                   ExportStatus* status = nullptr);
bool ExtractLocalPeriodLogToTextFile(const std::string& unitId, const COleDateTime& localStart,
                                     const COleDateTime& localEnd, bool inCab, const std::string& path,
                                     ExportStatus* status = nullptr);

// The data's zone is the one in force at `dataStart` (UTC), the first time
// the file holds, so data of the other daylight-saving season is labelled
// as it was.
bool WriteExportVehicleHeader(platform::ExclusiveFile& file, const std::string& unitId, int local,
                              const COleDateTime& dataStart);
bool WriteExportVehicleFooter(platform::ExclusiveFile& file);
bool WriteExportVehicleFooter(const std::string& path);

void CreateListOfFilesToExtractFrom(const std::string& unitId, COleDateTime start, COleDateTime end,
                                    std::list<CLogExtractInfo>& shares);
// Positions an open weekly file at the first record of the share and gives
// the time at which the share ends; false when the share holds nothing.
bool SeekFirstMessage(const CLogExtractInfo& share, platform::ExclusiveFile& weekly, COleDateTime& endTime);
// One share into an open text file; the time of the last record read
// before the share's end (invalid when none).
COleDateTime ExtractLogToTextFile(const CLogExtractInfo& share, bool local, bool inCab,
                                  platform::ExclusiveFile& text, ExportStatus* status = nullptr);
// A period into an open text file: header, every week's share, footer.
COleDateTime ExtractLogToTextFile(const std::string& unitId, COleDateTime start, COleDateTime end, bool local,
                                  bool inCab, platform::ExclusiveFile& text, ExportStatus* status = nullptr);
COleDateTime ExtractLogToTextFile(const std::string& unitId, COleDateTime start, COleDateTime end, bool local,
                                  bool inCab, bool newFile, std::string path, ExportStatus* status = nullptr);

// True when `current` repeats the previous fuel-card load (version 2): same
// PIN, site, grade, volume and trip reference, less than 300 s later.
bool DoesNeedToBeDitched(const CGsmInCabMessage* current, const CGsmInCabMessage* previous);

}  // namespace NOrbelDatabase
