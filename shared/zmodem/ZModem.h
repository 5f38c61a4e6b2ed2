// The receiving side of the ZModem file-transfer protocol.
//
// CZModem speaks the protocol over byte input and output that a derived
// owner supplies (ZReadByte, ZSendBytes) and hands every received data block
// to the owner (ZWriteFile), which decides what a "file" is. It covers what a
// receiver needs: hex, binary CRC-16 and binary CRC-32 headers in, hex
// headers out, CRC-16 and CRC-32 data subpackets with ZDLE escaping, the
// ZRINIT/ZSINIT/ZFILE/ZRPOS/ZDATA/ZEOF/ZFIN handshakes, resynchronisation by
// ZRPOS and the sender's attention string, skip and abort. It never sends
// files, never runs commands and never resumes a partial file (every file
// starts at offset 0).
//
// Everything received is untrusted:
// - every subpacket is bounded (1024 data bytes, 63 attention bytes) and
//   stored NUL-terminated; a longer one is a protocol error, not an overrun;
// - the sender's file name reaches the owner only after SanitiseFileName
//   (no separators, no control characters, never "." or ".."), so an owner
//   may use it as a name inside its own folder;
// - every wait is bounded by the receive time-out and every loop by a retry
//   or garbage count, so a silent, noisy or hostile sender ends the session
//   with a result instead of hanging it;
// - errors and time-outs are counted: 5 handshake attempts, 20 consecutive
//   errors within one file (reset by every good subpacket), 3800 garbage
//   characters per header search.
// On failure the receiver sends the cancel sequence and ZModemReceive returns
// false; ZCloseFile has then been called for a file that was open.
//
// One object serves one session on the owner's thread. The file-error flag,
// the options raised by ZSINIT and the attention string persist between the
// files of a session (and into a following session on the same object).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

class CZModem {
public:
    using BYTE = std::uint8_t;

    enum E_ZMODEM_FLAGS : std::uint32_t {
        ZMODEM_FLAGS_NONE = 0,
        ZMODEM_CAN_SEND_BREAK = 1,   // CANBRK announced; attention breaks honoured
        ZMODEM_ESCAPE_CONTROL = 2,   // ESCCTL announced; raw control characters ignored
    };

    static constexpr unsigned long s_nMaxSubpacket = 1024;
    static constexpr unsigned long s_nMaxAttention = 63;

    explicit CZModem(E_ZMODEM_FLAGS flags = ZMODEM_FLAGS_NONE);
    virtual ~CZModem() = default;

    CZModem(const CZModem&) = delete;
    CZModem& operator=(const CZModem&) = delete;

    // Runs one whole session. True when it ended with the sender's ZFIN
    // answered (also when files were skipped or none was sent); false on
    // failure, after sending the cancel sequence.
    bool ZModemReceive();

    // The sender's file name made safe to use as one name inside a folder:
    // "/", "\" and control characters become "_", and a name that is then
    // empty or made only of dots has each dot replaced by "_" (an empty name
    // becomes "_").
    static std::string SanitiseFileName(std::string_view name);

protected:
    // Open the file to receive; false skips it (ZSKIP) and the session goes on.
    virtual bool ZCreateFile(const char* name, bool binary, bool append);
    // The file is complete or abandoned; false on a complete file fails the
    // session and makes the next handshake header ZFERR.
    virtual bool ZCloseFile(unsigned long modificationTime, int mode);
    // Send a line break (attention strings, only with ZMODEM_CAN_SEND_BREAK).
    virtual bool ZSendBreak();
    // Append received data (the result is not looked at).
    virtual bool ZWriteFile(const BYTE* data, unsigned long length) = 0;
    // Send bytes to the line (the result is not looked at).
    virtual bool ZSendBytes(const BYTE* data, unsigned long length) = 0;
    // One received byte; false when none came within the time.
    virtual bool ZReadByte(BYTE& out, unsigned long timeoutMs) = 0;
    // Discard received input, also what the line still holds; called before
    // every ZRPOS that repositions the sender after a fault.
    virtual bool ZPurgeInput() = 0;

    // What the last ZFILE header and its file information announced.
    std::int32_t GetFileLength() const { return m_lFileLength; }
    std::uint32_t GetModificationTime() const { return m_dwModificationTime; }
    std::uint32_t GetFileMode() const { return m_dwFileMode; }
    BYTE GetFileConversion() const { return m_byFileConversion; }
    BYTE GetFileManagement() const { return m_byFileManagement; }
    BYTE GetFileTransport() const { return m_byFileTransport; }

    // Receive time-out for every protocol byte, in tenths of a second.
    void SetReceiveTimeout(std::uint32_t tenths) { m_dwReceiveTimeout = tenths; }
    // The pause an attention string asks for with 0xDE (1 s).
    void SetAttentionPause(std::chrono::milliseconds pause) { m_attentionPause = pause; }

private:
    using Header = std::array<BYTE, 4>;

    int BeginTransfer();
    int ReceiveFiles();
    int ReceiveFileData();
    int ReceiveDataFrame(std::uint32_t& received, int& retries);
    void ReadFileInformation(const char* info);

    int ReceiveHeader(Header& header);
    int SearchHeader(Header& header, int& cancels, int& garbage);
    int CancelCharacter(int& cancels);
    template <class Check>
    int ReceiveBinaryHeader(Header& header);
    int ReceiveHexHeader(Header& header);
    int ReceiveBinaryHeader16(Header& header);
    int ReceiveBinaryHeader32(Header& header);

    int ReceiveBinaryData(BYTE* buffer, unsigned long max, unsigned long* count);
    template <class Check>
    int ReceiveSubpacket(BYTE* buffer, unsigned long max, unsigned long* count);
    int ReceiveBinaryData16(BYTE* buffer, unsigned long max, unsigned long* count);
    int ReceiveBinaryData32(BYTE* buffer, unsigned long max, unsigned long* count);

    int ReadByteWithTimeOut(std::uint32_t tenths);
    int Read7BitByte();
    int ReadByteWithEscapeDecode();
    int GetHexPair();
    static void FormHexPair(BYTE value, BYTE* out);

    void SendHexHeader(BYTE type, const Header& header);
    void SendCancelSequence();
    void SendAttentionSequence();
    void AcknowledgeZFIN();
    void ZSendByte(BYTE byte);

    static void SetHeaderValue(Header& header, std::uint32_t value);
    static std::uint32_t GetHeaderValue(const Header& header);

    std::uint32_t m_eOptions;
    std::array<BYTE, s_nMaxSubpacket + 1> m_abyData{};  // + 1: always NUL-terminated
    unsigned long m_ulDataCount = 0;                     // bytes of the last subpacket
    Header m_abyRxHeader{};
    Header m_abyTxHeader{};
    std::array<BYTE, s_nMaxAttention + 1> m_abyAttention{};
    bool m_bFileError = false;
    int m_iFrameKind = 0;
    BYTE m_byFileConversion = 0;
    BYTE m_byFileManagement = 0;
    BYTE m_byFileTransport = 0;
    std::int32_t m_lFileLength = 0;
    std::uint32_t m_dwModificationTime = 0;
    std::uint32_t m_dwFileMode = 0;
    std::uint32_t m_dwReceiveTimeout = 30;
    std::chrono::milliseconds m_attentionPause{1000};
};
