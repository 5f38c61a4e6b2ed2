// The about box's texts from the deliverables' version information, and the
// dialog showing them.
#include "kovra/app/AboutBox.h"
#include "lumvex/dialogs/about/OrbelAboutDialog.h"
#include "platform/ui/StaticLink.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/version/VersionInfo.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kovra {
namespace {

// Checks the about texts against the version registry, then the dialog against texts of its own,
// so the second test does not depend on what the first one registers. The registry outlives a
// single call, which is why the "Unknown" checks must come before "kovra" is registered.
TEST(AboutBoxTest, VersionsFromTheDeliverablesOrUnknown)
{
    ASSERT_FALSE(platform::FindVersion("kovra")) << "the test program is not the program";
    auto texts = CollectAboutTexts("KOVRA", "Kovra map 1.0");
    EXPECT_EQ(texts.title, "KOVRA  Version Unknown");
    EXPECT_EQ(texts.version, "Unknown");
    EXPECT_EQ(texts.mapVersion, "Kovra map 1.0");
    ASSERT_TRUE(platform::FindVersion("Comms"));
    EXPECT_NE(texts.comms, "Unknown");
    EXPECT_NE(texts.shared, "Unknown");

    platform::RegisterVersion({"kovra", "2.1.3.4", "Kovra", "2.1.3.4", "the program", "kovra", "Kovra",
                               "Copyright notice", "kovra"});
    texts = CollectAboutTexts("KOVRA", "m");
    EXPECT_EQ(texts.title, "Kovra 2.1");
    EXPECT_EQ(texts.version, "2.1.3 Beta 4");
    EXPECT_EQ(texts.legal, "Copyright notice");
    // A second entry under the same name must win over the first; its fourth part is 0, so the
    // beta suffix goes.
    platform::RegisterVersion({"kovra", "2.1.3.0", "Kovra", "2.1.3.0", "the program", "kovra", "Kovra", "", "kovra"});
    EXPECT_EQ(CollectAboutTexts("KOVRA", "m").version, "2.1.3");
}

TEST(AboutBoxTest, DialogShowsTheTextsAndOpensItsLinks)
{
    uitest::App();
    COrbelAboutDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "About KOVRA");
    EXPECT_TRUE(dialog.m_strTitle.empty());
    AboutTexts texts {"Kovra 1.0", "1.0.0", "1.0.1", "1.0.2", "1.0.3", "1.0.4", "Kovra map 1.0", "Notice"};
    FillAboutDialog(dialog, texts, "Demo Haulage Ltd");
    dialog.m_strLink1 = "www.example.com";
    std::vector<std::string> opened;
    // The opener records the target and answers true, so no browser starts. It holds a reference
    // to the local vector and must be reset before the test ends.
    platform::ui::CStaticLink::SetOpener([&](const std::string& target) { return opened.push_back(target), true; });
    // The first target differs from the text shown for it; the empty second one makes Open()
    // answer false without reaching the opener.
    dialog.SetLinkTargets("https://www.example.com", "");
    dialog.show();
    QStringList shown;
    for (auto* label : dialog.findChildren<QLabel*>()) {
        shown << label->text();
    }
    for (const char* text : {"Kovra 1.0", "1.0.0", "1.0.1", "1.0.2", "1.0.3", "1.0.4", "Kovra map 1.0", "Notice",
                             "Demo Haulage Ltd", "www.example.com"}) {
        EXPECT_TRUE(shown.contains(text)) << text;
    }
    EXPECT_TRUE(dialog.Link(0).Open());
    EXPECT_FALSE(dialog.Link(1).Open());
    EXPECT_EQ(opened, std::vector<std::string> {"https://www.example.com"});
    platform::ui::CStaticLink::SetOpener(nullptr);
    uitest::Shot(dialog, "about-box");
}

}  // namespace
}  // namespace kovra
