// Reading the script: one statement a line, words separated by blanks.
#include "tools/unitsim/Script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace unitsim {
namespace {

// Turns the script text into a Script, one statement a line, and stops at the first line it cannot
// read. ReadScript trims each line, skips blanks and comments, and passes the rest to a Reader,
// whose Statement takes the first word and picks the method for it. These methods peel further
// words off with NextWord and write straight into the Script being built. An empty string means
// success and other text is the error, which ReadScript returns with the line number while
// dropping the half-filled Script.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string Trim(const std::string& text) {
    // The carriage return counts as blank, so a script with CR LF line ends reads the same:
    // getline leaves the CR on the line.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Splits off the first word; `rest` is what follows it, trimmed.
std::string NextWord(std::string& rest) {
    // An empty or blank `rest` yields an empty word and stays empty, which is how callers notice a
    // missing argument.
    rest = Trim(rest);
    const auto end = rest.find_first_of(" \t");
    std::string word = rest.substr(0, end);
    rest = end == std::string::npos ? std::string{} : Trim(rest.substr(end));
    return word;
}

// Accepts the text only if the whole of it is a decimal number: for "12ms" stoi reads 2 of 4
// characters, so the answer is false. `value` has then already become 12; on empty, non-numeric or
// overflowing text it keeps its old content.
bool ToInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    std::size_t used = 0;
    try {
        value = std::stoi(text, &used, 10);
    } catch (...) {
        return false;
    }
    return used == text.size();
}

// Whole bytes only: an odd number of digits, a blank inside or an empty text is refused. The
// unsigned char matters because isxdigit is undefined for negative values.
bool IsHex(const std::string& text) {
    return !text.empty() && text.size() % 2 == 0 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Empty parts between bars are kept, but none is added after a closing bar: "a||b" gives "a", "",
// "b", while "a|" gives just "a". An empty text gives an empty list.
std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, '|')) parts.push_back(Trim(part));
    return parts;
}

// This and the similar structs below pair a word of the script with its enum value. The tables are
// searched from the top with an exact, case-sensitive comparison, so a new word needs just a new
// row.
struct DialName {
    const char* name;
    DialOutcome outcome;
};
constexpr DialName kDialNames[] = {
    {"connect", DialOutcome::Connect},         {"busy", DialOutcome::Busy},
    {"no-carrier", DialOutcome::NoCarrier},    {"no-dialtone", DialOutcome::NoDialtone},
    {"no-answer", DialOutcome::NoAnswer},      {"silent", DialOutcome::Silent},
};

struct FaultName {
    const char* name;
    FrameFault fault;
};
constexpr FaultName kFaultNames[] = {
    {"wrong-tail", FrameFault::WrongTail},
    {"unknown-type", FrameFault::UnknownType},
    {"long-unknown-type", FrameFault::LongUnknownType},
    {"bad-checksum", FrameFault::BadChecksum},
};

struct SpotName {
    const char* name;
    SpotReply reply;
};
constexpr SpotName kSpotNames[] = {
    {"fix", SpotReply::Fix}, {"none", SpotReply::None}, {"garbled", SpotReply::Garbled}, {"other", SpotReply::Other},
};

struct SpecialAnswerName {
    const char* name;
    SpecialAnswer answer;
};
constexpr SpecialAnswerName kSpecialAnswerNames[] = {
    {"full", SpecialAnswer::Full}, {"ack-only", SpecialAnswer::AckOnly}, {"none", SpecialAnswer::None}};

// `numeric` tells Expect how to read what follows the word: as a number, or as text that may hold
// blanks.
struct ExpectName {
    const char* name;
    Expectation::Kind kind;
    bool numeric;
};
// "host-init" has no row because it takes no argument, and Expect demands one; Statement deals
// with it before calling Expect.
constexpr ExpectName kExpectNames[] = {
    {"command", Expectation::Kind::Command, false},  {"no-command", Expectation::Kind::NoCommand, false},
    {"deleted", Expectation::Kind::Deleted, true},   {"kept", Expectation::Kind::Kept, true},
    {"sent", Expectation::Kind::Sent, false},        {"sync", Expectation::Kind::Sync, false},
    {"frames", Expectation::Kind::Frames, true},     {"bad-frames", Expectation::Kind::BadFrames, true},
    {"frame-type", Expectation::Kind::FrameType, true},
    {"special", Expectation::Kind::Special, false},
};

struct SendName {
    const char* name;
    BaseUnitSend::Type type;
};
constexpr SendName kSendNames[] = {
    {"base-fix", BaseUnitSend::Type::BaseFix},       {"base-no-fix", BaseUnitSend::Type::BaseNoFix},
    {"remote-fix", BaseUnitSend::Type::RemoteFix},   {"remote-no-fix", BaseUnitSend::Type::RemoteNoFix},
    {"noise", BaseUnitSend::Type::Noise},            {"report", BaseUnitSend::Type::Report},
};

// Holds a reference to the Script it fills and does not own it, so the Script must outlive the
// Reader. Statements take effect in the order they are read, and some, such as "send", depend on
// an earlier one.
class Reader {
public:
    explicit Reader(Script& script) : m_script(script) {}

    // Empty when the statement was understood, else what is wrong.
    std::string Statement(std::string rest) {
        // Taking the verb leaves `rest` trimmed, so the comparisons and empty() tests below need
        // no trimming of their own.
        const std::string verb = NextWord(rest);
        if (verb == "modem") return Modem(rest);
        if (verb == "echo") return OnOff(rest, m_script.echo);
        // The comma expression stores the value and then yields "", the sign of success. "pace
        // off" is kept as a baud of 0.
        if (verb == "pace") return rest == "off" ? (m_script.baud = 0, "") : Number(rest, m_script.baud);
        if (verb == "pace-office") return OnOff(rest, m_script.paceOffice);
        if (verb == "silent") return rest.empty() ? (m_script.silent = true, "") : "nothing may follow";
        if (verb == "cmgf") return Number(rest, m_script.messageFormat);
        if (verb == "answer") return Answer(rest);
        if (verb == "partial") return Partial(rest);
        if (verb == "sms") return Sms(rest);
        if (verb == "send-error") return rest.empty() ? "error text missing" : (m_script.sendError = rest, "");
        if (verb == "send-failures") return Number(rest, m_script.sendFailures);
        if (verb == "incoming") return Incoming(rest);
        if (verb == "send-reference") return Number(rest, m_script.messageReference);
        if (verb == "unit") return Unit(rest);
        if (verb == "ring") return Ring(rest);
        if (verb == "escape-guard") return Number(rest, m_script.escapeGuardMs);
        if (verb == "reject") return Reject(rest);
        if (verb == "radio-base") return BaseUnit(rest, BaseUnitScript::Kind::Radio);
        if (verb == "tdma-base") return BaseUnit(rest, BaseUnitScript::Kind::Tdma);
        if (verb == "send") return Send(rest);
        // The comparison is with the whole remainder, so "host-init" followed by more words goes
        // to Expect and is refused there as unknown.
        if (verb == "expect") return rest == "host-init" ? Add({Expectation::Kind::HostInit, rest, 0}) : Expect(rest);
        return "unknown statement \"" + verb + "\"";
    }

private:
    static std::string Number(const std::string& text, int& value) {
        return ToInt(text, value) ? "" : "\"" + text + "\" is not a number";
    }

    // Leaves `value` untouched unless the text is exactly "on" or "off".
    static std::string OnOff(const std::string& text, bool& value) {
        if (text != "on" && text != "off") return "on or off expected";
        value = text == "on";
        return "";
    }

    std::string Modem(std::string rest) {
        const std::string field = NextWord(rest);
        // Checked before the field name, so an unknown field without text is reported as missing
        // text. The text is the whole remainder and may contain blanks.
        if (rest.empty()) return "text missing";
        if (field == "manufacturer") m_script.manufacturer = rest;
        else if (field == "model") m_script.model = rest;
        else if (field == "revision") m_script.revision = rest;
        else if (field == "serial") m_script.serial = rest;
        else return "unknown modem field \"" + field + "\"";
        return "";
    }

    std::string Answer(std::string rest) {
        // The command ends at the first blank and is stored in upper case, so the script may write
        // it in either case.
        const std::string command = Upper(NextWord(rest));
        if (command.empty()) return "command missing";
        // A second answer for the same command replaces the first. With nothing after the command
        // the entry still exists, with an empty list of parts.
        m_script.answers[command] = SplitBars(rest);
        return "";
    }

    std::string Partial(std::string rest) {
        const std::string command = Upper(NextWord(rest));
        // Unlike an answer, a partial must have text.
        if (command.empty() || rest.empty()) return "command and text expected";
        m_script.partials[command] = rest;
        return "";
    }

    std::string Sms(std::string rest) {
        SmsEntry entry;
        // The || runs from left to right, so the first word is the index and the second the
        // status. "sms 3 1 07ab" gives index 3, status 1 and PDU "07AB".
        if (!ToInt(NextWord(rest), entry.index) || !ToInt(NextWord(rest), entry.status)) return "index and status expected";
        if (entry.status < 0 || entry.status > 3) return "status must be 0 to 3";
        if (!IsHex(rest)) return "PDU must be hexadecimal pairs";
        entry.pdu = Upper(rest);
        m_script.store.push_back(entry);
        return "";
    }

    // Takes no status word, unlike "sms": the entry keeps the status SmsEntry starts with. The
    // words are the delay, the index and the PDU.
    std::string Incoming(std::string rest) {
        IncomingSms sms;
        if (!ToInt(NextWord(rest), sms.afterMs) || sms.afterMs < 0) return "arrival time in milliseconds expected";
        if (!ToInt(NextWord(rest), sms.entry.index)) return "index expected";
        if (!IsHex(rest)) return "PDU must be hexadecimal pairs";
        sms.entry.pdu = Upper(rest);
        m_script.incoming.push_back(sms);
        return "";
    }

    // Finds the unit or adds one with default settings, so several "unit" and "reject" statements
    // for one number build up the same entry. Use the returned reference before the next call,
    // since adding a unit can move the others.
    UnitScript& UnitFor(const std::string& number) {
        for (auto& unit : m_script.units)
            if (unit.number == number) return unit;
        m_script.units.push_back(UnitScript{});
        m_script.units.back().number = number;
        return m_script.units.back();
    }

    std::string Unit(std::string rest) {
        const std::string number = NextWord(rest);
        if (number.empty()) return "number missing";
        UnitScript& unit = UnitFor(number);
        // Settings apply from left to right, each to the same unit. A number alone is valid too
        // and adds a unit with its defaults.
        while (!rest.empty()) {
            const std::string pair = NextWord(rest);
            // Splits at the first equals sign, so a value may contain another one, but no blank,
            // since NextWord has already cut there.
            const auto equals = pair.find('=');
            if (equals == std::string::npos) return "key=value expected, got \"" + pair + "\"";
            const std::string key = pair.substr(0, equals);
            const std::string value = pair.substr(equals + 1);
            std::string error = UnitSetting(unit, key, value);
            if (!error.empty()) return error;
        }
        return "";
    }

    std::string Ring(std::string rest) {
        // Gathered in a local and stored whole at the end, so a later "ring" replaces the earlier
        // one completely, options included.
        RingScript ring;
        ring.number = NextWord(rest);
        if (ring.number.empty()) return "number missing";
        while (!rest.empty()) {
            const std::string word = NextWord(rest);
            // Here and in BaseUnit, rfind with position 0 tests how the word begins. That keeps
            // "connect-after=" from being taken for "after=".
            if (word == "clip=no") ring.clip = false;
            else if (word.rfind("connect-after=", 0) == 0) {
                // 14 is the length of "connect-after=", so "connect-after=500" leaves "500".
                if (!ToInt(word.substr(14), ring.connectMs) || ring.connectMs < 0) return "connect-after=<ms> expected";
            } else if (word.rfind("every=", 0) == 0) {
                if (!ToInt(word.substr(6), ring.everyMs) || ring.everyMs < 0) return "every=<ms> expected";
            }
            else if (word.rfind("after=", 0) != 0 || !ToInt(word.substr(6), ring.afterMs))
                return "after=<ms>, every=<ms>, connect-after=<ms> or clip=no expected";
        }
        m_script.ring = ring;
        return "";
    }

    // Tries the keys in three groups: those of a device, those with a value of their own form, and
    // last the plain numbers. A new key whose value is not a number has to be handled above the
    // number check, which would refuse it.
    static std::string UnitSetting(UnitScript& unit, const std::string& key, const std::string& value) {
        int number = 0;
        // An empty optional means the key is not a device setting and the search goes on.
        // Otherwise the string inside is the result, empty for success as elsewhere.
        if (const auto device = DeviceSetting(unit.device, key, value)) return *device;
        if (key == "claims") return value.empty() ? "claims=<number> expected" : (unit.claimedNumber = value, "");
        if (key == "dial") {
            for (const auto& dial : kDialNames)
                if (value == dial.name) return (unit.dial = dial.outcome, "");
            return "unknown dial outcome \"" + value + "\"";
        }
        if (key == "spot") {
            for (const auto& spot : kSpotNames)
                if (value == spot.name) return (unit.spot = spot.reply, "");
            return "unknown spot reply \"" + value + "\"";
        }
        if (key == "special") return SpecialSetting(unit, value);
        if (key == "journey") return JourneySetting(unit, value);
        if (key == "log-start") return LogStartSetting(unit, value);
        if (key == "sync") return value == "no" ? (unit.answerSync = false, "") : "sync=no expected";
        if (key == "fault") {
            // "bad-checksum@3" stores BadChecksum under 3. Counting starts at 1, and a second
            // fault for the same number replaces the first.
            const auto at = value.find('@');
            if (at == std::string::npos || !ToInt(value.substr(at + 1), number) || number < 1) return "fault=<kind>@<n> expected";
            for (const auto& fault : kFaultNames)
                if (value.substr(0, at) == fault.name) return (unit.faults[number] = fault.fault, "");
            return "unknown fault \"" + value.substr(0, at) + "\"";
        }
        // The value is checked before the key is known, so an unknown key with a text value is
        // reported as needing a number.
        if (!ToInt(value, number) || number < 0) return "\"" + key + "\" needs a number of 0 or more";
        // Each number is stored as given except that of ack-every, where 0 is raised to 1.
        if (key == "records") unit.records = number;
        else if (key == "seed") unit.seed = static_cast<std::uint32_t>(number);
        else if (key == "noise-before") unit.noiseBeforeSync = number;
        else if (key == "noise-every") unit.noiseEvery = number;
        else if (key == "drop-after") unit.dropAfter = number;
        else if (key == "pause") unit.pauseMs = number;
        else if (key == "session") unit.session = number;
        else if (key == "canned") unit.canned = number;
        else if (key == "ack-every") unit.ackEvery = std::max(number, 1);
        else if (key == "caps") unit.capabilities = number;
        else if (key == "accept-geofences") unit.acceptGeofences = number;
        else if (key == "purpose") unit.purpose = number;
        else if (key == "fault-sends") unit.faultSends = number;
        else return "unknown unit setting \"" + key + "\"";
        return "";
    }

    // journey=<on>-<off>: minutes after the log's start, after any journey before.
    static std::string JourneySetting(UnitScript& unit, const std::string& value) {
        // The first dash separates the two minutes, so a leading minus sign leaves an empty start,
        // which ToInt refuses.
        const auto dash = value.find('-');
        JourneyScript journey;
        if (dash == std::string::npos || !ToInt(value.substr(0, dash), journey.onMinute) ||
            !ToInt(value.substr(dash + 1), journey.offMinute) || journey.onMinute < 0 ||
            journey.offMinute <= journey.onMinute)
            return "journey=<on minute>-<later off minute> expected";
        // Looking at the last journey alone is enough, since each was held to the same rule when
        // added. After 10-25 a journey from 25 is refused and one from 26 accepted.
        if (!unit.journeys.empty() && journey.onMinute <= unit.journeys.back().offMinute)
            return "a journey must start after the one before ends";
        unit.journeys.push_back(journey);
        return "";
    }

    // log-start=<yyyy>-<mm>-<dd>T<hh>:<mm>: the UTC time of the log's first fix.
    static std::string LogStartSetting(UnitScript& unit, const std::string& value) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, used = 0;
        // %n stores how many characters were read and does not add to the count of 5. Comparing it
        // with the length refuses trailing text such as seconds: "2024-03-05T08:30" uses all 16
        // characters.
        if (std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &year, &month, &day, &hour, &minute, &used) != 5 ||
            used != static_cast<int>(value.size()))
            return "log-start=<yyyy-mm-dd>T<hh:mm> expected";
        const COleDateTime start(year, month, day, hour, minute, 0);
        // sscanf checks only the shape; this refuses dates that do not exist, such as 30 February.
        if (start.GetStatus() != COleDateTime::valid) return "log-start is not a date";
        unit.logStart = start;
        return "";
    }

    static std::string SpecialSetting(UnitScript& unit, const std::string& value) {
        for (const auto& name : kSpecialAnswerNames)
            if (value == name.name) return (unit.special = name.answer, "");
        return "unknown special answer \"" + value + "\"";
    }

    std::string Add(Expectation expectation) {
        m_script.expectations.push_back(std::move(expectation));
        return "";
    }

    std::string BaseUnit(std::string rest, BaseUnitScript::Kind kind) {
        // There is one base unit in a script: a second base statement changes its kind and keeps
        // the frames already listed by "send".
        m_script.baseUnit.kind = kind;
        while (!rest.empty()) {
            const std::string word = NextWord(rest);
            if (word.rfind("after=", 0) == 0 && ToInt(word.substr(6), m_script.baseUnit.afterMs)) continue;
            // An interval of 0 or less falls through to the error below. ToInt has stored it by
            // then, but the error makes ReadScript drop the whole Script.
            if (word.rfind("every=", 0) == 0 && ToInt(word.substr(6), m_script.baseUnit.everyMs) &&
                m_script.baseUnit.everyMs > 0) {
                continue;
            }
            return "after=<ms> or every=<ms> expected";
        }
        return "";
    }

    std::string Send(std::string rest) {
        // The kind is set by the base statements, so one of them must stand above the first
        // "send".
        if (m_script.baseUnit.kind == BaseUnitScript::Kind::None) return "send needs radio-base or tdma-base first";
        const std::string what = NextWord(rest);
        BaseUnitSend send;
        const auto name = std::find_if(std::begin(kSendNames), std::end(kSendNames),
                                       [&](const SendName& n) { return what == n.name; });
        if (name == std::end(kSendNames)) return "unknown frame \"" + what + "\"";
        send.type = name->type;
        while (!rest.empty()) {
            const std::string word = NextWord(rest);
            const auto equals = word.find('=');
            // Without an equals sign the whole word is the key and the value is empty, which is
            // how the bare "bad-checksum" gets through.
            const std::string key = word.substr(0, equals);
            const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
            int number = 0;
            // The order of the tests matters: "bad-checksum" and a one-character "type" must be
            // dealt with before the number check, which would refuse "type=E". "unit" and "source"
            // set the same field, and no setting is checked against the kind of frame.
            if (key == "bad-checksum") send.badChecksum = true;
            else if (key == "type" && value.size() == 1) send.reportType = value[0];
            else if (!ToInt(value, number) || number < 0) return "\"" + word + "\" needs a number of 0 or more";
            else if (key == "unit" || key == "source") send.unit = number;
            else if (key == "age") send.ageSeconds = number;
            else if (key == "count") send.count = number;
            else if (key == "length") send.length = number;
            else return "unknown setting \"" + key + "\"";
        }
        m_script.baseUnit.sends.push_back(send);
        return "";
    }

    std::string Reject(std::string rest) {
        const std::string number = NextWord(rest);
        const std::string reason = NextWord(rest);
        int value = 0;
        // The length is tested on the text because the number loses a leading zero: "07" passes
        // and is stored as 7, while "7" is refused.
        if (number.empty() || reason.size() != 2 || !ToInt(reason, value)) return "number and two-digit reason expected";
        UnitScript& unit = UnitFor(number);
        unit.rejectReason = value;
        // What follows the reason is kept as the text, blanks included, and may be empty.
        unit.rejectText = rest;
        return "";
    }

    std::string Expect(std::string rest) {
        const std::string what = NextWord(rest);
        for (const auto& name : kExpectNames) {
            if (what != name.name) continue;
            // The text is kept for numeric kinds as well; "deleted 3" holds both "3" and 3, and
            // Differences uses the number.
            Expectation expectation{name.kind, rest, 0};
            if (name.numeric && !ToInt(rest, expectation.number)) return "number expected";
            if (!name.numeric && rest.empty()) return "text expected";
            // Differences compares PDUs exactly with the upper-case ones in the log, so a
            // lower-case PDU left as written would not match.
            if (name.kind == Expectation::Kind::Sent) expectation.text = Upper(rest);
            m_script.expectations.push_back(expectation);
            return "";
        }
        return "unknown expectation \"" + what + "\"";
    }

    Script& m_script;
};

}  // namespace

// Gives null for a number the script does not name. The pointer leads into this Script's own list,
// so it holds only while the Script lives and its units are not added to.
const UnitScript* Script::FindUnit(const std::string& number) const {
    for (const auto& unit : units)
        if (unit.number == number) return &unit;
    return nullptr;
}

std::optional<Script> ReadScript(const std::string& text, std::string& error) {
    Script script;
    Reader reader(script);
    std::stringstream in(text);
    std::string line;
    // The number goes up for blank and comment lines too, so it matches what an editor shows.
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        line = Trim(line);
        // A "#" starts a comment only as the first character after blanks; further along it
        // belongs to the statement.
        if (line.empty() || line[0] == '#') continue;
        const std::string problem = reader.Statement(line);
        if (!problem.empty()) {
            // `error` is written just on failure, so the caller should go by the empty result and
            // not by the text.
            error = "script line " + std::to_string(lineNumber) + ": " + problem;
            return std::nullopt;
        }
    }
    return script;
}

}  // namespace unitsim
