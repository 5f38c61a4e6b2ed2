/*
 * Implements the helpers that move event records between objects and byte vectors and supply fixed
 * sample data. SaveRecord and LoadRecord each wrap a local archive in a store, LoadEvent narrows
 * the loaded result to an event, and ValueAt reads single values out of saved bytes.
 */
#include "EventTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/archive/Archive.h"

namespace events_test {

std::vector<std::uint8_t> SaveRecord(const CPersistent& object)
{
    CArchive archive;
    CPersistentStore store(archive);
    // Not an ASSERT, which cannot be used in a function returning a value; the bytes are returned
    // even after a failure.
    EXPECT_EQ(object.Save(store), CPersistent::eSuccess);
    return archive.GetBytes();
}

std::unique_ptr<CPersistent> LoadRecord(const std::vector<std::uint8_t>& bytes, CPersistent::eError* error)
{
    CArchive archive(bytes);
    CPersistentStore store(archive);
    return CPersistent::Load(store, error);
}

std::unique_ptr<COrbelEvent> LoadEvent(const std::vector<std::uint8_t>& bytes)
{
    std::unique_ptr<CPersistent> loaded = LoadRecord(bytes);
    auto* event = dynamic_cast<COrbelEvent*>(loaded.get());
    if (event == nullptr) {
        return nullptr;
    }
    // Released only after the cast succeeded; until then the base pointer still owns and frees the
    // object.
    loaded.release();
    return std::unique_ptr<COrbelEvent>(event);
}

CGsmDownloadFix SampleFix()
{
    CGsmDownloadFix fix;
    fix.SetLatitude(51.5);
    fix.SetLongitude(-0.12);
    fix.SetSpeedFromMs(20.0);
    // Raw course counts thousandths of a radian: 1500 is 1.5 rad.
    fix.SetRawCourse(1500);
    fix.SetTimeStamp(2006, 3, 15, 13, 5, 9);
    return fix;
}

COrbelEventData SampleData(const std::string& source)
{
    // The three times are distinct: 13:05:09 UTC, raised at 14:05:09 local, received at 14:06:00
    // local.
    const COleDateTime utc(2006, 3, 15, 13, 5, 9);
    return COrbelEventData(source, utc, COleDateTime(2006, 3, 15, 14, 5, 9), COleDateTime(2006, 3, 15, 14, 6, 0));
}

template <class T>
T ValueAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value {};
    // A double at offset 4 of 10 bytes would end at 12, so the test fails and zero is returned.
    EXPECT_LE(offset + sizeof value, bytes.size());
    if (offset + sizeof value <= bytes.size()) {
        // Copied because the offset may not be aligned for T.
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    }
    return value;
}

// The template body is visible only here, so a further value type needs its own line or linking
// fails.
template std::uint8_t ValueAt<std::uint8_t>(const std::vector<std::uint8_t>&, std::size_t);
template std::int16_t ValueAt<std::int16_t>(const std::vector<std::uint8_t>&, std::size_t);
template std::uint16_t ValueAt<std::uint16_t>(const std::vector<std::uint8_t>&, std::size_t);
template std::int32_t ValueAt<std::int32_t>(const std::vector<std::uint8_t>&, std::size_t);
template std::uint32_t ValueAt<std::uint32_t>(const std::vector<std::uint8_t>&, std::size_t);
template double ValueAt<double>(const std::vector<std::uint8_t>&, std::size_t);

}  // namespace events_test
