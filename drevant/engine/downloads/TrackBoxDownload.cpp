/*
 * Takes one incoming ZModem transfer to two places at once, a file on disk and the unit's log
 * records. Download runs the inherited receiver; the Z overrides give it the line through the
 * context's port and accept its file data. ZWriteFile assembles entries in m_entry and hands each
 * full one to TakeEntry, which passes it to m_records or sets m_dataLoss. Download reads that flag
 * once the receiver has returned.
 */
#include "drevant/engine/downloads/TrackBoxDownload.h"

#include "comms/messages/MessageText.h"
#include "drevant/engine/scheduling/CallNotification.h"
#include "drevant/engine/Diagnostics.h"
#include "drevant/engine/ports/ModemPort.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <cstring>
#include <filesystem>

namespace drevant {

namespace {

constexpr std::uint8_t kEndDownloadNotReceived = 8;
constexpr std::uint8_t kCallOk = NPhoneGlobals::eCallOk;
constexpr std::uint8_t kCallOkWithDataLoss = 14;

}  // namespace

// m_records is built from the m_context member, not the parameter, so m_context must stay declared
// before it in the class.
CTrackBoxDownload::CTrackBoxDownload(const UnitLogDownloadContext& context)
    : CZModem(ZMODEM_FLAGS_NONE), m_context(context), m_records(m_context)
{
    m_records.Start();
}

CTrackBoxDownload::~CTrackBoxDownload()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    // Runs again after Download has already stopped the records, so Stop has to accept a second
    // call.
    m_records.Stop();
}

std::uint8_t CTrackBoxDownload::Download()
{
    const bool received = ZModemReceive();
    // A failed transfer outranks data loss: bad entries followed by a broken transfer give 8, not
    // 14.
    const std::uint8_t completion = !received ? kEndDownloadNotReceived : m_dataLoss ? kCallOkWithDataLoss : kCallOk;
    m_context.notification->SetCompletionState(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(completion));
    m_records.Stop();  // the records are in the log database before the call is reported
    return completion;
}

bool CTrackBoxDownload::ZCreateFile(const char*, bool, bool)
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!NOrbelDatabase::IsUnitIdSafeForPath(m_context.unitId))
        return false;
    const std::string folder = NOrbelDatabase::GetHoldingAreaFilePath(m_context.unitId);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    m_fileName = (std::filesystem::path(folder) / kFileName).string();
    m_entryBytes = 0;
    // Mode "wb" empties an existing file, so a second file in the same call replaces the first on
    // disk, while records already taken stay taken.
    m_file = std::fopen(m_fileName.c_str(), "wb");
    return m_file != nullptr;
}

bool CTrackBoxDownload::ZCloseFile(unsigned long, int)
{
    m_records.SendLatestFix();
    DebugDumpToDiagnostics(FormatMessageText("TrackBoxDownloadComplete: %u valid messages received",
                                             static_cast<unsigned>(m_context.notification->GetReceivedGoodMsgCount())),
                           0);
    if (m_file == nullptr)
        return true;
    // Buffered bytes may reach the disk only here, so a failed close counts as a failed file.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed;
}

bool CTrackBoxDownload::ZWriteFile(const BYTE* data, unsigned long length)
{
    const bool written = m_file != nullptr && std::fwrite(data, 1, length, m_file) == length;
    auto* entry = reinterpret_cast<BYTE*>(&m_entry);
    for (unsigned long i = 0; i < length; ++i) {
        entry[m_entryBytes++] = data[i];
        // With 32-byte entries, a 40-byte block completes one and leaves m_entryBytes at 8; the
        // next block's first 24 bytes finish the second.
        if (m_entryBytes == static_cast<std::int32_t>(sizeof m_entry)) {
            m_entryBytes = 0;
            TakeEntry();
        }
    }
    return written;
}

void CTrackBoxDownload::TakeEntry()
{
    std::string reason;
    if (CTrackBoxLogEntry::IsInvalid(m_entry, reason)) {
        // Not cleared again during the call, so one bad entry is enough for completion 14.
        m_dataLoss = true;
        DebugDumpToDiagnostics(FormatMessageText("CTrackBoxDownloadMessage: %s", reason.c_str()), 2);
        return;
    }
    m_records.Process(MakeMessage<CTrackBoxDownloadMessage>(m_entry));
}

bool CTrackBoxDownload::ZSendBytes(const BYTE* data, unsigned long length)
{
    return m_context.port->WriteABuffer(data, static_cast<DWORD>(length));
}

bool CTrackBoxDownload::ZReadByte(BYTE& out, unsigned long timeoutMs)
{
    return m_context.port->ReadAByte(out, static_cast<DWORD>(timeoutMs));
}

bool CTrackBoxDownload::ZPurgeInput()
{
    m_context.port->FlushCommPortRx();
    return true;
}

}  // namespace drevant
