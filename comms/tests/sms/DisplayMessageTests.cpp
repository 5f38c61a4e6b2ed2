/*
 * Checks what a display message derives from its serial, and how messages are written to the text
 * log. A serial is twelve digits of date and time, three more digits and a type character, which
 * decides direction, kind and log prefix. A minimal message class lets the tests feed in any
 * serial, good or damaged. The log tests work in a private data folder, write through real
 * messages or that minimal class, then compare the file byte by byte. Failures are recognised by a
 * false result together with lines in the application log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <list>
#include <sstream>
#include <thread>

#include "comms/messages/CannedMessages.h"
#include "comms/messages/FreeTextMessages.h"
#include "comms/sms/DisplayMessage.h"
#include "comms/tests/sms/SmsTestSupport.h"
#include "shared/log/Log.h"

namespace {

// A display message that is only its serial.
class CSerialOnly : public CDisplayMessageIncoming {
public:
    explicit CSerialOnly(std::string serial) : m_serial(std::move(serial)) {}
    // The base class gets its serial through this call, so the string given to the constructor
    // controls everything the tests below examine.
    std::string GetSerial() const override { return m_serial; }
    int GetDisplayIcon() const override { return 0; }
    std::string GetMessageText() const override { return "text"; }
    bool DeliveredBySMS() const override { return false; }

private:
    std::string m_serial;
};

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps the carriage returns, which the comparisons of line endings depend on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks for the text anywhere within a line, so whatever else the log puts on that line does not
// matter.
bool ApplicationLogHas(const std::string& text) {
    std::list<std::string> lines;
    CLog::ReadFromLog(lines);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class DisplayMessage : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

TEST_F(DisplayMessage, CreatedSerials) {
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // An invalid date does not fail: it gives the serial of midnight on 1 January 2000. In both
    // cases the serial ends in 000 and type 4.
    EXPECT_EQ(CDisplayMessage::CreateSerial(invalid), "0001010000000004");
    EXPECT_EQ(CDisplayMessage::CreateSerial(COleDateTime(2006, 12, 25, 15, 30, 0)), "0612251530000004");
}

TEST_F(DisplayMessage, PredicatesByTypeCharacter) {
    using P = bool (CDisplayMessage::*)() const;
    struct Predicate {
        const char* name;
        P is;
        const char* trueFor;  // type characters
    };
    // Each row lists the types for which its predicate holds, and for the other digits it must be
    // false. Types overlap: 4 is incoming, unclassified and one specific kind at once. Type 8 is
    // incoming but belongs to none of the response, unsolicited or unclassified groups, and 9
    // belongs nowhere.
    const Predicate predicates[] = {
        {"IsIncoming", &CDisplayMessage::IsIncoming, "234568"},
        {"IsIncomingResponse", &CDisplayMessage::IsIncomingResponse, "2"},
        {"IsIncomingUnsolicited", &CDisplayMessage::IsIncomingUnsolicited, "3"},
        {"IsIncomingUnclassified", &CDisplayMessage::IsIncomingUnclassified, "456"},
        {"IsIncomingUnclassifiedBenefon", &CDisplayMessage::IsIncomingUnclassifiedBenefon, "4"},
        {"IsIncomingUnclassifiedRemote", &CDisplayMessage::IsIncomingUnclassifiedRemote, "5"},
        {"IsIncomingUnclassifiedAlarm", &CDisplayMessage::IsIncomingUnclassifiedAlarm, "6"},
        {"IsIncomingBenefonStatus", &CDisplayMessage::IsIncomingBenefonStatus, "8"},
        {"IsOutgoing", &CDisplayMessage::IsOutgoing, "017"},
        {"IsOutgoingResponseRequired", &CDisplayMessage::IsOutgoingResponseRequired, "0"},
        {"IsOutgoingNoResponse", &CDisplayMessage::IsOutgoingNoResponse, "1"},
        {"IsOutgoingUnclassified", &CDisplayMessage::IsOutgoingUnclassified, "7"},
        {"IsOutgoingClassified", &CDisplayMessage::IsOutgoingClassified, "01"},
    };
    for (char type : std::string("0123456789")) {
        // The fixed part has fifteen characters, which puts the type at index 15.
        const CSerialOnly message(std::string("061225153000000") + type);
        for (const Predicate& p : predicates) {
            const bool expected = std::string(p.trueFor).find(type) != std::string::npos;
            EXPECT_EQ((message.*p.is)(), expected) << p.name << " of type " << type;
        }
    }
    // No type at all: empty, and too short to reach the type character.
    for (const char* serial : {"", "061225153000003"}) {
        // The second serial ends in 3 but has only fifteen characters. That 3 must not be taken
        // for the type merely because it comes last.
        const CSerialOnly message(serial);
        for (const Predicate& p : predicates) {
            EXPECT_FALSE((message.*p.is)()) << p.name << " of '" << serial << "'";
        }
    }
}

TEST_F(DisplayMessage, TextLogPrefixes) {
    // Types 4, 5 and 6 share one prefix, and so do the three outgoing types. Type 8 counts as
    // incoming above but has no prefix, so it gives "Error" just like the unknown 9.
    const struct {
        char type;
        const char* prefix;
    } cases[] = {{'2', "--> (I)"}, {'3', "--> (R)"}, {'4', "--> (B)"}, {'5', "--> (B)"}, {'6', "--> (B)"},
                 {'0', "<-- (O)"}, {'1', "<-- (O)"}, {'7', "<-- (O)"}, {'8', "Error"},   {'9', "Error"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CSerialOnly(std::string("061225153000000") + c.type).GetTextLogPrefix(), c.prefix) << c.type;
    }
    EXPECT_TRUE(ApplicationLogHas("CDisplayMessage::GetTextLogPrefix() Invalid Message Type"));
}

TEST_F(DisplayMessage, HyphenatedSerialAndSerialDate) {
    EXPECT_EQ(CSerialOnly("0612251530000004").GetHyphenatedSerial(), "061225-153000-0004");
    // A short serial is filled up with hyphens to sixteen characters before the two separators go
    // in, so the result always has eighteen. Eight characters leave eight to fill.
    EXPECT_EQ(CSerialOnly("06122515").GetHyphenatedSerial(), "061225-15---------");
    EXPECT_TRUE(ApplicationLogHas("CDisplayMessage::GetHyphenatedSerial() Serial Number has invalid length=8"));
    EXPECT_EQ(CSerialOnly("").GetHyphenatedSerial(), "------------------");
    // Characters after the sixteenth are dropped.
    EXPECT_EQ(CSerialOnly("0612251530000004XY").GetHyphenatedSerial(), "061225-153000-0004");

    EXPECT_EQ(CSerialOnly("0612251530000004").GetSerialDateTime(), COleDateTime(2006, 12, 25, 15, 30, 0));
    // The date needs twelve digits and this serial has eleven. The next one is long enough but
    // names month 13. Both give a date that is not valid.
    EXPECT_NE(CSerialOnly("06122515300").GetSerialDateTime().GetStatus(), COleDateTime::valid);
    EXPECT_NE(CSerialOnly("0613251530000004").GetSerialDateTime().GetStatus(), COleDateTime::valid);
}

// Adds a data folder for the text log. As a member, it lasts for the whole test, so the path stays
// usable until the last check.
class TextLog : public DisplayMessage {
protected:
    std::filesystem::path LogPath() const { return m_root.Path() / "SMSTextFile.log"; }
    sms_test::PrivateDataRoot m_root;
};

TEST_F(TextLog, CannedAndFreeTextAppendOneLineEach) {
    {
        // The file starts with a line in it, to show that writing appends and does not replace.
        // The inner scope closes the stream before the messages are added.
        std::ofstream existing(LogPath(), std::ios::binary);
        existing << "earlier line\r\n";
    }
    CDriverPresetCollection document;
    CDriverPresetMessage preset(5);
    // The preset for code 5 differs from the text in the canned message, "Arrived". The expected
    // line shows that the log uses the preset's wording.
    preset.SetPresetText("Arrived at site");
    document.Replace(preset);
    sms_test::PresetWindow window(document);

    const CGsmDownloadCannedMessage canned("0603151305090123", 5, "Arrived", COleDateTime(2006, 3, 15, 13, 5, 9),
                                           false, true);
    EXPECT_TRUE(canned.AddToTextLog("VAN 12"));

    // The optional lets the message be built while the clock is fixed and still be used after that
    // scope ends. The clock matters because the serial is made from the current time.
    std::optional<CGsmUploadInCabFreeText> freeText;
    {
        sms_test::FixedClock clock(COleDateTime(2006, 3, 15, 13, 6, 0));
        freeText.emplace("Call the office", true, std::uint32_t{0}, false, 42);
    }
    freeText->SetTimeStamp(2006, 3, 15, 13, 6, 0);
    EXPECT_TRUE(freeText->AddToTextLog("VAN 12"));

    // Fields are separated by tabs. In the second line the serial ends in 0420: 042 from the
    // number 42, then type 0 because a response is required.
    EXPECT_EQ(ReadFile(LogPath()),
              "earlier line\r\n"
              "--> (R)\t060315-130509-0123\t15/03/2006 13:05:09\tVAN 12\tArrived at site\r\n"
              "<-- (O)\t060315-130600-0420\t15/03/2006 13:06:00\tVAN 12\tCall the office\r\n");
}

TEST_F(TextLog, UnopenableLogFailsWithTheLogLines) {
    std::filesystem::create_directory(LogPath());  // a folder where the file should be
    const CGsmDownloadCannedMessage canned("0603151305090123", 5, "Arrived", COleDateTime(2006, 3, 15, 13, 5, 9),
                                           false, true);
    EXPECT_FALSE(canned.AddToTextLog("VAN 12"));
    // One failure leaves two log lines: the file writer names the path, and the message's own
    // method adds the text that was lost.
    EXPECT_TRUE(ApplicationLogHas("CDisplayMessage::WriteTextLogFile() Error opening " + LogPath().string()));
    EXPECT_TRUE(ApplicationLogHas("CGsmDownloadCannedMessage::AddToTextLog() Error writing to TextLog msg=(--> (R)"));

    const CGsmUploadInCabFreeText freeText("Call the office", true, std::uint32_t{0}, false, 1);
    EXPECT_FALSE(freeText.AddToTextLog("VAN 12"));
    EXPECT_TRUE(ApplicationLogHas("CGsmUploadInCabFreeText::AddToTextLog() Error writing to TextLog msg=(<-- (O)"));
}

TEST_F(TextLog, MissingDataRootIsMade) {
    // Two folder levels are missing, so the writer has to create the whole path and not just the
    // last folder.
    const std::filesystem::path root = m_root.Path() / "fresh" / "Kovra";
    ::setenv("KOVRA_HOME", root.c_str(), 1);
    EXPECT_TRUE(CSerialOnly("0612251530000003").WriteTextLogFile("first\n"));
    // The text was given with a bare line feed, and the writer turned it into a carriage return
    // and line feed.
    EXPECT_EQ(ReadFile(root / "SMSTextFile.log"), "first\r\n");
}

TEST_F(TextLog, ConcurrentWritersNeverInterleave) {
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    const CSerialOnly writer("0612251530000003");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // All the threads use the same message object, held by reference, and the joins below keep
        // it alive long enough. The thread number is copied because the loop goes on changing it.
        threads.emplace_back([&writer, t] {
            // Each thread repeats its own letter 300 times, so a piece of another thread's line
            // would stand out.
            const std::string line = "writer " + std::to_string(t) + " " + std::string(300, 'a' + t) + "\n";
            for (int i = 0; i < kLines; ++i) {
                writer.WriteTextLogFile(line);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::istringstream lines(ReadFile(LogPath()));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // The length is asserted before the digit at index 7, right after "writer ", is read. One
        // digit is enough because there are only eight threads.
        ASSERT_GE(line.size(), 10u);
        const int t = line[7] - '0';
        // Reading by line removes the line feed but leaves the carriage return, so the expected
        // text ends in one.
        EXPECT_EQ(line, "writer " + std::to_string(t) + " " + std::string(300, 'a' + t) + "\r");
    }
    // Eight threads with 200 lines each must leave 1600, which also catches lines that were lost
    // whole.
    EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
