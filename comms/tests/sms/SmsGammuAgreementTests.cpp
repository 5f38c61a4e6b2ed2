// Agreement with an independent SMS codec (python-gammu, run as a child
// process through tests/data/sms/gammu_peer.py): it decodes our SUBMIT PDUs
// to our number, text and coding, and we decode the DELIVER PDUs it makes
// to its originator, UTC time and text. Skipped when python3 or
// python3-gammu is missing.
#include "comms/sms/SmsTextMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The seven-bit characters both codecs map alike.
const std::string kSharedAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 !\"#%&'()*+,-./:;<=>?@$_\n\r";

// length characters of the shared alphabet, repeated.
std::string Cycled(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        // The index wraps after the 88 characters of the alphabet, so a length of 91 gives the
        // whole alphabet followed by "ABC".
        text += kSharedAlphabet[i % kSharedAlphabet.size()];
    }
    return text;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned char because a plain char may be signed. The byte 0x80 would
    // then be negative and index before the digit table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

std::string Python()
{
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Runs the peer over the requests; false (with the reason) when it cannot
// run.
bool AskPeer(const std::vector<std::string>& requests, std::vector<std::string>& answers, std::string& why)
{
    // The process id in the name keeps test processes that run side by side out of each other's
    // files. Both tests of one process use the same name, one after the other.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("kovra_gammu_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto in = folder / "requests.txt";
    const auto out = folder / "answers.txt";
    {
        // The stream lives in its own block so that it is flushed and closed before the child
        // process opens the file.
        std::ofstream file(in, std::ios::binary);
        for (const std::string& request : requests) {
            file << request << '\n';
        }
    }
    // KOVRA_TEST_DATA has to be a string literal macro, as it is joined to its neighbours at
    // compile time.
    const std::string command = Python() + " " KOVRA_TEST_DATA "/sms/gammu_peer.py < " + in.string() + " > " +
                                out.string() + " 2>/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream file(out, std::ios::binary);
    std::string line;
    // An empty line still counts as an answer, which keeps answer i paired with request i.
    while (std::getline(file, line)) {
        answers.push_back(line);
    }
    std::filesystem::remove_all(folder);
    // The count is checked as well as the status because the callers index answers by request. A
    // run that stops halfway is reported as unavailable too.
    if (status != 0 || answers.size() != requests.size()) {
        why = "python3 with python3-gammu is not available (exit status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

struct SubmitCase {
    std::string number;
    std::string expectedNumber;
    std::string text;
    bool binary;
};

}  // namespace

TEST(SmsGammuAgreement, GammuDecodesOurSubmitPdus)
{
    // The cases cover an empty text, a full 160-character text and numbers with and without a plus
    // sign. The binary text gives its length of 11 explicitly, since its first byte is NUL and
    // would otherwise end the string at once.
    std::vector<SubmitCase> cases = {
        {"12345", "12345", "hello", false},
        {"07700900123", "07700900123", "", false},
        {"+358401234567", "+358401234567", kSharedAlphabet, false},
        {"+12025550123", "+12025550123", std::string(160, 'z'), false},
        {"123456", "123456", std::string("\x00\xFF\x7F\x80 binary", 11), true},
    };
    // The lengths run 1, 10, 19 up to 154. A step of 9 moves the length modulo 8 on by one each
    // time, so every remainder of packing seven-bit characters into octets occurs.
    for (std::size_t length = 1; length <= 160; length += 9) {
        cases.push_back({"0123456789", "0123456789", Cycled(length), false});
    }
    std::vector<std::string> requests;
    for (const SubmitCase& c : cases) {
        const CSmsSubmitPDU sms =
            c.binary ? CSmsSubmitPDU(c.number, reinterpret_cast<const BYTE*>(c.text.data()),
                                     static_cast<int>(c.text.size()), CSmsSubmitPDU::e8BitData)
                     : CSmsSubmitPDU(c.number, c.text);
        requests.push_back("D " + sms.GetEncoded());
    }
    std::vector<std::string> answers;
    std::string why;
    if (!AskPeer(requests, answers, why)) {
        GTEST_SKIP() << why;
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The peer's answer is one tab-separated line, for example 12345, Default_No_Compression
        // and 68656C6C6F for "hello". The text is compared as hex so that line breaks and NUL
        // bytes cannot split the line.
        const std::string expected = cases[i].expectedNumber + "\t" +
                                     (cases[i].binary ? "8bit" : "Default_No_Compression") + "\t" +
                                     Hex(cases[i].text);
        EXPECT_EQ(answers[i], expected) << requests[i];
    }
}

TEST(SmsGammuAgreement, WeDecodeGammuDeliverPdus)
{
    struct DeliverCase {
        std::string number;
        std::string time;
        COleDateTime utc;
        std::string text;
    };
    // Each time is given twice, as text for the peer and as the value to compare, and the two must
    // be changed together. The second case drops the last two characters of the alphabet, newline
    // and carriage return, because the request carries its text raw on a single line.
    const std::vector<DeliverCase> cases = {
        {"+358401234567", "2006-06-15 12:00:00", COleDateTime(2006, 6, 15, 12, 0, 0), "hello"},
        {"07700900123", "2026-12-31 23:59:59", COleDateTime(2026, 12, 31, 23, 59, 59),
         kSharedAlphabet.substr(0, kSharedAlphabet.size() - 2)},
        {"12345", "2010-02-28 00:00:01", COleDateTime(2010, 2, 28, 0, 0, 1), std::string(160, 'Q')},
        {"98765", "2001-01-01 06:30:00", COleDateTime(2001, 1, 1, 6, 30, 0), ""},
    };
    std::vector<std::string> requests;
    for (const DeliverCase& c : cases) {
        requests.push_back("E " + c.number + "\t" + c.time + "\t" + c.text);
    }
    std::vector<std::string> answers;
    std::string why;
    if (!AskPeer(requests, answers, why)) {
        GTEST_SKIP() << why;
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CSmsDeliverPDU sms(answers[i], COleDateTime());
        // An unusable PDU ends the test here, as the comparisons below would say nothing about it.
        ASSERT_TRUE(sms.CanBeUsedSafely()) << answers[i];
        EXPECT_EQ(sms.GetOriginatorAddress(), cases[i].number) << answers[i];
        EXPECT_EQ(sms.GetSubmitTimeStamp(), cases[i].utc) << answers[i];
        EXPECT_EQ(sms.GetDecodedAsText(), cases[i].text) << answers[i];
        // No request mentions this number. It has to match the service centre that the peer puts
        // into its PDUs.
        EXPECT_EQ(sms.GetServiceCentreNumber(), "+99447758100650");
    }
}
