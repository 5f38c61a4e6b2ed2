/*
 * Checks how a persistent object becomes bytes and how CPersistent::Load rebuilds it. A saved
 * object is a 126-byte class name block, a two-byte version and then the fields in the order
 * Serialize visits them. Loading picks a registered factory by that name, makes a new object, and
 * lets Serialize read with the version found in the bytes. The fixture does both over archives
 * held in memory and resets the sample's version before each test, because it is shared and one
 * test lowers it. The last test puts raw records into the same kind of archive.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "comms/messages/PadRecords.h"
#include "comms/messages/Persistent.h"
#include "platform/archive/Archive.h"

namespace {

// A persistent class whose layout grew: version 2 added the count.
class CSample : public CPersistent {
public:
    std::string m_text = "unset";
    COleDateTime m_when;
    double m_value = 0;
    std::uint16_t m_count = 0;
    std::int16_t m_versionSeenBySerialize = -1;
    static inline std::int16_t s_currentVersion = 2;

protected:
    std::int16_t GetVersion() const override { return s_currentVersion; }
    // One function serves both directions, so the field order here is the stored layout. New
    // fields have to go at the end, behind a version check, or older bytes would be read into the
    // wrong fields.
    eError Serialize(CPersistentStore& store, eDirection direction) override {
        m_versionSeenBySerialize = GetLoadedVersion();
        // All three calls run, left to right, before the loop looks at a result, so a failure in
        // the first doesn't stop the others. The first error in order is returned.
        for (eError e : {SerializeEx(m_text, store, direction), SerializeEx(m_when, store, direction),
                         SerializeEx(m_value, store, direction)}) {
            if (e != eSuccess) {
                return e;
            }
        }
        if (GetLoadedVersion() >= 2) {
            return SerializeExWord(m_count, store, direction);
        }
        return eSuccess;
    }
};

class CUnregistered : public CPersistent {
protected:
    std::int16_t GetVersion() const override { return 1; }
};

// Registers the class during program start, before the tests run. Without it, loading a CSample
// would end in eNoFactory, as it does for CUnregistered.
const NDynamicCreation::CFactoryRegistration<CSample> s_sampleFactory;

class Persistence : public ::testing::Test {
protected:
    void SetUp() override {
        messages_test::UsePrivateLog();
        CSample::s_currentVersion = 2;
    }
    // Saves and loads through archives over the saved bytes.
    static std::vector<std::uint8_t> Saved(const CPersistent& object, CPersistent::eError expected = CPersistent::eSuccess) {
        CArchive archive;
        CPersistentStore store(archive);
        EXPECT_EQ(object.Save(store), expected);
        return archive.GetBytes();
    }
    static std::unique_ptr<CPersistent> Loaded(std::vector<std::uint8_t> bytes, CPersistent::eError& error,
                                               std::size_t* consumed = nullptr) {
        CArchive archive(std::move(bytes));
        CPersistentStore store(archive);
        std::unique_ptr<CPersistent> object = CPersistent::Load(store, &error);
        // Counts the unread bytes by reading until the archive throws at its end. Of 200 zero
        // bytes 74 are left, so 200 - 74 = 126 were consumed.
        if (consumed != nullptr) {
            std::uint8_t byte;
            std::size_t left = 0;
            while (true) {
                try {
                    archive.Read(&byte, 1);
                    ++left;
                } catch (...) {
                    break;
                }
            }
            *consumed = archive.GetBytes().size() - left;
        }
        return object;
    }
};

TEST_F(Persistence, RecordLayoutAndRoundTrip) {
    CSample sample;
    sample.m_text = "Van 12";
    sample.m_when = COleDateTime(2006, 3, 3, 12, 0, 0);
    sample.m_value = 2.5;
    sample.m_count = 7;
    const std::vector<std::uint8_t> bytes = Saved(sample);
    // After the name and version come the text as a four-byte length and six characters, the date
    // value and status, the double and the count: 126 + 2 + 10 + 12 + 8 + 2 = 160.
    ASSERT_EQ(bytes.size(), 126u + 2 + (4 + 6) + (8 + 4) + 8 + 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "class (anonymous namespace)::CSample");
    EXPECT_EQ(bytes[126], 2);  // version
    // Date-time: the value first, then the status.
    double date;
    std::memcpy(&date, bytes.data() + 128 + 10, 8);
    EXPECT_EQ(date, sample.m_when.m_dt);
    EXPECT_EQ(bytes[128 + 10 + 8], 0);

    CPersistent::eError error = CPersistent::eNotLoaded;
    std::unique_ptr<CPersistent> object = Loaded(bytes, error);
    ASSERT_EQ(error, CPersistent::eSuccess);
    auto* back = dynamic_cast<CSample*>(object.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_text, "Van 12");
    EXPECT_EQ(back->m_when, sample.m_when);
    EXPECT_EQ(back->m_when.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(back->m_value, 2.5);
    EXPECT_EQ(back->m_count, 7);
}

TEST_F(Persistence, OlderVersionReadsWithItsVersion) {
    CSample::s_currentVersion = 1;
    CSample old;
    old.m_count = 9;  // not written by version 1
    const std::vector<std::uint8_t> bytes = Saved(old);
    // Has to change between saving and loading. The saved bytes hold no count, and their version 1
    // makes Serialize skip it, so m_count keeps its initial 0 instead of becoming 9.
    CSample::s_currentVersion = 2;
    CPersistent::eError error;
    std::unique_ptr<CPersistent> object = Loaded(bytes, error);
    ASSERT_EQ(error, CPersistent::eSuccess);
    auto* back = dynamic_cast<CSample*>(object.get());
    EXPECT_EQ(back->m_versionSeenBySerialize, 1);
    EXPECT_EQ(back->m_count, 0);
}

TEST_F(Persistence, EmptyStringLoadsEmpty) {
    CSample sample;
    sample.m_text.clear();
    const std::vector<std::uint8_t> bytes = Saved(sample);
    // For the text only a zero length is stored. Loading it assigns nothing, so the field's own
    // initial value decides what it holds afterwards.
    EXPECT_EQ(bytes[128], 0);
    CPersistent::eError error;
    std::unique_ptr<CPersistent> object = Loaded(bytes, error);
    ASSERT_EQ(error, CPersistent::eSuccess);
    EXPECT_EQ(dynamic_cast<CSample&>(*object).m_text, "unset");  // a new object keeps its own text
}

TEST_F(Persistence, ResultCodes) {
    CPersistent::eError error;
    std::vector<std::uint8_t> zeros(200, 0);
    std::size_t consumed = 0;
    EXPECT_FALSE(Loaded(zeros, error, &consumed));
    EXPECT_EQ(error, CPersistent::eEmptyTypeName);
    EXPECT_EQ(consumed, 126u);  // no version read

    const std::vector<std::uint8_t> unknown = Saved(CUnregistered());
    EXPECT_FALSE(Loaded(unknown, error, &consumed));
    EXPECT_EQ(error, CPersistent::eNoFactory);
    EXPECT_EQ(consumed, 126u);

    EXPECT_FALSE(Loaded(std::vector<std::uint8_t>(100, 'x'), error));
    EXPECT_EQ(error, CPersistent::eStreamFailed);

    std::vector<std::uint8_t> good = Saved(CSample());
    EXPECT_FALSE(Loaded(std::vector<std::uint8_t>(good.begin(), good.begin() + 127), error));
    EXPECT_EQ(error, CPersistent::eStreamFailed);  // version cut short
    EXPECT_FALSE(Loaded(std::vector<std::uint8_t>(good.begin(), good.end() - 1), error));
    EXPECT_EQ(error, CPersistent::eSerializeFailed);  // fields cut short: nothing half-loaded

    // A stored length far beyond the stream fails at its end.
    std::vector<std::uint8_t> lying = good;
    // Low byte first, the four length bytes now read 0x7FFFFFFF, a text of 2147483647 characters.
    lying[128] = 0xFF;
    lying[129] = 0xFF;
    lying[130] = 0xFF;
    lying[131] = 0x7F;
    EXPECT_FALSE(Loaded(lying, error));
    EXPECT_EQ(error, CPersistent::eSerializeFailed);
}

TEST_F(Persistence, RawRecordsInAStore) {
    CGsmDownloadFixPad pad;
    pad.SetSequencingRadix(eSeqNumberRadix1);
    CArchive storing;
    CPersistentStore out(storing);
    EXPECT_TRUE(pad.WriteToPersistentStore(out, CPersistent::eSave));
    EXPECT_TRUE(pad.WriteToPersistentStore(out, CPersistent::eLoad));  // loading direction writes nothing
    EXPECT_TRUE(pad.WriteToArchive(storing));
    // Three calls leave two records of 208 bytes, each a two-byte prefix and the 206-byte pad.
    EXPECT_EQ(storing.GetBytes().size(), 2u * (2 + 206));

    CArchive loading(storing.GetBytes());
    CPersistentStore in(loading);
    // The store reads from the archive it wraps, so both share one position: the first record is
    // taken through the store and the second directly from the archive behind it. 451 is the class
    // id of CGsmDownloadFixPad.
    MessagePtr first = CMessage::GetNextMessageFromPersistentStore(in, 451);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsIdenticalMessage(&pad));
    MessagePtr second = CMessage::GetNextMessageFromArchive(loading);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->IsIdenticalMessage(&pad));
    EXPECT_FALSE(CMessage::GetNextMessageFromArchive(loading));  // end of the archive
}

}  // namespace
