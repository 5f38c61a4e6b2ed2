/*
 * Plays a scripted base on the simulator's line. Feed takes the office's bytes and Tick the
 * passing time; either can notice that the office has opened the port, which starts the script's
 * delay, and Tick calls SendAll once that delay is over. SendAll builds its bytes at that moment,
 * so the times in them are fresh on every round. For a radio base, Feed also searches the
 * collected input for host initialisation frames and counts them in the office log.
 */
#include "tools/unitsim/BaseUnitPeer.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <random>

#include "comms/messages/RadioCommands.h"
#include "comms/messages/RadioMessages.h"
#include "shared/time/Clock.h"
#include "tools/unitsim/Records.h"

namespace unitsim {
namespace {

constexpr std::size_t kMaxPendingInput = 4096;

// Where the radio fixes place the base and its remotes (degrees, west
// negative): a remote a few kilometres from its base.
struct Place {
    double latitude;
    double longitude;
};
constexpr Place kBasePlace {51.5000, -0.1000};
constexpr Place kRemotePlace {51.5200, -0.1500};

template <class Record>
Bytes RadioRecord(int unit, const COleDateTime& time, const std::function<void(Record&)>& fill = {}) {
    Record record;
    record.SetUnitId(static_cast<std::uint16_t>(unit));
    record.SetTimeStamp(time);
    // The fill step must run before the checksum is taken, or coordinates set by it would not be
    // covered.
    if (fill) fill(record);
    record.UpdateCheckSum();
    return Bytes(record.GetMessagePointer(), record.GetMessagePointer() + record.GetSize());
}

template <class Fix>
Bytes RadioFix(int unit, const COleDateTime& time, Place place) {
    return RadioRecord<Fix>(unit, time, [place](Fix& fix) {
        fix.SetLatitude(place.latitude);
        fix.SetLongitude(place.longitude);
    });
}

Bytes RadioFrame(const BaseUnitSend& send) {
    const COleDateTime now = CClock::GetUTCCurrentDateTime();
    switch (send.type) {
        case BaseUnitSend::Type::BaseFix:
            return RadioFix<CRadioBaseFix>(send.unit, now - COleDateTimeSpan(0, 0, 0, send.ageSeconds), kBasePlace);
        case BaseUnitSend::Type::BaseNoFix: return RadioRecord<CRadioBaseNoFix>(send.unit, now);
        case BaseUnitSend::Type::RemoteFix: return RadioFix<CRadioRemoteFix>(send.unit, now, kRemotePlace);
        case BaseUnitSend::Type::RemoteNoFix: return RadioRecord<CRadioRemoteNoFix>(send.unit, now);
        // Noise and reports come out empty here; SendAll handles those types before it asks for a
        // radio frame.
        default: return {};
    }
}

std::string ReportLine(const BaseUnitSend& send) {
    TdmaReport report;
    report.source = std::to_string(send.unit);
    report.type = send.reportType;
    report.time = CClock::GetUTCCurrentDateTime().Format("%H%M%S");
    return TdmaReportLine(report, static_cast<std::size_t>(send.length), send.badChecksum);
}

Bytes Noise(int count) {
    // The fixed seed gives the same noise in every run; being static, the generator continues its
    // sequence from one call to the next.
    static std::mt19937 random(7);
    Bytes noise;
    for (int i = 0; i < count; ++i) {
        auto byte = static_cast<std::uint8_t>(random());
        if (byte == 0x55 || byte == '$') byte = 0x20;  // never a frame start
        noise.push_back(byte);
    }
    return noise;
}

Bytes HostInitFrame() {
    CRadioHostInit init;
    init.UpdateCheckSum();
    return Bytes(init.GetMessagePointer(), init.GetMessagePointer() + init.GetSize());
}

}  // namespace

// The script, line and log are kept by reference, so they must outlive the peer.
BaseUnitPeer::BaseUnitPeer(const Script& script, Line& line, OfficeLog& log)
    : m_script(script.baseUnit), m_line(line), m_log(log), m_initialSpeed(line.SlaveSpeed()) {}

void BaseUnitPeer::OfficeOpened(std::chrono::steady_clock::time_point now) {
    // Only the first sign of the office sets the send time; later bytes must not push it back.
    if (m_opened) return;
    m_opened = true;
    m_sendAt = now + std::chrono::milliseconds(m_script.afterMs);
}

void BaseUnitPeer::Tick(std::chrono::steady_clock::time_point now) {
    if (!m_opened && m_line.SlaveSpeed() != m_initialSpeed) OfficeOpened(now);
    if (m_opened && !m_sent && now >= m_sendAt) SendAll(now);
}

void BaseUnitPeer::SendAll(std::chrono::steady_clock::time_point now) {
    if (m_script.everyMs > 0) {
        // The next round is timed from now, not from the missed due time, so a late tick causes no
        // burst: due at 1000 ms, sent at 1300 with everyMs 1000, next at 2300.
        m_sendAt = now + std::chrono::milliseconds(m_script.everyMs);
    } else {
        m_sent = true;
    }
    for (const BaseUnitSend& send : m_script.sends) {
        if (send.type == BaseUnitSend::Type::Noise) {
            m_line.Send(Noise(send.count));
        } else if (send.type == BaseUnitSend::Type::Report) {
            m_line.Send(ReportLine(send));
        } else {
            m_line.Send(RadioFrame(send));
        }
    }
}

void BaseUnitPeer::Feed(const std::vector<std::uint8_t>& bytes) {
    const auto now = std::chrono::steady_clock::now();
    if (!bytes.empty()) OfficeOpened(now);
    // This comes before the check of the kind, so that bases which read no input still send.
    Tick(now);
    if (m_script.kind != BaseUnitScript::Kind::Radio) return;
    static const Bytes hostInit = HostInitFrame();
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
    for (;;) {
        const auto found = std::search(m_input.begin(), m_input.end(), hostInit.begin(), hostInit.end());
        if (found == m_input.end()) break;
        ++m_log.hostInits;
        // Bytes before the match go too, as they can no longer be part of a later frame.
        m_input.erase(m_input.begin(), found + static_cast<std::ptrdiff_t>(hostInit.size()));
    }
    // The kept tail is one frame long, so a frame split between two calls is still found.
    if (m_input.size() > kMaxPendingInput) m_input.erase(m_input.begin(), m_input.end() - hostInit.size());
}

}  // namespace unitsim
