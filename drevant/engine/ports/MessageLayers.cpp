/*
 * Joins the modem ports to the frame readers: each layer passes itself as the port to the reader
 * for its frame form. Outgoing records get their checksum first and are then written, either as
 * raw bytes or as an encoded line.
 */
#include "drevant/engine/ports/MessageLayers.h"

namespace drevant {

COrbelModem::COrbelModem(std::string portName, int installationNumber)
    : CModemPort(std::move(portName)), m_nInstallationNumber(installationNumber)
{
}

E_SyncResult COrbelModem::WaitForSync(DWORD firstTimeoutMs, DWORD nextTimeoutMs)
{
    return CFrameReaders::WaitForSync(*this, firstTimeoutMs, nextTimeoutMs);
}

std::string COrbelModem::SynchroString(char fill) const
{
    // With fill '~' and installation number 12 this gives ten '~' followed by "##P12#~".
    return std::string(kFillCount, fill) + "##P" + std::to_string(m_nInstallationNumber) + "#" + fill;
}

// Changes the caller's record in place, and must run before its bytes are written or encoded, or
// the old checksum would be sent.
void COrbelModem::PrepareCheckSum(CMessage& record, bool corrupt)
{
    if (corrupt) {
        record.CorruptCheckSum();
    } else {
        record.UpdateCheckSum();
    }
}

bool CBinaryOrbelModem::SendMessageData(CMessage& record, bool corrupt)
{
    PrepareCheckSum(record, corrupt);
    return WriteABuffer(record.GetMessagePointer(), record.GetSize());
}

MessagePtr CBinaryOrbelModem::GetNextMessage(DWORD firstTimeoutMs, bool* timedOut, bool* corrupt)
{
    return CFrameReaders::ReadBinaryGsmFrame(*this, firstTimeoutMs, timedOut, corrupt);
}

bool CASCIIOrbelModem::SendMessageData(CMessage& record, bool corrupt)
{
    PrepareCheckSum(record, corrupt);
    const std::vector<std::uint8_t> line = record.EncodeMessageForCommOutput();
    // An empty encoding counts as a failure, and nothing is written.
    return !line.empty() && WriteABuffer(line.data(), static_cast<DWORD>(line.size()));
}

MessagePtr CASCIIOrbelModem::GetNextMessage(DWORD firstTimeoutMs, bool* timedOut, bool* corrupt)
{
    return CFrameReaders::ReadLineGsmFrame(*this, firstTimeoutMs, timedOut, corrupt);
}

MessagePtr CRealTimeOrbelPort::GetNextMessage(DWORD firstTimeoutMs, bool* timedOut)
{
    return CFrameReaders::ReadRadioFrame(*this, firstTimeoutMs, timedOut);
}

}  // namespace drevant
