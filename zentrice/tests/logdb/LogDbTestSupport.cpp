/*
 * Builds throwaway log stores for the tests, fills them with made-up records and checks the weekly
 * files that come out. The record makers return single messages, Stored joins them into file
 * bytes, and Download writes those as a unit's active file and runs both conversions on it.
 * ReadWeekly then scans a weekly file back, and CheckWeekly works out afresh what its header
 * should say and compares. The store directories, the environment variables and the message
 * registry are shared by the whole process, so a ScopedStore should exist before records are made
 * or files converted.
 */
#include "LogDbTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "comms/messages/BadMessageMap.h"
#include "comms/messages/MessageRegistry.h"
#include "shared/log/Log.h"
#include "zentrice/logdb/LogDatabasePaths.h"
#include "zentrice/logdb/RecordFields.h"
#include "zentrice/logdb/StoreFiles.h"

namespace logdb_test {

TempFolder::TempFolder(const std::filesystem::path& parent) {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at the same time, the counter separates
    // folders within one process.
    m_path = parent / ("kovra-logdb-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // The error code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

ScopedStore::ScopedStore() {
    // Comes first because Header and Bad create their messages through the registry by class id.
    RegisterStandIns();
    ::setenv("KOVRA_HOME", m_folder.Path().c_str(), 1);
    CLog::SetLogFileName((m_folder.Path() / "Application.log").string());
    NOrbelDatabase::SetBothLogDirectories(Root());
}

ScopedStore::~ScopedStore() { ::unsetenv("KOVRA_HOME"); }

namespace {

// The creator function handed to the registry. It builds the message in the caller's memory when
// given some, otherwise on the heap.
template <class T>
CMessage* CreateAt(void* where) {
    return where != nullptr ? new (where) T() : new T();
}

template <class T>
void RegisterIfMissing() {
    if (!MessageRegistry::Find(T::kClassId)) {
        MessageRegistry::Register({T::kClassId, MessageClassTable::FindByClassId(T::kClassId)->name, &CreateAt<T>});
    }
}

}  // namespace

void RegisterStandIns() {
    // A static initialiser runs once per process, even with several threads, so each new store can
    // call this freely.
    static const bool once = [] {
        RegisterIfMissing<CDownloadHdrStandIn>();
        RegisterIfMissing<CDownloadUnknownStandIn>();
        RegisterIfMissing<CDownloadBadStandIn>();
        RegisterIfMissing<CGsmIgnitionStandIn>();
        RegisterIfMissing<CSteppIgnitionStandIn>();
        RegisterIfMissing<CLoadV2StandIn>();
        return true;
    }();
    (void)once;
}

COleDateTime StampTime(const SStampRaw& stamp) {
    return COleDateTime(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second);
}

// The reverse of StampTime. A stamp holds whole seconds, so any finer part of the time is lost.
void SetStamp(SStampRaw& stamp, const COleDateTime& time) {
    stamp.day = static_cast<std::uint8_t>(time.GetDay());
    stamp.month = static_cast<std::uint8_t>(time.GetMonth());
    stamp.year = static_cast<std::uint16_t>(time.GetYear());
    stamp.hour = static_cast<std::uint8_t>(time.GetHour());
    stamp.minute = static_cast<std::uint8_t>(time.GetMinute());
    stamp.second = static_cast<std::uint8_t>(time.GetSecond());
}

std::string CLoadV2StandIn::FormatDataForASCIIExport(int local) const {
    char text[64];
    // The trip field is four characters without a terminating zero, so the precision in %.4s keeps
    // the read inside it. The other widths are minimums: pin 12 prints as 0012, while a longer
    // number is printed in full.
    std::snprintf(text, sizeof text, "LOAD %04u %04u %05u %.4s", m_raw.pin, m_raw.site, m_raw.volume, m_raw.trip);
    return FormatInCabDateTime(local) + text;
}

// Taking the trip as an array of five makes the compiler insist on a literal of four characters
// plus its zero.
void CLoadV2StandIn::Set(const COleDateTime& time, std::uint16_t pin, std::uint16_t site, std::uint32_t volume,
                         const char (&trip)[5]) {
    SetStamp(m_raw.time, time);
    m_raw.pin = pin;
    m_raw.site = site;
    m_raw.volume = volume;
    std::memcpy(m_raw.trip, trip, 4);
}

MessagePtr Fix(std::uint16_t sequence, const COleDateTime& time, double latitude, double longitude,
               double speedKph) {
    auto fix = MakeMessage<CGsmDownloadFix>(CSeqNumber(sequence, eSeqNumberRadix0), time);
    auto* positioned = dynamic_cast<CGsmDownloadFix*>(fix.get());
    positioned->SetLatitude(latitude);
    positioned->SetLongitude(longitude);
    // Speed comes in as km/h and is stored from m/s: 36 km/h becomes 10.
    positioned->SetSpeedFromMs(speedKph / 3.6);
    return fix;
}

MessagePtr NoFix(std::uint16_t sequence, const COleDateTime& time) {
    return MakeMessage<CGsmDownloadNoFix>(CSeqNumber(sequence, eSeqNumberRadix0), time);
}

// Made by class id through the registry, so the fields are set in the raw bytes and not through a
// class of its own.
MessagePtr Header(std::uint16_t sequence, const COleDateTime& time) {
    MessagePtr header = MessageRegistry::Create(logdb::kDownloadHeaderClassId, nullptr);
    std::uint8_t* raw = header->GetMessagePointer();
    // The sequence number goes in low byte first: 300, which is 0x012C, is stored as 0x2C and then
    // 0x01.
    raw[6] = static_cast<std::uint8_t>(sequence);
    raw[7] = static_cast<std::uint8_t>(sequence >> 8);
    logdb::SetDownloadHeaderTime(*header, time);
    return header;
}

// Carries a sequence number in the same two bytes as Header, but takes no time.
MessagePtr Bad(std::uint16_t sequence) {
    MessagePtr bad = MessageRegistry::Create(logdb::kDownloadBadClassId, nullptr);
    bad->GetMessagePointer()[6] = static_cast<std::uint8_t>(sequence);
    bad->GetMessagePointer()[7] = static_cast<std::uint8_t>(sequence >> 8);
    return bad;
}

// The flag picks which of the two ignition record classes is built. The static casts hold because
// MakeMessage was just asked for exactly that class.
MessagePtr Ignition(bool on, const COleDateTime& time, bool stepp) {
    if (stepp) {
        auto record = MakeMessage<CSteppIgnitionStandIn>();
        static_cast<CSteppIgnitionStandIn*>(record.get())->Set(on, time);
        return record;
    }
    auto record = MakeMessage<CGsmIgnitionStandIn>();
    static_cast<CGsmIgnitionStandIn*>(record.get())->Set(on, time);
    return record;
}

MessagePtr Load(const COleDateTime& time, std::uint16_t pin, std::uint16_t site, std::uint32_t volume,
                const char (&trip)[5]) {
    auto record = MakeMessage<CLoadV2StandIn>();
    static_cast<CLoadV2StandIn*>(record.get())->Set(time, pin, site, volume, trip);
    return record;
}

MessagePtr Map(const COleDateTime& first, const COleDateTime& last) {
    auto map = MakeMessage<CGsmBadMessageMap>();
    static_cast<CGsmBadMessageMap*>(map.get())->UpdateMap(first, last, CSeqNumber(0, eSeqNumberRadix0),
                                                          CSeqNumber(1, eSeqNumberRadix0));
    return map;
}

// Joins the stored forms in the given order with nothing between them. The records are only
// borrowed.
std::string Stored(const std::vector<const CMessage*>& records) {
    std::string bytes;
    for (const CMessage* record : records) {
        const std::vector<std::uint8_t> stored = record->GetStoredForm();
        bytes.append(reinterpret_cast<const char*>(stored.data()), stored.size());
    }
    return bytes;
}

std::string Stored(const std::vector<MessagePtr>& records) {
    std::vector<const CMessage*> plain;
    for (const MessagePtr& record : records) {
        plain.push_back(record.get());
    }
    return Stored(plain);
}

// Replaces an existing file and creates its folders as needed. The stream closes on return, so the
// file can be read straight away.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits a weekly file into its header, its records and the offset of each record. Without a
// header at the start the result stays empty.
WeeklyFile ReadWeekly(const std::string& path) {
    WeeklyFile weekly;
    const std::string bytes = ReadBytes(path);
    logdb::RecordScanner scanner(bytes, 0);
    MessagePtr first = scanner.Next();
    // The cast also gives null when the scanner found no first record, so an empty file takes the
    // other branch.
    if (auto* header = dynamic_cast<CPersistentLogHdr*>(first.get())) {
        weekly.header = std::make_unique<CPersistentLogHdr>(*header);
    } else {
        return weekly;
    }
    while (MessagePtr record = scanner.Next()) {
        // LastOffset belongs to the record just returned, so it is read before the next call.
        // Offsets and records stay parallel.
        weekly.offsets.push_back(scanner.LastOffset());
        weekly.records.push_back(std::move(record));
    }
    // The loop ends the same way at the end of the file and at an unreadable record; only the stop
    // reason tells them apart.
    weekly.readToEnd = scanner.GetStop() == logdb::RecordScanner::Stop::End;
    return weekly;
}

// Returns the problems as text, and an empty string when none were found, so a test can compare
// with "" and see the details on failure.
std::string CheckWeekly(const std::string& path) {
    const WeeklyFile weekly = ReadWeekly(path);
    std::ostringstream problems;
    if (!weekly.header) {
        return "no header in " + path;
    }
    if (!weekly.readToEnd) {
        problems << "unreadable record; ";
    }
    const CPersistentLogHdr& header = *weekly.header;
    // ReadWeekly keeps the header apart, so the count covers the records after it.
    if (header.GetMessageCount() != weekly.records.size()) {
        problems << "count " << header.GetMessageCount() << " for " << weekly.records.size() << " records; ";
    }
    // With no records there are no times or offsets to compare, so only the checks above apply.
    if (weekly.records.empty()) {
        return problems.str();
    }
    const CYearWeekPeriod week = header.GetYearWeekPeriod();
    COleDateTime first = weekly.records.front()->GetTimeStamp();
    COleDateTime last = first;
    // Zero means that no record falls in the hour. It cannot be mistaken for an offset, since the
    // header occupies the start of the file.
    std::vector<std::uint32_t> index(CPersistentLogHdr::kHoursInWeek, 0);
    for (std::size_t i = 0; i < weekly.records.size(); ++i) {
        const COleDateTime time = weekly.records[i]->GetTimeStamp();
        first = time < first ? time : first;
        last = time > last ? time : last;
        // Only a key smaller than its predecessor is a problem; equal keys may stand side by side.
        if (i > 0 && logdb::IsKeyLess(weekly.records[i]->GetKey(), weekly.records[i - 1]->GetKey())) {
            problems << "record " << i << " out of order; ";
        }
        const long hour = week.GetHourIndex(time);
        if (hour < 0) {
            problems << "record " << i << " outside the week; ";
        } else if (index[hour] == 0) {
            // Reached only while the entry is still zero, so the first record of the hour wins:
            // with records at 900 and 950 the entry stays 900.
            index[hour] = static_cast<std::uint32_t>(weekly.offsets[i]);
        }
    }
    if (header.GetFirstTimeStamp() != first || header.GetLastTimeStamp() != last) {
        problems << "times " << header.GetFirstTimeStamp().Format() << " ~ " << header.GetLastTimeStamp().Format()
                 << " for " << first.Format() << " ~ " << last.Format() << "; ";
    }
    // Goes through all hours, so an entry for an hour without records is reported too.
    for (long hour = 0; hour < CPersistentLogHdr::kHoursInWeek; ++hour) {
        if (header.GetRaw().hourIndex[hour] != index[hour]) {
            problems << "hour " << hour << " index " << header.GetRaw().hourIndex[hour] << " for " << index[hour]
                     << "; ";
        }
    }
    return problems.str();
}

COleDateTime At(int year, int month, int day, int hour, int minute, int second) {
    return COleDateTime(year, month, day, hour, minute, second);
}

}  // namespace logdb_test

#include <ctime>

#include "shared/time/TimeZoneRules.h"
#include "zentrice/logdb/LogConversion.h"

namespace logdb_test {

ScopedTimeZone::ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) {
        // Copied before TZ is overwritten, because the pointer from getenv may not survive the
        // change. m_had tells an unset variable from an empty one.
        m_old = old;
        m_had = true;
    }
    ::setenv("TZ", tz, 1);
    ::tzset();
    NQuirnTime::SetTimeZone();  // the zone engine's rules, which dated conversions follow
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_had) {
        ::setenv("TZ", m_old.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    NQuirnTime::SetTimeZone(NQuirnTime::ZoneDefinition {});  // UTC, as a process that never set it
}

// Takes a download the whole way into the weekly files. The bad message map goes in front of the
// records, and the second conversion runs only if the first succeeded; false means that one of
// them failed.
bool Download(const std::string& unit, const std::vector<MessagePtr>& records) {
    const MessagePtr map = Map(At(2006, 1, 1), At(2006, 1, 2));
    WriteBytes(NOrbelDatabase::GetActiveLogFileName(unit), Stored({map.get()}) + Stored(records));
    return NOrbelDatabase::ConvertActiveFileToCommittedFile(NOrbelDatabase::GetActiveLogFileName(unit),
                                                            NOrbelDatabase::GetCommittedLogFileName(unit)) &&
           NOrbelDatabase::ConvertCommittedFileToPersistentFiles(NOrbelDatabase::GetCommittedLogFileName(unit), unit,
                                                                 nullptr, 0, true);
}

}  // namespace logdb_test
