/*
 * Turns a line of script text into a collection of a unit's records, one minute apart. Script
 * splits the text at spaces and keeps the minute, and Parse picks the builder for each word by its
 * first letter; the records are appended in script order. The sequence counter is shared by all
 * scripts of the process and is not reset, so tests should not count on particular numbers. An
 * unknown word or a refused record throws, so a faulty script cannot pass as a shorter one.
 */
#include "drevant/tests/extraction/JourneyTestSupport.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "comms/messages/FixRecords.h"
#include "comms/messages/IgnitionRecord.h"
#include "comms/messages/SeqNumber.h"
#include "comms/messages/TrackBoxRecords.h"
#include "zentrice/tests/reports/ReportTestSupport.h"

namespace journey_test {

namespace {

constexpr std::uint32_t kLitreMeterType = 5;  // one pulse per litre

std::uint16_t g_sequence = 0;
CSeqNumber NextSequence() { return CSeqNumber(++g_sequence, eSeqNumberRadix0); }

void PlaceFix(CMessage& record, double latitude, double kph)
{
    auto& fix = dynamic_cast<CGPSFix&>(record);
    fix.SetLatitude(latitude);
    fix.SetLongitude(-0.1);
    fix.SetSpeedFromMs(kph / 3.6);
}

MessagePtr Fix(int minute, double kph, double latitude)
{
    MessagePtr record = MakeMessage<CGsmDownloadFix>(NextSequence(), Minute(minute));
    PlaceFix(*record, latitude, kph);
    dynamic_cast<CGsmDownloadFix&>(*record).SetRawDistance(10);  // 0.1 km
    return record;
}

MessagePtr TrackBox(int minute, double kph)
{
    MessagePtr record = MakeMessage<CTrackBoxDownloadMessage>();
    dynamic_cast<CGPSFix&>(*record).SetFixTimeStamp(Minute(minute));
    PlaceFix(*record, 51.5 + minute / 1000.0, kph);
    return record;
}

// The meter type fills the top byte of the distance word, so metres must stay below 2^24. "F:1200"
// stores 1200, while an ignition-on with 1200 m stores 120 and loses any remainder under 10 m.
MessagePtr Ignition(int minute, bool on, std::uint32_t metres, std::uint32_t litres)
{
    MessagePtr record = MakeMessage<CGsmDownloadIgnition>(NextSequence(), Minute(minute));
    auto* raw = reinterpret_cast<SGsmIgnitionRaw*>(record->GetMessagePointer());
    raw->flags = on ? 1 : 0;
    raw->ignitionSequence = static_cast<std::uint8_t>(g_sequence);
    // The record counts off distances in metres and on distances in 10 m.
    raw->distanceAndMeter = (kLitreMeterType << 24) | (on ? metres / 10 : metres);
    raw->fuelCount = litres;
    return record;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

MessagePtr Parse(const std::string& word, int minute)
{
    const std::vector<std::string> fields = Split(word, ':');
    const std::string& head = fields.at(0);
    // A field left out counts as 0, so a plain "N" has no distance and no fuel, and "N:0:40" gives
    // 0 and 40.
    auto number = [&](std::size_t i) { return fields.size() > i ? std::stoul(fields[i]) : 0UL; };
    switch (head.at(0)) {
    case 'N':
    case 'F':
        return Ignition(minute, head[0] == 'N', static_cast<std::uint32_t>(number(1)),
                        static_cast<std::uint32_t>(number(2)));
    case 'f': {
        const std::size_t at = head.find('@');
        const double latitude = at == std::string::npos ? 51.5 + minute / 1000.0 : std::stod(head.substr(at + 1));
        return Fix(minute, std::stod(head.substr(1, at - 1)), latitude);
    }
    case 't':
        return TrackBox(minute, std::stod(head.substr(1)));
    case '-':
        return nullptr;
    default:
        throw std::invalid_argument("unknown script word " + word);
    }
}

}  // namespace

COleDateTime Minute(double minutes)
{
    // Dates are held in days, so the minutes are divided by 1440; fractions work, and 1.5 is 90
    // seconds.
    return COleDateTime(2005, 3, 1, 8, 0, 0) + COleDateTimeSpan(minutes / 1440.0);
}

std::unique_ptr<CMessageCollection> Script(const std::string& script, double from, std::optional<double> to)
{
    auto collection = std::make_unique<CMessageCollection>(0xFFFFFFFEu);
    collection->SetVehicleID("JT01");
    collection->SetAnalysisRangeUTC(Minute(from), Minute(from), 0);
    int minute = 0;
    for (const std::string& word : Split(script, ' ')) {
        if (word.empty()) {
            continue;
        }
        if (word[0] == '>') {
            minute = std::stoi(word.substr(1));
            continue;
        }
        // The minute moves on even when Parse returns null for "-", which is how a gap is left.
        MessagePtr record = Parse(word, minute++);
        if (record && !collection->AppendMessageToCollection(record)) {
            throw std::logic_error("the collection refused " + word);
        }
    }
    if (to) {
        MessagePtr end = report_test::LoginRecord(Minute(*to), 1234);
        collection->AppendMessageToCollection(end);
    }
    return collection;
}

}  // namespace journey_test
