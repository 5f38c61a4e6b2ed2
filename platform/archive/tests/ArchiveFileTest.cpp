// Saving and loading archive files: results instead of exceptions, and a
// failed save that leaves the old file as it was.
#include "platform/archive/ArchiveFile.h"
#include "platform/archive/tests/TestClasses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/stat.h>

namespace fs = std::filesystem;
using platform::ArchiveFileResult;
using platform::LoadArchiveFromFile;
using platform::SaveArchiveToFile;

namespace {

// Gives a test its own empty folder, made before the body and removed after it. Tests save and
// load files there and count what the folder holds, so a temporary file left behind by a save
// shows up as an extra entry.
class ArchiveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name keeps tests of one run apart, but the whole name can recur in a later
        // run, so leftovers of a run that ended before TearDown are cleared first.
        m_folder = fs::temp_directory_path() /
                   ("archive_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Contents(const fs::path& path) const
    {
        // Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty
        // string rather than an error.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t FilesInFolder() const
    {
        // Counts direct entries only and does not descend into subfolders.
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    fs::path m_folder;
};

TEST_F(ArchiveFile, SavedObjectsLoadBack)
{
    const fs::path path = m_folder / "points.dat";
    CTestPoint point(3, -4);
    // The load below must read in this same order: the object record first, then the string.
    ASSERT_TRUE(SaveArchiveToFile(path, [&](CArchive& ar) { ar << &point << std::string("end"); }));
    // Only the target remains, with no helper file beside it.
    EXPECT_EQ(FilesInFolder(), 1u);

    std::unique_ptr<CTestPoint> read;
    std::string end;
    const ArchiveFileResult result = LoadArchiveFromFile(path, [&](CArchive& ar) { ar >> read >> end; });
    // Both items have to be read for this to hold, since a load that leaves bytes unread is
    // reported as damage.
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->y, -4);
    EXPECT_EQ(end, "end");
}

TEST_F(ArchiveFile, AFailedSaveLeavesTheOldFile)
{
    const fs::path path = m_folder / "data.dat";
    ASSERT_TRUE(SaveArchiveToFile(path, [](CArchive& ar) { ar << std::string("old"); }));
    const std::string before = Contents(path);

    // The callback throws after it has stored "new", so the save fails with content already in the
    // archive, not with an empty one.
    const ArchiveFileResult archiveFailure = SaveArchiveToFile(path, [](CArchive& ar) {
        ar << std::string("new");
        throw CArchiveException(CArchiveException::badClass);
    });
    EXPECT_EQ(archiveFailure.status, ArchiveFileResult::Status::archiveError);
    EXPECT_EQ(archiveFailure.cause, CArchiveException::badClass);
    EXPECT_FALSE(archiveFailure.message.empty());

    // An exception of another type does not escape either: it becomes otherError, and its what()
    // text becomes the message.
    const ArchiveFileResult otherFailure =
        SaveArchiveToFile(path, [](CArchive&) { throw std::runtime_error("no memory"); });
    EXPECT_EQ(otherFailure.status, ArchiveFileResult::Status::otherError);
    EXPECT_EQ(otherFailure.message, "no memory");

    // Checked once after both failures: neither may have touched the old bytes nor left a second
    // file.
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ArchiveFile, AReplacedFileKeepsItsPermissions)
{
    const fs::path path = m_folder / "private.dat";
    ASSERT_TRUE(SaveArchiveToFile(path, [](CArchive& ar) { ar << 1; }));
    // Narrowed to the owner (0600) between the saves, so a second save that produced a file with
    // ordinary default permissions would be noticed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(SaveArchiveToFile(path, [](CArchive& ar) { ar << 2; }));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ArchiveFile, FileErrorsNameThePath)
{
    // The parent folder "no" does not exist, so the save has nowhere to put its file.
    const fs::path missingFolder = m_folder / "no" / "such.dat";
    const ArchiveFileResult saved = SaveArchiveToFile(missingFolder, [](CArchive& ar) { ar << 1; });
    EXPECT_EQ(saved.status, ArchiveFileResult::Status::fileError);
    EXPECT_NE(saved.message.find("such.dat"), std::string::npos) << saved.message;

    // Stays false because the callback must not run when there is no file to read from.
    bool called = false;
    const ArchiveFileResult loaded = LoadArchiveFromFile(m_folder / "absent.dat", [&](CArchive&) { called = true; });
    EXPECT_EQ(loaded.status, ArchiveFileResult::Status::fileError);
    EXPECT_NE(loaded.message.find("absent.dat"), std::string::npos) << loaded.message;
    EXPECT_FALSE(called);

    // A path that exists but is a folder counts as a file error too, not as an empty archive.
    EXPECT_EQ(LoadArchiveFromFile(m_folder, [](CArchive&) {}).status, ArchiveFileResult::Status::fileError);
}

TEST_F(ArchiveFile, ADamagedFileIsAnArchiveErrorWithItsCause)
{
    const fs::path path = m_folder / "short.dat";
    // Four bytes: the new-class tag 0xFFFF and schema 1. The record ends where the length of the
    // class name should start, hence endOfFile.
    ASSERT_TRUE(SaveArchiveToFile(path, [](CArchive& ar) { ar << uint16_t{0xFFFF} << uint16_t{1}; }));
    const ArchiveFileResult result = LoadArchiveFromFile(path, [](CArchive& ar) { delete ar.ReadObject(nullptr); });
    EXPECT_EQ(result.status, ArchiveFileResult::Status::archiveError);
    EXPECT_EQ(result.cause, CArchiveException::endOfFile);
}

TEST_F(ArchiveFile, ALoadFailureIsDescribedForTheUser)
{
    const fs::path path = m_folder / "values.dat";
    // Eight bytes shared by several cases: 7 at bytes 0 to 3, 5 at bytes 4 and 5, 0 at bytes 6 and
    // 7. Read as object tags, the 5 is a back-reference and the 0 is a null object.
    ASSERT_TRUE(SaveArchiveToFile(path, [](CArchive& ar) { ar << uint32_t {7} << uint16_t {5} << uint16_t {0}; }));
    // A plain blocking open of a pipe without a writer would hang, so the loader has to recognise
    // it by its kind.
    ASSERT_EQ(::mkfifo((m_folder / "pipe").c_str(), 0600), 0);
    // Reading /dev/zero never reaches an end, so this must be refused before reading. The expected
    // text also names the link's target.
    fs::create_symlink("/dev/zero", m_folder / "zero");
    // The link points at itself, so resolving it fails with the system's own error.
    fs::create_symlink(m_folder / "loop", m_folder / "loop");
    struct Case {
        const char* what;
        fs::path path;
        std::function<void(CArchive&)> read;
        std::string described;
    } cases[] = {
        {"missing", m_folder / "absent.dat", [](CArchive&) {}, "It cannot be read: No such file or directory."},
        {"a named pipe", m_folder / "pipe", [](CArchive&) {}, "It cannot be read: it is a named pipe (FIFO), not a file."},
        {"a link to a device", m_folder / "zero", [](CArchive&) {},
         "It cannot be read: it is a link to /dev/zero, which is a character device, not a file."},
        {"a loop of links", m_folder / "loop", [](CArchive&) {},
         "It cannot be read: Too many levels of symbolic links."},
        {"bytes after the last item", path,
         [](CArchive& ar) {
             // Takes 4 of the 8 bytes, so the callback succeeds and the leftover is what makes the
             // load fail.
             uint32_t value = 0;
             ar >> value;
         },
         "It is damaged at byte 4: 4 bytes follow the last item it holds (the file holds 8 bytes)."},
        {"a null object where one always is", path,
         [](CArchive& ar) {
             // 4 + 2 bytes are consumed, so the null tag is met at byte 6, the offset in the
             // message.
             uint32_t value = 0;
             uint16_t word = 0;
             ar >> value >> word;
             ReadPresentObject<CTestPoint>(ar);
         },
         "It is damaged at byte 6: an entry that is always there is missing (a null object) (the file holds 8 "
         "bytes)."},
        {"truncated", path,
         [](CArchive& ar) {
             // Two reads use up the 8 bytes; the third starts at byte 8, which is the end.
             uint32_t value = 0;
             ar >> value >> value >> value;
         },
         "It is truncated: its 8 bytes end before the data it holds does (the item at byte 8 runs past the end)."},
        {"damaged", path,
         [](CArchive& ar) {
             // The tag at byte 4 is 5, an object index this archive has not given out.
             uint32_t value = 0;
             ar >> value;
             delete ar.ReadObject(nullptr);
         },
         "It is damaged at byte 4: invalid object or class index in archive (the file holds 8 bytes)."},
        {"refused by the reader", path,
         [](CArchive& ar) {
             // An exception from the reader itself carries no offset, so the message can only say
             // "before" the position reached, here byte 4.
             uint32_t value = 0;
             ar >> value;
             throw std::runtime_error("no such unit kind");
         },
         "It is damaged before byte 4: no such unit kind (the file holds 8 bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::DescribeLoadFailure(LoadArchiveFromFile(c.path, c.read)), c.described);
    }
}

// A document-sized limit refuses a larger file before anything is read,
// and a failed save says the step and the system's reason.
TEST_F(ArchiveFile, ALargerFileThanTheLimitIsRefusedAndASaveFailureSaysWhy)
{
    const fs::path path = m_folder / "large.dat";
    // 100 characters behind a one-byte length make the 101 bytes named in the message.
    ASSERT_TRUE(SaveArchiveToFile(path, [](CArchive& ar) { ar << std::string(100, 'x'); }));
    bool called = false;
    // The last argument is the size limit in bytes; 101 exceeds 64, so the callback is not run.
    const ArchiveFileResult loaded = LoadArchiveFromFile(path, [&](CArchive&) { called = true; }, 64);
    EXPECT_FALSE(called);
    EXPECT_EQ(platform::DescribeLoadFailure(loaded),
              "It cannot be read: it holds 101 bytes, more than any such file does (at most 64).");

    const ArchiveFileResult saved = SaveArchiveToFile(m_folder / "no" / "such.dat", [](CArchive& ar) { ar << 1; });
    // The message names the folder in which the new file was to be made, not the target file.
    EXPECT_EQ(platform::DescribeSaveFailure(saved),
              "It cannot be written: no new file can be made in " + (m_folder / "no").string() +
                  ": No such file or directory.");
}

}  // namespace
