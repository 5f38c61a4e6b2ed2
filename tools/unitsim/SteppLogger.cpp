/*
 * Collects the office's bytes until a line is complete, checks its checksum and keeps the
 * sentence. A kept log request adds the whole scripted log to the answer. The lines go back
 * without checksums, which Complete adds in the form the check expects.
 */
#include "tools/unitsim/SteppLogger.h"

#include <cstdio>

namespace unitsim {

namespace {

// XOR of the characters between "$" and "*": "$AB" gives 0x41 ^ 0x42 = 0x03, so Complete ends it
// with "*03".
unsigned Checksum(const std::string& text)
{
    unsigned sum = 0;
    for (std::size_t i = text.empty() || text[0] != '$' ? 0 : 1; i < text.size() && text[i] != '*'; ++i)
        sum ^= static_cast<unsigned char>(text[i]);
    return sum;
}

// Exactly two characters must follow the last "*", so line ends have to be stripped first.
bool HasGoodChecksum(const std::string& sentence)
{
    const std::size_t star = sentence.rfind('*');
    if (star == std::string::npos || star + 3 != sentence.size())
        return false;
    unsigned given = 0;
    return std::sscanf(sentence.c_str() + star + 1, "%2X", &given) == 1 && given == Checksum(sentence);
}

}  // namespace

std::string SteppLogger::Complete(const std::string& text)
{
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", Checksum(text));
    return text + tail;
}

std::vector<SteppLine> SteppLogger::Feed(const std::string& bytes)
{
    std::vector<SteppLine> answer;
    // A sentence split over several calls waits here until its line feed arrives.
    m_pending += bytes;
    for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
        std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            continue;
        if (!HasGoodChecksum(line)) {
            ++m_badChecksums;
            continue;
        }
        m_sentences.push_back(line);
        if (line.rfind("$PSRF109,", 0) == 0) {
            const std::vector<SteppLine> played = Play();
            answer.insert(answer.end(), played.begin(), played.end());
        }
    }
    return answer;
}

// Copies the script's lines, so a second log request plays the same log again.
std::vector<SteppLine> SteppLogger::Play() const
{
    std::vector<SteppLine> lines = m_log.live;
    if (m_log.startMark)
        lines.push_back({"$GPLOG,1,000000,010100"});
    lines.insert(lines.end(), m_log.logged.begin(), m_log.logged.end());
    if (m_log.endMark)
        lines.push_back({"$GPLOG,0,000000,010100"});
    return lines;
}

}  // namespace unitsim
