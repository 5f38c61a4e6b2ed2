// Data calls to simulated units: dial outcomes, the synchronisation answer,
// the records a unit sends in both framings with its faults, and the frames
// it checks from the office.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/unitsim/Records.h"
#include "tools/unitsim/tests/UnitSimTestSupport.h"

namespace unitsim_test {
namespace {

using unitsim::Bytes;

// The fill character picks the framing of everything that follows. After '~' the unit sends its
// records as binary frames, and after '!' it sends the same records in line form. Both strings
// carry the same code between ten leading fill characters and one closing one.
constexpr const char* kBinarySync = "~~~~~~~~~~CODE#P12#~";
constexpr const char* kAsciiSync = "!!!!!!!!!!CODE#P12#!";

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each number has one scripted outcome, except 999, which no unit line names and which gets the
// same answer as dial=no-carrier. The silent unit must leave the answer empty, without even an
// error. Echo is off so that the strings compare exactly.
TEST_F(UnitSimTest, DialOutcomes) {
    Start(
        "pace off\necho off\n"
        "unit 100 dial=busy\nunit 101 dial=no-carrier\nunit 102 dial=no-dialtone\n"
        "unit 103 dial=no-answer\nunit 104 dial=silent\n");
    struct Case {
        const char* command;
        const char* answer;
    };
    const Case cases[] = {
        {"ATD100", "\r\nBUSY\r\n"},       {"ATD101", "\r\nNO CARRIER\r\n"}, {"ATD102", "\r\nNO DIALTONE\r\n"},
        {"ATD103", "\r\nNO ANSWER\r\n"},  {"ATD104", ""},                   {"ATD999", "\r\nNO CARRIER\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Command(c.command), c.answer) << c.command;
    EXPECT_EQ(Stop(), 0);
}

// The expected bytes are built here with the same generator the unit uses, so the seed in the
// script and the first argument of GenerateRecord must stay equal (both 9). Records are numbered
// from 1. The expect sync line is judged when the simulator stops, so a status of 0 also proves
// that the string arrived as sent.
TEST_F(UnitSimTest, SynchronisedUnitSendsItsRecordsInTheOfficesFraming) {
    const auto types = unitsim::GsmWireTypes();
    ASSERT_FALSE(types.empty());
    const int records = static_cast<int>(types.size());
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "line form");
        Start("pace off\necho off\nunit 0123 records=" + std::to_string(records) +
              " seed=9\nexpect sync " + (binary ? kBinarySync : kAsciiSync) + "\n");
        EXPECT_EQ(Connect("0123"), "\r\nCONNECT 9600\r\n");
        Send(binary ? kBinarySync : kAsciiSync);
        // The answer to the synchronisation is six '!' in both framings; only the records after it
        // change form.
        std::string expected = "!!!!!!";
        for (int n = 1; n <= records; ++n) {
            const Bytes frame = unitsim::GenerateRecord(9, n);
            EXPECT_TRUE(unitsim::FrameChecksumOk(frame));
            expected += Text(binary ? frame : unitsim::ToLineForm(frame));
        }
        EXPECT_EQ(ReadQuiet(), expected);
        EXPECT_EQ(Stop(), 0);
    }
}

// The string sent here is twenty fill characters with no code in it, and a plain unit still
// accepts it. A refusal is "---", the two digits and the text, closed by a lone CR with no line
// feed: "reject 5 02 Invalid access code" gives "---02Invalid access code\r".
TEST_F(UnitSimTest, SynchronisationAnswers) {
    struct Case {
        const char* name;
        const char* unit;
        std::string answer;
    };
    const Case cases[] = {
        {"fill-only string", "unit 5\n", "!!!!!!"},
        {"rejected", "reject 5 02 Invalid access code\n", "---02Invalid access code\r"},
        {"rejected, reason 99", "reject 5 99 x\n", "---99x\r"},
        {"no answer", "unit 5 sync=no\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string("pace off\necho off\n") + c.unit);
        Connect("5");
        Send(std::string(20, '~'));
        EXPECT_EQ(ReadQuiet(), c.answer);
        EXPECT_EQ(Stop(), 0);
    }
}

// An accepting answer is made of '!' and a refusal starts with '-', so noise holding either could
// be taken for the start of an answer. The 200 noise bytes come first and the six marks follow,
// 206 in all.
TEST_F(UnitSimTest, NoiseBeforeTheAnswerHoldsNoSynchronisationMark) {
    Start("pace off\necho off\nunit 5 noise-before=200 seed=3\n");
    Connect("5");
    Send(kBinarySync);
    const std::string answer = ReadQuiet();
    ASSERT_EQ(answer.size(), 206u);
    EXPECT_EQ(answer.substr(200), "!!!!!!");
    EXPECT_EQ(answer.substr(0, 200).find_first_of("!-"), std::string::npos);
    EXPECT_EQ(Stop(), 0);
}

// One call carries three faulty records, one whole record and a lost carrier. Five records are
// scripted, but drop-after=4 puts "NO CARRIER" where the fifth would be.
TEST_F(UnitSimTest, RecordFaultsAndDroppedCall) {
    Start("pace off\necho off\nunit 5 records=5 seed=4 drop-after=4 "
          "fault=wrong-tail@1 fault=unknown-type@2 fault=bad-checksum@3\n");
    Connect("5");
    Send(kBinarySync);
    const std::string answer = ReadQuiet();
    std::string expected = "!!!!!!";
    std::vector<Bytes> frames;
    for (int n = 1; n <= 4; ++n) frames.push_back(unitsim::GenerateRecord(4, n));
    const std::size_t size1 = frames[0].size(), size2 = frames[1].size(), size3 = frames[2].size();
    // These faults keep the length of a record, so the sizes of the clean frames give the offsets
    // of the faulty ones. The 6 is the synchronisation answer and the 14 is "\r\nNO CARRIER\r\n"
    // (2 + 10 + 2). The slices below rely on this length, hence an assertion that ends the test.
    ASSERT_EQ(answer.size(), 6 + size1 + size2 + size3 + frames[3].size() + 14);
    const Bytes wire(answer.begin() + 6, answer.end());
    // 1: tail swapped, the rest intact.
    EXPECT_EQ(wire[size1 - 2], 0x0D);
    EXPECT_EQ(wire[size1 - 1], 0x0A);
    EXPECT_TRUE(std::equal(frames[0].begin(), frames[0].end() - 2, wire.begin()));
    // 2: a type no class has, with a right checksum, so it is skipped cleanly.
    const Bytes second(wire.begin() + size1, wire.begin() + size1 + size2);
    // The wire type is in bytes 2 and 3, low byte first.
    EXPECT_EQ(second[2] | second[3] << 8, 0x7A7A);
    EXPECT_TRUE(unitsim::FrameChecksumOk(second));
    // 3: the checksum is spoiled.
    const Bytes third(wire.begin() + size1 + size2, wire.begin() + size1 + size2 + size3);
    EXPECT_FALSE(unitsim::FrameChecksumOk(third));
    // 4 is whole; the fifth never comes: the carrier is lost.
    EXPECT_EQ(answer.substr(answer.size() - 14 - frames[3].size(), frames[3].size()), Text(frames[3]));
    // Record 4 must end exactly where these last 14 bytes begin, so nothing of record 5 was sent.
    EXPECT_EQ(answer.substr(answer.size() - 14), "\r\nNO CARRIER\r\n");
    // Back in command mode.
    EXPECT_EQ(Command("AT"), "\r\nOK\r\n");
    EXPECT_EQ(Stop(), 0);
}

// The fault replaces record 1 with a frame of 1200 bytes but does not shift the numbering: the
// next frame is still what the generator gives for number 2.
TEST_F(UnitSimTest, LongFrameOfUnknownType) {
    Start("pace off\necho off\nunit 5 records=2 seed=4 fault=long-unknown-type@1\n");
    Connect("5");
    Send(kBinarySync);
    const std::string answer = ReadQuiet();
    const Bytes second = unitsim::GenerateRecord(4, 2);
    ASSERT_EQ(answer.size(), 6 + 1200 + second.size());
    const Bytes first(answer.begin() + 6, answer.begin() + 6 + 1200);
    EXPECT_EQ(first[2] | first[3] << 8, 0x7A7A);
    // The count covers the whole frame, so the filler cannot add a '$' that a receiver would take
    // for the start of another frame.
    EXPECT_EQ(std::count(first.begin(), first.end(), '$'), 2);
    EXPECT_TRUE(unitsim::FrameChecksumOk(first));
    EXPECT_EQ(answer.substr(6 + 1200), Text(second));
    EXPECT_EQ(Stop(), 0);
}

// The noise count runs on across the boundary between the two records, so they are joined before
// comparing. It does not include the six bytes of the synchronisation answer.
TEST_F(UnitSimTest, NoiseInsideTheRecordsAtTheScriptedRate) {
    Start("pace off\necho off\nunit 5 records=2 seed=4 noise-every=10\n");
    Connect("5");
    Send(kBinarySync);
    const std::string answer = ReadQuiet();
    const Bytes frames = [] {
        Bytes all = unitsim::GenerateRecord(4, 1);
        const Bytes second = unitsim::GenerateRecord(4, 2);
        all.insert(all.end(), second.begin(), second.end());
        return all;
    }();
    // The division rounds down because noise follows only a full group of ten: 95 frame bytes
    // would bring 9 noise bytes.
    ASSERT_EQ(answer.size(), 6 + frames.size() + frames.size() / 10);
    // Here i counts frame bytes and at counts received bytes, which run ahead by 6 plus the noise
    // so far. Frame byte 9 is at 15, the noise byte at 16 and frame byte 10 at 17.
    for (std::size_t i = 0, at = 6; i < frames.size(); ++i, ++at) {
        ASSERT_EQ(static_cast<std::uint8_t>(answer[at]), frames[i]) << i;
        if ((i + 1) % 10 == 0) {
            ++at;
            EXPECT_NE(answer[at], '$');
        }
    }
    EXPECT_EQ(Stop(), 0);
}

// The simulator judges what the office sends, and the test learns the verdict from the expect
// lines through the exit status. Both framings must give the same counts.
TEST_F(UnitSimTest, ChecksTheOfficesFrames) {
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "line form");
        const Bytes good1 = unitsim::GenerateRecord(2, 1);
        const Bytes good2 = unitsim::GenerateRecord(2, 2);
        Bytes spoiled = unitsim::GenerateRecord(2, 3);
        // One flipped bit ahead of the two tail bytes leaves the length and the tail intact, so
        // the checksum is what gives the frame away. The line form is made from the spoiled bytes
        // and carries the same error.
        spoiled[spoiled.size() - 4] ^= 0x01;
        auto form = [&](const Bytes& frame) { return Text(binary ? frame : unitsim::ToLineForm(frame)); };
        const int type1 = good1[2] | good1[3] << 8;
        Start("pace off\necho off\nunit 5\nexpect frames 2\nexpect bad-frames 1\nexpect frame-type " +
              std::to_string(type1) + "\n");
        Connect("5");
        Send(binary ? kBinarySync : kAsciiSync);
        ReadQuiet();
        // The stray "xx" between frames must count neither as a good nor as a bad frame, and the
        // frame after the spoiled one must still be found: two good, one bad.
        Send(form(good1) + "xx" + form(spoiled) + form(good2));
        ReadQuiet();
        // The escape returns to command mode after a quiet second.
        Send("+++");
        // The limit of 5000 ms leaves room for the default escape guard of 1000 ms. The reads
        // before it have emptied the line, so the answer can be compared whole.
        EXPECT_EQ(ReadUntil("\r\nOK\r\n", 5000), "\r\nOK\r\n");
        EXPECT_EQ(Command("ATH"), "\r\nOK\r\n");
        EXPECT_EQ(Stop(), 0) << m_sim->Output();
    }
}

}  // namespace
}  // namespace unitsim_test
