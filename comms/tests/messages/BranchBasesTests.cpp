/*
 * Tests behaviour that lives in the abstract message bases, through two small record classes that
 * supply only the pure overrides. One record has a fixed time, so the text built from it is known
 * in full; the other switches between ignition on and off, so the same stored values can be read
 * in both states.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "comms/messages/DownloadIgnition.h"
#include "comms/messages/InCabMessage.h"

namespace {
namespace branch_bases_cases {

using namespace messages_test;

namespace {

#pragma pack(push, 1)
// Packed to single bytes so that no padding comes between the head, the 22 field bytes and the
// tail.
struct SLoginRaw {
    SGsmHead head;
    std::uint8_t fields[22];
    SGsmTail tail;
};
#pragma pack(pop)

// Stands for an in-cab record (class 500) stamped 2006-03-04 05:06:07.
class CInCabRecord final : public CRecordImpl<CInCabRecord, CGsmInCabMessage, SLoginRaw, 500> {
public:
    std::string FormatDebugData() const override { return "CInCabRecord"; }
    COleDateTime GetTimeStamp() const override { return COleDateTime(2006, 3, 4, 5, 6, 7); }
    std::uint8_t GetTankroSequenceNumber() const override { return 0; }
    std::string FormatInCabDataForReportExport() const override { return {}; }
    std::string GetInCabMessageDescriptor() const override { return {}; }
};

// Stands for an ignition record (class 603) that is switched on or off.
class CIgnitionRecord final : public CRecordImpl<CIgnitionRecord, CDownloadIgnition, SCoreRaw, 603> {
public:
    bool m_off = false;
    std::string FormatDebugData() const override { return "CIgnitionRecord"; }
    bool IsDistanceAvailiable() const override { return true; }
    bool IsIgnitionOn() const override { return !m_off; }
    bool IsIgnitionOff() const override { return m_off; }
    double GetCalculatedAverageSpeedInKph() override { return 0; }
};

TEST(BranchBases, InCabDateTimeText) {
    // The text is the class 500, then 04 03 2006 with the day first, then 05 06 07.
    EXPECT_EQ(CInCabRecord().FormatInCabDateTime(0), "50004032006050607");
}

TEST(BranchBases, IgnitionAnswersOnlyForIgnitionOff) {
    CIgnitionRecord record;
    record.SetDistance(12.5);
    record.SetGPSMaxSpeedInKph(88);
    // The values set above are stored but held back while the ignition is on: distance reads 0.0
    // and speed -1.0. Once m_off is set, the same record gives 12.5 and 88.
    EXPECT_EQ(record.GetDistanceInKm(), 0.0);
    EXPECT_EQ(record.GetGPSMaxSpeedInKph(), -1.0);
    record.m_off = true;
    EXPECT_EQ(record.GetDistanceInKm(), 12.5);
    EXPECT_EQ(record.GetGPSMaxSpeedInKph(), 88.0);
    EXPECT_TRUE(record.IsIgnitionMessage());
    EXPECT_EQ(record.GetOdometerInKm(), -1.0);
    EXPECT_EQ(record.GetEngineTime(), -1);
    EXPECT_FALSE(record.CreatePadMessage());  // the base makes none; the GSM record gives its own
}

}  // namespace

}  // namespace branch_bases_cases
}  // namespace
