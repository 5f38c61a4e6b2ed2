// The message layers over the engine's serial ports: unit records in and
// out of a GSM data call (binary frames or their hexadecimal line form),
// radio base-unit frames in, and NMEA sentences out to an echo port.
//
// The layers keep no state between calls; the frame readers (FrameReaders.h)
// say what happens to bad input. Each layer object belongs to one thread.
#pragma once

#include "comms/messages/Message.h"
#include "drevant/engine/ports/FrameReaders.h"
#include "drevant/engine/ports/ModemPort.h"

#include <string>

namespace drevant {

// What a data call needs of its modem once connected.
class IOrbelModemMessageLayer {
public:
    virtual ~IOrbelModemMessageLayer() = default;
    // The unit's answer to the synchronisation string: 41, 4 or 34 to 40.
    virtual E_SyncResult WaitForSync(DWORD firstTimeoutMs, DWORD nextTimeoutMs) = 0;
    // The office's own synchronisation string (fill characters, "##P", the
    // installation number, "#" and a closing fill character).
    virtual std::string GetSynchroString() const = 0;
    // Writes the record after recomputing its checksum, or spoiling it when
    // `corrupt` is set; true when every byte was written.
    virtual bool SendMessageData(CMessage& record, bool corrupt) = 0;
    // The next record, owned by the caller, or null (see FrameReaders.h).
    virtual MessagePtr GetNextMessage(DWORD firstTimeoutMs, bool* timedOut = nullptr, bool* corrupt = nullptr) = 0;
};

class COrbelModem : public CModemPort, public IOrbelModemMessageLayer {
public:
    static constexpr int kFillCount = 10;

    // The installation number of this office goes into the synchronisation
    // string.
    COrbelModem(std::string portName, int installationNumber);

    E_SyncResult WaitForSync(DWORD firstTimeoutMs, DWORD nextTimeoutMs) override;

protected:
    std::string SynchroString(char fill) const;
    // Sets the checksum as asked before the record is written.
    static void PrepareCheckSum(CMessage& record, bool corrupt);

private:
    int m_nInstallationNumber;
};

// Records travel as their raw bytes.
class CBinaryOrbelModem : public COrbelModem {
public:
    using COrbelModem::COrbelModem;
    std::string GetSynchroString() const override { return SynchroString('~'); }
    bool SendMessageData(CMessage& record, bool corrupt) override;
    MessagePtr GetNextMessage(DWORD firstTimeoutMs, bool* timedOut = nullptr, bool* corrupt = nullptr) override;
};

// Records travel as hexadecimal text lines.
class CASCIIOrbelModem : public COrbelModem {
public:
    using COrbelModem::COrbelModem;
    std::string GetSynchroString() const override { return SynchroString('!'); }
    bool SendMessageData(CMessage& record, bool corrupt) override;
    MessagePtr GetNextMessage(DWORD firstTimeoutMs, bool* timedOut = nullptr, bool* corrupt = nullptr) override;
};

// A radio base unit's line: frames with the sync word 0x5555.
class CRealTimeOrbelPort : public CSerialPort {
public:
    using CSerialPort::CSerialPort;
    // A new radio record, or null.
    virtual MessagePtr GetNextMessage(DWORD firstTimeoutMs, bool* timedOut = nullptr);
};

// The line through which a radio base unit's targets are echoed as NMEA.
class CEchoNMEAOrbelPort : public CSerialPort {
public:
    using CSerialPort::CSerialPort;
};

}  // namespace drevant
