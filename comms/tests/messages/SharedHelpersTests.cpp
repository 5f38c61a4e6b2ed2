/*
 * Checks free helper functions on phone numbers, paths, debug texts, symbols and number
 * conversions, then helpers that touch files, serial ports and the user. The first group passes
 * literals in and compares the result, so those tests need no set-up. The SharedFiles tests run on
 * a fixture that supplies a temporary folder, a private log and a recorder in place of real
 * dialogs. In the recorder a test queues the path the user would pick and reads back the messages
 * shown. Order matters within the list export test, because recorded calls pile up until they are
 * cleared.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "TestSupport.h"
#include "comms/messages/GeneralConversions.h"
#include "comms/messages/InCabMessage.h"
#include "comms/messages/OrbelGlobals.h"
#include "comms/messages/PhoneGlobals.h"
#include "platform/dispatch/UserServices.h"
#include "platform/files/WholeFile.h"
#include "platform/registry/RegistryStore.h"

namespace {
namespace shared_helpers_cases {

using namespace messages_test;

namespace {

TEST(PhoneGlobals, CallTypes) {
    // Blanks don't count as digits, and "99 9 " amounts to no number at all. The "9 " ahead of
    // +872 doesn't hide the satellite region, while +870 falls in the same class as a plain
    // seven-digit number.
    const std::pair<const char*, NPhoneGlobals::E_CallType> cases[] = {
        {"99 9 ", NPhoneGlobals::eNoNumber},
        {"1234567", NPhoneGlobals::eShortOrOtherSatelliteCall},
        {"9 +8721234567", NPhoneGlobals::eSatelliteRegionCall},
        {"+8701234567", NPhoneGlobals::eShortOrOtherSatelliteCall},
        {"+441234567890", NPhoneGlobals::eOrdinaryCall},
    };
    for (const auto& [number, type] : cases) {
        EXPECT_EQ(NPhoneGlobals::GetCallType(number), type) << number;
    }
}

TEST(PhoneGlobals, CleanNumbers) {
    // The +44 prefix turns into the national 0, and blanks, brackets and dashes drop out. The next
    // case shows that another country keeps its plus sign and code.
    EXPECT_EQ(NPhoneGlobals::CleanPhoneNumber("+44 (1234) 567-890"), "01234567890");
    EXPECT_EQ(NPhoneGlobals::CleanPhoneNumber("+33 1 23-45"), "+3312345");
    // The cast makes a value without a text of its own, which must yield the fallback rather than
    // read outside a table.
    EXPECT_EQ(NPhoneGlobals::FormatDebugCallPurpose(static_cast<NPhoneGlobals::E_CallPurposeType>(7)),
              "Undefined Call Purpose");
}

TEST(OrbelGlobals, PathTexts) {
    // For a network path the server and share together play the part of the drive, closing
    // backslash included.
    EXPECT_EQ(NOrbelGlobals::StripPathToDrive("\\\\server\\share\\dir\\f.txt"), "\\\\server\\share\\");
    EXPECT_EQ(NOrbelGlobals::StripPathToDrive("c:\\dir\\f.txt"), "c:\\");
    EXPECT_EQ(NOrbelGlobals::StripDriveFromPath("c:\\dir\\f.txt"), "dir\\f.txt");
    // A relative path has no drive to remove, and the answer is "?" rather than the path itself.
    // The legality check refuses the same path.
    EXPECT_EQ(NOrbelGlobals::StripDriveFromPath("..\\data"), "?");
    EXPECT_FALSE(NOrbelGlobals::IsPathNameLegal("..\\data"));
    EXPECT_TRUE(NOrbelGlobals::IsPathNameLegal("c:\\dir\\f.txt"));
    EXPECT_FALSE(NOrbelGlobals::IsPathNameLegal("c:\\dir\\f?.txt"));
    EXPECT_TRUE(NOrbelGlobals::IsFileNameLegal("Week 7.log"));
    EXPECT_FALSE(NOrbelGlobals::IsFileNameLegal("a|b"));
    // Length alone can make a name illegal: 256 characters is too long even though each one is an
    // ordinary letter.
    EXPECT_FALSE(NOrbelGlobals::IsFileNameLegal(std::string(256, 'a')));
    EXPECT_EQ(NOrbelGlobals::StripFileNameToJustPath("c:\\dir\\f.txt"), "c:\\dir\\");
    EXPECT_EQ(NOrbelGlobals::StripPathFromFileName("c:\\dir\\f.txt"), "f.txt");
    // The path ends in two backslashes, yet one call must still remove the whole of "b" and not
    // just a separator.
    std::string path = "c:\\a\\b\\\\";
    EXPECT_TRUE(NOrbelGlobals::SetPathToOneLevelUp(path));
    EXPECT_EQ(path, "c:\\a\\");
    path = "nothing";
    // With no level to remove the call reports false and leaves the caller's string as it was.
    EXPECT_FALSE(NOrbelGlobals::SetPathToOneLevelUp(path));
    EXPECT_EQ(path, "nothing");

    std::string database, compressed;
    // Both names come back through the last two arguments. They share the title and the date
    // digits and differ only in the extension.
    NOrbelGlobals::GetFileNamesForWendleFTP("Fleet", COleDateTime(2006, 3, 3, 0, 0, 0), database, compressed);
    EXPECT_EQ(database, "Fleet_03032006.mdb");
    EXPECT_EQ(compressed, "Fleet_03032006.gz");
}

// A window one pixel per character wide.
class FixedWindow : public NOrbelGlobals::IPathWindow {
public:
    explicit FixedWindow(int width) : m_width(width) {}
    int GetClientWidth() const override { return m_width; }
    bool HasTabbedTextStyle() const override { return false; }
    // Measuring one unit per character lets the window widths in the test be read as character
    // counts. The tabbed variant gives the same number, so the outcome doesn't hang on which of
    // the two is asked.
    int GetPlainTextWidth(const std::string& text) const override { return static_cast<int>(text.size()); }
    int GetTabbedTextWidth(const std::string& text) const override { return static_cast<int>(text.size()); }

private:
    int m_width;
};

TEST(OrbelGlobals, FitsPathsToWindows) {
    std::string path = "c:\\alpha\\beta\\file.txt";  // 22 characters, measures 25
    const FixedWindow wide(40);
    EXPECT_TRUE(NOrbelGlobals::FitPathNameToWindow(&wide, path));
    EXPECT_EQ(path, "c:\\alpha\\beta\\file.txt");
    // The bare 22 characters would fit into 24, but the measured 25 do not, so "alpha" gives way
    // to dots. The new text has 20 characters, which measure 23 and fit.
    const FixedWindow narrow(24);
    EXPECT_TRUE(NOrbelGlobals::FitPathNameToWindow(&narrow, path));
    EXPECT_EQ(path, "c:\\...\\beta\\file.txt");
    // The path still holds the shortened text from the step before. Even the shortest form, 15
    // characters, is too wide for 5, so the call reports false but leaves that shortest form in
    // the string.
    const FixedWindow tiny(5);
    EXPECT_FALSE(NOrbelGlobals::FitPathNameToWindow(&tiny, path));
    EXPECT_EQ(path, "c:\\...\\file.txt");
}

TEST(OrbelGlobals, DebugTexts) {
    EXPECT_EQ(NOrbelGlobals::FormatDebugCSQ(5, 0), "05dB-0bit");
    // 250 is not printed as a level: it has a text of its own, with the value in hex.
    EXPECT_EQ(NOrbelGlobals::FormatDebugCSQ(250, 0), "CSQ-OrbelHasJustRestarted(0xFA)");
    // The day comes first: 4 March prints as 04/03.
    EXPECT_EQ(NOrbelGlobals::FormatDebugDateTime(COleDateTime(2006, 3, 4, 5, 6, 7)), "04/03/2006 05:06:07");
    COleDateTime bad;
    // An invalid time prints -1 for each part instead of stale or random numbers.
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(NOrbelGlobals::FormatDebugDateTime(bad), "Bad TimeStamp: -1/-1/-1 -1:-1:-1 (DD/MM/YYYY HH:MM:SS)");
    const std::uint8_t bytes[] = {0x0A, 0xFF};
    // Each byte gives two lower-case digits and a blank, the last byte included.
    EXPECT_EQ(NOrbelGlobals::FormatDebugBinaryBuffer(bytes, 2), "0a ff ");
    // A short name is filled up with blanks after the colon so that log columns line up. A name
    // too long for the column still gets one blank.
    EXPECT_EQ(NOrbelGlobals::FormatDebugClassName("CGsmDownloadFix"), "CGsmDownloadFix:          ");
    EXPECT_EQ(NOrbelGlobals::FormatDebugClassName("CGsmUploadGeofenceVertices"), "CGsmUploadGeofenceVertices: ");
    EXPECT_EQ(NOrbelGlobals::GetCallCompletionString(NPhoneGlobals::eCallOk), "Call Ok");
    // 41 and 61 have no text of their own. The fallback is compared letter for letter, so its
    // spelling is part of what callers see.
    EXPECT_EQ(NOrbelGlobals::GetCallCompletionString(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(41)),
              "Undefinded State. Internal Error");
    EXPECT_EQ(NOrbelGlobals::GetCallCompletionString(static_cast<NPhoneGlobals::E_OutboundCallCompletionType>(61)),
              "Undefinded State. Internal Error");
}

TEST(OrbelGlobals, Symbols) {
    EXPECT_EQ(NOrbelGlobals::GetVehicleSymbols(20), 105);
    // Index 20 is the last one checked that has a symbol. One step further gives 0 instead of
    // reading past the table.
    EXPECT_EQ(NOrbelGlobals::GetVehicleSymbols(21), 0);
    EXPECT_EQ(NOrbelGlobals::LookUpVehicleSymbolIndex(105), 20);
    EXPECT_EQ(NOrbelGlobals::LookUpVehicleSymbolIndex(1), 0);
    EXPECT_EQ(NOrbelGlobals::GetPlaceSymbols(24), 56);
    // Reflecting a symbol and undoing it must return the start value for indexes 0 to 20, so no
    // two of these symbols may share a reflected form unless they are equal.
    for (int i = 0; i < 21; ++i) {
        const std::uint8_t symbol = NOrbelGlobals::GetVehicleSymbols(i);
        EXPECT_EQ(NOrbelGlobals::GetTrueSymbolChar(NOrbelGlobals::GetReflectedSymbolChar(symbol)), symbol);
    }
    // A code without a mirrored partner passes through unchanged.
    EXPECT_EQ(NOrbelGlobals::GetReflectedSymbolChar(7), 7);
}

TEST(GeneralConversions, Conversions) {
    EXPECT_EQ(NGeneralConversions::HexStringToInt("1F"), 31);
    // Nine hex digits need more than 32 bits. The result is 0, not the low part of the number.
    EXPECT_EQ(NGeneralConversions::HexStringToInt("123456789"), 0);
    EXPECT_EQ(NGeneralConversions::TwoDigitsToInt("42"), 42);
    // The two values differ by 1e-7, which lies inside the tolerance of 1e-6.
    EXPECT_TRUE(NGeneralConversions::IsQuasiEqual(1.0, 1.0000001, 1e-6));
    const std::uint8_t byte = 0xA0;
    // The highest bit is written first: 0xA0 is 1010 0000. The wider variants also start with the
    // most significant byte and put a blank between bytes, whatever the byte order in memory.
    EXPECT_STREQ(NGeneralConversions::ByteToBitText(&byte), "10100000");
    const std::uint16_t word = 0x8001;
    EXPECT_STREQ(NGeneralConversions::WordToBitText(&word), "10000000 00000001");
    const std::uint32_t dword = 0xFF000001;
    EXPECT_STREQ(NGeneralConversions::DWordToBitText(&dword), "11111111 00000000 00000000 00000001");
    std::uint8_t buffer[4] = {};
    // The text is read as hex, so "7F" writes the single byte 0x7F at offset 3, the last one in
    // the buffer.
    EXPECT_TRUE(NOrbelGlobals::ManipulateBinaryBuffer(buffer, sizeof buffer, 3, "7F"));
    EXPECT_EQ(buffer[3], 0x7F);
    // Offset 4 is one past the end of the four bytes, so the write must be refused.
    EXPECT_FALSE(NOrbelGlobals::ManipulateBinaryBuffer(buffer, sizeof buffer, 4, std::uint8_t{1}));
}

TEST(InCabMessage, Conversions) {
    // The top bit picks the letter, N when set and D when clear. The rest is the pin, filled up to
    // four digits, so 42 reads 0042.
    EXPECT_EQ(CGsmInCabMessage::FormatInCabPin(0x8000 | 1234), "1234N");
    EXPECT_EQ(CGsmInCabMessage::FormatInCabPin(42), "0042D");
    // The correction is no fixed offset: 110 drops by 10, 120 rises by 10 and 140 drops by 50. A
    // grade such as 100 stays as it is.
    const std::pair<std::uint16_t, std::uint16_t> grades[] = {{110, 100}, {120, 130}, {140, 90}, {100, 100}};
    for (const auto& [raw, corrected] : grades) {
        EXPECT_EQ(CGsmInCabMessage::CorrectGrade(raw), corrected);
    }
    // References below one million are lifted by one million, so 999999 becomes 1999999. One
    // million itself is the first value left alone.
    EXPECT_EQ(CGsmInCabMessage::CorrectReference(999999), 1999999u);
    EXPECT_EQ(CGsmInCabMessage::CorrectReference(1000000), 1000000u);
}

class SharedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        UsePrivateLog();
        platform::SetUserServices(&m_services);
    }
    // The registered pointer leads to a member of this fixture, which is destroyed after each
    // test. Without the reset, later code would follow a dangling pointer.
    void TearDown() override { platform::SetUserServices(nullptr); }
    TempFolder m_folder;
    platform::RecordingUserServices m_services;
};

// A file held by another opener is a failure the caller sees; the program
// goes on.
TEST_F(SharedFiles, ExclusiveOpenReportsAHeldFile) {
    const auto path = m_folder.Path() / "week.log";
    platform::ExclusiveFile holder;
    ASSERT_TRUE(NOrbelGlobals::OpenExclusiveWithWait(holder, path, platform::ExclusiveFile::Access::ReadWrite,
                                                     platform::ExclusiveFile::Disposition::OpenOrCreate));
    platform::ExclusiveFile second;
    // The low count and the zero wait keep the refusal quick. The holder stays open in this scope,
    // so no retry can succeed.
    EXPECT_FALSE(NOrbelGlobals::OpenExclusiveWithWait(second, path, platform::ExclusiveFile::Access::ReadWrite,
                                                      platform::ExclusiveFile::Disposition::OpenOrCreate, 2,
                                                      std::chrono::milliseconds(0)));
    EXPECT_FALSE(second.IsOpen());
    // A missing file fails in the same way when the caller asks for an existing one, and the call
    // must not create it.
    EXPECT_FALSE(NOrbelGlobals::OpenExclusiveWithWait(second, m_folder.Path() / "missing",
                                                      platform::ExclusiveFile::Access::Read,
                                                      platform::ExclusiveFile::Disposition::OpenExisting, 1));
    EXPECT_TRUE(m_services.Calls().empty());  // nothing shown
}

// "COMn" names go through the machine store's port map, as the serial-port
// device finds them; a port another opener holds is not available.
TEST_F(SharedFiles, PortAvailabilityFollowsThePortMap) {
    ::setenv("KOVRA_CONFIG_DIR", m_folder.Path().c_str(), 1);
    auto& store = platform::RegistryStore::Instance();
    // A pseudo-terminal plays the serial port. Its other side can be opened only after grantpt and
    // unlockpt, and the master must stay open during the checks to keep that side alive.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string device = ::ptsname(master);
    ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, "Ports", "COM7", device));
    // An entry in the map is not enough: COM9 has one, but no device exists at its path.
    ASSERT_TRUE(store.SetString(platform::Hive::LocalMachine, "Ports", "COM9",
                                (m_folder.Path() / "no-such-tty").string()));

    EXPECT_TRUE(NOrbelGlobals::IsCOMPortAvailable("COM7"));
    // A device path is accepted as it stands, without an entry of that name in the map.
    EXPECT_TRUE(NOrbelGlobals::IsCOMPortAvailable(device));
    EXPECT_FALSE(NOrbelGlobals::IsCOMPortAvailable("COM9"));
    const int holder = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // An flock lock belongs to the open file description, so this one conflicts with a second open
    // even though both happen in the same process.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(NOrbelGlobals::IsCOMPortAvailable("COM7"));

    ::close(holder);
    ::close(master);
    ::unsetenv("KOVRA_CONFIG_DIR");
}

TEST_F(SharedFiles, ListExport) {
    const std::vector<std::string> headings = {"Unit", "Time"};
    const std::vector<std::vector<std::string>> rows = {{"Van 12", "10:00"}, {"A", "11:30"}};

    // No path has been queued yet: an empty list ends with a message alone.
    EXPECT_FALSE(NOrbelGlobals::ExportListControlToFile(headings, {}, "History", true, m_services));
    ASSERT_EQ(m_services.Calls().size(), 1u);
    EXPECT_EQ(m_services.Calls()[0].texts[1], "History Empty!");

    // Clearing the recorder removes the message about the empty list.
    m_services.Clear();
    m_services.QueuePath(std::nullopt);  // cancelled
    EXPECT_FALSE(NOrbelGlobals::ExportListControlToFile(headings, rows, "History", true, m_services));

    const std::string fixed = (m_folder.Path() / "fixed").string();
    m_services.QueuePath(fixed);
    ASSERT_TRUE(NOrbelGlobals::ExportListControlToFile(headings, rows, "History", true, m_services));
    // Each column is as wide as its widest cell plus two blanks. "Van 12" has 6 characters, so the
    // first column takes 8, and "A" gets 7 blanks. The last column gets none. The queued name had
    // no extension, and ".txt" was added to it.
    EXPECT_EQ(platform::ReadWholeFile(fixed + ".txt").value_or(""),
              "Unit    Time\r\nVan 12  10:00\r\nA       11:30\r\n");

    // A cell counts with at most 200 characters: a longer one gets no
    // padding and the next cell follows it directly.
    const std::string longCell(230, 'x');
    const std::string longFile = (m_folder.Path() / "long.txt").string();
    m_services.QueuePath(longFile);
    ASSERT_TRUE(NOrbelGlobals::ExportListControlToFile(headings, {{longCell, "10:00"}, {"A", "11:30"}}, "History",
                                                       true, m_services));
    // The 230-character cell counts as 200, which makes the column 202 wide: "Unit" gets 198
    // blanks and "A" gets 201.
    EXPECT_EQ(platform::ReadWholeFile(longFile).value_or(""), "Unit" + std::string(198, ' ') + "Time\r\n" + longCell +
                                                                  "10:00\r\nA" + std::string(201, ' ') +
                                                                  "11:30\r\n");

    const std::string tabbed = (m_folder.Path() / "tabbed.txt").string();
    m_services.QueuePath(tabbed);
    ASSERT_TRUE(NOrbelGlobals::ExportListControlToFile(headings, rows, "History", false, m_services));
    // With the flag off, one tab parts the cells and no widths are worked out. This path already
    // ends in ".txt", which is not added twice.
    EXPECT_EQ(platform::ReadWholeFile(tabbed).value_or(""), "Unit\tTime\r\nVan 12\t10:00\r\nA\t11:30\r\n");

    // The folder doesn't exist, so the file can't be created. The user gets a message, looked up
    // as the latest call because earlier ones are still recorded.
    m_services.QueuePath((m_folder.Path() / "no-such-folder" / "x.txt").string());
    EXPECT_FALSE(NOrbelGlobals::ExportListControlToFile(headings, rows, "History", false, m_services));
    EXPECT_EQ(m_services.Calls().back().texts[0], "File Error");
}

}  // namespace

}  // namespace shared_helpers_cases
}  // namespace
