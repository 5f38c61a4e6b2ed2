/*
 * Checks how a GSM record passes between its forms: an object, a binary frame, a text line of
 * hexadecimal digits, and a stored record. The line tests encode a record and decode it back into
 * frame bytes. The frame tests read the wire type and size from a header, verify the checksum, and
 * have the factory build a record or report a bad frame. Stored records are found by class id
 * instead of wire type, and are built on the heap or in storage the caller hands in. The last test
 * compares the class table with a written-out copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "TestSupport.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/PlaceholderRecords.h"
#include "comms/messages/MsgDiscriminator.h"
#include "comms/messages/PadRecords.h"

namespace {
namespace msg_discriminator_cases {

using namespace messages_test;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class GsmLineCodec : public ::testing::Test {
protected:
    void SetUp() override { UsePrivateLog(); }
};

// Follows a ten-byte frame through the line form. The "$$" marker stays as text, frame bytes 2 to
// 7 become twelve hexadecimal digits, and two terminator bytes close the line: 2 + 12 + 2 = 16
// characters.
TEST_F(GsmLineCodec, TenByteRecordOfWireTypeFour) {
    CTenByteRecord record;
    // Words go out low byte first, so 0xBEEF must appear as EFBE, just as wire type 4 appears as
    // 0400.
    record.GetRaw().value = 0xBEEF;
    record.UpdateCheckSum();
    const std::vector<std::uint8_t> line = record.EncodeMessageForCommOutput();
    ASSERT_EQ(line.size(), 16u);
    // The lambda is called at once and returns a std::string, which makes the + a string
    // concatenation. Its digits come from the record, so this check fixes the position of the
    // checksum but not its formula.
    EXPECT_EQ(std::string(line.begin(), line.begin() + 14), "$$0400EFBE" + [&] {
        char checksum[5];
        std::snprintf(checksum, sizeof checksum, "%02X%02X", record.GetMessagePointer()[6],
                      record.GetMessagePointer()[7]);
        return std::string(checksum);
    }());
    EXPECT_EQ(line[14], 0x0A);
    EXPECT_EQ(line[15], 0x0D);

    const std::vector<std::uint8_t> frame = CGSMMessage::DecodeMessageFromCommInput(line.data(), line.size());
    ASSERT_EQ(frame.size(), 10u);
    EXPECT_EQ(std::memcmp(frame.data(), record.GetMessagePointer(), 10), 0);
}

TEST_F(GsmLineCodec, RefusedLines) {
    const std::string good = "$$0400EFBE0000\n\r";
    ASSERT_EQ(CGSMMessage::DecodeMessageFromCommInput(Bytes(good).data(), good.size()).size(), 10u);
    struct Case {
        const char* why;
        std::string line;
    };
    // 304 digits make 152 bytes; with the marker and terminator that is a 156-byte frame from a
    // 308-character line. 156 is also the size of wire type 322, the largest among the rows marked
    // Gsm in the class table.
    const std::string longest = "$$" + std::string(304, 'A') + "\n\r";
    // The odd offset case has eleven digits, which leaves half a byte over. The two over-long
    // cases are both 310 characters: 306 digits would make a 157-byte frame, while the "xx" case
    // holds a good frame and is refused for its total length alone.
    const Case cases[] = {
        {"lower-case letter", "$$0400efBE0000\n\r"},
        {"non-hexadecimal high", "$$0400GFBE0000\n\r"},
        {"non-hexadecimal low", "$$0400E BE0000\n\r"},
        {"no terminator", "$$0400EFBE0000"},
        {"terminator at an odd offset", "$$0400EFBE000\n\r"},
        {"too short", "$$\n"},
        {"empty", ""},
        {"longer than the longest frame", "$$" + std::string(306, 'A') + "\n\r"},
        {"line longer than the longest line", longest + "xx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::uint8_t> line = Bytes(c.line);
        EXPECT_TRUE(CGSMMessage::DecodeMessageFromCommInput(line.data(), line.size()).empty());
    }
    // The longest line still decodes, to the longest frame.
    EXPECT_EQ(CGSMMessage::DecodeMessageFromCommInput(Bytes(longest).data(), longest.size()).size(), 156u);
    // Bytes behind the terminator are not part of the frame.
    const std::string trailing = good + "junk";
    // Twenty characters go in and the same ten-byte frame comes out. Trailing bytes still count
    // towards the length limit that the "xx" case above runs into.
    EXPECT_EQ(CGSMMessage::DecodeMessageFromCommInput(Bytes(trailing).data(), trailing.size()).size(), 10u);
}

class FrameFactory : public ::testing::Test {
protected:
    void SetUp() override {
        UsePrivateLog();
        // The test stands in for the logged record class 650 when no real
        // class holds that id yet.
        m_registered = MessageRegistry::Register({CCoreRecord::kClassId, "CCoreRecord", [](void* where) -> CMessage* {
                                                      // A maker builds in the caller's storage when it
                                                      // gets an address, otherwise on the heap. The
                                                      // nothrow form returns null when memory runs out, so
                                                      // callers have to test the pointer.
                                                      return where ? new (where) CCoreRecord()
                                                                   : new (std::nothrow) CCoreRecord();
                                                  }});
    }
    void TearDown() override {
        // Removes the id only if this fixture's own registration was accepted. Otherwise the id
        // belongs to a class registered elsewhere, and later tests would miss it.
        if (m_registered) {
            MessageRegistry::Unregister(CCoreRecord::kClassId);
        }
        // Back to the library's own placeholder maker.
        CMsgDiscriminator::SetInvalidTimeStampPlaceholderMaker(&CGsmInvalidDateTime::MakePlaceholder);
    }
    // Returns a copy, so tests can damage the frame without changing the record. The copy carries
    // the checksum as it stands, which is why callers run UpdateCheckSum first.
    static std::vector<std::uint8_t> Frame(const CMessage& record) {
        return {record.GetMessagePointer(), record.GetMessagePointer() + record.GetSize()};
    }
    bool m_registered = false;
};

// In this 48-byte frame the checksum sits in bytes 44 and 45 and the terminator, 0x0A 0x0D, in
// bytes 46 and 47. The function looks at both, so swapping the terminator bytes is enough to fail.
TEST_F(FrameFactory, ChecksumInBuffer) {
    CCoreRecord record;
    record.UpdateCheckSum();
    std::vector<std::uint8_t> frame = Frame(record);
    EXPECT_TRUE(CMsgDiscriminator::IsChecksumInBufferOK(frame.data(), frame.size()));
    std::vector<std::uint8_t> swapped = frame;
    std::swap(swapped[46], swapped[47]);  // ends 0x0D 0x0A
    EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(swapped.data(), swapped.size()));
    // Flips one bit in each byte before the checksum, from a new copy each time, so that two
    // changes can't cancel out. The marker and the wire type are covered too.
    for (std::size_t i = 0; i < 44; ++i) {
        std::vector<std::uint8_t> changed = frame;
        changed[i] ^= 0x40;
        EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(changed.data(), changed.size())) << i;
    }
    EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(nullptr, 48));
    EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(frame.data(), 0));
    EXPECT_FALSE(CMsgDiscriminator::IsChecksumInBufferOK(frame.data(), 3));
}

// Size 0 means that no frame of this type is accepted. That goes for types with no row in the
// class table, such as 13, and for types whose rows name no frame factory, such as 97, 99 and 323.
TEST_F(FrameFactory, FrameSizesByWireType) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {
        {13, 0}, {97, 0}, {99, 0}, {200, 0}, {323, 0}, {500, 0}, {322, 156}, {1, 32}, {4, 10}, {11, 48}, {300, 42},
    };
    for (const auto& [wireType, size] : cases) {
        // The header is the marker and then the type, low byte first: 322 is 0x0142, so its bytes
        // are 0x42 and 0x01.
        const std::uint8_t head[] = {'$', '$', static_cast<std::uint8_t>(wireType & 0xFF),
                                     static_cast<std::uint8_t>(wireType >> 8)};
        std::uint16_t type = 0;
        EXPECT_EQ(CMsgDiscriminator::GetGsmMsgSizeFromBuffer(head, sizeof head, type), size) << wireType;
        // The type is reported even when the size is 0, so a caller can still tell which type
        // arrived.
        EXPECT_EQ(type, wireType);
    }
    std::uint16_t type = 0;
    EXPECT_EQ(CMsgDiscriminator::GetGsmMsgSizeFromBuffer(Bytes("$$").data(), 2, type), 0);
}

// The frame factory reads exactly these wire types; every other one (office
// records, pads, log-file records, SMS records, uploads only sent) is garbage.
TEST_F(FrameFactory, ExactlyTheFramedWireTypesHaveASize) {
    // Both ends of a range are included. The numbers match the wire types of the rows marked Gsm
    // in the class table test below, so a new framed class has to be added in both places.
    const std::pair<int, int> ranges[] = {{1, 12},    {20, 20},   {30, 34},   {40, 41},   {90, 92},
                                          {98, 98},   {100, 107}, {300, 302}, {320, 322}, {350, 350},
                                          {400, 404}, {410, 410}, {420, 422}};
    std::set<int> framed;
    for (const auto& [first, last] : ranges) {
        for (int t = first; t <= last; ++t) {
            framed.insert(t);
        }
    }
    // The counter has to be wider than the wire type: a 16-bit one would go from 0xFFFF back to 0
    // and the loop would not end.
    for (int wireType = 0; wireType <= 0xFFFF; ++wireType) {
        const std::uint8_t head[] = {'$', '$', static_cast<std::uint8_t>(wireType & 0xFF),
                                     static_cast<std::uint8_t>(wireType >> 8)};
        std::uint16_t type = 0;
        const bool sized = CMsgDiscriminator::GetGsmMsgSizeFromBuffer(head, sizeof head, type) != 0;
        EXPECT_EQ(sized, framed.count(wireType) == 1) << wireType;
    }
}

// The frame factory builds a record from a whole frame with a good checksum
// and refuses short frames, wrong checksums and unknown wire types. Which
// class each wire type becomes, and impossible dates becoming the
// placeholder, are shown with the record classes themselves.
TEST_F(FrameFactory, BuildsTheRecordOfTheWireType) {
    MessagePtr record = CMsgDiscriminator::CreateNewMsgFromClassId(CCoreRecord::kClassId, nullptr);
    ASSERT_TRUE(record);
    record->UpdateCheckSum();
    std::vector<std::uint8_t> frame = Frame(*record);
    // Starts as true, so the check after the call shows the factory clearing it on success. The
    // refusals then show it being set again.
    bool bad = true;
    MessagePtr made = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad);
    ASSERT_TRUE(made);
    EXPECT_FALSE(bad);

    // A frame shorter than its class is refused, not read past its end.
    EXPECT_FALSE(CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size() - 1, bad));
    EXPECT_TRUE(bad);
    // A wrong checksum is a bad frame.
    frame[10] ^= 1;
    // One bit of byte 10 has changed and the length is whole again, so this refusal comes from the
    // checksum and not from the size check.
    EXPECT_FALSE(CMsgDiscriminator::CreateNewGsmMsgFromBuffer(frame.data(), frame.size(), bad));
    EXPECT_TRUE(bad);
    // So is an unknown wire type.
    const std::uint8_t unknown[] = {'$', '$', 13, 0, 0, 0, 0, 0, 0x0A, 0x0D};
    EXPECT_FALSE(CMsgDiscriminator::CreateNewGsmMsgFromBuffer(unknown, sizeof unknown, bad));
    EXPECT_TRUE(bad);
}

TEST_F(FrameFactory, StoredRecordFactoryByClassId) {
    const std::pair<std::uint16_t, const char*> pads[] = {
        {456, "CGsmDownloadCannedMessagePad"}, {465, "CGsmDownloadNotPermittedPad"},
        {471, "CGsmInvalidDateTimePad"},       {472, "CGsmDownloadUnknownPad"},
    };
    for (const auto& [classId, name] : pads) {
        MessagePtr heap = CMsgDiscriminator::CreateNewMsgFromClassId(classId, nullptr);
        ASSERT_TRUE(heap);
        EXPECT_EQ(heap->FormatDebugData(), name);
        CMessagePlacement placement;
        // The placement is declared before the pointer, so the object is gone before its storage
        // is. Keep that order, because the object lives inside the placement's bytes.
        MessagePtr placed = CMsgDiscriminator::CreateNewMsgFromClassId(classId, &placement);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->FormatDebugData(), name);
        EXPECT_EQ(static_cast<void*>(placed.get()), static_cast<void*>(placement.bytes));
    }
    // Class 803 is in the table but is only sent and has no stored form. The number 1 is a wire
    // type, that of class 410, and not a class id.
    EXPECT_FALSE(CMsgDiscriminator::CreateNewMsgFromClassId(803, nullptr));
    EXPECT_FALSE(CMsgDiscriminator::CreateNewMsgFromClassId(1, nullptr));
}

// Every class that exists writes its stored record and reads it back as an
// object of the same class with the same bytes, on the heap and in place.
TEST_F(FrameFactory, EveryRegisteredClassRoundTripsItsStoredRecord) {
    const std::vector<std::uint16_t> ids = MessageRegistry::RegisteredClassIds();
    // Without this an empty registry would skip the loop and the test would pass with nothing
    // checked.
    ASSERT_FALSE(ids.empty());
    for (std::uint16_t classId : ids) {
        SCOPED_TRACE(classId);
        const MessageClassInfo* info = MessageClassTable::FindByClassId(classId);
        ASSERT_NE(info, nullptr);
        MessagePtr original = MessageRegistry::Create(classId, nullptr);
        ASSERT_TRUE(original);
        EXPECT_EQ(original->GetThisMessageType(), classId);
        EXPECT_EQ(original->GetSize(), info->size);
        // Vary the bytes so a reader that kept the template would show.
        for (std::size_t i = 4; i + 4 < original->GetSize(); ++i) {
            // The first and last four bytes keep their template values; in a GSM frame these are
            // the marker and type, and the checksum and terminator. The sum is cut to eight bits:
            // for class 451 and i = 4, 28 + 451 = 479 becomes 223. An eight-byte record has
            // nothing in between and stays unchanged.
            original->GetMessagePointer()[i] = static_cast<std::uint8_t>(i * 7 + classId);
        }
        original->UpdateCheckSum();
        const std::vector<std::uint8_t> stored = original->GetStoredForm();
        // Such a class still hands out bytes, but the reader must refuse them, so the round trip
        // below doesn't apply to it.
        if (!info->storedForm) {
            const std::uint8_t* cursor = stored.data();
            EXPECT_FALSE(CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size()));
            continue;
        }
        const std::uint8_t* cursor = stored.data();
        MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetThisMessageType(), classId);
        EXPECT_TRUE(back->IsIdenticalMessage(original.get()));
        // Equal bytes don't prove an equal class, so the dynamic types are compared as well. Both
        // pointers were asserted before they are dereferenced here.
        EXPECT_EQ(typeid(*back), typeid(*original));

        CMessagePlacement placement;
        cursor = stored.data();
        MessagePtr placed = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size(), &placement);
        ASSERT_TRUE(placed);
        EXPECT_TRUE(placed->IsIdenticalMessage(original.get()));
        EXPECT_EQ(typeid(*placed), typeid(*original));
    }
}

// The class table is the key of every stored file and frame: each class's
// class id, the type word of its template, its size and the factory that
// builds it from frames, row by row.
TEST(ClassTable, EveryRecordClassRow) {
    // One expected row. Neither number identifies a class alone: class id 420 occurs twice, and
    // wire type 100 belongs to both CRadioBaseFix and CGsmDownloadLogin.
    struct Row {
        std::uint16_t classId;
        const char* name;
        std::uint16_t wireType;
        std::uint16_t size;
        // Separates rows that share a wire type: type 100 is a 58-byte record for the radio
        // factory and a 30-byte record for the GSM factory. None marks a class that neither of
        // them builds.
        EFrameFactory frames;
    };
    const Row rows[] = {
        {300, "CRadioBaseFix", 100, 58, EFrameFactory::Radio},
        {301, "CRadioBaseNoFix", 101, 30, EFrameFactory::Radio},
        {304, "CRadioRemoteFix", 102, 60, EFrameFactory::Radio},
        {305, "CRadioRemoteNoFix", 103, 30, EFrameFactory::Radio},
        {320, "CRadioHostInit", 0x1000, 16, EFrameFactory::None},
        {321, "CRadioHostUtility", 0x4000, 16, EFrameFactory::None},
        {322, "CRadioHostShortComm", 0x2000, 16, EFrameFactory::None},
        {323, "CRadioHostLongComm", 0x3000, 64, EFrameFactory::None},
        {390, "COrbelStopLoggingMsg", 999, 8, EFrameFactory::None},
        {400, "CGsmDownloadRTEvents", 400, 48, EFrameFactory::Gsm},
        {401, "CGsmDownloadCanGearUsage", 401, 48, EFrameFactory::Gsm},
        {402, "CGsmDownloadCanRevBand", 402, 48, EFrameFactory::Gsm},
        {409, "CGsmUploadInit", 10, 88, EFrameFactory::Gsm},
        {410, "CGsmDownloadHdr", 1, 32, EFrameFactory::Gsm},
        {411, "CGsmDownloadFix", 2, 48, EFrameFactory::Gsm},
        {412, "CGsmDownloadNoFix", 3, 26, EFrameFactory::Gsm},
        {413, "CGsmEndDownload", 4, 10, EFrameFactory::Gsm},
        {414, "CGsmEndComm", 20, 16, EFrameFactory::Gsm},
        {415, "CGsmStateCount", 5, 12, EFrameFactory::Gsm},
        {416, "CGsmUploadIntegerState", 6, 24, EFrameFactory::Gsm},
        {417, "CGsmUploadStatesComplete", 7, 10, EFrameFactory::Gsm},
        {418, "CGsmDownloadAckRequest", 8, 10, EFrameFactory::Gsm},
        {419, "CGsmUploadAck", 9, 12, EFrameFactory::Gsm},
        {420, "CGsmFollowUpRealTimeFix", 11, 48, EFrameFactory::None},
        {420, "CGsmRealTimeFix", 11, 48, EFrameFactory::Gsm},
        {421, "CGsmSpecialInit", 40, 88, EFrameFactory::Gsm},
        {422, "CGsmSpecialAck", 41, 16, EFrameFactory::Gsm},
        {423, "CGsmDownloadQuickFix", 12, 34, EFrameFactory::Gsm},
        {424, "CGsmDownloadJourneyStats", 403, 48, EFrameFactory::Gsm},
        {425, "CGsmDownloadJourneyStats2", 404, 48, EFrameFactory::Gsm},
        {426, "CGsmDownloadSpeeding", 422, 48, EFrameFactory::Gsm},
        {440, "CGsmInvalidDateTime", 99, 20, EFrameFactory::None},
        {441, "CGsmDebugDiagnostics", 90, 38, EFrameFactory::Gsm},
        {442, "CGsmTrovexParams", 91, 92, EFrameFactory::Gsm},
        {443, "CGsmModemParams", 92, 92, EFrameFactory::Gsm},
        {444, "CGsmDownloadUnknown", 97, 20, EFrameFactory::None},
        {445, "CGsmDownloadNotPermitted", 98, 22, EFrameFactory::Gsm},
        {450, "CGsmDownloadBad", 200, 256, EFrameFactory::None},
        {451, "CGsmDownloadFixPad", 210, 206, EFrameFactory::None},
        {452, "CGsmDownloadNoFixPad", 211, 228, EFrameFactory::None},
        {453, "CGsmDownloadTankroPinPad", 212, 224, EFrameFactory::None},
        {454, "CGsmDownloadTankroDeliveryPad", 213, 218, EFrameFactory::None},
        {455, "CGsmDownloadTankroFuelPad", 214, 228, EFrameFactory::None},
        {456, "CGsmDownloadCannedMessagePad", 224, 206, EFrameFactory::None},
        {457, "CGsmDownloadTankroLoadPad", 216, 222, EFrameFactory::None},
        {458, "CGsmDownloadCallBackPad", 217, 218, EFrameFactory::None},
        {459, "CGsmDownloadQuickFixPad", 218, 220, EFrameFactory::None},
        {460, "CGsmDownloadTrailerTagPad", 219, 206, EFrameFactory::None},
        {461, "CGsmDownloadIgnitionPad", 220, 206, EFrameFactory::None},
        {462, "CGsmDownloadTankroDelivery_v2Pad", 221, 206, EFrameFactory::None},
        {463, "CGsmDownloadTankroFuel_v2Pad", 222, 206, EFrameFactory::None},
        {464, "CGsmDownloadTankroLoad_v2Pad", 223, 206, EFrameFactory::None},
        {465, "CGsmDownloadNotPermittedPad", 231, 232, EFrameFactory::None},
        {466, "CGsmDownloadRTEventsPad", 225, 206, EFrameFactory::None},
        {467, "CGsmDownloadCanGearUsagePad", 226, 206, EFrameFactory::None},
        {468, "CGsmDownloadCanRevBandPad", 227, 206, EFrameFactory::None},
        {469, "CGsmDownloadJourneyStatsPad", 228, 206, EFrameFactory::None},
        {470, "CGsmDownloadDRUSKEmissionsPad", 229, 206, EFrameFactory::None},
        {471, "CGsmInvalidDateTimePad", 215, 234, EFrameFactory::None},
        {472, "CGsmDownloadUnknownPad", 97, 234, EFrameFactory::None},
        {473, "CGsmDownloadDRUSKVehiclePad", 232, 206, EFrameFactory::None},
        {474, "CGsmDownloadTemperaturePad", 233, 206, EFrameFactory::None},
        {475, "CGsmDownloadJourneyStats2Pad", 234, 206, EFrameFactory::None},
        {476, "CGsmDownloadSpeedingPad", 235, 206, EFrameFactory::None},
        {490, "CGsmBadMessageMap", 201, 8220, EFrameFactory::None},
        {491, "CPersistentLogHdr", 202, 1218, EFrameFactory::None},
        {500, "CGsmDownloadLogin", 100, 30, EFrameFactory::Gsm},
        {501, "CGsmDownloadTankroDelivery", 101, 36, EFrameFactory::Gsm},
        {502, "CGsmDownloadTankroFuel", 102, 26, EFrameFactory::Gsm},
        {503, "CGsmDownloadLogout", 103, 30, EFrameFactory::Gsm},
        {504, "CGsmDownloadTankroLoad", 104, 32, EFrameFactory::Gsm},
        {505, "CGsmDownloadTankroDelivery_v2", 105, 48, EFrameFactory::Gsm},
        {506, "CGsmDownloadTankroFuel_v2", 106, 48, EFrameFactory::Gsm},
        {507, "CGsmDownloadTankroLoad_v2", 107, 48, EFrameFactory::Gsm},
        {600, "CGsmCallBackInit", 30, 60, EFrameFactory::Gsm},
        {601, "CGsmDownloadCallBack", 31, 36, EFrameFactory::Gsm},
        {602, "CGsmDownloadTrailerTag", 32, 48, EFrameFactory::Gsm},
        {603, "CGsmDownloadIgnition", 33, 48, EFrameFactory::Gsm},
        {604, "CGsmDownloadCannedMessage", 34, 48, EFrameFactory::Gsm},
        {605, "CGsmDownloadTemperature", 410, 48, EFrameFactory::Gsm},
        {650, "CGsmDownloadDRUSKEmissions", 420, 48, EFrameFactory::Gsm},
        {651, "CGsmDownloadDRUSKVehicle", 421, 48, EFrameFactory::Gsm},
        {700, "CSmsBenefonFix", 300, 42, EFrameFactory::Gsm},
        {701, "CSmsBenefonNoFix", 301, 30, EFrameFactory::Gsm},
        {702, "CSmsBenefonEmergencyFix", 302, 42, EFrameFactory::Gsm},
        {703, "CSmsBenefonStatusNoFix", 304, 138, EFrameFactory::None},
        {704, "CSmsBenefonStatusFix", 305, 150, EFrameFactory::None},
        {705, "CSmsBenefonTrackingFix", 300, 42, EFrameFactory::None},
        {800, "CGsmTimeStamp", 320, 24, EFrameFactory::Gsm},
        {801, "CGsmUploadCanned", 321, 40, EFrameFactory::Gsm},
        {802, "CGsmUploadInCabFreeText", 322, 156, EFrameFactory::Gsm},
        {803, "CGsmUploadPhonebookEntry", 323, 52, EFrameFactory::None},
        {804, "CGsmUploadGeofenceHeader", 324, 68, EFrameFactory::None},
        {805, "CGsmUploadGeofenceVertices", 325, 76, EFrameFactory::None},
        {806, "CGsmUploadTemperatureCfg", 350, 62, EFrameFactory::Gsm},
        {900, "CSmsUnclassifiedIncoming", 500, 382, EFrameFactory::None},
        {901, "CSmsSnippet", 500, 393, EFrameFactory::None},
        {902, "CSmsUnclassifiedOutgoing", 303, 206, EFrameFactory::None},
        {1100, "CTDMAPositionReportOutputNMsg", 700, 62, EFrameFactory::None},
        {1200, "CTrackBoxDownloadMessage", 0, 54, EFrameFactory::None},
        {1300, "CFalcomSteppDownloadFix", 0, 22, EFrameFactory::None},
        {1301, "CFalcomSteppDownloadIOPins", 0, 52, EFrameFactory::None},
        {1302, "CFalcomSteppDownloadIgnition", 0, 8, EFrameFactory::None},
        {1303, "CFalcomSteppAlarm", 0, 68, EFrameFactory::None},
    };
    // The names in the list are all different, so equal counts together with a match for each name
    // leave no room for a table row that the list doesn't know.
    ASSERT_EQ(std::size(MessageClassTable::kRows), std::size(rows));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A lookup by id would lead to the same row for both classes that hold 420.
        const MessageClassInfo* info = MessageClassTable::FindByName(row.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->classId, row.classId);
        EXPECT_EQ(info->wireType, row.wireType);
        EXPECT_EQ(info->size, row.size);
        EXPECT_EQ(info->frames, row.frames);
        // Only the uploads that are only sent, and the follow-up fix that
        // lives in memory, have no stored form.
        const bool sentOnly = row.classId >= 803 && row.classId <= 805;
        // The flag must be false for 803 to 805 and for the follow-up fix, and true for the other
        // rows. Uploads 801 and 802 lie outside that range and so do have a stored form.
        EXPECT_EQ(info->storedForm, !sentOnly && info->name != "CGsmFollowUpRealTimeFix");
    }
    // Two rows share id 420, but only CGsmRealTimeFix can be stored. The lookup by id has to find
    // that one, or stored records would come back as the wrong class.
    EXPECT_EQ(MessageClassTable::FindByClassId(420)->name, "CGsmRealTimeFix");
}

}  // namespace

}  // namespace msg_discriminator_cases
}  // namespace
