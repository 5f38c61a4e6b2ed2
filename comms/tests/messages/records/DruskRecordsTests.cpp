// Emission packets with their time-synchronisation pairs, and the engine
// snapshot with its markers.
#include <gtest/gtest.h>

#include <initializer_list>

#include "../TestSupport.h"
#include "RecordTestSupport.h"
#include "comms/messages/DruskRecords.h"

namespace {

using records_test::DebugTime;

struct SPacket {
    std::uint8_t id;
    std::uint32_t payload;  // bytes 1-4, most significant first
};

// Builds a record numbered 3, with a fixed time, by writing the packets straight into the raw
// slots. The list must fit the slot array, since the index simply counts up. In these tests id
// 0xF3 marks a synchronisation packet.
CGsmDownloadDRUSKEmissions Emissions(std::initializer_list<SPacket> packets, std::uint8_t count = 0) {
    CGsmDownloadDRUSKEmissions record(CSeqNumber(3, eSeqNumberRadix0), COleDateTime(2006, 3, 15, 13, 5, 9));
    SGsmDruskEmissionsRaw& raw = record.GetRaw();
    int i = 0;
    for (const SPacket& p : packets) {
        raw.packets[i][0] = p.id;
        for (int b = 0; b < 4; ++b) {
            // The shift runs 24, 16, 8, 0, so 0x012C0064 is stored as 01 2C 00 64 whatever the
            // byte order of the host.
            raw.packets[i][1 + b] = static_cast<std::uint8_t>(p.payload >> (24 - 8 * b));
        }
        ++i;
    }
    // A count of 0 means the list's own length; another value lets a record claim more packets
    // than were written, as the cases with 6 and 255 do.
    raw.packetCount = count != 0 ? count : static_cast<std::uint8_t>(packets.size());
    return record;
}

class DruskRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

// The result is 1 when the sync packets form adjacent pairs or there are none, -3 when two of them
// are parted by another packet, and -1 for an odd number of them or a packet count of 0, 6 or 255.
TEST_F(DruskRecords, SyncPairsMustBeAdjacent) {
    struct Case {
        std::initializer_list<SPacket> packets;
        std::uint8_t count;
        int expected;
    };
    const Case cases[] = {
        {{{0x10, 0}, {0xF3, 0}, {0xF3, 0}, {0x11, 0}}, 0, 1},
        {{{0xF3, 0}, {0xF3, 0}, {0xF3, 0}, {0xF3, 0}}, 0, 1},
        {{{0x10, 0}}, 0, 1},
        {{{0xF3, 0}, {0x10, 0}, {0xF3, 0}}, 0, -3},
        {{{0x10, 0}, {0xF3, 0}}, 0, -1},
        {{{0xF3, 0}, {0x10, 0}}, 0, -1},
        {{{0xF3, 0}, {0xF3, 0}, {0xF3, 0}}, 0, -1},
        {{{0x10, 0}}, 6, -1},
        {{{0x10, 0}}, 255, -1},
    };
    for (const Case& c : cases) {
        const CGsmDownloadDRUSKEmissions record = Emissions(c.packets, c.count);
        // c refers into the array, so the pointer difference is the index of the failing case.
        EXPECT_EQ(record.IsCorrectMessageData(), c.expected) << "case " << (&c - cases);
    }
    CGsmDownloadDRUSKEmissions empty = Emissions({});
    EXPECT_EQ(empty.IsCorrectMessageData(), -1);
    EXPECT_EQ(empty.GetIndexOfFirstFirstSyncPacket(), -1);
    EXPECT_TRUE(empty.FormatDebugData().ends_with(" Invalid!!"));
}

TEST_F(DruskRecords, PacketStatusDataAndTimes) {
    // A data payload is a time word and a value word: 0x012C0064 is 300 tenths of a second and the
    // value 100. A sync payload is one 32-bit number, tenths in the first of a pair and whole
    // seconds in the second.
    CGsmDownloadDRUSKEmissions record =
        Emissions({{0x10, 0x012C0064}, {0xF3, 0x00000BB8}, {0xF3, 0x43B8A3C0}, {0x11, 0x00010002}});
    EXPECT_EQ(record.GetNumPackets(), 4);
    EXPECT_EQ(record.GetNumSyncPackets(), 2);
    // 0 is a data packet, 1 and 2 are the first and second of a sync pair, and -1 is an index
    // without a packet.
    const int statuses[] = {0, 1, 2, 0, -1, -1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(record.GetStatusOfArbitration(i), statuses[i]) << i;
    }
    EXPECT_EQ(record.GetStatusOfArbitration(-1), -1);
    EXPECT_EQ(record.GetIndexOfFirstFirstSyncPacket(), 1);
    EXPECT_EQ(record.GetArbitrationID(0), 0x10);
    EXPECT_EQ(record.GetArbitrationID(4), -1);
    EXPECT_EQ(record.GetData(0), 100);
    EXPECT_EQ(record.GetData(1), -1);
    EXPECT_EQ(record.GetData(3), 2);

    // Both start true so that the first call has to clear them.
    bool first = true;
    bool second = true;
    EXPECT_DOUBLE_EQ(record.GetSeconds(0, first, second), 30.0);  // 0x012C tenths
    EXPECT_FALSE(first || second);
    EXPECT_DOUBLE_EQ(record.GetSeconds(1, first, second), 300.0);  // 3000 tenths
    EXPECT_TRUE(first && !second);
    EXPECT_DOUBLE_EQ(record.GetSeconds(2, first, second), 1136174016.0);  // whole seconds
    EXPECT_TRUE(!first && second);
    EXPECT_DOUBLE_EQ(record.GetSeconds(7, first, second), -1.0);
    EXPECT_FALSE(first || second);

    // Without the full counter there is no full time; with it a data packet
    // reads ((counter << 16) + its low word) tenths.
    EXPECT_FALSE(record.GetDoesContainFullCounterInfo());
    EXPECT_DOUBLE_EQ(record.GetFullSeconds(0, first, second), -1.0);
    record.GetRaw().fullCounter = 2;
    // (2 << 16) + 0x012C is 131072 + 300 = 131372 tenths. The sync packet below is already 32 bits
    // wide and keeps its 300.0.
    EXPECT_NEAR(record.GetFullSeconds(0, first, second), 13137.2, 1e-9);
    EXPECT_DOUBLE_EQ(record.GetFullSeconds(1, first, second), 300.0);
    EXPECT_TRUE(first);
}

TEST_F(DruskRecords, EmissionsDebugText) {
    const CGsmDownloadDRUSKEmissions record =
        Emissions({{0x10, 0x012C0064}, {0xF3, 0x00000BB8}, {0xF3, 0x43B8A3C0}, {0x11, 0x00010002}});
    // Times print in hexadecimal and values in decimal, the second sync packet prints as seconds,
    // and the unused fifth slot prints as dashes.
    EXPECT_EQ(record.FormatDebugData(), "CGsmDownloadDRUSKEmissions: 00003 " + DebugTime(2006, 3, 15, 13, 5, 9) +
                                            " 0x10 Tx012c V00100  0xF3 Lx00000bb8  0xF3  1136174016.0  "
                                            "0x11 Tx0001 V00002  ---- ------ ------  ");
}

TEST_F(DruskRecords, VehicleSnapshotAndMarkers) {
    CGsmDownloadDRUSKVehicle vehicle(CSeqNumber(4, eSeqNumberRadix0), COleDateTime(2006, 3, 15, 13, 5, 9));
    SGsmDruskVehicleRaw& raw = vehicle.GetRaw();
    struct Marker {
        std::uint8_t accelerator;
        std::uint16_t word;
        std::uint32_t fuel;
        double acceleratorResult;
        int wordResult;
        long fuelResult;
        std::uint8_t gear;
        int gearResult;
    };
    // For the accelerator, the words and the fuel count, the top three values are markers read as
    // -3, -2 and -1, and the value just below them is still a reading. The accelerator counts in
    // halves, so 252 gives 126.0. The gear is offset by 125, so 120 gives -5 and 0 gives -125; its
    // 255 gives -1111.
    const Marker markers[] = {
        {100, 1500, 123456, 50.0, 1500, 123456, 130, 5},
        {252, 0xFFFC, 0xFFFFFFFC, 126.0, 0xFFFC, 0xFFFFFFFCL, 120, -5},
        {253, 0xFFFD, 0xFFFFFFFD, -3.0, -3, -3, 125, 0},
        {254, 0xFFFE, 0xFFFFFFFE, -2.0, -2, -2, 0, -125},
        {255, 0xFFFF, 0xFFFFFFFF, -1.0, -1, -1, 255, -1111},
    };
    for (const Marker& m : markers) {
        raw.acceleratorPosition = m.accelerator;
        raw.engineRpm = m.word;
        raw.wheelRpm = m.word;
        raw.wheelSpeed = m.word;
        raw.fuelCount = m.fuel;
        raw.gear = m.gear;
        EXPECT_DOUBLE_EQ(vehicle.GetAcceleratorPosition(), m.acceleratorResult);
        EXPECT_EQ(vehicle.GetEngineRPM(), m.wordResult);
        EXPECT_EQ(vehicle.GetWheelRPM(), m.wordResult);
        EXPECT_EQ(vehicle.GetFuelCount(), m.fuelResult);
        EXPECT_EQ(vehicle.GetGear(), m.gearResult);
        // Ordinary speeds are divided by 128, 12800 giving 100.0, so the word result is the
        // expected speed for markers alone.
        if (m.wordResult < 0) {
            EXPECT_DOUBLE_EQ(vehicle.GetWheelSpeedKph(), m.wordResult);
        }
    }
    raw.wheelSpeed = 12800;
    EXPECT_DOUBLE_EQ(vehicle.GetWheelSpeedKph(), 100.0);

    // The loop left markers in several of these fields; wheelSpeed keeps the 12800 set above and
    // shows up in the text.
    raw.acceleratorPosition = 100;
    raw.engineRpm = 1500;
    raw.wheelRpm = 300;
    raw.totalEngineRevs = 1000000;
    raw.totalWheelRevs = 200000;
    raw.fuelCount = 5000;
    raw.gear = 130;
    EXPECT_EQ(vehicle.GetTotalEngineRevs(), 1000000);
    EXPECT_EQ(vehicle.FormatDebugData(),
              "CGsmDownloadDRUSKVehicle: 00004 " + DebugTime(2006, 3, 15, 13, 5, 9) +
                  ", AccelPos=100, EngineRPM=1500, WheelRPM=300, EngineTotalRevs=1000000, WheelTotalRevs=200000, "
                  "FuelCount=5000, SpeedKph=100.0 (12800), Gear=5 (130)");
}

}  // namespace
