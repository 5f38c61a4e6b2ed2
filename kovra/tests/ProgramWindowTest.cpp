// The program's main window as a user first sees it, in this process over
// empty data and settings folders: the "no modem" message answered, then
// the frame with its title naming the document, the date pane, the map in
// the left pane and the tote a click away.
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "kovra/tests/DroppedMessages.h"
#include "kovra/tests/ProgramMaps.h"
#include "lumvex/views/map/MapX.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/address/PostCode.h"
#include "shared/postcode/OSTransformation.h"
#include "shared/tests/grid/Cs2csPeer.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"
#include "shared/util/RegistryFuncs.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

namespace kovra {
namespace {

namespace fs = std::filesystem;

// The National Grid file is never part of the project; tests use the copy
// beside it when there is one.
const fs::path kGridFolder = fs::path(KOVRA_SOURCE_ROOT) / ".." / "shared" / "data" / "proj";
constexpr const char* kGridFile = "uk_os_OSTN15_NTv2_OSGBtoETRS.tif";

// After start-up the address lookup converts positions to the National Grid
// as PROJ's own converter does, to the whole metre.
void ExpectGridConversionsAsCs2cs()
{
    const std::vector<kovra_test::Cs2csPoint> places = {{52.6580, 1.7161}, {51.5072, -0.1276}, {57.1497, -2.0943},
                                                        {50.0657, -5.7132}};
    const auto reference = kovra_test::RunCs2cs("EPSG:4258", "EPSG:27700", places,
                                                "PROJ_DATA='" + kGridFolder.string() + ":/usr/share/proj'");
    ASSERT_TRUE(reference) << "cs2cs (proj-bin) did not answer";
    for (std::size_t i = 0; i < places.size(); ++i) {
        unsigned easting = 0;
        unsigned northing = 0;
        ASSERT_TRUE(CPostCode::ConvertETRS89LatandLongToOSGB36EandN(places[i].first, places[i].second, &easting,
                                                                     &northing));
        EXPECT_NEAR(easting, (*reference)[i].first, 1.0) << i;
        EXPECT_NEAR(northing, (*reference)[i].second, 1.0) << i;
    }
}

TEST(ProgramWindowTest, FrameShowsTheDocumentAndTheFleetViews)
{
    uitest::App();
    CTemporaryDataRoot root("kovra-window");
    kovra_test::WriteProgramMaps(root.Folder());
    platform::RegistryStore::Instance().Reload();
    const bool gridHere = fs::is_regular_file(kGridFolder / kGridFile);
    if (gridHere) {
        ASSERT_TRUE(CRegistryFuncs::WriteRegistryStr(HKEY_LOCAL_MACHINE, CProjOSTransformation::s_sGridFolderKey,
                                                     CProjOSTransformation::s_sGridFolderValue,
                                                     kGridFolder.string()));
    }
    COrbelApp program({"kovra"});
    std::string message;
    uitest::WhenModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            message = box->text().toStdString();
            box->accept();
        }
    });
    ASSERT_EQ(program.Start(), std::nullopt);
    EXPECT_EQ(message, "If you wish to communicate with remote units\nplease select COM port(s) with modems");

    CMainFrame& frame = *program.Frame();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.windowTitle().contains("Default.xxx")) << frame.windowTitle().toStdString();
    EXPECT_FALSE(frame.PaneText(4).isEmpty());
    EXPECT_EQ(frame.LeftPaneViewId(), 2);
    EXPECT_EQ(frame.View(2)->objectName().startsWith("placeholder"), false);
    // The overview and track column shows every control of the track view
    // side by side: nothing hides behind a horizontal scroll bar.
    QApplication::processEvents();
    auto* track = qobject_cast<QScrollArea*>(frame.View(view::kTrack));
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->widget(), nullptr);
    EXPECT_GE(track->viewport()->width(), track->widget()->minimumSizeHint().width());
    EXPECT_FALSE(track->horizontalScrollBar()->isVisible());
    uitest::Shot(frame, "program-frame");
    EXPECT_TRUE(frame.RunCommand(command::kToteScreen));
    EXPECT_EQ(frame.View(3)->objectName().startsWith("placeholder"), false);
    uitest::Shot(frame, "program-tote");
    // The Messaging menu's dialogs are served.
    for (unsigned id : {command::kPresetMessages, command::kDriverPresets, command::kPendingMessages}) {
        ASSERT_NE(frame.Action(id), nullptr) << id;
        EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(frame.RunCommand(command::kDiagnosticScreen));
    EXPECT_EQ(frame.View(4)->objectName().startsWith("placeholder"), false);

    // Every monitor window is made once the engine runs; the no-modem
    // message brought the modem status window up.
    for (int dialogId : kMonitorOrder) {
        EXPECT_NE(frame.MonitorWindow(dialogId), nullptr) << dialogId;
    }
    QWidget* modems = frame.MonitorWindow(monitor::kModemStatus);
    ASSERT_NE(modems, nullptr);
    EXPECT_TRUE(modems->isVisible());
    uitest::Shot(*modems, "program-modem-status");

    if (gridHere) {
        ExpectGridConversionsAsCs2cs();
    } else {
        std::cout << "National Grid file not in " << kGridFolder << ": grid conversions not compared\n";
    }

    EXPECT_TRUE(program.CloseUnattended());
    program.Exit();
    programtest::ExpectNoDroppedMessage();
    EXPECT_TRUE(std::filesystem::exists(root.Folder() / "Default.xxx"));
}

// The set-up's base map as the program meets it: scripts/basemap over a new
// data root, with a stand-in npm that packs the small topology of the
// scripts' tests and GDAL's own ogr2ogr, then the program started over that
// root opens on Britain in the main map and in the overview.
bool MakeBaseMap(const fs::path& dataRoot)
{
    const fs::path work = dataRoot / "basemap-work";
    const fs::path package = work / "package" / "package";
    fs::create_directories(package);
    fs::create_directories(work / "bin");
    const fs::path topology = fs::path(KOVRA_SOURCE_ROOT) / "scripts" / "tests" / "data" / "countries-small.json";
    for (const char* name : {"countries-10m.json", "countries-50m.json"}) {
        fs::copy_file(topology, package / name);
    }
    std::ofstream(work / "bin" / "npm") << "#!/bin/sh\ncp \"" << (work / "world-atlas-2.0.2.tgz").string()
                                        << "\" .\n";
    fs::permissions(work / "bin" / "npm", fs::perms::owner_all);
    std::ostringstream command;
    command << "cd / && tar -czf '" << (work / "world-atlas-2.0.2.tgz").string() << "' -C '" << (work / "package").string()
            << "' package && KOVRA_HOME='" << dataRoot.string() << "' PATH='" << (work / "bin").string()
            << "':\"$PATH\" bash '" << KOVRA_SOURCE_ROOT << "/scripts/basemap' >/dev/null";
    return std::system(command.str().c_str()) == 0;
}

bool InBritain(const platform::GeoPoint& point)
{
    return point.longitude > -8.0 && point.longitude < 2.0 && point.latitude > 50.0 && point.latitude < 59.0;
}

TEST(ProgramWindowTest, StartsOnBritainOverTheBaseMapTheSetUpMakes)
{
    uitest::App();
    CTemporaryDataRoot root("kovra-first-map");
    ASSERT_TRUE(MakeBaseMap(root.Folder()));
    platform::RegistryStore::Instance().Reload();
    COrbelApp program({"kovra"});
    std::vector<std::string> boxes;
    uitest::WhenModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back(box->text().toStdString());
            box->accept();
        }
    });
    ASSERT_EQ(program.Start(), std::nullopt);
    ASSERT_EQ(boxes.size(), 1u);  // the no-modem message only: no missing map

    // The main map and the overview, told apart by the layers they loaded.
    CMainFrame& frame = *program.Frame();
    const platform::MapModel* map = nullptr;
    const platform::MapModel* overview = nullptr;
    for (CMapX* control : frame.findChildren<CMapX*>()) {
        const platform::MapModel& model = control->Model();
        (model.FindLayer("Land") != nullptr ? map : overview) = &model;
    }
    ASSERT_NE(map, nullptr);
    const platform::MapLayer* land = map->FindLayer("Land");
    EXPECT_EQ(land->FeatureCount(), 2u);  // Great Britain and the clipped France
    EXPECT_TRUE(InBritain(map->View().Centre()));
    ASSERT_NE(overview, nullptr);
    EXPECT_NE(overview->FindLayer("Overview"), nullptr);
    EXPECT_TRUE(InBritain(overview->View().Centre()));
    QApplication::processEvents();
    auto* track = qobject_cast<QScrollArea*>(frame.View(view::kTrack));
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(track->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(track->verticalScrollBar()->isVisible());
    uitest::Shot(frame, "program-first-map");

    EXPECT_TRUE(program.CloseUnattended());
    program.Exit();
    programtest::ExpectNoDroppedMessage();
}

// A settings file damaged on the disk is set aside at start-up; once the
// splash is gone one box names it, before the no-modem message.
TEST(ProgramWindowTest, DamagedSettingsFilesAreListedInOneBoxAfterTheSplash)
{
    uitest::App();
    CTemporaryDataRoot root("kovra-damaged");
    kovra_test::WriteProgramMaps(root.Folder());
    {
        std::ofstream damaged(root.Folder() / "config" / "user.reg", std::ios::binary);
        damaged << "\x01\x02 this is not a settings file \xff";
    }
    platform::RegistryStore::Instance().Reload();

    COrbelApp program({"kovra"});
    std::vector<std::string> boxes;
    QImage damagedBox;
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        boxes.push_back(box->text().toStdString());
        if (boxes.size() == 1) {
            damagedBox = uitest::Shot(*box, "program-damaged-files");
            uitest::WhenModal(answer);
        }
        box->accept();
    };
    uitest::WhenModal(answer);
    ASSERT_EQ(program.Start(), std::nullopt);

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("These settings files were damaged"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("user.reg.damaged-"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[1], "If you wish to communicate with remote units\nplease select COM port(s) with modems");
    EXPECT_FALSE(damagedBox.isNull());
    EXPECT_TRUE(program.CloseUnattended());
    program.Exit();
    programtest::ExpectNoDroppedMessage();
}

// The File menu as the program builds it: no New or Open, Print without a
// check box, and Save As writing the fleet under the chosen name, which the
// document then carries.
TEST(ProgramWindowTest, SaveAsWritesTheFleetUnderAnotherNameFromTheFileMenu)
{
    uitest::App();
    CTemporaryDataRoot root("kovra-saveas");
    kovra_test::WriteProgramMaps(root.Folder());
    platform::RegistryStore::Instance().Reload();
    COrbelApp program({"kovra"});
    uitest::WhenModal([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) box->accept();
    });
    ASSERT_EQ(program.Start(), std::nullopt);
    CMainFrame& frame = *program.Frame();

    QMenu* file = nullptr;
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->text() == "&File") file = top->menu();
    }
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QStringList texts;
    for (QAction* item : file->actions()) {
        texts << item->text();
        EXPECT_FALSE(item->isCheckable()) << item->text().toStdString();
    }
    EXPECT_FALSE(texts.contains("&New"));
    EXPECT_FALSE(texts.contains("&Open..."));
    EXPECT_TRUE(texts.contains("&Print"));
    ASSERT_NE(frame.Action(command::kFileSaveAs), nullptr);
    EXPECT_TRUE(frame.Action(command::kFileSaveAs)->isEnabled());

    const fs::path other = root.Folder() / "Other Fleet.xxx";
    std::string proposed;
    uitest::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        proposed = name->text().toStdString();
        name->setText(QString::fromStdString(other.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    frame.Action(command::kFileSaveAs)->trigger();
    EXPECT_EQ(proposed, "Default.xxx");
    EXPECT_TRUE(fs::is_regular_file(other));
    EXPECT_TRUE(frame.windowTitle().contains("Other Fleet.xxx")) << frame.windowTitle().toStdString();

    EXPECT_TRUE(program.CloseUnattended());
    program.Exit();
    programtest::ExpectNoDroppedMessage();
    // The close saved the fleet under its new name.
    EXPECT_GT(fs::file_size(other), 0u);
}

}  // namespace
}  // namespace kovra
