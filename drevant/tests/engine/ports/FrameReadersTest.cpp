// The frame readers over bytes in memory: the synchronisation answer, both
// GSM framings carrying every record class both ways with noise, wrong
// tails, unknown types and bad checksums, and the radio frame reader.
#include "comms/messages/MsgDiscriminator.h"
#include "drevant/engine/ports/FrameReaders.h"
#include "drevant/engine/ports/MessageLayers.h"
#include "drevant/tests/engine/ports/MemoryPort.h"
#include "drevant/tests/engine/ports/MessageBytes.h"
#include "shared/log/ScratchLog.h"
#include "tools/unitsim/Records.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace drevant_test {
namespace {

using drevant::CFrameReaders;
using drevant::E_SyncResult;
using unitsim::Bytes;

// Feeds hand-made and generated bytes to the frame readers through a CMemoryPort and checks the
// message, the two flags and, for the handshake, the bytes left over. The port reports a time-out
// at once when it runs dry, so silence costs no waiting, and it records the time-outs asked for.
// Good frames come from the unit simulator's generator, and small helpers spoil one property of a
// frame at a time. The modem layers' writers are tested the same way, with their output caught in
// a vector.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
// Generated records carry random dates; the factory's date check would turn
// them into placeholders, so the tests compare bytes with it off.
class FrameReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SendLogToScratch();
        m_validate = CMsgDiscriminator::s_ValidateMessages;
        CMsgDiscriminator::s_ValidateMessages = false;
    }
    void TearDown() override { CMsgDiscriminator::s_ValidateMessages = m_validate; }

private:
    bool m_validate = true;
};

TEST_F(FrameReadersTest, SynchronisationAnswers)
{
    struct Case {
        const char* name;
        std::string input;
        E_SyncResult expected;
        std::string left;  // bytes the handshake must not consume
    };
    // Marks are counted, not matched as a run: six '!' complete the handshake even with noise
    // between them, and "--c-" still holds the three '-' that introduce a reason. The carriage
    // return ending the reason text is consumed, so "next" is left. The bound covers the text
    // without its two digits: of 300 'r', kMaxReasonText are taken and the rest stay in the port.
    const Case cases[] = {
        {"six good after noise", "xy\x01z!!!!!!rest", drevant::eSyncCompleted, "rest"},
        {"good marks between noise", "!a!b!c!d!e!", drevant::eSyncCompleted, ""},
        {"five good then silence", "!!!!!", drevant::eSyncNotReceived, ""},
        {"silence", "", drevant::eSyncNotReceived, ""},
        {"reason 02 with its text", "noise---02Invalid access code\rnext", drevant::eSyncRejectedAccessCode, "next"},
        {"reason 99", "---99x\r", drevant::eSyncRejectedOther, ""},
        {"five fail marks: empty reason", "-----", drevant::eSyncRejectedOther, ""},
        {"reason not a number", "---x1\r", drevant::eSyncRejectedOther, ""},
        {"reason 01", "---01\r", drevant::eSyncRejectedTooManyBases, ""},
        {"reason 03", "---03\r", drevant::eSyncRejectedNoPrimary, ""},
        {"reason 04", "---04\r", drevant::eSyncRejectedBaseStationId, ""},
        {"reason 05", "---05\r", drevant::eSyncRejectedAccessMode, ""},
        {"reason 06", "---06\r", drevant::eSyncRejectedAccessFormat, ""},
        {"noise before the marks is not a reason", "ab--c-07\r", drevant::eSyncRejectedOther, ""},
        {"reason text cut at its bound", "---02" + std::string(300, 'r'), drevant::eSyncRejectedAccessCode,
         std::string(300 - CFrameReaders::kMaxReasonText, 'r')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryPort port(c.input);
        EXPECT_EQ(CFrameReaders::WaitForSync(port, 1000, 50), c.expected);
        EXPECT_EQ(port.Rest(), c.left);
        ASSERT_FALSE(port.Timeouts().empty());
        // Only the first read is pinned to the long wait; the shorter one, 50, is not checked
        // here.
        EXPECT_EQ(port.Timeouts().front(), 1000u);
    }
}

// Every GSM record class the frame factory knows, one generated frame each.
std::vector<Bytes> EveryGsmRecord()
{
    std::vector<Bytes> frames;
    const auto types = unitsim::GsmWireTypes();
    for (std::size_t n = 1; n <= types.size(); ++n) frames.push_back(unitsim::GenerateRecord(21, static_cast<int>(n)));
    return frames;
}

struct Framing {
    const char* name;
    bool binary;
};
const Framing kFramings[] = {{"binary", true}, {"line form", false}};

// Both flag pointers may be null, as the second half of the round trip passes them. The 2000 ms
// never pass in real time, because the memory port fails a read at once when it is empty.
MessagePtr ReadFrame(bool binary, CMemoryPort& port, bool* timedOut, bool* corrupt)
{
    return binary ? CFrameReaders::ReadBinaryGsmFrame(port, 2000, timedOut, corrupt)
                  : CFrameReaders::ReadLineGsmFrame(port, 2000, timedOut, corrupt);
}

// The line form is made by the simulator's own code, so the line reader is checked against
// something other than EncodeMessageForCommOutput.
Bytes OnTheWire(bool binary, const Bytes& frame) { return binary ? frame : unitsim::ToLineForm(frame); }

TEST_F(FrameReadersTest, EveryRecordClassTravelsBothWaysInBothFramings)
{
    const auto frames = EveryGsmRecord();
    // Without this an empty or shortened type list would let the loops below pass with little or
    // nothing checked.
    ASSERT_GT(frames.size(), 20u);
    for (const auto& framing : kFramings) {
        SCOPED_TRACE(framing.name);
        CMemoryPort in;
        // All frames lie back to back in one port, so a reader that takes a byte too many or too
        // few also upsets the frame after it.
        for (const auto& frame : frames) in.Feed(OnTheWire(framing.binary, frame));
        drevant::CBinaryOrbelModem binaryOut("COM4", 12);
        CMemoryPort out;
        for (const auto& frame : frames) {
            // Both start as true to prove that the reader clears them; the fault tests start from
            // false to prove that it sets them.
            bool timedOut = true, corrupt = true;
            MessagePtr message = ReadFrame(framing.binary, in, &timedOut, &corrupt);
            // The type is stored low byte first: bytes 0x34 0x12 would print as 4660, which is
            // 0x1234.
            ASSERT_TRUE(message) << "wire type " << (frame[2] | frame[3] << 8);
            EXPECT_FALSE(timedOut);
            EXPECT_FALSE(corrupt);
            EXPECT_EQ(Raw(*message), frame);
            // And back out: the layer writes what the reader took in.
            const Bytes line = message->EncodeMessageForCommOutput();
            // In binary the record's own bytes are the wire form; otherwise the encoded line goes
            // out, and reading it back must give the same frame.
            out.Feed(framing.binary ? Raw(*message) : line);
        }
        EXPECT_EQ(in.Remaining(), 0u);
        for (const auto& frame : frames) {
            MessagePtr again = ReadFrame(framing.binary, out, nullptr, nullptr);
            ASSERT_TRUE(again);
            EXPECT_EQ(Raw(*again), frame);
        }
    }
}

// A message layer whose writes are kept in memory.
template <class Layer>
struct MemoryWriter : Layer {
    using Layer::Layer;
    // Grows with each write and is not emptied between sends, so a test that sends twice has to
    // clear it.
    std::vector<std::uint8_t> written;
    // Takes the place of the port's write, so the layer can send without COM4 being opened.
    bool WriteABuffer(const drevant::BYTE* bytes, drevant::DWORD length) override
    {
        written.insert(written.end(), bytes, bytes + length);
        return true;
    }
};

// The layers' own writers: checksum recomputed, or spoiled on request.
TEST_F(FrameReadersTest, LayersWriteRecordsWithTheirChecksumSet)
{
    const Bytes frame = unitsim::GenerateRecord(5, 1);
    bool bad = false;
    MessagePtr record = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
    ASSERT_TRUE(record);
    // The low checksum byte sits four from the end, before the high byte and the two tail bytes.
    // Since the output must equal the untouched frame, the writers have to compute the sum afresh
    // instead of sending the stored one.
    record->GetMessagePointer()[frame.size() - 4] ^= 0xFF;  // stale checksum

    MemoryWriter<drevant::CBinaryOrbelModem> binary("COM4", 7);
    MemoryWriter<drevant::CASCIIOrbelModem> line("COM4", 7);

    EXPECT_TRUE(binary.SendMessageData(*record, false));
    EXPECT_EQ(binary.written, frame);
    EXPECT_TRUE(line.SendMessageData(*record, false));
    EXPECT_EQ(line.written, unitsim::ToLineForm(frame));
    binary.written.clear();
    EXPECT_TRUE(binary.SendMessageData(*record, true));
    EXPECT_FALSE(unitsim::FrameChecksumOk(binary.written));

    // The 7 passed to the constructor shows up in both strings; the framings differ in the mark
    // around it, '~' for binary and '!' for the line form.
    EXPECT_EQ(binary.GetSynchroString(), "~~~~~~~~~~##P7#~");
    EXPECT_EQ(line.GetSynchroString(), "!!!!!!!!!!##P7#!");
}

Bytes WithWrongTail(Bytes frame)
{
    // Hits the line feed of the tail and leaves the checksum sound, so the tail is the only fault.
    // The frame is taken by value, so the caller's copy stays good.
    frame[frame.size() - 2] = 'X';
    return frame;
}
Bytes WithBadChecksum(Bytes frame)
{
    // An exclusive-or with a non-zero value changes the byte whatever it was, so the sum is wrong
    // for every frame, while the tail stays right.
    frame[frame.size() - 4] ^= 0x5A;
    return frame;
}
// A frame of a type no class has, with a sound checksum.
Bytes UnknownType(std::size_t size)
{
    Bytes frame(size, 0x11);
    frame[0] = frame[1] = '$';
    frame[2] = 0xEE;
    frame[3] = 0xEE;
    std::uint16_t sum = 0;
    // Adds 16-bit words, low byte first and wrapping at 65536, over everything before the last
    // four bytes. The size must be even, or the last word would run into the checksum. For size 40
    // that is 18 words: 0x2424 + 0xEEEE + 16 * 0x1111 = 0x22422, kept as 0x2422 and stored as
    // 0x22, 0x24.
    for (std::size_t i = 0; i + 4 < size; i += 2) sum = static_cast<std::uint16_t>(sum + (frame[i] | frame[i + 1] << 8));
    frame[size - 4] = static_cast<std::uint8_t>(sum);
    frame[size - 3] = static_cast<std::uint8_t>(sum >> 8);
    frame[size - 2] = 0x0A;
    frame[size - 1] = 0x0D;
    return frame;
}

TEST_F(FrameReadersTest, BinaryReaderFaults)
{
    const Bytes good = unitsim::GenerateRecord(3, 2);
    Bytes badUnknown = UnknownType(40);
    // Turns a filler byte from 0x11 to 0x10, so the stored sum is one too high for the contents.
    badUnknown[10] ^= 1;
    struct Expect {
        bool message;
        bool timedOut;
        bool corrupt;
    };
    struct Case {
        const char* name;
        Bytes input;
        std::vector<Expect> calls;  // one per GetNextMessage, in order
    };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // Holds a lone '$' followed by another byte, which must not be taken for the start of a frame.
    const Bytes noise{'x', 0x00, '$', 'y'};
    // The corrupt flag can come together with a good message: skipped noise sets it, and so does
    // the call after a wrong tail, although the wrong-tail call itself sets neither flag. An
    // unknown type with a sound checksum is passed over without a flag. One longer than the buffer
    // counts as corrupt, and if silence follows, the same call reports the time-out too.
    const Case cases[] = {
        {"noise before a good frame", join({noise, good}), {{true, false, true}, {false, true, false}}},
        {"wrong tail", join({WithWrongTail(good), good}), {{false, false, false}, {true, false, true}}},
        {"bad checksum", join({WithBadChecksum(good), good}), {{false, false, true}, {true, false, false}}},
        {"unknown type, sound checksum", join({UnknownType(40), good}), {{false, false, false}, {true, false, false}}},
        {"unknown type, bad checksum", join({badUnknown, good}), {{false, false, true}, {true, false, false}}},
        {"unknown type longer than the buffer",
         join({UnknownType(1200), good}),
         {{false, false, true}, {true, false, false}}},
        {"unknown type then silence", UnknownType(1200), {{false, true, true}}},
        {"silence inside a frame", Bytes(good.begin(), good.begin() + 10), {{false, true, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryPort port;
        port.Feed(c.input);
        // The calls of a case share one port, so each starts where the one before stopped; this
        // shows whether the reader finds the next frame after a fault.
        for (const auto& expect : c.calls) {
            bool timedOut = false, corrupt = false;
            MessagePtr message = CFrameReaders::ReadBinaryGsmFrame(port, 2000, &timedOut, &corrupt);
            EXPECT_EQ(static_cast<bool>(message), expect.message);
            if (message) {
                EXPECT_EQ(Raw(*message), good);
            }
            EXPECT_EQ(timedOut, expect.timedOut);
            EXPECT_EQ(corrupt, expect.corrupt);
        }
    }
}

TEST_F(FrameReadersTest, BinaryReaderWaitsLongOnlyInsideAFrame)
{
    CMemoryPort port("ab");
    port.Feed(unitsim::GenerateRecord(3, 1));
    ASSERT_TRUE(CFrameReaders::ReadBinaryGsmFrame(port, 700, nullptr, nullptr));
    const auto& timeouts = port.Timeouts();
    // Entries 0 and 1 belong to the noise bytes 'a' and 'b': noise does not start a frame, so the
    // caller's wait still applies.
    EXPECT_EQ(timeouts[0], 700u);
    EXPECT_EQ(timeouts[1], 700u);
    EXPECT_EQ(timeouts[2], 700u);  // the first '$'
    EXPECT_EQ(timeouts[3], CFrameReaders::kGsmNextByteMs);
}

TEST_F(FrameReadersTest, LineReaderFaults)
{
    const Bytes good = unitsim::GenerateRecord(4, 3);
    const std::string line = Text(unitsim::ToLineForm(good));
    std::string lowerCase = line;
    // The search starts at 2 to pass over the leading "$$".
    const std::size_t letter = lowerCase.find_first_of("ABCDEF", 2);
    // Has to stop the test here, since npos would be used as an index two lines on.
    ASSERT_NE(letter, std::string::npos);
    lowerCase[letter] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerCase[letter])));
    std::string badHex = line;
    badHex[6] = 'G';
    const std::string badChecksum = Text(unitsim::ToLineForm(WithBadChecksum(good)));
    std::string noCr = line;
    // The last character is the carriage return; the line feed before it stays, so the reader
    // still finds the end of the line.
    noCr.back() = 'Z';
    struct Case {
        const char* name;
        std::string input;
        bool message;
        bool timedOut;
        bool corrupt;
    };
    // The flags differ from the binary reader's: noise before a frame is not reported as corrupt,
    // while an unknown type is. Text that is not upper-case hexadecimal, a missing carriage return
    // and a line too long for the buffer give no message and neither flag, so a caller cannot take
    // a null message for silence.
    const Case cases[] = {
        {"noise before", "zz\r\n" + line, true, false, false},
        {"a lone $ then the pair", "$x" + line, true, false, false},
        {"not hexadecimal", badHex, false, false, false},
        {"lower-case hexadecimal", lowerCase, false, false, false},
        {"bad checksum", badChecksum, false, false, true},
        {"unknown type", "$$EEEE0000\n\r", false, false, true},
        {"no carriage return after the line feed", noCr, false, false, false},
        {"no line feed within the buffer", "$$" + std::string(2000, 'A'), false, false, false},
        {"silence before the line feed", line.substr(0, 20), false, true, false},
        {"silence", "", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own port and a single call, so where the reader stands after a fault
        // is not checked here.
        CMemoryPort port(c.input);
        bool timedOut = false, corrupt = false;
        MessagePtr message = CFrameReaders::ReadLineGsmFrame(port, 2000, &timedOut, &corrupt);
        EXPECT_EQ(static_cast<bool>(message), c.message);
        if (message) {
            EXPECT_EQ(Raw(*message), good);
        }
        EXPECT_EQ(timedOut, c.timedOut);
        EXPECT_EQ(corrupt, c.corrupt);
    }
}

}  // namespace
}  // namespace drevant_test
