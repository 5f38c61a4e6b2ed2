/*
 * Checks eight in-cab record types against fixed texts, then sends them through the wire and
 * storage factories and back. Stamped fills the part the records share, the Delivery, Load, Fuel
 * and Pin builders fill the rest, and Cases pairs the finished records with the texts they must
 * give. Two tests walk that table: one compares the texts, the other rebuilds the record from its
 * frame and from its stored bytes. The last test looks at default-made records and at the PIN and
 * grade conversions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestSupport.h"
#include "comms/messages/InCabRecords.h"
#include "comms/messages/MsgDiscriminator.h"

namespace {

// The top bit marks the night shift: 0x8000 | 1234 is 34002 as a number and 1234N as text. With
// that bit clear the same PIN reads 1234D.
constexpr std::uint16_t kPinWithShift = 0x8000 | 1234;

// Every in-cab record stamped 2006-03-15 13:05:09 UTC, sequence 1234 of a
// radix-0 log, Tankro sequence 7, PIN 1234 on the night shift.
template <class T>
T Stamped() {
    T record(CSeqNumber(1234, eSeqNumberRadix0), COleDateTime(2006, 3, 15, 13, 5, 9));
    record.GetRaw().pin = kPinWithShift;
    record.GetRaw().tankroSequence = 7;
    return record;
}

template <class T>
void SetTrip(T& record) {
    std::memcpy(record.GetRaw().own.tripReference, "T123", 4);
}

template <class T>
MessagePtr Delivery() {
    T record = Stamped<T>();
    auto& own = record.GetRaw().own;
    own.grade = 120;
    own.customerId = 4321;
    own.reference = 1234;
    own.volume = 250;
    // Types without a trip reference drop this call at compile time, so SetTrip is not
    // instantiated for a record that may lack the field.
    if constexpr (T::kHasTrip) SetTrip(record);
    return MakeMessage<T>(record);
}

template <class T>
MessagePtr Load() {
    T record = Stamped<T>();
    auto& own = record.GetRaw().own;
    own.siteId = 12;
    own.pot = 3;
    own.grade = 110;
    own.volume = 900;
    if constexpr (T::kHasTrip) SetTrip(record);
    return MakeMessage<T>(record);
}

template <class T>
MessagePtr Fuel() {
    T record = Stamped<T>();
    record.GetRaw().own.siteId = 12;
    record.GetRaw().own.volume = 45;
    if constexpr (T::kHasTrip) SetTrip(record);
    return MakeMessage<T>(record);
}

template <class T>
MessagePtr Pin(std::uint32_t reference, std::uint32_t odometer) {
    T record = Stamped<T>();
    record.GetRaw().own.reference = reference;
    record.GetRaw().own.odometer = odometer;
    return MakeMessage<T>(record);
}

// One record with its four expected texts. The debug text also names the failing case and is
// compared again after the record has been through the wire factory.
struct Case {
    MessagePtr record;
    const char* debug;
    const char* exported;
    const char* report;
    const char* descriptor;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // An odometer of 0xFFFFFFFF reads Unknown in the debug text but 4294967295 in the other two.
    // Reference 1234 stays raw in the debug text, while export and report give 01001234, which is
    // 1234 + 1000000.
    cases.push_back({Pin<CGsmDownloadLogin>(1234, 0xFFFFFFFF),
                     "CGsmDownloadLogin:        01234 15/03/2006 13:05:09 Tankroseq=007 Pin=1234N Ref=00001234 "
                     "Odometer=Unknown Rx=1704",
                     "500150320061305091234N010012344294967295", "Pin=1234N, Ref=01001234, Odometer=4294967295",
                     "0-Log On PIN"});
    // Reference 1000000 comes out unchanged, unlike the 1234 above, and a known odometer is padded
    // to seven digits: 56789 gives 0056789.
    cases.push_back({Pin<CGsmDownloadLogout>(1000000, 56789),
                     "CGsmDownloadLogout:       01234 15/03/2006 13:05:09 Tankroseq=007 Pin=1234N Ref=01000000 "
                     "Odometer=0056789 Rx=1704",
                     "503150320061305091234N010000000056789", "Pin=1234N, Ref=01000000, Odometer=0056789",
                     "0-Log Off PIN"});
    // The export text runs its fields together: 501, 15032006, 130509, 1234N, 004321, 01001234,
    // 0130, 00250. The debug text shows the raw grade 120, export and report the corrected 130.
    cases.push_back({Delivery<CGsmDownloadTankroDelivery>(),
                     "CGsmDownloadTankroDelivery:   01234 007 15/03/2006 13:05:09 Pin=1234N Customer=004321 "
                     "Ref=00001234 Grade=120 Volume=00250 Rx=1704",
                     "501150320061305091234N00432101001234013000250",
                     "Pin=1234N, Customer=004321, Ref=01001234, Grade=130, Volume=00250", "0-Delivery"});
    cases.push_back({Load<CGsmDownloadTankroLoad>(),
                     "CGsmDownloadTankroLoad:       01234 007 15/03/2006 13:05:09 Pin=1234N SiteId=0012 Grade=110 "
                     "Volume=00900 Rx=1704",
                     "504150320061305091234N0012010000900", "Pin=1234N, SiteId=0012, Grade=100, Volume=00900",
                     "0-Load"});
    cases.push_back({Fuel<CGsmDownloadTankroFuel>(),
                     "CGsmDownloadTankroFuel:       01234 007 15/03/2006 13:05:09 Pin=1234N SiteId=0012 Volume=045 "
                     "Rx=1704",
                     "502150320061305091234N0012045", "Pin=1234N, SiteId=0012, Volume=045", "0-Fuel"});
    // The _v2 types add the trip reference, and their export writes the volume with a sign, so 250
    // becomes +00250. Their descriptors start with 1 where the types above have 0.
    cases.push_back({Delivery<CGsmDownloadTankroDelivery_v2>(),
                     "CGsmDownloadTankroDelivery_v2: 01234 007 15/03/2006 13:05:09 Pin=1234N Customer=004321 "
                     "Ref=00001234 Grade=120 Volume=00250 Trip Ref=T123 Rx=1704",
                     "505150320061305091234N004321010012340130+00250T123",
                     "Pin=1234N, Customer=004321, Ref=01001234, Grade=130, Volume=00250, Trip Ref=T123",
                     "1-Delivery"});
    cases.push_back({Load<CGsmDownloadTankroLoad_v2>(),
                     "CGsmDownloadTankroLoad_v2:    01234 007 15/03/2006 13:05:09 Pin=1234N SiteId=0012 Grade=110 "
                     "Volume=00900 TripRef=T123 Rx=1704",
                     "507150320061305091234N00120100+00900T123",
                     "Pin=1234N, SiteId=0012, Grade=100, Volume=00900, Trip Ref=T123", "1-Load"});
    cases.push_back({Fuel<CGsmDownloadTankroFuel_v2>(),
                     "CGsmDownloadTankroFuel_v2:    01234 007 15/03/2006 13:05:09 Pin=1234N SiteId=0012 Volume=045 "
                     "Trip Ref=T123 Rx=1704",
                     "506150320061305091234N0012+045T123", "Pin=1234N, SiteId=0012, Volume=045, Trip Ref=T123",
                     "1-Fuel"});
    return cases;
}

class InCabRecords : public ::testing::Test {
protected:
    void SetUp() override { messages_test::UsePrivateLog(); }
};

TEST_F(InCabRecords, TextsOfEveryRecord) {
    for (const Case& c : Cases()) {
        // The report text and the descriptor are reached through CGsmInCabMessage. A record of
        // some other class makes the reference cast throw, which fails the test.
        const auto& inCab = dynamic_cast<const CGsmInCabMessage&>(*c.record);
        EXPECT_EQ(c.record->FormatDebugData(), c.debug);
        EXPECT_EQ(c.record->FormatDataForASCIIExport(0), c.exported) << c.debug;
        EXPECT_EQ(inCab.FormatInCabDataForReportExport(), c.report) << c.debug;
        EXPECT_EQ(inCab.GetInCabMessageDescriptor(), c.descriptor) << c.debug;
        EXPECT_EQ(inCab.GetTankroSequenceNumber(), 7);
    }
}

TEST_F(InCabRecords, FramesRoundTripThroughTheFactoriesAndFillTheirLogSlot) {
    for (Case& c : Cases()) {
        // The checksum has to be set before the bytes are copied, because the frame is a snapshot
        // of the record.
        c.record->UpdateCheckSum();
        const std::vector<std::uint8_t> frame(c.record->GetMessagePointer(),
                                              c.record->GetMessagePointer() + c.record->GetSize());
        ASSERT_EQ(frame.back(), 0x0D) << c.debug;  // radix 0 is the wire terminator
        // Starts as true so that the check below proves the factory cleared it.
        bool bad = true;
        MessagePtr received = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
        ASSERT_NE(received, nullptr) << c.debug;
        EXPECT_FALSE(bad);
        EXPECT_EQ(received->GetThisMessageType(), c.record->GetThisMessageType());
        EXPECT_EQ(received->FormatDebugData(), c.debug);

        const std::vector<std::uint8_t> stored = received->GetStoredForm();
        const std::uint8_t* cursor = stored.data();
        MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetStoredForm(), stored) << c.debug;
        EXPECT_EQ(back->GetSequenceNumber(), CSeqNumber(1234, eSeqNumberRadix0));
        EXPECT_EQ(back->GetTimeStamp(), COleDateTime(2006, 3, 15, 13, 5, 9));

        // The pad has to bring the record up to a full slot of 258 stored bytes: a record storing
        // 50 bytes, say, needs a pad storing 208.
        MessagePtr pad = dynamic_cast<CGsmCoreMessage&>(*back).CreatePadMessage();
        ASSERT_NE(pad, nullptr) << c.debug;
        EXPECT_EQ(stored.size() + pad->GetStoredForm().size(), 258u) << c.debug;
    }
}

TEST_F(InCabRecords, TemplatesAndFieldCorrections) {
    EXPECT_EQ(CGsmDownloadTankroLoad_v2().GetTripReference(), "0000");
    EXPECT_EQ(CGsmDownloadTankroFuel_v2().GetTripReference(), "0000");
    EXPECT_FALSE(CGsmDownloadLogin().GetSequenceNumber().IsValid());

    CGsmDownloadLogin login = Stamped<CGsmDownloadLogin>();
    EXPECT_EQ(login.GetPinString(), "1234N");
    // The numeric PIN keeps the shift bit, giving 34002; the second getter leaves it out and gives
    // 1234.
    EXPECT_EQ(login.GetNumericPin(), kPinWithShift);
    EXPECT_EQ(login.GetNumericPinWithoutShift(), 1234);
    login.GetRaw().pin = 1234;
    EXPECT_EQ(login.GetPinString(), "1234D");

    struct Grade {
        std::uint16_t raw, corrected;
    };
    // Three grades are swapped for others, 110 to 100, 120 to 130 and 140 to 90, while 95 passes
    // through. The raw getter still gives the grade as it was set.
    for (const Grade g : {Grade{110, 100}, Grade{120, 130}, Grade{140, 90}, Grade{95, 95}}) {
        CGsmDownloadTankroDelivery delivery;
        delivery.GetRaw().own.grade = g.raw;
        EXPECT_EQ(delivery.GetRawGrade(), g.raw);
        EXPECT_EQ(delivery.GetCorrectedGrade(), g.corrected);
    }
}

}  // namespace
