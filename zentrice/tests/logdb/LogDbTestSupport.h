// Shared pieces of the log database tests: a private store under a
// temporary folder, stand-ins for record classes the message model has not
// registered yet (registered only when missing, with the stored layouts the
// model uses), record builders, and readers that check a weekly file
// against its own records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "comms/messages/FixRecords.h"
#include "comms/messages/InCabMessage.h"
#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/PersistentLogHdr.h"
#include "comms/messages/RecordImpl.h"

namespace logdb_test {

// A temporary folder that is removed when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TempFolder();
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Points the data root, both log roots and the application log at a fresh
// temporary folder for the life of the object.
class ScopedStore {
public:
    ScopedStore();
    ~ScopedStore();
    std::string Root() const { return m_folder.Path().string() + "/"; }

private:
    TempFolder m_folder;
};

// Registers the stand-in classes that are still missing (once per process).
void RegisterStandIns();

#pragma pack(push, 1)
struct SStampRaw {  // day, month, year, hour, minute, second, spare
    std::uint8_t day, month;
    std::uint16_t year;
    std::uint8_t hour, minute, second, spare;
};
struct SHeaderRaw {
    SGsmHead head;
    std::uint8_t hardware, reserved;
    std::uint16_t sequence;
    std::uint8_t radix, capabilities, major, minor;
    SStampRaw time;
    SStampRaw clock;
    SGsmTail tail;
};
struct SMarkerRaw {
    SGsmHead head;
    std::uint16_t word;
    std::uint16_t sequence;
    SStampRaw time;
    SGsmTail tail;
};
struct SBadRaw {
    SGsmHead head;
    std::uint16_t reserved;
    std::uint16_t sequence;
    std::uint8_t zeros[244];
    SGsmTail tail;
};
struct SIgnitionRaw {
    SGsmHead head;
    std::uint16_t reserved;
    std::uint16_t sequence;
    SStampRaw time;
    std::uint8_t state;  // 1 on, 0 off
    std::uint8_t fields[48 - 17 - 4];
    SGsmTail tail;
};
struct SLoadRaw {
    SGsmHead head;
    std::uint16_t reserved;
    std::uint16_t sequence;
    std::uint16_t pin;
    std::uint16_t site;
    std::uint8_t pot, spare;
    std::uint16_t grade;
    std::uint32_t volume;
    char trip[4];
    std::uint8_t reserved24[12];
    SStampRaw time;
    SGsmTail tail;
};
#pragma pack(pop)

COleDateTime StampTime(const SStampRaw& stamp);
void SetStamp(SStampRaw& stamp, const COleDateTime& time);

template <class Derived, class Base, class Raw, std::uint16_t Id>
class TStampedStandIn : public CRecordImpl<Derived, Base, Raw, Id> {
public:
    std::string FormatDebugData() const override { return "stand-in " + std::to_string(Id); }
    CSeqNumber GetSequenceNumber() const override { return CSeqNumber(this->m_raw.sequence, this->GetSequencingRadix()); }
    COleDateTime GetTimeStamp() const override { return StampTime(this->m_raw.time); }
    std::uint8_t* GetPointerToSequencingRadixByte() override { return this->LastRecordByte(); }
    void Set(std::uint16_t sequence, const COleDateTime& time) {
        this->m_raw.sequence = sequence;
        SetStamp(this->m_raw.time, time);
    }
};

class CDownloadHdrStandIn final : public TStampedStandIn<CDownloadHdrStandIn, CGSMMessage, SHeaderRaw, 410> {};
class CDownloadUnknownStandIn final
    : public TStampedStandIn<CDownloadUnknownStandIn, CGsmFileOnlyMessage, SMarkerRaw, 444> {};
class CDownloadBadStandIn final : public CRecordImpl<CDownloadBadStandIn, CGsmFileOnlyMessage, SBadRaw, 450> {
public:
    std::string FormatDebugData() const override { return "stand-in 450"; }
    CSeqNumber GetSequenceNumber() const override { return CSeqNumber(m_raw.sequence, GetSequencingRadix()); }
    std::uint8_t* GetPointerToSequencingRadixByte() override { return LastRecordByte(); }
};

// Ignition records: the GSM record (603) keeps repeated states apart by
// time; the STEPP-like one (1302 in the tests) ignores repeats.
template <class Derived, std::uint16_t Id, bool IgnoreRepeats>
class TIgnitionStandIn : public CRecordImpl<Derived, CDownloadIgnition, SIgnitionRaw, Id> {
public:
    std::string FormatDebugData() const override { return "ignition stand-in"; }
    CSeqNumber GetSequenceNumber() const override { return CSeqNumber(this->m_raw.sequence, this->GetSequencingRadix()); }
    COleDateTime GetTimeStamp() const override { return StampTime(this->m_raw.time); }
    bool IsDistanceAvailiable() const override { return true; }
    bool IsIgnitionOn() const override { return this->m_raw.state == 1; }
    bool IsIgnitionOff() const override { return this->m_raw.state == 0; }
    double GetCalculatedAverageSpeedInKph() override { return 0; }
    bool IgnoreDuplicateIgnitionMessages() override { return IgnoreRepeats; }
    void Set(bool on, const COleDateTime& time) {
        this->m_raw.state = on ? 1 : 0;
        SetStamp(this->m_raw.time, time);
    }
};
class CGsmIgnitionStandIn final : public TIgnitionStandIn<CGsmIgnitionStandIn, 603, false> {};

#pragma pack(push, 1)
struct SSteppIgnitionRaw {  // the stamp, its spare byte holding the state
    SStampRaw time;
};
#pragma pack(pop)
class CSteppIgnitionStandIn final
    : public CRecordImpl<CSteppIgnitionStandIn, CDownloadIgnition, SSteppIgnitionRaw, 1302> {
public:
    std::string FormatDebugData() const override { return "stepp ignition stand-in"; }
    COleDateTime GetTimeStamp() const override { return StampTime(m_raw.time); }
    bool IsDistanceAvailiable() const override { return true; }
    bool IsIgnitionOn() const override { return m_raw.time.spare == 1; }
    bool IsIgnitionOff() const override { return m_raw.time.spare == 0; }
    double GetCalculatedAverageSpeedInKph() override { return 0; }
    bool IgnoreDuplicateIgnitionMessages() override { return true; }
    void Set(bool on, const COleDateTime& time) {
        SetStamp(m_raw.time, time);
        m_raw.time.spare = on ? 1 : 0;
    }
};

class CLoadV2StandIn final : public CRecordImpl<CLoadV2StandIn, CGsmInCabMessage, SLoadRaw, 507> {
public:
    std::string FormatDebugData() const override { return "load stand-in"; }
    CSeqNumber GetSequenceNumber() const override { return CSeqNumber(m_raw.sequence, GetSequencingRadix()); }
    COleDateTime GetTimeStamp() const override { return StampTime(m_raw.time); }
    std::uint8_t GetTankroSequenceNumber() const override { return m_raw.time.spare; }
    std::string FormatInCabDataForReportExport() const override { return {}; }
    std::string GetInCabMessageDescriptor() const override { return "1-Load"; }
    std::string FormatDataForASCIIExport(int) const override;
    void Set(const COleDateTime& time, std::uint16_t pin, std::uint16_t site, std::uint32_t volume,
             const char (&trip)[5]);
};

// Records.
MessagePtr Fix(std::uint16_t sequence, const COleDateTime& time, double latitude = 51.5, double longitude = -0.1,
               double speedKph = 0);
MessagePtr Header(std::uint16_t sequence, const COleDateTime& time);
MessagePtr Bad(std::uint16_t sequence);
MessagePtr NoFix(std::uint16_t sequence, const COleDateTime& time);
MessagePtr Ignition(bool on, const COleDateTime& time, bool stepp = false);
MessagePtr Load(const COleDateTime& time, std::uint16_t pin = 1234, std::uint16_t site = 7,
                std::uint32_t volume = 500, const char (&trip)[5] = "T001");
MessagePtr Map(const COleDateTime& first, const COleDateTime& last);

// The stored bytes of records in order.
std::string Stored(const std::vector<const CMessage*>& records);
std::string Stored(const std::vector<MessagePtr>& records);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// A weekly file read back: header and records with their offsets.
struct WeeklyFile {
    std::unique_ptr<CPersistentLogHdr> header;
    std::vector<MessagePtr> records;
    std::vector<std::uint64_t> offsets;
    bool readToEnd = false;
};
WeeklyFile ReadWeekly(const std::string& path);
// Empty when the header's count, times and hour index equal what the
// records give and the records are in key order; else what differs.
std::string CheckWeekly(const std::string& path);

// "D/M/Y h:m:s" shorthand.
COleDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace logdb_test

namespace logdb_test {

// Sets the process's time zone (a POSIX TZ text), for the C library and the
// zone engine, for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();

private:
    std::string m_old;
    bool m_had = false;
};

// Writes the unit's active file (the map, then the records) and runs the
// conversion and the merge as a log thread does.
bool Download(const std::string& unit, const std::vector<MessagePtr>& records);

}  // namespace logdb_test
