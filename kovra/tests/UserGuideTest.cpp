// The user guide the program ships: it covers a new user's first steps, its
// links lead somewhere, every picture it shows is one of the toolbar's, and
// the program's own help window shows it where the desktop has no browser.
#include "kovra/app/FrameParts.h"
#include "kovra/frame/DocumentOpener.h"
#include "kovra/frame/FrameCommands.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QImage>
#include <QTextBrowser>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

namespace kovra {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string instead of an error, so a caller has to check
// for empty text itself.
std::string ReadGuide(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects what the first group of the pattern captured, so each pattern passed in needs one. The
// set drops repeats and sorts, which lets two results be compared whatever their order in the
// text.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1]);
    }
    return found;
}

TEST(UserGuideTest, CoversTheFirstStepsWithLinksAndPicturesThatExist)
{
    const fs::path guide = fs::path(KOVRA_SOURCE_ROOT) / "resources" / kUserGuideName;
    const std::string text = ReadGuide(guide);
    // Stops the test here, since with an empty text the loop over the links below would have
    // nothing to check and would pass.
    ASSERT_FALSE(text.empty()) << guide;
    EXPECT_NE(text.find("<title>Kovra User Guide</title>"), std::string::npos);

    // Only ids made wholly of lowercase letters are collected, and the link pattern below has the
    // same bounds: a link to "#call-unit" would match neither and go unchecked.
    const std::set<std::string> sections = Matches(text, std::regex(R"re(id="([a-z]+)")re"));
    for (const char* topic : {"modem", "units", "poll", "tote", "map", "message", "report", "files"}) {
        EXPECT_TRUE(sections.count(topic)) << topic;
    }
    for (const std::string& target : Matches(text, std::regex(R"re(href="#([a-z]+)")re"))) {
        EXPECT_TRUE(sections.count(target)) << "a link to #" << target << " leads nowhere";
    }
    std::set<std::string> toolbarIcons;
    for (const ToolbarEntry& entry : ToolbarCommands()) {
        // Entries with an empty icon name have no picture to look for in the guide.
        if (*entry.icon != '\0') {
            toolbarIcons.insert(entry.icon);
        }
    }
    // The group leaves out folder and extension: "../icons/call-unit.svg" gives "call-unit", the
    // form the toolbar's table is compared in. Equality works both ways, so a missing icon fails
    // as well as a surplus one.
    const std::set<std::string> pictures = Matches(text, std::regex(R"re(src="\.\./icons/([a-z-]+)\.svg")re"));
    EXPECT_EQ(pictures, toolbarIcons);  // the toolbar's table shows every button
    for (const std::string& picture : pictures) {
        EXPECT_TRUE(fs::is_regular_file(guide.parent_path() / ".." / "icons" / (picture + ".svg"))) << picture;
    }
}

TEST(UserGuideTest, TheHelpWindowShowsTheGuideWithItsPictures)
{
    uitest::App();
    QWidget frame;
    const fs::path guide = fs::path(KOVRA_SOURCE_ROOT) / "resources" / kUserGuideName;
    QTextBrowser* window = ShowHelpWindow(guide.string(), &frame);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Kovra User Guide");
    // Asks for the picture by the relative address the guide itself uses, so this also covers how
    // the window resolves it.
    const QVariant picture = window->loadResource(QTextDocument::ImageResource, QUrl("../icons/call-unit.svg"));
    EXPECT_FALSE(QImage::fromData(picture.toByteArray()).isNull()) << "the SVG pictures cannot be drawn";
    uitest::Shot(*window, "user-guide");
    window->scrollToAnchor("toolbar");
    uitest::Shot(*window, "user-guide-toolbar");

    EXPECT_EQ(ShowHelpWindow(guide.string(), &frame), window);  // one window, raised again
    // A missing file must give null even while the window for this frame is already open.
    EXPECT_EQ(ShowHelpWindow((guide.parent_path() / "Missing.html").string(), &frame), nullptr);
}

}  // namespace
}  // namespace kovra
