// The program's main window as a user first sees it, in this process over
// empty data and settings folders: the "no modem" message answered, then
// the frame with its title naming the document, the date pane, the map in
// the left pane and the tote a click away.
#include "kovra/app/OrbelApp.h"
#include "kovra/frame/FrameCommands.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "shared/tests/postcode/PostcodeTestSupport.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(ProgramWindowTest, FrameShowsTheDocumentAndTheFleetViews)
{
    uitest::App();
    CTemporaryDataRoot root("kovra-window");
    platform::RegistryStore::Instance().Reload();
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
    uitest::Shot(frame, "program-frame");
    EXPECT_TRUE(frame.RunCommand(command::kToteScreen));
    EXPECT_EQ(frame.View(3)->objectName().startsWith("placeholder"), false);
    uitest::Shot(frame, "program-tote");

    EXPECT_TRUE(program.CloseUnattended());
    program.Exit();
    EXPECT_TRUE(std::filesystem::exists(root.Folder() / "Default.xxx"));
}

}  // namespace
}  // namespace kovra
