/*
 * Decides whether a user name may be part of a file name, and builds a day's two names on one
 * shared stem.
 */
#include "drevant/extraction/tavro/TavroDayFiles.h"

#include <cstdio>

namespace drevant::tavro {

bool IsUsableUserName(const std::string& user)
{
    if (user.empty() || user.find("..") != std::string::npos) {
        return false;
    }
    for (const char c : user) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return user != ".";
}

SDayFiles DayFileNames(const std::string& user, const COleDateTime& day)
{
    char date[16];
    // User "abc" on 3 February 2024 gives the stem "abc_03022024"; the zero padding keeps the date
    // at eight digits.
    std::snprintf(date, sizeof date, "_%02d%02d%04d", day.GetDay(), day.GetMonth(), day.GetYear());
    const std::string stem = user + date;
    return {stem + kDatabaseExtension, stem + kZipExtension};
}

}  // namespace drevant::tavro
