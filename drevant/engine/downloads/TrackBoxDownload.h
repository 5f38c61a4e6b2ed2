// The download of a TrackBox logger that called the office: the unit sends
// its log file by ZModem; the office keeps it byte for byte as
// "TrackBoxLog.bin" in the unit's holding area and, as the data arrives,
// cuts it into 32-byte log entries, whatever sizes the data blocks have.
// Each good entry becomes a TrackBox record for the unit's log; a bad one is
// reported and marks the call as having lost data.
//
// Invariants:
// - Every entry is taken exactly once, in file order; an entry split across
//   data blocks is completed by the next block.
// - A write error on the file never stops the records: the log database
//   gets them all, the file answers false for that block.
// - Entries of a file the unit sent again in the same call start afresh
//   (a new file resets the entry being assembled).
#pragma once

#include "comms/messages/TrackBoxRecords.h"
#include "drevant/engine/downloads/DownloadedRecordSink.h"
#include "drevant/engine/downloads/UnitLogDownload.h"
#include "shared/zmodem/ZModem.h"

#include <cstdio>
#include <string>

namespace drevant {

class CTrackBoxDownload : public CZModem, public IUnitLogDownload {
public:
    static constexpr const char* kFileName = "TrackBoxLog.bin";

    explicit CTrackBoxDownload(const UnitLogDownloadContext& context);
    ~CTrackBoxDownload() override;

    // Receives the unit's files: 13 call ok, 14 with data loss, 8 when the
    // transfer failed.
    std::uint8_t Download() override;

    bool HasDataLoss() const { return m_dataLoss; }
    const std::string& GetFileName() const { return m_fileName; }

protected:
    bool ZCreateFile(const char* name, bool binary, bool append) override;
    bool ZCloseFile(unsigned long modificationTime, int mode) override;
    bool ZWriteFile(const BYTE* data, unsigned long length) override;
    bool ZSendBytes(const BYTE* data, unsigned long length) override;
    bool ZReadByte(BYTE& out, unsigned long timeoutMs) override;
    bool ZPurgeInput() override;

private:
    void TakeEntry();

    UnitLogDownloadContext m_context;
    CDownloadedRecordSink m_records;
    std::string m_fileName;
    std::FILE* m_file = nullptr;
    TRACKBOX_LOG_ENTRY m_entry {};
    std::int32_t m_entryBytes = 0;
    bool m_dataLoss = false;
};

}  // namespace drevant
