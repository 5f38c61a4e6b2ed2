// Fuzz target: a whole ZModem receive session over arbitrary sender bytes.
// The first byte picks the receiver's options; the rest is the line. The
// session must end (the input running out reads as time-outs) without a
// fault, and the owner must only ever see safe file names.
#include "shared/log/ScratchLog.h"
#include "shared/zmodem/ZModem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

class FuzzReceiver : public CZModem {
public:
    FuzzReceiver(E_ZMODEM_FLAGS flags, const std::uint8_t* data, std::size_t size)
        : CZModem(flags), m_data(data), m_size(size)
    {
        SetAttentionPause(std::chrono::milliseconds(0));
    }

protected:
    bool ZCreateFile(const char* name, bool, bool) override
    {
        if (std::strchr(name, '/') || std::strchr(name, '\\') || !std::strcmp(name, ".") ||
            !std::strcmp(name, "..") || !*name) {
            std::abort();
        }
        for (const char* p = name; *p; ++p) {
            if (static_cast<unsigned char>(*p) < 0x20) std::abort();
        }
        return true;
    }
    bool ZWriteFile(const BYTE* data, unsigned long length) override
    {
        if (length > s_nMaxSubpacket) std::abort();
        m_written += data[0] + data[length - 1];
        return true;
    }
    bool ZSendBytes(const BYTE*, unsigned long) override { return true; }
    bool ZReadByte(BYTE& out, unsigned long) override
    {
        if (m_next >= m_size) return false;
        out = m_data[m_next++];
        return true;
    }
    bool ZPurgeInput() override { return true; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
    unsigned m_written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    if (size == 0) return 0;
    FuzzReceiver receiver(static_cast<CZModem::E_ZMODEM_FLAGS>(data[0] & 3), data + 1, size - 1);
    receiver.ZModemReceive();
    return 0;
}
