// The TAVRO export (report id 4021): the chosen units' positions and
// trailer-tag readings, one zipped database per day, uploaded by FTP.
//
// For each day of the period it writes "<user>_DDMMYYYY.sqlite" in the
// folder with each unit's two tables (TavroDayTables.h), packs it into
// "<user>_DDMMYYYY.gz" and deletes the database; then it logs in to the
// preferences' FTP server (three attempts) and puts each day's archive
// under its own name.
//
// Invariants:
// - The login (and so the password) is read only when the upload starts,
//   kept in the session alone, and shown, logged or stored nowhere.
// - True only when every day was sent: a day whose archive could not be
//   made is not put and is reported, a put that fails is reported, stops
//   the upload, and the result is false; "File transfer successful." comes
//   only when all went.
// - A user name that could name a file outside the folder is refused
//   before anything is written.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drevant/extraction/tavro/FtpSession.h"
#include "platform/datetime/COleDateTime.h"

class COrbelPrefs;

namespace drevant::tavro {

inline constexpr const char* kZipProblemText = "Zip Problem : %s\n";
inline constexpr const char* kAbortingText = "Aborting File Transfer";
inline constexpr const char* kFtpErrorCaption = "FTP Error";
inline constexpr const char* kTransferredText = "Transferred %s";
inline constexpr const char* kSuccessText = "File transfer successful.";
inline constexpr const char* kNotSentText = "%s was not transferred:\n%s";
inline constexpr const char* kNotZippedReason = "it could not be compressed.";
inline constexpr const char* kBadUserText = "The FTP user name \"%s\" cannot name a file.";

struct STavroEnvironment {
    std::filesystem::path folder;              // where the day files are made (the data root)
    std::function<void(bool)> setWaitCursor;   // may be empty
    std::function<std::string()> readUserName;  // names the day files
    std::function<SFtpLogin()> readLogin;       // called once, when the upload starts
};

// The FTP user name of the preferences.
std::string FtpUserNameFromPreferences(const COrbelPrefs& preferences);
// The FTP server, user name and password of the preferences.
SFtpLogin FtpLoginFromPreferences(const COrbelPrefs& preferences);
// The data root, the facade's wait cursor and the global preferences.
STavroEnvironment DefaultTavroEnvironment(const std::function<void(bool)>& setWaitCursor);

// False for an empty unit list, a user name refused, no FTP login, or any
// day not sent. `title` is not used.
bool ExtractToTAVRO(const std::string& title, bool local, const COleDateTime& firstDay, const COleDateTime& lastDay,
                    const std::vector<std::string>& units, const STavroEnvironment& environment);

}  // namespace drevant::tavro
