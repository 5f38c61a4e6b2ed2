// What each preferences page holds, without its window: the page's copies of
// its group of preferences, read from COrbelPrefs when the page is built and
// written back only when its owner asks after OK, with the page's own
// conversions on the way in and out. The widgets only show these values.
//
// Invariants:
// - Read never writes to the preferences; Write writes exactly the page's
//   group and nothing else (Cancel writes nothing because nobody calls it).
// - Read followed by Write leaves a value unchanged unless a conversion
//   below says otherwise (batch size rounding; the extract time's 22:00
//   default; the distance method, measurement codes and map system falling
//   back to a listed value).
// - The FTP password is copied between the preferences object and the page
//   only; it is never logged (the preferences object keeps it in its secret
//   store when it saves).
#pragma once

#include "drevant/facade/prefs/OrbelPrefs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace prefsdlg {

// ---- Data-exchange checks shared by the pages ----

struct SRange {
    int low;
    int high;
};

// The dialog framework's standard messages for a refused number.
inline constexpr const char* kNotAnInteger = "Please enter an integer.";
inline constexpr const char* kNotAPositiveInteger = "Please enter a positive integer.";
std::string RangeMessage(SRange range);  // "Please enter an integer between 1 and 10."

// A typed whole number (blanks around it allowed): nullopt and the message
// when it is no number or outside the range.
std::optional<int> ReadInteger(const std::string& text, SRange range, std::string& message);
// A typed unsigned whole number, no range beyond its width.
std::optional<int> ReadUnsigned(const std::string& text, std::string& message);

// ---- General ----

struct SFixExtractEntry {
    const char* text;
    int seconds;
};
inline constexpr std::array<SFixExtractEntry, 8> kFixExtractEntries {{
    {"All Fixes", 0},
    {"One fix every second", 1},
    {"One fix every 10 seconds", 10},
    {"One fix every 30 seconds", 30},
    {"One fix every 1 minute", 60},
    {"One fix every 2 minutes", 120},
    {"One fix every 5 minutes", 300},
    {"One fix every 10 minutes", 600},
}};
// The drop-down's entries for a stored interval: the eight, and an extra
// "One fix every %d seconds" when the interval is none of them, so that an
// interval set elsewhere survives an OK.
struct SFixExtractChoice {
    std::string text;
    int seconds;
};
std::vector<SFixExtractChoice> FixExtractChoices(int storedSeconds);

// The time-zone radio texts: "%s" with the universal zone's name for 0,
// "Local (%s)" with the local zone's name for 1.
std::string TimeZoneRadioText(int which);

struct SGeneralPrefs {
    static constexpr SRange kHistory {1, 10000};
    static constexpr SRange kMessageCache {10, 10000};
    static constexpr SRange kMainRoadRadius {10, 10000};

    int callRequestHistorySize = 0;
    int callNotificationHistorySize = 0;
    int eventHistorySize = 0;
    int smsHistorySize = 0;
    bool autoSave = false;
    int exportOption = 0;  // 0 spaces, 1 tabs
    int logMessageCache = 0;
    int mainRoadRadius = 0;
    int timeZone = 0;  // 0 universal, 1 local
    bool useAddresses = false;
    bool usePlaceLabels = false;
    int degreesDisplay = 0;  // 0 to 4
    int fixExtractSeconds = 0;

    static SGeneralPrefs Read(const COrbelPrefs& prefs);
    void Write(COrbelPrefs& prefs) const;
};

// ---- Units (the units' appearance on the map) ----

// One label's look: the primary and secondary real-time labels and the
// tracked label each have one.
struct SLabelLook {
    int size = 0;  // points
    bool bold = false;
    bool italic = false;
    std::uint32_t text = 0;  // COLORREF
    std::uint32_t background = 0;
};

struct SVehiclePrefs {
    static constexpr SRange kSymbolSpin {8, 60};
    static constexpr SRange kLabelSpin {5, 60};
    enum ELabel { ePrimary, eSecondary, eTracked, eLabelCount };

    int symbolSize = 0;
    std::array<SLabelLook, eLabelCount> labels {};

    static SVehiclePrefs Read(const COrbelPrefs& prefs);
    void Write(COrbelPrefs& prefs) const;
};

// A sample's font height in pixels for a size text, negated as a character
// height: -(size x pixels per inch / 72); nullopt when the text does not
// read as a number above 0 (the sample then keeps its font).
std::optional<int> SampleFontHeight(const std::string& sizeText, int pixelsPerInch);

// ---- Database ----

struct SDatabasePrefs {
    static constexpr int kMaxPath = 255;
    static constexpr const char* kBrowsePrompt =
        "Select database folder that all historic data is stored to and retrieved from:";
    static constexpr const char* kUnmodifiableTitle = "Database Location Unmodifiable";
    static constexpr const char* kUnmodifiable =
        "Please disable all modems using the:\n\n'Modem Status View' (see 'View' menu)\n\nbefore modifying the "
        "database location.";

    std::string location;

    static SDatabasePrefs Read(const COrbelPrefs& prefs);
    void Write(COrbelPrefs& prefs) const;
};

// A chosen folder as the edit shows it: with one trailing "/".
std::string FolderWithSeparator(std::string folder);

// ---- Communications ----

struct SCommsPrefs {
    static constexpr SRange kBatchSize {50, 2550};
    static constexpr SRange kMaxTries {1, 7};
    static constexpr SRange kMinsBetween {0, 15};

    int batchSize = 0;
    bool alertOutOfContact = false;
    bool comprehensiveFixes = false;
    bool asciiProtocol = false;
    bool landLinePrefix = false;
    bool diagnostics = false;
    int downloadAll = 0;  // 0 spot location, 1 entire log
    bool followUpCall = false;
    int maxTries = 0;
    int minsBetween = 0;
    bool reportsViaSms = false;
    bool reportsViaDataCall = false;
    bool smsToSend = false;
    bool smsToReturn = false;
    bool audioAlert = false;
    bool bringToFront = false;
    bool logText = false;
    bool showUnclassifiedSms = false;

    static SCommsPrefs Read(const COrbelPrefs& prefs);
    void Write(COrbelPrefs& prefs) const;
    // The follow-up call applies only to a spot location download: while
    // the entire log is chosen it is cleared (and its box disabled).
    void ApplyDownloadRule();
    bool FollowUpCallEnabled() const { return downloadAll == 0; }
};

// Rounded down to a multiple of 10; 10 when that gives 0.
int StoredBatchSize(int batchSize);

// ---- Auto-Extraction ----

struct SInCabExtractPrefs {
    static constexpr SRange kDays {0, 365};
    static constexpr int kDefaultExtractSeconds = 22 * 3600;
    static constexpr const char* kTextFilter = "Text files (*.txt)|*.txt||";
    static constexpr const char* kRevertQuestion =
        "Warning: This action will result in old messages being extracted next time extraction occurs.\n"
        "The maximum number of days of data extracted for each vehicle is determined by the 'Oldest Data To "
        "Extract' field.\n"
        "\n\nDo you wish to proceed?";

    bool useAutoExtraction = false;
    int extractSeconds = kDefaultExtractSeconds;  // time of day shown in the picker
    std::string lastExtracted;                      // "%x %X", or "-"
    std::string inCabTarget;
    int days = 0;
    std::string nmeaTarget;

    static SInCabExtractPrefs Read(const COrbelPrefs& prefs);
    void Write(COrbelPrefs& prefs) const;
};

// ---- Reports ----

struct SReportChoice {
    const char* text;
    COrbelPrefs::Int COrbelPrefs::*preference;
    bool specialist;  // group "Specialist Report Selection", else standard
};
extern const std::array<SReportChoice, 24> kReportChoices;

struct SReportsPrefs {
    static constexpr SRange kStopMinutes {1, 10};
    static constexpr int kGpsPlus = 3;
    static constexpr int kOdometer = 2;

    int stopMinutes = 0;
    int distanceMethod = 0;  // 0 "GPS Plus", 1 "Odometer"
    std::array<bool, 24> reports {};

    static SReportsPrefs Read(const COrbelPrefs& prefs);
    void Write(COrbelPrefs& prefs) const;
};

// ---- Internet ----

struct SInternetPrefs {
    std::string server;
    std::string userName;
    std::string password;

    static SInternetPrefs Read(const COrbelPrefs& prefs);
    void Write(COrbelPrefs& prefs) const;
};

// ---- Measurements ----

// One group of unit radio buttons and the codes they stand for.
struct SMeasurementGroup {
    const char* title;
    std::array<const char*, 3> texts;  // nullptr past the last button
    std::array<int, 3> codes;
    COrbelPrefs::Int COrbelPrefs::*preference;
    int shownForUnknownCode;   // the index shown for a code not in the list
    int storedForUnknownIndex; // the code stored for an index not in the list
    const char* unknownCodeLog;   // nullptr: not logged
    const char* unknownIndexLog;

    int Count() const { return texts[2] != nullptr ? 3 : 2; }
    // The radio index for a stored code (logged when not listed).
    int IndexOf(int code) const;
    // The code for a radio index (logged when not listed).
    int CodeOf(int index) const;
};
extern const std::array<SMeasurementGroup, 6> kMeasurementGroups;

struct SMeasurementPrefs {
    std::array<int, 6> choices {};  // radio index per group

    static SMeasurementPrefs Read(const COrbelPrefs& prefs);
    void Write(COrbelPrefs& prefs) const;
};

}  // namespace prefsdlg
