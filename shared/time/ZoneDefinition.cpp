/*
 * Finds the time-zone rule of this process and parses it into biases and change dates.
 * ReadMachineZone chooses the source from TZ: a zone file, or the text of the variable itself. For
 * a file, ReadZoneFile skips the two data blocks by computing their sizes from the headers and
 * takes the line behind them. Both ways end in ParsePosixZoneRule, which drives a RuleReader once
 * over the text. A failure at any step comes back as a reading without a zone and with a reason,
 * which ReadZoneFileAt prefixes with the path.
 */
#include "shared/time/ZoneDefinition.h"

#include "platform/files/WholeFile.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace NQuirnTime {

namespace {

constexpr std::int32_t kSecondsInMinute = 60;
constexpr std::int32_t kSecondsInHour = 3600;
constexpr int kMaxOffsetHours = 24;       // zone offsets lie within a day
constexpr int kMaxChangeTimeHours = 167;  // change times may reach a week either way
constexpr std::size_t kMinNameLength = 3;
constexpr std::int32_t kDefaultChangeTime = 2 * kSecondsInHour;
constexpr std::int32_t kDefaultDaylightShift = -kSecondsInHour;  // daylight is one hour ahead

// The C library's change dates for a daylight name given without any.
constexpr ZoneChangeDate kDefaultDaylightStart {ZoneChangeDate::WeekdayOfMonth, 0, 2, 3, kDefaultChangeTime};
constexpr ZoneChangeDate kDefaultDaylightEnd {ZoneChangeDate::WeekdayOfMonth, 0, 1, 11, kDefaultChangeTime};

constexpr const char* kDefaultZoneFile = "/etc/localtime";
constexpr const char* kDefaultZoneFolder = "/usr/share/zoneinfo";

ZoneReading Refuse(std::string problem)
{
    return ZoneReading {std::nullopt, std::move(problem)};
}

// Reads one POSIX rule left to right; every reader returns nullopt or false
// without moving on when the text does not fit.
class RuleReader {
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit RuleReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    std::size_t Position() const { return pos_; }
    // The '\0' given at the end is no letter, digit or sign, so the loops below stop there without
    // bounds checks of their own.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    bool Accept(char c)
    {
        if (Peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }

    // A zone name: three or more letters, or "<...>" of letters, digits and signs.
    bool ReadName()
    {
        // Kept so that a name that is too short or lacks its closing bracket can be rewound as a
        // whole.
        const std::size_t start = pos_;
        if (Accept('<')) {
            std::size_t length = 0;
            while (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '+' || Peek() == '-') {
                ++pos_;
                ++length;
            }
            // The brackets do not count towards the length: "<+03>" has just the three characters
            // needed.
            if (length >= kMinNameLength && Accept('>')) {
                return true;
            }
        } else {
            while (std::isalpha(static_cast<unsigned char>(Peek()))) {
                ++pos_;
            }
            if (pos_ - start >= kMinNameLength) {
                return true;
            }
        }
        pos_ = start;
        return false;
    }

    std::optional<std::uint32_t> ReadNumber(std::uint32_t max)
    {
        const std::size_t start = pos_;
        std::uint32_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + static_cast<std::uint32_t>(Peek() - '0');
            ++pos_;
            // Testing after each digit stops the number before it can overflow: with a maximum of
            // 59, "60" fails at its second digit and the position goes back to the start.
            if (value > max) {
                pos_ = start;
                return std::nullopt;
            }
        }
        if (pos_ == start) {
            return std::nullopt;
        }
        return value;
    }

    // [+|-]hh[:mm[:ss]] in seconds.
    std::optional<std::int32_t> ReadClock(int maxHours)
    {
        const std::size_t start = pos_;
        const bool negative = Accept('-');
        if (!negative) {
            // A plus sign is optional and changes nothing, so the result is not looked at.
            Accept('+');
        }
        auto hours = ReadNumber(static_cast<std::uint32_t>(maxHours));
        // Starting from 0 rather than empty separates the cases: minutes that are left out pass
        // the test below, while a colon followed by a bad number leaves nullopt and fails it.
        std::optional<std::uint32_t> minutes = 0;
        std::optional<std::uint32_t> seconds = 0;
        if (hours && Accept(':')) {
            minutes = ReadNumber(59);
            if (minutes && Accept(':')) {
                seconds = ReadNumber(59);
            }
        }
        if (!hours || !minutes || !seconds) {
            pos_ = start;
            return std::nullopt;
        }
        // The sign covers the whole clock, not just the hours: "5:30" gives 18000 + 1800 = 19800,
        // and "-5:30" gives -19800.
        const auto total = static_cast<std::int32_t>(*hours * kSecondsInHour + *minutes * kSecondsInMinute + *seconds);
        return negative ? -total : total;
    }

    // Jn, n or Mm.w.d, then an optional /time.
    std::optional<ZoneChangeDate> ReadChangeDate()
    {
        ZoneChangeDate date;
        if (Accept('J')) {
            auto day = ReadNumber(365);
            // The J form counts from 1, so 0 is refused here, while the plain form further down
            // accepts it.
            if (!day || *day == 0) {
                return std::nullopt;
            }
            date.kind = ZoneChangeDate::JulianNoLeapDay;
            date.day = static_cast<std::uint16_t>(*day);
        } else if (Accept('M')) {
            auto month = ReadNumber(12);
            // Both stay empty when a dot or an earlier number is missing, so the one test below
            // catches every incomplete form. Month 0 and week 0 are refused there, but weekday 0
            // is Sunday and passes.
            std::optional<std::uint32_t> week;
            std::optional<std::uint32_t> weekday;
            if (month && Accept('.')) {
                week = ReadNumber(5);
                if (week && Accept('.')) {
                    weekday = ReadNumber(6);
                }
            }
            if (!month || *month == 0 || !week || *week == 0 || !weekday) {
                return std::nullopt;
            }
            date.kind = ZoneChangeDate::WeekdayOfMonth;
            date.month = static_cast<std::uint16_t>(*month);
            date.week = static_cast<std::uint16_t>(*week);
            date.day = static_cast<std::uint16_t>(*weekday);
        } else {
            auto day = ReadNumber(365);
            if (!day) {
                return std::nullopt;
            }
            date.kind = ZoneChangeDate::ZeroBasedDayOfYear;
            date.day = static_cast<std::uint16_t>(*day);
        }
        date.time = kDefaultChangeTime;
        if (Accept('/')) {
            // The time is signed and may leave the day: "/-1" gives -3600, which is 23:00 on the
            // day before.
            auto time = ReadClock(kMaxChangeTimeHours);
            if (!time) {
                return std::nullopt;
            }
            date.time = *time;
        }
        return date;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Does no bounds check: four bytes must exist from at onwards, which ZoneFileBlockSize ensures by
// first testing for a full header.
std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Without the unsigned cast, a byte of 128 or more could be sign-extended and spoil the
        // higher bits.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The layout of a TZif header: magic, version, 15 reserved bytes and six counts.
constexpr std::string_view kZoneFileMagic = "TZif";
constexpr std::size_t kZoneFileVersionAt = 4;
constexpr std::size_t kZoneFileCountsAt = 20;
constexpr std::size_t kZoneFileHeaderSize = 44;

// The size of the data block that follows a header, for time values of the
// given width (4 bytes in the first block, 8 in the second); nullopt when the
// header is not one.
std::optional<std::uint64_t> ZoneFileBlockSize(std::string_view bytes, std::size_t header, std::uint64_t timeWidth)
{
    // The length is tested first because substr throws when its start lies beyond the end.
    if (bytes.size() < header + kZoneFileHeaderSize || bytes.substr(header, kZoneFileMagic.size()) != kZoneFileMagic) {
        return std::nullopt;
    }
    // The counts are 32-bit but held in 64 bits, so the products and sum below cannot overflow
    // even at their largest.
    std::uint64_t counts[6];
    for (std::size_t i = 0; i < 6; ++i) {
        counts[i] = ReadBigEndian32(bytes, header + kZoneFileCountsAt + 4 * i);
    }
    // The names follow the order of the counts in the header, which differs from the order of the
    // data.
    const auto [utIndicators, standardIndicators, leaps, transitions, types, characters] = counts;
    // A transition takes its time and a one-byte type index, and a leap second its time and a
    // 4-byte correction. With 8-byte times, 2 transitions, 1 type and 4 characters make 18 + 6 + 4
    // = 28 bytes.
    return transitions * (timeWidth + 1) + types * 6 + characters + leaps * (timeWidth + 4) + standardIndicators
        + utIndicators;
}

}  // namespace

ZoneReading ParsePosixZoneRule(std::string_view rule)
{
    RuleReader reader(rule);
    if (!reader.ReadName()) {
        return Refuse("no standard zone name in \"" + std::string(rule) + "\"");
    }
    auto standardOffset = reader.ReadClock(kMaxOffsetHours);
    if (!standardOffset) {
        return Refuse("no standard offset in \"" + std::string(rule) + "\"");
    }
    ZoneDefinition zone;
    zone.bias = *standardOffset;
    // A rule such as "UTC0" ends here, with no daylight saving.
    if (reader.AtEnd()) {
        return ZoneReading {zone, {}};
    }
    if (!reader.ReadName()) {
        return Refuse("unexpected text at " + std::to_string(reader.Position()) + " in \"" + std::string(rule) + "\"");
    }
    zone.hasDaylightSaving = true;
    zone.daylightBias = kDefaultDaylightShift;
    // A comma straight after the daylight name means that no offset was given, so the one-hour
    // default stands.
    if (!reader.AtEnd() && reader.Peek() != ',') {
        auto daylightOffset = reader.ReadClock(kMaxOffsetHours);
        if (!daylightOffset) {
            return Refuse("bad daylight offset in \"" + std::string(rule) + "\"");
        }
        // The rule states the daylight offset in full, but the zone keeps the difference:
        // "EST5EDT4" gives 14400 - 18000 = -3600.
        zone.daylightBias = *daylightOffset - zone.bias;
    }
    if (reader.AtEnd()) {
        zone.daylightDate = kDefaultDaylightStart;
        zone.standardDate = kDefaultDaylightEnd;
        return ZoneReading {zone, {}};
    }
    std::optional<ZoneChangeDate> start;
    std::optional<ZoneChangeDate> end;
    if (reader.Accept(',')) {
        start = reader.ReadChangeDate();
    }
    // The end is read only after a good start, so a single test below covers a missing comma, a
    // bad date and text left over.
    if (start && reader.Accept(',')) {
        end = reader.ReadChangeDate();
    }
    if (!start || !end || !reader.AtEnd()) {
        return Refuse("bad change dates in \"" + std::string(rule) + "\"");
    }
    // The first date starts daylight saving and the second ends it. Their order within the year is
    // not checked, so a start later in the year than the end is accepted.
    zone.daylightDate = *start;
    zone.standardDate = *end;
    return ZoneReading {zone, {}};
}

ZoneReading ReadZoneFile(std::string_view bytes)
{
    auto firstBlock = ZoneFileBlockSize(bytes, 0, 4);
    if (!firstBlock) {
        return Refuse("not a zone file");
    }
    // The version is a character, not a number; only from '2' on does a second block with a rule
    // line follow.
    if (bytes[kZoneFileVersionAt] < '2') {
        return Refuse("zone file of version 1 holds no rule");
    }
    const std::uint64_t secondHeader = kZoneFileHeaderSize + *firstBlock;
    // Must come before the cast and the second size call, which need a header position inside the
    // bytes.
    if (secondHeader > bytes.size()) {
        return Refuse("zone file cut short");
    }
    auto secondBlock = ZoneFileBlockSize(bytes, static_cast<std::size_t>(secondHeader), 8);
    if (!secondBlock) {
        return Refuse("zone file cut short");
    }
    const std::uint64_t footer = secondHeader + kZoneFileHeaderSize + *secondBlock;
    // The test for the end comes first, as it guards the index. The rule line is enclosed by two
    // newlines, and this is the first.
    if (footer >= bytes.size() || bytes[static_cast<std::size_t>(footer)] != '\n') {
        return Refuse("zone file has no rule line");
    }
    const std::size_t ruleStart = static_cast<std::size_t>(footer) + 1;
    const std::size_t ruleEnd = bytes.find('\n', ruleStart);
    if (ruleEnd == std::string_view::npos) {
        return Refuse("zone file has no rule line");
    }
    // An empty line is well formed but names no rule, so it gets its own reason instead of a parse
    // error.
    if (ruleEnd == ruleStart) {
        return Refuse("zone file gives no rule for the present");
    }
    return ParsePosixZoneRule(bytes.substr(ruleStart, ruleEnd - ruleStart));
}

namespace {

ZoneReading ReadZoneFileAt(const std::filesystem::path& path)
{
    auto bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        return Refuse("cannot read " + path.string());
    }
    auto reading = ReadZoneFile(*bytes);
    if (!reading.zone) {
        reading.problem = path.string() + ": " + reading.problem;
    }
    return reading;
}

std::filesystem::path ZoneFilePath(const std::string& name)
{
    if (!name.empty() && name.front() == '/') {
        return name;
    }
    const char* folder = std::getenv("TZDIR");
    // An empty TZDIR counts as unset.
    return std::filesystem::path(folder != nullptr && *folder != '\0' ? folder : kDefaultZoneFolder) / name;
}

}  // namespace

ZoneReading ReadMachineZone()
{
    const char* variable = std::getenv("TZ");
    // Unset and empty differ: unset reads the default file, while empty means UTC with no file
    // read.
    if (variable == nullptr) {
        return ReadZoneFileAt(kDefaultZoneFile);
    }
    std::string name(variable);
    if (name.empty()) {
        return ZoneReading {ZoneDefinition {}, {}};  // the C library's UTC
    }
    const bool fileOnly = name.front() == ':';
    if (fileOnly) {
        name.erase(0, 1);
        if (name.empty()) {
            return ReadZoneFileAt(kDefaultZoneFile);
        }
    }
    const auto path = ZoneFilePath(name);
    // With an error code, a failed lookup gives false instead of throwing, and the name is then
    // tried as a rule.
    std::error_code error;
    // A file wins over a rule when the text could be either, as "EST5EDT" can. After a colon the
    // rule is never tried, so a missing file is reported as unreadable.
    if (fileOnly || std::filesystem::is_regular_file(path, error)) {
        return ReadZoneFileAt(path);
    }
    return ParsePosixZoneRule(name);
}

}  // namespace NQuirnTime
