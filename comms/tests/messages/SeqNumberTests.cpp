/*
 * Checks sequence numbers that run round a circle whose length, the extent, depends on a radix.
 * The extent is the largest whole number of log cycles within a fixed limit, and after its last
 * number comes 0. Plain comparison fails at that point, so the order of two numbers depends on
 * their distance: beyond the safe gap, the smaller number counts as the later one. The tests use
 * fixed tables for known radices and a loop over the codes 0 to 255 for the general rules.
 */
#include <gtest/gtest.h>

#include "comms/messages/SeqNumber.h"

namespace {
namespace seq_number_cases {

namespace {

CSeqNumber N(std::uint16_t value, int radix = 0) { return CSeqNumber(value, static_cast<eSeqNumberRadix>(radix)); }

TEST(SeqNumber, ExtentsAndGapsOfTheNamedRadices) {
    struct Case {
        int radix;
        std::uint16_t logSize, extent, gap;
        const char* text;
    };
    // For radix 0 the log size 1704 fits 38 times, which gives 64752, and the gap is 64752 / 2 +
    // 16 = 32392.
    const Case cases[] = {
        {0, 1704, 64752, 32392, "1704"}, {1, 1712, 65056, 32544, "1712"}, {2, 2000, 64000, 32016, "2000"},
        {3, 1600, 64000, 32016, "1600"}, {5, 500, 65500, 32766, "500"},   {4, 400, 65200, 32616, "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radix);
        const CSeqNumber n = N(0, c.radix);
        EXPECT_EQ(n.GetLogSize(), c.logSize);
        EXPECT_EQ(n.GetExtentOfSequenceNumbers(), c.extent);
        EXPECT_EQ(n.GetSafeGapInSequenceNumbers(), c.gap);
        EXPECT_EQ(CSeqNumber::StringifyRadix(static_cast<eSeqNumberRadix>(c.radix)), c.text);
    }
    EXPECT_EQ(CSeqNumber::StringifyRadix(eSeqNumberNoRadix), "?");
}

// The circle's laws hold for every radix a unit can report.
TEST(SeqNumber, WrapArithmeticHoldsForEveryRadix) {
    for (int radix = 0; radix <= 255; ++radix) {
        SCOPED_TRACE(radix);
        const std::uint16_t extent = N(0, radix).GetExtentOfSequenceNumbers();
        const std::uint16_t gap = N(0, radix).GetSafeGapInSequenceNumbers();
        const std::uint16_t logSize = N(0, radix).GetLogSize();
        ASSERT_GT(logSize, 0);
        EXPECT_LE(extent, CSeqNumber::s_wExtentLimit);
        EXPECT_EQ(extent % logSize, 0);
        EXPECT_GT(extent + logSize, CSeqNumber::s_wExtentLimit);  // the largest whole number of cycles
        EXPECT_EQ(gap, extent / 2 + 16);

        const std::uint16_t last = static_cast<std::uint16_t>(extent - 1);
        EXPECT_EQ(N(last, radix).GetNextSequenceNumber().Extract(), 0);
        EXPECT_EQ(N(0, radix).GetPrevSequenceNumber().Extract(), last);
        EXPECT_EQ(N(last, radix).GetSequenceNumberPlusScalar(3).Extract(), 2);
        EXPECT_TRUE(N(last, radix).IsValid());
        EXPECT_FALSE(N(extent, radix).IsValid());

        // Forward distances round the circle add up to the extent.
        const CSeqNumber a = N(5, radix), b = N(static_cast<std::uint16_t>(extent - 10), radix);
        // From b it takes 10 steps to reach 0 and 5 more to reach a. So a - b is the forward
        // distance from b to a, not a signed difference.
        EXPECT_EQ((a - b), 15);
        EXPECT_EQ((a - b) + (b - a), extent);
        // Just across the wrap point the small number is the later one.
        EXPECT_TRUE(a > b);
        EXPECT_FALSE(b > a);
        EXPECT_TRUE(b < a);
        // Within the safe gap the plain order holds (numbers without a radix
        // compare with the fixed gap).
        const std::uint16_t compareGap = radix == eSeqNumberNoRadix ? CSeqNumber::s_wForeignRadixGap : gap;
        // A distance equal to the gap still follows the plain order, and one more turns it round:
        // for radix 0, 32397 is later than 5, but 32398 is earlier.
        const CSeqNumber c = N(static_cast<std::uint16_t>(5 + compareGap), radix);
        EXPECT_TRUE(c > a);
        EXPECT_FALSE(a > c);
        EXPECT_TRUE(N(static_cast<std::uint16_t>(6 + compareGap), radix) < a);
    }
}

TEST(SeqNumber, ComparisonCases) {
    struct Case {
        CSeqNumber a, b;
        bool greater;
    };
    // With different radices, or with none, the gap is 1000: 1200 against 100 differs by 1100 and
    // counts as wrapped, while 1000 against 100 differs by 900 and does not.
    const Case cases[] = {
        {N(5), N(63040), true},          // distance 63035 exceeds the gap: 5 went round
        {N(63040), N(5), false},
        {N(100), N(50), true},
        {N(1200, 1), N(100, 2), false},  // different radices: gap 1000
        {N(1000, 1), N(100, 2), true},
        {N(1200, 255), N(100, 255), false},
        {N(7), N(7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a.Extract()) + " > " + std::to_string(c.b.Extract()));
        EXPECT_EQ(c.a > c.b, c.greater);
        EXPECT_EQ(c.a <= c.b, !c.greater);
    }
    // The plain difference is negative, so the extent is added: 5 - 63040 + 64752 = 1717.
    EXPECT_EQ(N(5) - N(63040), 1717);
    EXPECT_TRUE(N(7) >= N(7));
    EXPECT_FALSE(N(7) < N(7));
    EXPECT_NE(N(7, 0), N(7, 1));
}

TEST(SeqNumber, StepsInPlace) {
    // 64751 is the last number of radix 0, so the steps cross the wrap point in both directions.
    // The postfix forms return the value from before the step.
    CSeqNumber n = N(64751);
    EXPECT_EQ((n++).Extract(), 64751);
    EXPECT_EQ(n.Extract(), 0);
    EXPECT_EQ((--n).Extract(), 64751);
    EXPECT_EQ((n--).Extract(), 64751);
    EXPECT_EQ((++n).Extract(), 64751);
}

TEST(SeqNumber, InvalidNumber) {
    const CSeqNumber invalid;
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_EQ(invalid.Extract(), 0xFFFF);
    EXPECT_EQ(invalid.GetRadix(), eSeqNumberNoRadix);
    EXPECT_EQ(invalid.GetExtentOfSequenceNumbers(), 0);
    EXPECT_EQ(invalid, CSeqNumber());
    // Stepping has no circle to go round: the number stays as it is.
    EXPECT_EQ(invalid.GetNextSequenceNumber(), invalid);
    EXPECT_EQ(invalid.GetPrevSequenceNumber(), invalid);
}

TEST(IgnitionSeqNumber, Wraps) {
    // The earlier number is the first argument. These numbers wrap from 255 to 0, and a jump such
    // as 3 to 5 is refused.
    EXPECT_TRUE(CIgnitionSeqNumber::IsSequenceOK(255, 0));
    EXPECT_TRUE(CIgnitionSeqNumber::IsSequenceOK(3, 4));
    EXPECT_FALSE(CIgnitionSeqNumber::IsSequenceOK(3, 5));
}

}  // namespace

}  // namespace seq_number_cases
}  // namespace
