// The receive queue: capacity, push-back in front, waits for data.
#include "shared/serial/ByteFifo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Checks the byte queue on its own, without a device. Most content checks go through Drain, which
// reads with a zero wait until the queue reports nothing left, so it also empties the queue for
// the next step. The last two tests use a second thread to end a blocked read, once with a byte
// and once with an interrupt.
std::string Drain(CByteFifo& fifo)
{
    std::string out;
    CByteFifo::BYTE byte = 0;
    while (fifo.GetByte(byte, 0)) out += static_cast<char>(byte);
    return out;
}

}  // namespace

TEST(ByteFifo, RingOfNHoldsNMinusOneBytes)
{
    for (CByteFifo::DWORD size : {2u, 5u, 1024u}) {
        CByteFifo fifo(size);
        std::string expected;
        // One slot stays free: size 2 takes one byte, size 1024 takes 1023.
        for (CByteFifo::DWORD i = 0; i + 1 < size; ++i) {
            ASSERT_TRUE(fifo.PutByte(static_cast<CByteFifo::BYTE>('a' + i % 26))) << size;
            expected += static_cast<char>('a' + i % 26);
        }
        EXPECT_FALSE(fifo.PutByte('!')) << size;
        EXPECT_EQ(fifo.GetBytesReady(), size - 1);
        EXPECT_EQ(Drain(fifo), expected);
        EXPECT_EQ(fifo.GetBytesReady(), 0u);
        // Wrapped around: still n - 1.
        for (CByteFifo::DWORD i = 0; i + 1 < size; ++i) ASSERT_TRUE(fifo.PutByte('x'));
        EXPECT_FALSE(fifo.PutByte('x'));
    }
}

TEST(ByteFifo, UngetPutsBytesInFrontOfTheQueue)
{
    CByteFifo fifo(8);
    fifo.PutByte('1');
    fifo.PutByte('2');
    // Bytes pushed back come out last in, first out, so ABC has to go in as C, B, A.
    EXPECT_TRUE(fifo.UngetByte('C'));
    EXPECT_TRUE(fifo.UngetByte('B'));
    EXPECT_TRUE(fifo.UngetByte('A'));
    EXPECT_EQ(Drain(fifo), "ABC12");

    // On a full ring the newest byte makes room.
    CByteFifo full(4);
    for (char c : std::string("123")) full.PutByte(static_cast<CByteFifo::BYTE>(c));
    // False means a byte was lost, not that the call did nothing: '0' goes in front and '3' is
    // dropped.
    EXPECT_FALSE(full.UngetByte('0'));
    EXPECT_EQ(full.GetBytesReady(), 3u);
    EXPECT_EQ(Drain(full), "012");

    fifo.PutByte('z');
    fifo.Empty();
    EXPECT_EQ(Drain(fifo), "");
}

TEST(ByteFifo, GetByteWaitsUntilAByteArrives)
{
    CByteFifo fifo;
    CByteFifo::BYTE byte = 0;
    EXPECT_FALSE(fifo.GetByte(byte, 0));
    EXPECT_FALSE(fifo.GetByte(byte, 20));

    std::thread writer([&fifo] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        fifo.PutByte('k');
    });
    EXPECT_TRUE(fifo.GetByte(byte, 30000));
    EXPECT_EQ(byte, 'k');
    writer.join();
}

// A reader whose owner is ending is let go at once and waits no more; what
// the ring still holds is read as before.
TEST(ByteFifo, InterruptLetsAWaitingReaderGoForGood)
{
    CByteFifo fifo;
    CByteFifo::BYTE byte = 0;
    std::thread interrupter([&fifo] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        fifo.Interrupt();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(fifo.GetByte(byte, 30000));
    interrupter.join();
    EXPECT_FALSE(fifo.GetByte(byte, 30000));
    // The limit lies below one 30-second wait, so the test fails if either read sits out its time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    fifo.PutByte('k');
    EXPECT_TRUE(fifo.GetByte(byte, 30000));
    EXPECT_EQ(byte, 'k');
}
