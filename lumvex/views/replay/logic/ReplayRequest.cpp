/*
 * Helpers without state for the replay's texts and lookups: they word the no-data message, read a
 * record index from text, search a unit list by prefix and pick the unit to restore. Failure is
 * told by the return value: 0, -1 or an empty string.
 */
#include "lumvex/views/replay/logic/ReplayRequest.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace replay {

std::string NoDataMessage(const std::string& unit, const COleDateTime& start, const COleDateTime& end)
{
    const std::string head = "No messages in log database for unit, " + unit + ", ";
    // The status is compared as well, so a valid and an invalid date never count as one day.
    const bool oneDay = start.GetStatus() == end.GetStatus() && start == end;
    if (oneDay) return head + "on " + start.Format("%x");
    return head + "between " + start.Format("%x") + " and " + end.Format("%x");
}

int ParseRecordIndex(const std::string& text)
{
    int value = 0;
    const char* first = text.data();
    while (first != text.data() + text.size() && std::isspace(static_cast<unsigned char>(*first))) ++first;
    // from_chars does not skip white space, hence the loop above. Text after the digits is ignored
    // ("12abc" gives 12); a leading plus sign or a number too large for int gives 0.
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

namespace {
bool BeginsWithIgnoringCase(const std::string& entry, const std::string& text)
{
    // Without this test std::equal would read past the end of a shorter entry.
    if (entry.size() < text.size()) return false;
    return std::equal(text.begin(), text.end(), entry.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}
}  // namespace

int FindStringInList(const std::vector<std::string>& entries, const std::string& text)
{
    const size_t n = entries.size();
    for (size_t step = 0; step < n; ++step) {
        // With three entries the order is 1, 2, 0; with one entry the remainder gives 0. An empty
        // text matches the first entry visited.
        const size_t i = (1 + step) % n;
        if (BeginsWithIgnoringCase(entries[i], text)) return static_cast<int>(i);
    }
    return -1;
}

std::string RememberedUnit(const std::vector<std::string>& sortedUnits, const std::string& storedId, int storedIndex)
{
    // A stored id missing from the list gives "" even when the index is valid, since that index
    // may now belong to another unit.
    if (!storedId.empty())
        return std::find(sortedUnits.begin(), sortedUnits.end(), storedId) != sortedUnits.end() ? storedId : "";
    if (storedIndex >= 0 && storedIndex < static_cast<int>(sortedUnits.size()))
        return sortedUnits[static_cast<size_t>(storedIndex)];
    return "";
}

}  // namespace replay
