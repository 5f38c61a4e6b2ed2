// What the real program meets on the disk at start-up, offscreen, on fresh
// data and settings folders, and what it tells the user:
// - a fleet document whose later bytes are zeros (a power cut), from
//   offsets 8, 100, 1,000 and 10,000, and a places file with a zeroed tail,
//   are refused, kept byte for byte and said;
// - a named pipe and a link to /dev/zero as the document end in a box at
//   once instead of holding start-up;
// - a damaged holding file and a zeroed committed file of the log database,
//   set aside as the engine starts, are named in the start-up box and reach
//   the event history;
// - a geoset whose tables are missing says so once;
// - a settings file with a section appended after its end line is read
//   whole.
// Each case starts one program (the harness runs each case in a process of
// its own).
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "comms/fleet/StationEvents.h"
#include "comms/sms/SmsTextMessage.h"
#include "drevant/engine/scheduling/CallHistory.h"
#include "drevant/facade/document/OrbelDoc.h"
#include "drevant/facade/histories/events/OrbelEventHistory.h"
#include "drevant/facade/histories/sms/SmsHistory.h"
#include "kovra/app/OrbelApp.h"
#include "kovra/tests/DroppedMessages.h"
#include "kovra/tests/ProgramMaps.h"
#include "kovra/tests/ProgramTestSupport.h"
#include "platform/registry/RegistryStore.h"
#include "shared/places/UserPlaceCollection.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/util/RegistryFuncs.h"
#include "zentrice/logdb/LogDatabasePaths.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kovra {
namespace {
namespace damaged_files_cases {

namespace fs = std::filesystem;
using programtest::ReadText;

constexpr int kUnits = 20;
constexpr int kEntries = 50;

std::vector<char> Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::vector<char>& bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Accepts every message box while it lives, keeping its text.
class Boxes {
public:
    Boxes()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts.push_back(box->text().toStdString());
                std::string name = "program-" + programtest::TestName() + "-" + std::to_string(m_texts.size());
                std::replace(name.begin(), name.end(), '/', '-');
                uitest::Shot(*box, name.c_str());
                box->accept();
            }
        });
        m_timer.start();
    }
    const std::vector<std::string>& Texts() const { return m_texts; }
    // The one box whose text holds `part`; empty (a failure said) when none or several do.
    std::string One(const std::string& part) const
    {
        std::vector<std::string> found;
        for (const std::string& text : m_texts) {
            if (text.find(part) != std::string::npos) found.push_back(text);
        }
        EXPECT_EQ(found.size(), 1u) << part << "\nin:\n" << Joined();
        return found.size() == 1 ? found[0] : std::string();
    }
    std::string Joined() const
    {
        std::string all;
        for (const std::string& text : m_texts) all += text + "\n----\n";
        return all;
    }

private:
    QTimer m_timer;
    std::vector<std::string> m_texts;
};

// The data root's default document: 20 units, and 50 entries in each of
// its call, event and SMS histories.
void SaveFleetWithHistories(const fs::path& root)
{
    programtest::SavingHost host(root);
    drevant::COrbelDoc document(host, nullptr);
    ASSERT_TRUE(document.OnNewDocument());
    const COleDateTime at(2026, 12, 1, 8, 0, 0);
    for (int n = 1; n <= kUnits; ++n) {
        const std::string id = "VAN" + std::to_string(n);
        const std::string number = "077009000" + std::to_string(10 + n);
        auto unit = std::make_unique<CVehicle>(id, number);
        ASSERT_TRUE(document.GetVehicleCollection()->AddVehicle(unit));
    }
    document.GetResourceCollection()->NotifyVehicleCollectionChanged(document.GetVehicleCollection());
    for (int n = 0; n < kEntries; ++n) {
        const std::string id = "VAN" + std::to_string(n % kUnits + 1);
        document.GetCallHistory()->LogCallRequest(CCallRequest(id, "07700900011"));
        COrbelEvent* event = nullptr;
        int index = -1;
        document.GetEventHistory()->LogInHistory(
            std::make_unique<COrbelFreeTextWarningEvent>("note " + std::to_string(n), at), event, index, true);
        CSmsTextMessage* sms = nullptr;
        document.GetSmsHistory()->LogInHistory(
            std::make_unique<CSmsSubmitPDU>("+447700900123", "text " + std::to_string(n)), sms, index);
    }
    ASSERT_TRUE(document.OnSaveDocument((root / "Default.xxx").string())) << document.GetLastSaveError();
}

class ProgramDamagedFilesTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override { kovra_test::WriteProgramMaps(m_root.Folder()); }

    fs::path Root() const { return m_root.Folder(); }
    fs::path DocumentPath() const { return Root() / "Default.xxx"; }
    // What was logged: the program's own log, and what was logged before it
    // named it.
    std::string Log() const { return ReadText(Root() / "Application.log") + ReadText(Root() / "Kovra.log"); }

    // Starts the program over the folders, runs `whileRunning`, and closes
    // it as an unattended close does; the boxes it showed are kept.
    void Run(const std::function<void(COrbelApp&)>& whileRunning = {})
    {
        platform::RegistryStore::Instance().Reload();
        COrbelApp program({"kovra"});
        ASSERT_EQ(program.Start(), std::nullopt);
        if (whileRunning) whileRunning(program);
        EXPECT_TRUE(program.CloseUnattended());
        program.Exit();
        programtest::ExpectNoDroppedMessage();
    }

    CTemporaryDataRoot m_root {"kovra-damaged-files"};
    Boxes m_boxes;
};

// Every byte from the offset on set to zero, as a file system can leave a
// file written shortly before a power cut.
class ZeroedDocumentTest : public ProgramDamagedFilesTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ZeroedDocumentTest, IsRefusedKeptByteForByteAndSaid)
{
    SaveFleetWithHistories(Root());
    if (HasFatalFailure()) return;
    std::vector<char> zeroed = Bytes(DocumentPath());
    ASSERT_GT(zeroed.size(), 10'000u);
    std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(GetParam()), zeroed.end(), '\0');
    WriteBytes(DocumentPath(), zeroed);
    Run([&](COrbelApp& program) {
        EXPECT_EQ(program.Document()->GetPathName(), "") << "the damaged file is not the document saved at close";
        EXPECT_EQ(program.Document()->GetVehicleCollection()->GetVehicleCount(), 0);
    });
    m_boxes.One("Failed to open document.\n" + DocumentPath().string() + "\n\nIt is damaged at byte ");
    EXPECT_EQ(Bytes(DocumentPath()), zeroed) << "kept byte for byte";
}

INSTANTIATE_TEST_SUITE_P(FromOffsets, ZeroedDocumentTest, ::testing::Values(8, 100, 1'000, 10'000));

// A places file whose tail is zeros: set aside whole, named in the
// start-up box, and not rewritten with the places before the damage.
TEST_F(ProgramDamagedFilesTest, APlacesFileWithAZeroedTailIsSetAsideAndSaid)
{
    const fs::path places = Root() / "UserPlaces.dat";
    {
        CUserPlaceCollection collection;
        for (int n = 0; n < 2; ++n) {
            CUserPlace place;
            place.SetMapLabelText("Depot " + std::to_string(n));
            collection.AddUserPlace(collection.CreateNewUserPlaceId(), place);
        }
        ASSERT_TRUE(collection.SaveCollection(places));
    }
    std::vector<char> zeroed = Bytes(places);
    std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(zeroed.size() / 2), zeroed.end(), '\0');
    WriteBytes(places, zeroed);

    Run();
    const std::string box = m_boxes.One("These files were damaged and have been set aside");
    EXPECT_NE(box.find("    " + places.string() + "  (kept as UserPlaces.dat.damaged-"), std::string::npos) << box;
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(Root()))
        if (entry.path().filename().string().starts_with("UserPlaces.dat.damaged-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Bytes(aside[0]), zeroed) << "kept byte for byte";
}

// A named pipe with no writer would hold the open for ever, /dev/zero never
// ends, and a document of a gigabyte would be read into memory twice: each
// is refused at once, saying what the path is; so is a loop of links, at
// the open rather than by a failed save at close.
struct SpecialPath {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string reason;
};

void PrintTo(const SpecialPath& path, std::ostream* out) { *out << path.what; }

class SpecialDocumentPathTest : public ProgramDamagedFilesTest, public ::testing::WithParamInterface<SpecialPath> {};

TEST_P(SpecialDocumentPathTest, EndsInABoxSayingWhatThePathIs)
{
    GetParam().make(DocumentPath());
    if (HasFatalFailure()) return;
    Run();
    m_boxes.One("Failed to open document.\n" + DocumentPath().string() + "\n\n" + GetParam().reason);
    EXPECT_EQ(m_boxes.Joined().find("Failed to save document."), std::string::npos) << m_boxes.Joined();
    EXPECT_TRUE(fs::is_symlink(DocumentPath()) || fs::is_fifo(DocumentPath()) ||
                fs::file_size(DocumentPath()) == std::uintmax_t {1} << 30)
        << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SpecialDocumentPathTest,
    ::testing::Values(SpecialPath {"NamedPipe", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
                                   "It cannot be read: it is a named pipe (FIFO), not a file."},
                      SpecialPath {"LinkToDevZero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
                                   "It cannot be read: it is a link to /dev/zero, which is a character device, not a "
                                   "file."},
                      SpecialPath {"LoopOfLinks", [](const fs::path& path) { fs::create_symlink(path, path); },
                                   "It cannot be read: Too many levels of symbolic links."},
                      // The version words, then zeros to 1 GB (a sparse file).
                      SpecialPath {"LargerThanAnyDocument",
                                   [](const fs::path& path) {
                                       WriteBytes(path, {1, 0, 0, 0, 16, 0, 0, 0});
                                       fs::resize_file(path, std::uintmax_t {1} << 30);
                                   },
                                   "It cannot be read: it holds 1073741824 bytes, more than any such file does (at "
                                   "most 268435456)."}),
    [](const ::testing::TestParamInfo<SpecialPath>& info) { return std::string(info.param.what); });

// Set aside as the engine starts, before the document and its event history
// exist: named in the start-up box, and in the event history once it is.
TEST_F(ProgramDamagedFilesTest, LogFilesSetAsideAtStartUpAreNamedInTheBoxAndTheEventHistory)
{
    const std::string unit = "UNIT1";
    // The log database of this data root (an earlier run in this process
    // may have pointed it elsewhere).
    NOrbelDatabase::SetBothLogDirectories((Root() / "UnitDatabase").string() + "/");
    const fs::path active = NOrbelDatabase::GetActiveLogFileName(unit);
    const fs::path committed = NOrbelDatabase::GetCommittedLogFileName(unit);
    fs::create_directories(active.parent_path());
    std::vector<char> random(20'000);
    unsigned seed = 87;
    for (char& byte : random) byte = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    WriteBytes(active, random);
    WriteBytes(committed, std::vector<char>(4'096, '\0'));

    Run([&](COrbelApp& program) {
        const COrbelEventHistory& history = *program.Document()->GetEventHistory();
        for (const fs::path& file : {active, committed}) {
            const std::string said = "The damaged file " + file.string() + " was set aside at start-up";
            EXPECT_TRUE(programtest::PumpUntil(
                [&] {
                    for (int i = 0; i < history.GetCount(); ++i)
                        if (history.GetEvent(i)->GetMoreInfoText().find(said) != std::string::npos) return true;
                    return false;
                },
                std::chrono::seconds(10)))
                << said;
        }
    });
    const std::string box = m_boxes.One("These files were damaged and have been set aside");
    for (const fs::path& file : {active, committed})
        EXPECT_NE(box.find("    " + file.string() + "  (kept as "), std::string::npos) << box;
}

// Tables of the user's geoset that are missing: one box names them with
// why, and the log names the first ones and counts the rest.
TEST_F(ProgramDamagedFilesTest, MissingMapTablesAreSaidOnce)
{
    const fs::path geoset = Root() / "Maps" / "MainMap.gst";
    std::string text = ReadText(geoset);
    std::string missing;
    for (int table = 3; table < 3 + 30; ++table)
        missing += "\"\\TABLE\\" + std::to_string(table) + "\\FILE\" = \"share\\gone" + std::to_string(table) +
                   ".geojson\"\n";
    text.insert(text.find("end_metadata"), missing);
    std::ofstream(geoset, std::ios::binary) << text;

    Run();
    const std::string box = m_boxes.One("Some map tables or lines of geoset " + geoset.string() + " could not be read");
    EXPECT_NE(box.find((Root() / "Maps" / "share" / "gone3.geojson").string() + ": the file is missing"),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("and 20 more"), std::string::npos) << box;
    const std::string log = Log();
    EXPECT_NE(log.find("and 10 more map tables or lines of " + geoset.string() + " not loaded"), std::string::npos);
    EXPECT_EQ(log.find("gone32.geojson"), std::string::npos) << "past the first ones, counted only";
}

// A section added by hand after the settings file's end line is the user's
// own: read with the rest, nothing set aside.
TEST_F(ProgramDamagedFilesTest, ASettingsSectionAppendedAfterTheEndLineIsReadWhole)
{
    platform::RegistryStore::Instance().Reload();
    ASSERT_TRUE(CRegistryFuncs::WriteRegistryStr(HKEY_LOCAL_MACHINE, "Software\\Written Before", "Note", "before"));
    const fs::path machine = Root() / "config" / "machine.reg";
    const std::string written = ReadText(machine);
    ASSERT_TRUE(written.ends_with("\n; end\n")) << written;
    std::ofstream(machine, std::ios::binary | std::ios::app) << "\n[Software\\Added By Hand]\n\"Note\"=\"kept\"\n";

    Run([&](COrbelApp&) {
        EXPECT_EQ(CRegistryFuncs::GetRegistryStr(HKEY_LOCAL_MACHINE, "Software\\Added By Hand", "Note", "none"),
                  "kept");
        EXPECT_EQ(CRegistryFuncs::GetRegistryStr(HKEY_LOCAL_MACHINE, "Software\\Written Before", "Note", "none"),
                  "before");
    });
    EXPECT_EQ(m_boxes.Joined().find("damaged"), std::string::npos) << m_boxes.Joined();
    EXPECT_NE(ReadText(machine).find("\"Note\"=\"kept\""), std::string::npos);
    EXPECT_NE(Log().find("lines after its end line (added by hand) were read too"),
              std::string::npos);
}

}  // namespace damaged_files_cases
}  // namespace
}  // namespace kovra
