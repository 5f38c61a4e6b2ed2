// The receiver against scripted senders: handshakes, file information,
// repositioning, CRC kinds, bounds and failures, checked by what the
// receiver sends back and what it hands to its owner.
#include "shared/log/Log.h"
#include "shared/tests/zmodem/ZModemFrames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {
namespace zmodem_script_cases {

using namespace zmodem_test;
using zmodem_test::Text;  // not the Text helpers of other test sources

namespace {

// The capability byte is the last of the four header bytes on the line, and values are sent low
// byte first, so it sits in the top byte of the number: 0x23 becomes 0x23000000.
constexpr std::uint32_t kDefaultCapabilities = 0x23u << 24;   // CANFC32 | CANOVIO | CANFDX in ZF0

// The sender's normal goodbye. The two letters follow without a header of their own, after the
// receiver's ZFIN in a live session.
Bytes Finish()
{
    Bytes out = HexHeader(ZFIN, 0);
    Append(out, Text("OO"));
    return out;
}

// What the receiver must send last when it gives up: two pads, eight CAN bytes and ten backspaces.
Bytes CancelSequence()
{
    Bytes out = {'*', '*'};
    out.insert(out.end(), 8, 0x18);
    out.insert(out.end(), 10, 0x08);
    return out;
}

// The size is tested first, because stepping back by a tail longer than the bytes would leave the
// buffer.
bool EndsWith(const Bytes& bytes, const Bytes& tail)
{
    return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - tail.size());
}

// Type and value must both match, so a ZRPOS to another offset is not counted.
int Count(const std::vector<SentHeader>& headers, SentHeader header)
{
    return static_cast<int>(std::count(headers.begin(), headers.end(), header));
}

// Keeps the receiver's log lines out of the working folder.
class ZModemReceiver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log file name is global to the process, so the old one is saved here. The process id
        // in the new name keeps test processes that run side by side from sharing a file.
        m_oldLog = CLog::GetLogFileName();
        CLog::SetLogFileName((std::filesystem::temp_directory_path() /
                              ("kovra-zmodem-" + std::to_string(::getpid()) + ".log")).string());
    }
    void TearDown() override
    {
        // The file must be removed before the old name comes back, because its path is read from
        // CLog; the other way round the earlier log would be deleted.
        std::filesystem::remove(CLog::GetLogFileName());
        CLog::SetLogFileName(m_oldLog);
    }

    std::string m_oldLog;
};

}  // namespace

TEST_F(ZModemReceiver, SenderEndingAtOnceIsAnsweredWithZFinAndNoFile)
{
    ScriptedReceiver receiver;
    // The whole script is queued before the receiver starts. Reading past its end counts as a
    // time-out at once, so no test waits for a real one.
    receiver.Feed(Finish());
    EXPECT_TRUE(receiver.ZModemReceive());
    EXPECT_TRUE(receiver.created.empty());
    const std::vector<SentHeader> expected = {{ZRINIT, kDefaultCapabilities}, {ZFIN, 0}};
    EXPECT_EQ(SentHeaders(receiver.sent), expected);
    EXPECT_TRUE(receiver.input.empty()) << "the sender's OO is read";
}

TEST_F(ZModemReceiver, ZRinitAnnouncesTheOptions)
{
    // Each option adds one bit to the basic 0x23: break adds 0x04 and control escaping 0x40, so
    // the flags value 3, which is both, gives 0x67.
    const struct {
        CZModem::E_ZMODEM_FLAGS flags;
        std::uint32_t zf0;
    } cases[] = {{CZModem::ZMODEM_FLAGS_NONE, 0x23},
                 {CZModem::ZMODEM_CAN_SEND_BREAK, 0x27},
                 {CZModem::ZMODEM_ESCAPE_CONTROL, 0x63},
                 {CZModem::E_ZMODEM_FLAGS(3), 0x67}};
    for (const auto& c : cases) {
        ScriptedReceiver receiver(c.flags);
        receiver.Feed(Finish());
        EXPECT_TRUE(receiver.ZModemReceive());
        // ASSERT leaves the test here, as the next line would otherwise index an empty vector.
        ASSERT_FALSE(SentHeaders(receiver.sent).empty());
        EXPECT_EQ(SentHeaders(receiver.sent)[0], (SentHeader{ZRINIT, c.zf0 << 24})) << c.flags;
    }
}

TEST_F(ZModemReceiver, FreeSpaceQueriesAreAnsweredAndCommandsRefused)
{
    ScriptedReceiver receiver;
    receiver.Feed(HexHeader(ZFREECNT, 0));
    receiver.Feed(HexHeader(ZCOMMAND, 0));
    receiver.Feed(Finish());
    EXPECT_TRUE(receiver.ZModemReceive());
    // Free space is reported as the largest signed 32-bit number. Neither query nor refusal makes
    // the receiver repeat ZRINIT; it goes on to the next header.
    const std::vector<SentHeader> expected = {
        {ZRINIT, kDefaultCapabilities}, {ZACK, 0x7FFFFFFF}, {ZNAK, 0}, {ZFIN, 0}};
    EXPECT_EQ(SentHeaders(receiver.sent), expected);
}

TEST_F(ZModemReceiver, SilentSenderFailsAfterFiveAttempts)
{
    // Nothing is fed, so each wait for a header times out. After the fifth ZRINIT the receiver
    // cancels instead of asking again.
    ScriptedReceiver receiver;
    EXPECT_FALSE(receiver.ZModemReceive());
    EXPECT_EQ(Count(SentHeaders(receiver.sent), {ZRINIT, kDefaultCapabilities}), 5);
    EXPECT_TRUE(EndsWith(receiver.sent, CancelSequence()));
}

// One file in two frames, with each kind of subpacket end and both CRCs.
TEST_F(ZModemReceiver, ReceivesAFileWithEverySubpacketEnd)
{
    for (bool crc32 : {false, true}) {
        ScriptedReceiver receiver;
        // The fields are the length in decimal, then the time and the mode in octal: 10 is read as
        // 8 and 644 as 420.
        receiver.Feed(FileOffer("log.bin", "5 10 644"));
        receiver.Feed(BinaryHeader(ZDATA, 0, crc32));
        // The end kinds differ in the reply. ZCRCG gets none and the frame goes on; ZCRCQ is
        // answered with ZACK 3 after 1 + 2 bytes and the frame goes on; ZCRCW is answered with
        // ZACK 4 and closes the frame, so a new ZDATA header at offset 4 must follow. ZCRCE closes
        // the frame without a reply.
        receiver.Feed(Subpacket(Text("a"), ZCRCG, crc32));
        // Both bytes have to be escaped on the line, as 0x18 0x58 and 0x18 0x51, and must reach
        // the file as they were.
        receiver.Feed(Subpacket({0x18, 0x11}, ZCRCQ, crc32));
        receiver.Feed(Subpacket(Text("d"), ZCRCW, crc32));
        receiver.Feed(BinaryHeader(ZDATA, 4, crc32));
        receiver.Feed(Subpacket({0xFF}, ZCRCE, crc32));
        receiver.Feed(BinaryHeader(ZEOF, 5, crc32));
        receiver.Feed(Finish());

        EXPECT_TRUE(receiver.ZModemReceive()) << crc32;
        EXPECT_EQ(receiver.created, std::vector<std::string>{"log.bin"});
        // The literal is split before d because a hex escape takes in all hex digits that follow,
        // and d is one.
        EXPECT_EQ(receiver.files, std::vector<std::string>{std::string("a\x18\x11" "d\xFF")});
        EXPECT_EQ(receiver.GetFileLength(), 5);
        EXPECT_EQ(receiver.GetModificationTime(), 8u);
        EXPECT_EQ(receiver.GetFileMode(), 420u);
        const std::vector<SentHeader> expected = {{ZRINIT, kDefaultCapabilities},
                                                  {ZRPOS, 0},
                                                  {ZACK, 3},
                                                  {ZACK, 4},
                                                  {ZRINIT, kDefaultCapabilities},
                                                  {ZFIN, 0}};
        EXPECT_EQ(SentHeaders(receiver.sent), expected) << crc32;
    }
}

TEST_F(ZModemReceiver, FileNamesReachTheOwnerSanitised)
{
    // Slashes, backslashes and control characters become "_", while bytes above 0x7F pass
    // unchanged. A name of dots alone turns into underscores, and an empty name becomes "_", so
    // the owner is not handed an empty name.
    const struct {
        std::string sent;
        std::string information;
        std::string expected;
    } cases[] = {
        {"report.txt", "12", "report.txt"},
        {"a/b.", "", "a_b"},
        {"../../etc/passwd", "12", ".._.._etc_passwd"},
        {"..", "", "_"},
        {"...", "3", "___"},
        {"log.", "3", "log."},   // the final "." goes only without information
        {"", "1", "_"},
        {std::string("x\\y\x01z\x7F"), "1", "x_y_z_"},
        {"caf\xE9", "1", "caf\xE9"},
    };
    for (const auto& c : cases) {
        ScriptedReceiver receiver;
        // The owner notes the name before it refuses the file, so the script needs no data frames.
        receiver.createResult = false;
        receiver.Feed(FileOffer(c.sent, c.information));
        receiver.Feed(Finish());
        EXPECT_TRUE(receiver.ZModemReceive());
        EXPECT_EQ(receiver.created, std::vector<std::string>{c.expected}) << c.sent;
    }
}

TEST_F(ZModemReceiver, RefusedFileIsSkippedAndTheSessionGoesOn)
{
    ScriptedReceiver receiver;
    receiver.createResult = false;
    receiver.Feed(FileOffer("a", "1"));
    receiver.Feed(Finish());
    EXPECT_TRUE(receiver.ZModemReceive());
    const std::vector<SentHeader> expected = {
        {ZRINIT, kDefaultCapabilities}, {ZSKIP, 0}, {ZRINIT, kDefaultCapabilities}, {ZFIN, 0}};
    EXPECT_EQ(SentHeaders(receiver.sent), expected);
    // A file the owner did not open must not be closed either.
    EXPECT_EQ(receiver.closes, 0);
}

// Subpackets are bounded at 1024 bytes: a full one is accepted (name without
// a terminator included), a longer one is refused with ZNAK.
TEST_F(ZModemReceiver, FileOfferSubpacketIsBounded)
{
    // The terminator counts towards the limit: 1023 letters plus NUL fill the 1024 bytes exactly,
    // and so do 1024 letters without one, where the end of the subpacket ends the name.
    const struct {
        std::size_t nameBytes;
        bool terminated;
        bool accepted;
    } cases[] = {{1023, true, true}, {1024, false, true}, {1025, false, false}};
    for (const auto& c : cases) {
        ScriptedReceiver receiver;
        receiver.createResult = false;
        Bytes info(c.nameBytes, 'n');
        if (c.terminated) info.push_back(0);
        receiver.Feed(BinaryHeader(ZFILE, 0, false));
        receiver.Feed(Subpacket(info, ZCRCW, false));
        receiver.Feed(Finish());
        EXPECT_TRUE(receiver.ZModemReceive());
        if (c.accepted) {
            EXPECT_EQ(receiver.created, std::vector<std::string>{std::string(c.nameBytes, 'n')});
        } else {
            EXPECT_TRUE(receiver.created.empty());
            // The session still succeeds after this refusal, so the receiver must find the ZFIN
            // that follows the oversized subpacket.
            EXPECT_EQ(Count(SentHeaders(receiver.sent), {ZNAK, 0}), 1);
        }
    }
}

// ZDATA at a wrong offset: attention string, input purged and ZRPOS; the
// 21st in a row fails the file.
TEST_F(ZModemReceiver, WrongDataOffsetsRepositionUntilTheRetriesAreUsedUp)
{
    // Twenty wrong offsets are the most a file survives, so the two values test both sides of that
    // limit.
    for (int wrong : {20, 21}) {
        ScriptedReceiver receiver(CZModem::ZMODEM_CAN_SEND_BREAK);
        receiver.Feed(BinaryHeader(ZSINIT, 0, false));
        // The attention string to be sent before each repositioning: a visible mark, then 0xDD,
        // which stands for a break, and 0xDE, which stands for a pause. The test owner sets that
        // pause to zero.
        receiver.Feed(Subpacket({'!', 0xDD, 0xDE}, ZCRCW, false));
        receiver.Feed(FileOffer("f", ""));
        for (int i = 0; i < wrong; ++i) {
            receiver.Feed(BinaryHeader(ZDATA, 100, false));
        }
        receiver.Feed(BinaryHeader(ZDATA, 0, false));
        receiver.Feed(Subpacket(Text("ok"), ZCRCE, false));
        receiver.Feed(BinaryHeader(ZEOF, 2, false));
        receiver.Feed(Finish());

        const bool result = receiver.ZModemReceive();
        const auto headers = SentHeaders(receiver.sent);
        EXPECT_EQ(Count(headers, {ZACK, 1}), 1) << "ZSINIT acknowledged";
        // Hex headers and the cancel sequence contain no "!", so this counts attention strings
        // alone. It is 20 in both runs, since the 21st error ends the file without another
        // attempt.
        EXPECT_EQ(std::count(receiver.sent.begin(), receiver.sent.end(), '!'), 20);
        EXPECT_EQ(receiver.breaks, 20);
        EXPECT_EQ(receiver.purges, 20) << "before each ZRPOS but the first";
        // The file is closed once whether it succeeded or failed.
        EXPECT_EQ(receiver.closes, 1);
        if (wrong == 20) {
            EXPECT_TRUE(result);
            EXPECT_EQ(receiver.files, std::vector<std::string>{"ok"});
        } else {
            EXPECT_FALSE(result);
            // One ZRPOS answers the offer and 20 answer the wrong offsets.
            EXPECT_EQ(Count(headers, {ZRPOS, 0}), 21);
            EXPECT_TRUE(EndsWith(receiver.sent, CancelSequence()));
        }
    }
}

TEST_F(ZModemReceiver, StaleEndOfFileIsIgnored)
{
    ScriptedReceiver receiver;
    receiver.Feed(FileOffer("f", "3"));
    receiver.Feed(BinaryHeader(ZDATA, 0, false));
    receiver.Feed(Subpacket(Text("abc"), ZCRCE, false));
    // Three bytes have arrived, so an end at offset 2 does not fit and is passed over without a
    // reply. The ZEOF at 3 then closes the file, and the single ZRPOS is the one that answered the
    // offer.
    receiver.Feed(BinaryHeader(ZEOF, 2, false));
    receiver.Feed(BinaryHeader(ZEOF, 3, false));
    receiver.Feed(Finish());
    EXPECT_TRUE(receiver.ZModemReceive());
    EXPECT_EQ(receiver.files, std::vector<std::string>{"abc"});
    EXPECT_EQ(Count(SentHeaders(receiver.sent), {ZRPOS, 0}), 1);
}

// Data after an 'A' (or hex) header carries CRC-16: a CRC-32 subpacket there
// is an error that repositions.
TEST_F(ZModemReceiver, Crc32DataIsOnlyAcceptedAfterACrc32Header)
{
    ScriptedReceiver receiver;
    receiver.Feed(FileOffer("f", "2"));
    receiver.Feed(BinaryHeader(ZDATA, 0, false));
    // The receiver takes only two check bytes here and they do not match. The refused "xy" must
    // not be written, or the file would end up as "xyxy", and the second ZRPOS asks for offset 0
    // again.
    receiver.Feed(Subpacket(Text("xy"), ZCRCE, true));
    receiver.Feed(BinaryHeader(ZDATA, 0, true));
    receiver.Feed(Subpacket(Text("xy"), ZCRCE, true));
    receiver.Feed(BinaryHeader(ZEOF, 2, false));
    receiver.Feed(Finish());
    EXPECT_TRUE(receiver.ZModemReceive());
    EXPECT_EQ(receiver.files, std::vector<std::string>{"xy"});
    EXPECT_EQ(Count(SentHeaders(receiver.sent), {ZRPOS, 0}), 2);
}

TEST_F(ZModemReceiver, UpperCaseHexHeaderIsRefused)
{
    ScriptedReceiver receiver;
    // This value puts letters among the digits, so upper and lower case differ. The same header in
    // lower case is accepted next, which shows that the case alone caused the refusal and the
    // repeated ZRINIT.
    receiver.Feed(HexHeader(ZFIN, 0xABCDEF00, true));
    receiver.Feed(HexHeader(ZFIN, 0xABCDEF00));
    receiver.Feed(Text("OO"));
    EXPECT_TRUE(receiver.ZModemReceive());
    const std::vector<SentHeader> expected = {
        {ZRINIT, kDefaultCapabilities}, {ZRINIT, kDefaultCapabilities}, {ZFIN, 0}};
    EXPECT_EQ(SentHeaders(receiver.sent), expected);
}

TEST_F(ZModemReceiver, FileThatCannotBeClosedFailsAndTheNextSessionStartsWithZFerr)
{
    ScriptedReceiver receiver;
    // Data and end of file are in order, so the failing close is the only reason for the session
    // to fail.
    receiver.closeResult = false;
    receiver.Feed(FileOffer("f", "1"));
    receiver.Feed(BinaryHeader(ZDATA, 0, false));
    receiver.Feed(Subpacket(Text("z"), ZCRCE, false));
    receiver.Feed(BinaryHeader(ZEOF, 1, false));
    EXPECT_FALSE(receiver.ZModemReceive());
    EXPECT_EQ(receiver.closes, 1);

    // The same receiver is used again because it carries the failure over. Its record of sent
    // bytes is cleared so that the first header found belongs to the second session, where ZFERR
    // takes the place of ZRINIT with the same capabilities.
    receiver.sent.clear();
    receiver.input.clear();
    receiver.Feed(Finish());
    EXPECT_TRUE(receiver.ZModemReceive());
    ASSERT_FALSE(SentHeaders(receiver.sent).empty());
    EXPECT_EQ(SentHeaders(receiver.sent)[0], (SentHeader{ZFERR, kDefaultCapabilities}));
}

TEST_F(ZModemReceiver, SenderCancelInsideDataEndsTheSessionWithTheFileClosed)
{
    ScriptedReceiver receiver;
    receiver.Feed(FileOffer("f", "10"));
    receiver.Feed(BinaryHeader(ZDATA, 0, false));
    receiver.Feed(Text("ab"));
    // The data breaks off without a subpacket end. A lone 0x18 would introduce an escape, but a
    // run of them is the sender's cancel, which must still close the open file.
    receiver.Feed(Bytes(10, 0x18));
    EXPECT_FALSE(receiver.ZModemReceive());
    EXPECT_EQ(receiver.closes, 1);
    EXPECT_TRUE(EndsWith(receiver.sent, CancelSequence()));
}

TEST_F(ZModemReceiver, EndlessGarbageAndPadsEndTheHeaderSearch)
{
    // A "*" is also the pad that begins a header, so a search that waits for the pads to end needs
    // a bound just as one skipping plain garbage does. Both fillers must lead to the same five
    // attempts as silence.
    for (std::uint8_t filler : {'x', '*'}) {
        ScriptedReceiver receiver;
        receiver.Feed(Bytes(5 * 4000, filler));
        EXPECT_FALSE(receiver.ZModemReceive());
        EXPECT_EQ(Count(SentHeaders(receiver.sent), {ZRINIT, kDefaultCapabilities}), 5);
    }
}

}  // namespace zmodem_script_cases
}  // namespace
