/*
 * Decodes two vehicle-bus records. In the emissions record, small helpers join the raw packet
 * bytes, GetStatusOfArbitration classes a packet as data, first sync or second sync, and the value
 * and time getters build on that class. The class of a sync packet depends on how many syncs
 * precede it, so the times mean something only where IsCorrectMessageData returns eCorrect. In the
 * vehicle record, the getters scale a raw field or return a negative marker in its place.
 */
#include "comms/messages/DruskRecords.h"

#include <cmath>
#include <optional>

#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MessageText.h"

namespace {

const CMessageClassRegistrations<CGsmDownloadDRUSKEmissions, CGsmDownloadDRUSKVehicle> s_registrations;

constexpr double kTenthsOfSecond = 0.1;
constexpr double kNoTime = -1.0;

// The markers at the top of a field's range: not applicable, invalid,
// unknown (the highest value).
template <class T>
std::optional<int> MarkerOf(T value) {
    // The cast matters for the narrow types: ~ promotes a byte to int and gives -1, which the cast
    // brings back to 255. A byte of 255 then reads -1, 254 reads -2, 253 reads -3, and 252 is the
    // highest real reading.
    constexpr T highest = static_cast<T>(~T{0});
    if (value == highest) {
        return CGsmDownloadDRUSKVehicle::s_iUnknown;
    }
    if (value == highest - 1) {
        return CGsmDownloadDRUSKVehicle::s_iInvalid;
    }
    if (value == highest - 2) {
        return CGsmDownloadDRUSKVehicle::s_iNotApplicable;
    }
    return std::nullopt;
}

}  // namespace

// CGsmDownloadDRUSKEmissions -------------------------------------------------

std::uint16_t CGsmDownloadDRUSKEmissions::Word12(int i) const {
    // Byte 0 holds the arbitration id, so the words start at byte 1: 0x01, 0x2C gives 300. The
    // index is not checked here; callers class the packet first, which turns away a bad one.
    const std::uint8_t* p = m_raw.packets[i];
    return static_cast<std::uint16_t>((p[1] << 8) | p[2]);
}

std::uint16_t CGsmDownloadDRUSKEmissions::Word34(int i) const {
    const std::uint8_t* p = m_raw.packets[i];
    return static_cast<std::uint16_t>((p[3] << 8) | p[4]);
}

std::uint32_t CGsmDownloadDRUSKEmissions::Long14(int i) const {
    // Widening before the shift keeps a high word of 0x8000 or more out of the sign bit of int.
    return (static_cast<std::uint32_t>(Word12(i)) << 16) | Word34(i);
}

int CGsmDownloadDRUSKEmissions::GetNumPackets() const {
    // A count of 6 or more gives 0 rather than 5, so the whole record reads as empty. Loops and
    // IsPacket rest on this to stay within the five slots.
    return (m_raw.packetCount >= 1 && m_raw.packetCount <= s_iMaxPackets) ? m_raw.packetCount : 0;
}

int CGsmDownloadDRUSKEmissions::GetNumSyncPackets() const {
    int syncs = 0;
    for (int i = 0; i < GetNumPackets(); ++i) {
        syncs += IsSync(i) ? 1 : 0;
    }
    return syncs;
}

int CGsmDownloadDRUSKEmissions::GetArbitrationID(int i) const { return IsPacket(i) ? m_raw.packets[i][0] : -1; }

int CGsmDownloadDRUSKEmissions::GetStatusOfArbitration(int i) const {
    if (!IsPacket(i)) {
        return eOutOfRange;
    }
    if (!IsSync(i)) {
        return eData;
    }
    // An even number of earlier syncs makes this one the first of its pair. With syncs at 0, 1, 3
    // and 4, index 3 has two before it and is a first sync, index 4 has three and is a second.
    int syncsBefore = 0;
    for (int j = 0; j < i; ++j) {
        syncsBefore += IsSync(j) ? 1 : 0;
    }
    return syncsBefore % 2 == 0 ? eFirstSync : eSecondSync;
}

int CGsmDownloadDRUSKEmissions::GetData(int i) const {
    // A data word is 0 to 65535, so -1 cannot be mistaken for a value.
    return GetStatusOfArbitration(i) == eData ? Word34(i) : -1;
}

double CGsmDownloadDRUSKEmissions::GetSeconds(int i, bool& firstSync, bool& secondSync) const {
    firstSync = false;
    secondSync = false;
    switch (GetStatusOfArbitration(i)) {
        case eData:
            // Only the low 16 bits of the counter travel in a data packet, so this time stays at
            // or below 6553.5 seconds.
            return Word12(i) * kTenthsOfSecond;
        case eFirstSync:
            firstSync = true;
            return Long14(i) * kTenthsOfSecond;
        case eSecondSync:
            secondSync = true;
            return Long14(i);
        default:
            return kNoTime;
    }
}

double CGsmDownloadDRUSKEmissions::GetFullSeconds(int i, bool& firstSync, bool& secondSync) const {
    const double seconds = GetSeconds(i, firstSync, secondSync);
    // GetSeconds may already have set a flag; both are cleared so that a caller never sees a sync
    // flag beside kNoTime.
    if (!GetDoesContainFullCounterInfo()) {
        firstSync = false;
        secondSync = false;
        return kNoTime;
    }
    // Comparing doubles exactly works because kNoTime is returned as is and real times are not
    // negative. Sync packets carry all 32 bits and need no high word.
    if (seconds == kNoTime || firstSync || secondSync) {
        return seconds;
    }
    // A high word of 2 and a packet word of 10 give 131082 tenths, or 13108.2 seconds.
    const std::uint32_t counter = (static_cast<std::uint32_t>(m_raw.fullCounter) << 16) + Word12(i);
    return counter * kTenthsOfSecond;
}

int CGsmDownloadDRUSKEmissions::GetIndexOfFirstFirstSyncPacket() const {
    for (int i = 0; i < GetNumPackets(); ++i) {
        if (GetStatusOfArbitration(i) == eFirstSync) {
            return i;
        }
    }
    return -1;
}

int CGsmDownloadDRUSKEmissions::IsCorrectMessageData() const {
    const int count = GetNumPackets();
    if (count == 0) {
        return eBadPacketCountOrLoneSync;
    }
    // A record without sync packets passes. The codes for failure are non-zero too, so callers
    // must compare with eCorrect.
    for (int i = 0; i < count; ++i) {
        if (!IsSync(i)) {
            continue;
        }
        if (i + 1 < count && IsSync(i + 1)) {
            ++i;  // a sound pair
            continue;
        }
        // The next packet is known not to be a sync, so the search starts at i + 2. Sync, data,
        // sync gives eSyncPartnerApart; three syncs in a row leave the third alone and give
        // eBadPacketCountOrLoneSync.
        for (int j = i + 2; j < count; ++j) {
            if (IsSync(j)) {
                return eSyncPartnerApart;
            }
        }
        return eBadPacketCountOrLoneSync;
    }
    return eCorrect;
}

std::string CGsmDownloadDRUSKEmissions::FormatDebugData() const {
    std::string text = FormatMessageText("CGsmDownloadDRUSKEmissions: %05hu %s ", m_raw.sequence,
                                         FixRecordFields::FormatDebugTime(m_raw.time).c_str());
    if (IsCorrectMessageData() != eCorrect) {
        return text + "Invalid!!";
    }
    // Walks all five slots, not just the used ones; slots past the count print as dashes, which
    // keeps the columns in place.
    for (int i = 0; i < s_iMaxPackets; ++i) {
        const int id = GetArbitrationID(i);
        const std::string idText = id == -1 ? "----" : FormatMessageText("0x%02X", id);
        bool firstSync = false;
        bool secondSync = false;
        const double seconds = GetSeconds(i, firstSync, secondSync);
        // Rounds instead of truncating, since 0.1 has no exact binary form and a product such as 3
        // * 0.1 need not divide back to exactly 3.
        const long tenths = std::lround(seconds / kTenthsOfSecond);
        std::string timeText;
        if (seconds == kNoTime) {
            timeText = "------";
        } else if (firstSync) {
            timeText = FormatMessageText("Lx%08lx", static_cast<unsigned long>(tenths));
        } else if (secondSync) {
            timeText = FormatMessageText("%13.1f", seconds);
        } else {
            timeText = FormatMessageText("Tx%04lx", static_cast<unsigned long>(tenths));
        }
        if (firstSync || secondSync) {
            text += idText + " " + timeText + "  ";
        } else {
            const int value = GetData(i);
            const std::string valueText = value == -1 ? "------" : FormatMessageText("V%05d", value);
            text += idText + " " + timeText + " " + valueText + "  ";
        }
    }
    return text;
}

// CGsmDownloadDRUSKVehicle ---------------------------------------------------

double CGsmDownloadDRUSKVehicle::GetAcceleratorPosition() const {
    // Readings are never negative, so the markers stay distinct after scaling. A raw 200 gives
    // 100.0 percent, a raw 255 gives -1 unscaled.
    if (const auto marker = MarkerOf(m_raw.acceleratorPosition)) {
        return *marker;
    }
    return m_raw.acceleratorPosition * s_dblAcceleratorUnitsPerBit;
}

int CGsmDownloadDRUSKVehicle::GetEngineRPM() const { return MarkerOf(m_raw.engineRpm).value_or(m_raw.engineRpm); }

int CGsmDownloadDRUSKVehicle::GetWheelRPM() const { return MarkerOf(m_raw.wheelRpm).value_or(m_raw.wheelRpm); }

long CGsmDownloadDRUSKVehicle::GetFuelCount() const {
    if (const auto marker = MarkerOf(m_raw.fuelCount)) {
        return *marker;
    }
    return static_cast<long>(m_raw.fuelCount);
}

double CGsmDownloadDRUSKVehicle::GetWheelSpeedKph() const {
    if (const auto marker = MarkerOf(m_raw.wheelSpeed)) {
        return *marker;
    }
    return m_raw.wheelSpeed * s_dblWheelSpeedUnitsPerBit;
}

int CGsmDownloadDRUSKVehicle::GetGear() const {
    constexpr std::uint8_t kUnknownGearByte = 255;
    constexpr int kGearOffset = 125;
    // Byte 125 is gear 0, 126 is 1 and 124 is -1. Real results span -125 to 129, so -1 cannot mean
    // unknown here and kUnknownGear lies outside that span.
    return m_raw.gear == kUnknownGearByte ? kUnknownGear : m_raw.gear - kGearOffset;
}

std::string CGsmDownloadDRUSKVehicle::FormatDebugData() const {
    // Most fields are printed raw, so an unknown engine speed shows as 65535, not -1. Speed and
    // gear appear converted, with the raw value in brackets.
    return FormatMessageText(
        "CGsmDownloadDRUSKVehicle: %05hu %s, AccelPos=%d, EngineRPM=%d, WheelRPM=%d, EngineTotalRevs=%d, "
        "WheelTotalRevs=%d, FuelCount=%d, SpeedKph=%03.1f (%d), Gear=%d (%d)",
        m_raw.sequence, FixRecordFields::FormatDebugTime(m_raw.time).c_str(), m_raw.acceleratorPosition,
        m_raw.engineRpm, m_raw.wheelRpm, static_cast<int>(m_raw.totalEngineRevs),
        static_cast<int>(m_raw.totalWheelRevs), static_cast<int>(m_raw.fuelCount), GetWheelSpeedKph(),
        m_raw.wheelSpeed, GetGear(), m_raw.gear);
}
