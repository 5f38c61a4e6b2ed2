#include "shared/zmodem/ZModem.h"

#include "shared/log/Log.h"
#include "shared/zmodem/ZModemCrc.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using BYTE = CZModem::BYTE;

// Framing characters.
constexpr int kZPad = '*';
constexpr int kZDle = 0x18;
constexpr int kCan = 0x18;
constexpr int kZBin = 'A';
constexpr int kZHex = 'B';
constexpr int kZBin32 = 'C';
constexpr int kXon = 0x11;
constexpr int kXoff = 0x13;
constexpr BYTE kBackspace = 0x08;

// Frame types.
enum : int {
    ZRQINIT = 0, ZRINIT = 1, ZSINIT = 2, ZACK = 3, ZFILE = 4, ZSKIP = 5, ZNAK = 6,
    ZABORT = 7, ZFIN = 8, ZRPOS = 9, ZDATA = 10, ZEOF = 11, ZFERR = 12, ZCRC = 13,
    ZCHALLENGE = 14, ZCOMPL = 15, ZCAN = 16, ZFREECNT = 17, ZCOMMAND = 18,
};

// Subpacket ends and escaped rubouts, as they follow a ZDLE.
constexpr int ZCRCE = 'h';
constexpr int ZCRCG = 'i';
constexpr int ZCRCQ = 'j';
constexpr int ZCRCW = 'k';
constexpr int ZRUB0 = 'l';
constexpr int ZRUB1 = 'm';

// Internal results beside the frame types: 256 + the code that ended a
// ZDLE sequence.
constexpr int kError = -1;
constexpr int kTimeout = -2;
constexpr int kGotOr = 256;
constexpr int kGotCan = kGotOr + kCan;      // 280
constexpr int kGotCrcE = kGotOr + ZCRCE;    // 360
constexpr int kGotCrcG = kGotOr + ZCRCG;    // 361
constexpr int kGotCrcQ = kGotOr + ZCRCQ;    // 362
constexpr int kGotCrcW = kGotOr + ZCRCW;    // 363

// ZRINIT capabilities and ZSINIT flags.
constexpr BYTE CANFDX = 0x01;
constexpr BYTE CANOVIO = 0x02;
constexpr BYTE CANBRK = 0x04;
constexpr BYTE CANFC32 = 0x20;
constexpr BYTE ESCCTL = 0x40;
constexpr BYTE TESCCTL = 0x40;

// ZFILE conversion and management options.
constexpr BYTE ZCBIN = 1;
constexpr BYTE ZCNL = 2;
constexpr BYTE ZMAPND = 3;

// Flag bytes of a header (the header as a number is little-endian, ZP0 first).
constexpr int ZF0 = 3;
constexpr int ZF1 = 2;
constexpr int ZF2 = 1;

// Attention-string commands.
constexpr BYTE kAttentionBreak = 0xDD;
constexpr BYTE kAttentionPause = 0xDE;

// Limits.
constexpr int kHandshakeAttempts = 5;
constexpr int kFileRetries = 20;
constexpr int kGarbageLimit = 3800;
constexpr int kCancelCount = 5;
constexpr int kMaxHeadersPerAttempt = 20;   // headers answered without a new ZRINIT
constexpr int kMaxIdleHeaders = 100;        // ZNAK/stale ZEOF/repeated ZFILE in a row within a file
constexpr std::uint32_t kShortWaitTenths = 1;     // 100 ms
constexpr std::uint32_t kZFinWaitTenths = 100;    // 10 s for the sender's "OO"
constexpr std::uint32_t kFreeSpaceUnlimited = 0x7FFFFFFF;

// Results of the header search steps beside the header results.
constexpr int kKeepSearching = -100;
constexpr int kGarbage = -101;
// Result of a handshake attempt that wants the next attempt.
constexpr int kNextAttempt = -102;

bool IsDataByte(int c) { return c >= 0 && c <= 0xFF; }
bool IsFlowControl(int c) { return c == kXon || c == kXoff || c == (kXon | 0x80) || c == (kXoff | 0x80); }
bool IsControl(int c) { return (c & 0x60) == 0; }
bool IsFrameEnd(int c) { return c == kGotCrcE || c == kGotCrcG || c == kGotCrcQ || c == kGotCrcW; }

// The code a header body reports for a non-data result of the ZDLE decoder.
int HeaderFault(int c) { return (c == kTimeout || c == kGotCan) ? c : kError; }

// The two checks of headers and subpackets.
struct Crc16Check {
    static constexpr int kBytes = 2;
    std::uint16_t value = 0;
    void Add(int byte) { value = zmodem_crc::UpdateCRC16(static_cast<BYTE>(byte), value); }
    bool Good() const { return value == 0; }
};

struct Crc32Check {
    static constexpr int kBytes = 4;
    std::uint32_t value = 0xFFFFFFFFu;
    void Add(int byte) { value = zmodem_crc::UpdateCRC32(static_cast<BYTE>(byte), value); }
    bool Good() const { return value == zmodem_crc::kCrc32Residue; }
};

// One number of the file information, as sscanf's %ld / %lo read it: leading
// white space skipped, optional sign; false when no digit follows.
bool ReadInformationNumber(const char*& text, int base, long long& out)
{
    char* end = nullptr;
    out = std::strtoll(text, &end, base);
    if (end == text) {
        return false;
    }
    text = end;
    return true;
}

}  // namespace

CZModem::CZModem(E_ZMODEM_FLAGS flags)
    : m_eOptions(flags)
{
}

bool CZModem::ZCreateFile(const char*, bool, bool) { return true; }
bool CZModem::ZCloseFile(unsigned long, int) { return true; }
bool CZModem::ZSendBreak() { return true; }

std::string CZModem::SanitiseFileName(std::string_view name)
{
    std::string safe;
    safe.reserve(name.size());
    for (char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool unsafe = ch == '/' || ch == '\\' || byte < 0x20 || byte == 0x7F;
        safe += unsafe ? '_' : ch;
    }
    if (safe.find_first_not_of('.') == std::string::npos) {
        safe.assign(safe.empty() ? 1 : safe.size(), '_');
    }
    return safe;
}

// ---------------------------------------------------------------------------
// Session

bool CZModem::ZModemReceive()
{
    const int begin = BeginTransfer();
    if (begin == ZCOMPL) {
        return true;
    }
    if (begin == ZFILE && ReceiveFiles() != kError) {
        return true;
    }
    SendCancelSequence();
    CLog::AddToLog(CLog::Warning, "CZModem::ZModemReceive() Session failed and was cancelled");
    return false;
}

// Answers the sender with ZRINIT (or ZFERR) until it offers a file (ZFILE,
// its subpacket in the data buffer) or ends the session (ZCOMPL); -1 after
// 5 attempts or when the sender cancels.
int CZModem::BeginTransfer()
{
    for (int attempt = 0; attempt < kHandshakeAttempts; ++attempt) {
        SetHeaderValue(m_abyTxHeader, 0);
        BYTE capabilities = CANFC32 | CANOVIO | CANFDX;
        if (m_eOptions & ZMODEM_CAN_SEND_BREAK) {
            capabilities |= CANBRK;
        }
        if (m_eOptions & ZMODEM_ESCAPE_CONTROL) {
            capabilities |= ESCCTL;
        }
        m_abyTxHeader[ZF0] = capabilities;
        SendHexHeader(m_bFileError ? ZFERR : ZRINIT, m_abyTxHeader);

        for (int headers = 0; headers < kMaxHeadersPerAttempt; ++headers) {
            const int type = ReceiveHeader(m_abyRxHeader);
            int result = kKeepSearching;
            switch (type) {
            case ZRINIT:
            case ZCAN:
                return kError;
            case ZSINIT: {
                if (m_abyRxHeader[ZF0] & TESCCTL) {
                    m_eOptions |= ZMODEM_ESCAPE_CONTROL;
                }
                std::array<BYTE, s_nMaxAttention + 1> attention{};
                unsigned long count = 0;
                if (ReceiveBinaryData(attention.data(), s_nMaxAttention, &count) == kGotCrcW) {
                    m_abyAttention = attention;
                    SetHeaderValue(m_abyTxHeader, 1);
                    SendHexHeader(ZACK, m_abyTxHeader);
                } else {
                    SetHeaderValue(m_abyTxHeader, 0);
                    SendHexHeader(ZNAK, m_abyTxHeader);
                    result = kNextAttempt;
                }
                break;
            }
            case ZFILE:
                m_byFileConversion = m_abyRxHeader[ZF0];
                m_byFileManagement = m_abyRxHeader[ZF1];
                m_byFileTransport = m_abyRxHeader[ZF2];
                m_bFileError = false;
                if (ReceiveBinaryData(m_abyData.data(), s_nMaxSubpacket, &m_ulDataCount) == kGotCrcW) {
                    return ZFILE;
                }
                SetHeaderValue(m_abyTxHeader, 0);
                SendHexHeader(ZNAK, m_abyTxHeader);
                break;
            case ZFIN:
                AcknowledgeZFIN();
                return ZCOMPL;
            case ZCOMPL:
                break;
            case ZFREECNT:
                SetHeaderValue(m_abyTxHeader, kFreeSpaceUnlimited);
                SendHexHeader(ZACK, m_abyTxHeader);
                break;
            case ZCOMMAND:   // commands are refused
                SetHeaderValue(m_abyTxHeader, 0);
                SendHexHeader(ZNAK, m_abyTxHeader);
                break;
            default:         // time-out, error, ZRQINIT and every other type
                result = kNextAttempt;
                break;
            }
            if (result == kNextAttempt) {
                break;
            }
        }
    }
    return kError;
}

// Receives the offered file and every further one; 0 when the sender ended
// the session, -1 on failure.
int CZModem::ReceiveFiles()
{
    for (;;) {
        const int result = ReceiveFileData();
        if (result != ZSKIP && result != ZEOF) {
            return kError;
        }
        const int next = BeginTransfer();
        if (next == ZCOMPL) {
            return 0;
        }
        if (next != ZFILE) {
            return kError;
        }
    }
}

// The file information "length modification-time mode" (decimal, octal,
// octal), read as far as it goes; the data buffer is NUL-terminated.
void CZModem::ReadFileInformation(const char* text)
{
    long long value = 0;
    if (!ReadInformationNumber(text, 10, value)) {
        return;
    }
    m_lFileLength = static_cast<std::int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    if (!ReadInformationNumber(text, 8, value)) {
        return;
    }
    m_dwModificationTime = static_cast<std::uint32_t>(value);
    if (!ReadInformationNumber(text, 8, value)) {
        return;
    }
    m_dwFileMode = static_cast<std::uint32_t>(value);
}

// Receives one file whose ZFILE subpacket is in the data buffer. ZEOF when
// it is complete and closed, ZSKIP when it was skipped, -1 on failure (the
// file closed where it was open).
int CZModem::ReceiveFileData()
{
    const bool binary = m_byFileConversion != ZCNL;
    const bool append = m_byFileConversion != ZCBIN && m_byFileManagement == ZMAPND;
    m_lFileLength = 0;
    m_dwModificationTime = 0;
    m_dwFileMode = 0;

    // The subpacket holds the name, a NUL and the file information.
    const char* raw = reinterpret_cast<const char*>(m_abyData.data());
    const std::size_t nameLength = strnlen(raw, m_ulDataCount);
    const char* information = nameLength < m_ulDataCount ? raw + nameLength + 1 : "";
    ReadFileInformation(information);
    std::string_view sentName(raw, nameLength);
    if (*information == '\0' && !sentName.empty() && sentName.back() == '.') {
        sentName.remove_suffix(1);   // a name sent without information loses a final "."
    }
    const std::string name = SanitiseFileName(sentName);
    if (name != sentName) {
        CLog::AddToLog(CLog::Warning, "CZModem::ReceiveFileData() Unsafe file name received, using \"%s\"",
                       name.c_str());
    }

    if (!ZCreateFile(name.c_str(), binary, append)) {
        SetHeaderValue(m_abyTxHeader, 0);
        SendHexHeader(ZSKIP, m_abyTxHeader);
        return ZSKIP;
    }

    int retries = kFileRetries;
    int idleHeaders = 0;
    std::uint32_t received = 0;
    auto fail = [this] {
        ZCloseFile(m_dwModificationTime, static_cast<int>(m_dwFileMode));
        return kError;
    };

    // Every ZRPOS but the first answers a fault: what the sender streamed
    // before it reads the ZRPOS is stale, and is purged first so that it is
    // not searched for the answer (a sender without a window can fill a deep
    // line buffer and would otherwise use up the garbage and retry limits).
    bool reposition = true;
    bool firstPosition = true;
    for (;;) {
        if (reposition) {
            if (!firstPosition) {
                ZPurgeInput();
            }
            firstPosition = false;
            SetHeaderValue(m_abyTxHeader, received);
            SendHexHeader(ZRPOS, m_abyTxHeader);
        }
        reposition = true;
        const int type = ReceiveHeader(m_abyRxHeader);
        const bool atReceivedCount = GetHeaderValue(m_abyRxHeader) == received;
        switch (type) {
        case ZDATA: {
            if (!atReceivedCount) {
                if (--retries < 0) {
                    return fail();
                }
                SendAttentionSequence();
                break;
            }
            const std::uint32_t before = received;
            const int end = ReceiveDataFrame(received, retries);
            if (received != before) {
                idleHeaders = 0;
            }
            if (end == kError) {
                return fail();
            }
            reposition = end == kKeepSearching ? false : true;
            break;
        }
        case ZEOF:
            if (!atReceivedCount) {   // stale: ignored
                if (++idleHeaders > kMaxIdleHeaders) {
                    return fail();
                }
                reposition = false;
                break;
            }
            if (ZCloseFile(m_dwModificationTime, static_cast<int>(m_dwFileMode))) {
                return ZEOF;
            }
            m_bFileError = true;
            return kError;
        case ZSKIP:
            ZCloseFile(m_dwModificationTime, static_cast<int>(m_dwFileMode));
            return ZSKIP;
        case ZFILE: {   // the sender repeats its offer: drop the subpacket
            unsigned long dropped = 0;
            ReceiveBinaryData(m_abyData.data(), s_nMaxSubpacket, &dropped);
            if (++idleHeaders > kMaxIdleHeaders) {
                return fail();
            }
            break;
        }
        case ZNAK:
            if (++idleHeaders > kMaxIdleHeaders) {
                return fail();
            }
            break;
        case kTimeout:
            if (--retries < 0) {
                return fail();
            }
            break;
        case kError:
            if (--retries < 0) {
                return fail();
            }
            SendAttentionSequence();
            break;
        default:
            return fail();
        }
    }
}

// Receives the subpackets of one ZDATA frame and passes them on. Returns
// kKeepSearching when the frame ended and the next header follows, 0 when
// the receiver must reposition (ZRPOS), -1 when the file fails.
int CZModem::ReceiveDataFrame(std::uint32_t& received, int& retries)
{
    for (;;) {
        unsigned long count = 0;
        const int end = ReceiveBinaryData(m_abyData.data(), s_nMaxSubpacket, &count);
        if (IsFrameEnd(end)) {
            retries = kFileRetries;
            if (count != 0) {
                ZWriteFile(m_abyData.data(), count);
            }
            received += static_cast<std::uint32_t>(count);
            if (end == kGotCrcQ || end == kGotCrcW) {
                SetHeaderValue(m_abyTxHeader, received);
                SendHexHeader(end == kGotCrcW ? (ZACK | 0x80) : ZACK, m_abyTxHeader);
            }
            if (end == kGotCrcW || end == kGotCrcE) {
                return kKeepSearching;
            }
            continue;
        }
        switch (end) {
        case ZCAN:
            return kError;
        case kTimeout:
            return --retries < 0 ? kError : 0;
        case kError:
            if (--retries < 0) {
                return kError;
            }
            SendAttentionSequence();
            return 0;
        default:
            return 0;
        }
    }
}

// ---------------------------------------------------------------------------
// Headers in

int CZModem::ReceiveHeader(Header& header)
{
    int garbage = 0;
    int cancels = kCancelCount;
    m_iFrameKind = 0;
    for (;;) {
        const int step = SearchHeader(header, cancels, garbage);
        if (step == kKeepSearching) {
            continue;
        }
        if (step == kGarbage) {
            if (++garbage >= kGarbageLimit) {
                return kError;
            }
            cancels = kCancelCount;
            m_iFrameKind = 0;
            continue;
        }
        return step == kGotCan ? ZCAN : step;
    }
}

// One step of the header search: a character outside a frame, or a frame
// start ("*" ... ZDLE, frame letter) and its header.
int CZModem::SearchHeader(Header& header, int& cancels, int& garbage)
{
    int c = Read7BitByte();
    if (c == kTimeout) {
        return kTimeout;
    }
    if (c == kCan) {
        return CancelCharacter(cancels);
    }
    if (c != kZPad) {
        return kGarbage;
    }
    cancels = kCancelCount;
    while ((c = Read7BitByte()) == kZPad) {   // further pads count against the garbage limit
        if (++garbage >= kGarbageLimit) {
            return kError;
        }
    }
    if (c == kTimeout) {
        return kTimeout;
    }
    if (c != kZDle) {
        return kGarbage;
    }
    c = Read7BitByte();
    switch (c) {
    case kTimeout:
        return kTimeout;
    case kZBin:
        m_iFrameKind = kZBin;
        return ReceiveBinaryHeader16(header);
    case kZHex:
        m_iFrameKind = kZHex;
        return ReceiveHexHeader(header);
    case kZBin32:
        m_iFrameKind = kZBin32;
        return ReceiveBinaryHeader32(header);
    case kCan:
        return CancelCharacter(cancels);
    default:
        return kGarbage;
    }
}

// A CAN outside a frame: five in a row cancel the session; CAN followed by
// ZCRCW ends a cancelled subpacket (an error).
int CZModem::CancelCharacter(int& cancels)
{
    if (--cancels <= 0) {
        return ZCAN;
    }
    const int c = ReadByteWithTimeOut(kShortWaitTenths);
    if (c == kTimeout) {
        return kKeepSearching;
    }
    if (c == kCan) {
        return --cancels <= 0 ? ZCAN : kKeepSearching;
    }
    if (c == ZCRCW) {
        return kError;
    }
    return kGarbage;
}

int CZModem::ReceiveHexHeader(Header& header)
{
    Crc16Check check;
    const int type = GetHexPair();
    if (type < 0) {
        return type;
    }
    check.Add(type);
    for (BYTE& byte : header) {
        const int c = GetHexPair();
        if (c < 0) {
            return c;
        }
        byte = static_cast<BYTE>(c);
        check.Add(c);
    }
    for (int i = 0; i < Crc16Check::kBytes; ++i) {
        const int c = GetHexPair();
        if (c < 0) {
            return c;
        }
        check.Add(c);
    }
    if (!check.Good()) {
        return kError;
    }
    // The line end behind a hex header: CR (either form) and then LF.
    const int c = ReadByteWithTimeOut(kShortWaitTenths);
    if (c == '\r' || c == ('\r' | 0x80)) {
        ReadByteWithTimeOut(kShortWaitTenths);
    }
    return type;
}

template <class Check>
int CZModem::ReceiveBinaryHeader(Header& header)
{
    Check check;
    const int type = ReadByteWithEscapeDecode();
    if (!IsDataByte(type)) {
        return HeaderFault(type);
    }
    check.Add(type);
    for (BYTE& byte : header) {
        const int c = ReadByteWithEscapeDecode();
        if (!IsDataByte(c)) {
            return HeaderFault(c);
        }
        byte = static_cast<BYTE>(c);
        check.Add(c);
    }
    for (int i = 0; i < Check::kBytes; ++i) {
        const int c = ReadByteWithEscapeDecode();
        if (!IsDataByte(c)) {
            return HeaderFault(c);
        }
        check.Add(c);
    }
    return check.Good() ? type : kError;
}

int CZModem::ReceiveBinaryHeader16(Header& header) { return ReceiveBinaryHeader<Crc16Check>(header); }
int CZModem::ReceiveBinaryHeader32(Header& header) { return ReceiveBinaryHeader<Crc32Check>(header); }

// ---------------------------------------------------------------------------
// Data subpackets

int CZModem::ReceiveBinaryData(BYTE* buffer, unsigned long max, unsigned long* count)
{
    const int end = m_iFrameKind == kZBin32 ? ReceiveBinaryData32(buffer, max, count)
                                            : ReceiveBinaryData16(buffer, max, count);
    buffer[*count] = 0;   // buffers hold max + 1 bytes
    return end;
}

template <class Check>
int CZModem::ReceiveSubpacket(BYTE* buffer, unsigned long max, unsigned long* count)
{
    Check check;
    *count = 0;
    for (;;) {
        const int c = ReadByteWithEscapeDecode();
        if (IsDataByte(c)) {
            if (*count >= max) {
                return kError;   // longer than the buffer
            }
            buffer[(*count)++] = static_cast<BYTE>(c);
            check.Add(c);
            continue;
        }
        if (!IsFrameEnd(c)) {
            return c == kGotCan ? ZCAN : c;
        }
        check.Add(c & 0xFF);
        for (int i = 0; i < Check::kBytes; ++i) {
            const int d = ReadByteWithEscapeDecode();
            if (!IsDataByte(d)) {
                return d == kGotCan ? ZCAN : kError;   // the sender's cancel still ends the session
            }
            check.Add(d);
        }
        return check.Good() ? c : kError;
    }
}

int CZModem::ReceiveBinaryData16(BYTE* buffer, unsigned long max, unsigned long* count)
{
    return ReceiveSubpacket<Crc16Check>(buffer, max, count);
}

int CZModem::ReceiveBinaryData32(BYTE* buffer, unsigned long max, unsigned long* count)
{
    return ReceiveSubpacket<Crc32Check>(buffer, max, count);
}

// ---------------------------------------------------------------------------
// Bytes in

int CZModem::ReadByteWithTimeOut(std::uint32_t tenths)
{
    BYTE byte = 0;
    if (!ZReadByte(byte, static_cast<unsigned long>(tenths) * 100UL)) {
        return kTimeout;
    }
    return byte;
}

// A character outside data: low 7 bits, flow control skipped, control
// characters skipped when they are escaped on this line (CR, LF and ZDLE
// always come through).
int CZModem::Read7BitByte()
{
    for (;;) {
        int c = ReadByteWithTimeOut(m_dwReceiveTimeout);
        if (c < 0) {
            return c;
        }
        c &= 0x7F;
        if (c == kXon || c == kXoff) {
            continue;
        }
        if (c == '\r' || c == '\n' || c == kZDle) {
            return c;
        }
        if ((m_eOptions & ZMODEM_ESCAPE_CONTROL) && IsControl(c)) {
            continue;
        }
        return c;
    }
}

// A data byte with ZDLE escapes undone, or a code: 256 + the letter that
// ended a subpacket, 280 for a cancel, -1 for a bad escape, -2 for a time-out.
int CZModem::ReadByteWithEscapeDecode()
{
    const bool escapeControl = (m_eOptions & ZMODEM_ESCAPE_CONTROL) != 0;
    for (;;) {
        const int c = ReadByteWithTimeOut(m_dwReceiveTimeout);
        if (c < 0 || !IsControl(c)) {
            return c;
        }
        if (c == kZDle) {
            break;
        }
        if (IsFlowControl(c) || escapeControl) {
            continue;
        }
        return c;
    }
    for (;;) {
        int c = ReadByteWithTimeOut(m_dwReceiveTimeout);
        for (int i = 0; i < 3 && c == kCan; ++i) {
            c = ReadByteWithTimeOut(m_dwReceiveTimeout);
        }
        if (c < 0) {
            return c;
        }
        switch (c) {
        case kCan:
            return kGotCan;
        case ZCRCE:
        case ZCRCG:
        case ZCRCQ:
        case ZCRCW:
            return kGotOr + c;
        case ZRUB0:
            return 0x7F;
        case ZRUB1:
            return 0xFF;
        default:
            break;
        }
        if (IsFlowControl(c) || (escapeControl && IsControl(c))) {
            continue;
        }
        if ((c & 0x60) == 0x40) {
            return c ^ 0x40;
        }
        return kError;
    }
}

// Two lower-case hexadecimal digits; -1 for any other character.
int CZModem::GetHexPair()
{
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        const int c = Read7BitByte();
        if (c < 0) {
            return c;
        }
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return kError;
        }
        value = value * 16 + digit;
    }
    return value;
}

// ---------------------------------------------------------------------------
// Bytes out

void CZModem::FormHexPair(BYTE value, BYTE* out)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out[0] = static_cast<BYTE>(kDigits[value >> 4]);
    out[1] = static_cast<BYTE>(kDigits[value & 0x0F]);
}

// Headers always go out in hex: "**", ZDLE, 'B', type and four bytes and the
// CRC-16 as hex pairs, CR, LF with its top bit set, and XON unless the type
// is ZFIN or ZACK (ZACK | 0x80 goes out as ZACK with the XON).
void CZModem::SendHexHeader(BYTE type, const Header& header)
{
    std::array<BYTE, 4 + 2 * 7 + 3> out{};
    std::size_t n = 0;
    out[n++] = kZPad;
    out[n++] = kZPad;
    out[n++] = kZDle;
    out[n++] = kZHex;
    Crc16Check check;
    const BYTE sentType = type & 0x7F;
    check.Add(sentType);
    FormHexPair(sentType, &out[n]);
    n += 2;
    for (BYTE byte : header) {
        check.Add(byte);
        FormHexPair(byte, &out[n]);
        n += 2;
    }
    check.Add(0);
    check.Add(0);
    FormHexPair(static_cast<BYTE>(check.value >> 8), &out[n]);
    n += 2;
    FormHexPair(static_cast<BYTE>(check.value & 0xFF), &out[n]);
    n += 2;
    out[n++] = '\r';
    out[n++] = '\n' | 0x80;
    if (type != ZFIN && type != ZACK) {
        out[n++] = kXon;
    }
    ZSendBytes(out.data(), static_cast<unsigned long>(n));
}

void CZModem::SendCancelSequence()
{
    std::array<BYTE, 20> out{};
    std::size_t n = 0;
    for (int i = 0; i < 2; ++i) {
        out[n++] = kZPad;
    }
    for (int i = 0; i < 8; ++i) {
        out[n++] = kCan;
    }
    for (int i = 0; i < 10; ++i) {
        out[n++] = kBackspace;
    }
    ZSendBytes(out.data(), static_cast<unsigned long>(n));
}

// The sender's attention string: 0xDD sends a break (only where the owner
// can), 0xDE pauses, every other byte is sent.
void CZModem::SendAttentionSequence()
{
    for (BYTE byte : m_abyAttention) {
        if (byte == 0) {
            break;
        }
        if (byte == kAttentionBreak) {
            if (m_eOptions & ZMODEM_CAN_SEND_BREAK) {
                ZSendBreak();
            }
        } else if (byte == kAttentionPause) {
            std::this_thread::sleep_for(m_attentionPause);
        } else {
            ZSendByte(byte);
        }
    }
}

// Answers the sender's ZFIN and waits for its "OO" (over and out).
void CZModem::AcknowledgeZFIN()
{
    SetHeaderValue(m_abyTxHeader, 0);
    SendHexHeader(ZFIN, m_abyTxHeader);
    for (int n = 0; n < kGarbageLimit; ++n) {
        const int c = ReadByteWithTimeOut(kZFinWaitTenths);
        if (c < 0) {
            return;
        }
        if (c == 'O') {
            ReadByteWithTimeOut(kShortWaitTenths);
            return;
        }
    }
}

void CZModem::ZSendByte(BYTE byte) { ZSendBytes(&byte, 1); }

void CZModem::SetHeaderValue(Header& header, std::uint32_t value)
{
    for (BYTE& byte : header) {
        byte = static_cast<BYTE>(value & 0xFF);
        value >>= 8;
    }
}

std::uint32_t CZModem::GetHeaderValue(const Header& header)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | header[i];
    }
    return value;
}
