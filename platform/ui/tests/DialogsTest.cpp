/*
 * Checks three kinds of dialog: one that stores its placement, one that creates preference pages
 * when they are first shown, and one whose subclass makes pages by number. The page tests write
 * each event to a log and compare the whole list, which fixes the order of the calls as well as
 * their number. Logs are cleared just before the step of interest, so that setup does not appear
 * in them.
 */
#include "platform/ui/PrefsDialog.h"
#include "platform/ui/ResizeableDialog.h"
#include "platform/ui/StackedDialog.h"

#include "UiTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::ui;

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::App(); }
};

TEST_F(DialogsTest, PlacementSurvivesAStoreReload)
{
    uitest::TempConfig config;
    {
        CResizeableDialog dialog;
        // Nothing is stored yet, so loading fails, but the call still gives the dialog the key
        // under which its placement is saved later.
        EXPECT_FALSE(dialog.AutoLoadPlacement("Layout\\TestDialog"));
        dialog.show();
        dialog.setGeometry(40, 50, 333, 222);
        dialog.SetVisibility(SW_HIDE);  // hiding keeps the placement
        EXPECT_FALSE(dialog.isVisible());
    }
    platform::RegistryStore::Instance().Reload();

    // A second dialog, read after the reload, shows that 333 by 222 came from the store and not
    // from the first object.
    CResizeableDialog again;
    ASSERT_TRUE(again.AutoLoadPlacement("Layout\\TestDialog"));
    EXPECT_EQ(again.size(), QSize(333, 222));
    again.SetVisibility(SW_SHOW);
    EXPECT_TRUE(again.isVisible());
    // This acts at once on a dialog that is already visible, as well as setting the value that
    // GetInitialVisibility returns.
    again.SetInitialVisibility(false);
    EXPECT_FALSE(again.isVisible());
    EXPECT_FALSE(again.GetInitialVisibility());
}

// A page that records what happens to it and refuses its exchange on demand.
class RecordingPage : public CZelkPrefsSubDlg {
public:
    // The log is held by reference and shared by several pages, so their events interleave in true
    // order. It must outlive the pages.
    RecordingPage(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    bool refuse = false;

protected:
    bool OnInitDialog() override
    {
        m_log.push_back(m_name + " created");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(QString::fromStdString(m_name), this));
        return true;
    }
    void OnShowWindow(bool show) override { m_log.push_back(m_name + (show ? " shown" : " hidden")); }
    bool DoDataExchange(bool save) override
    {
        // The entry is written before the answer, so a page that refuses still appears as saved.
        m_log.push_back(m_name + (save ? " saved" : " loaded"));
        return !refuse;
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST_F(DialogsTest, PrefsPagesAreCreatedWhenFirstShownAndToldOfShowAndHide)
{
    std::vector<std::string> log;
    CZelkPrefsDialog dialog;
    // Declared after the dialog, so these pages are destroyed before it. The EndOK test covers the
    // opposite order.
    RecordingPage general("general", log), units("units", log), ports("ports", log);
    ASSERT_TRUE(dialog.AddPage(general, "General"));
    ASSERT_TRUE(dialog.AddPage(units, "Units"));
    ASSERT_TRUE(dialog.AddPage(ports, "Ports", &units));
    // A page can be added only once, and a different title does not change that.
    EXPECT_FALSE(dialog.AddPage(general, "Again"));
    RecordingPage stray("stray", log);
    // The parent must already be in the dialog, and a page that is just being added is not.
    EXPECT_FALSE(dialog.AddPage(stray, "Stray", &stray));
    dialog.SetTitle("Preferences");
    dialog.SetStartPage(&units);

    dialog.show();
    // Only the start page is created. The other two have been added but leave no trace in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"units created", "units shown"}));
    CZelkPrefsSubDlg* current = nullptr;
    ASSERT_TRUE(dialog.GetCurrentPage(current));
    EXPECT_EQ(current, &units);
    auto* tree = dialog.findChild<QTreeWidget*>();
    // Three pages give two top-level items, because Ports was added beneath Units.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "Ports");

    log.clear();
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));  // the user picks a page
    dialog.ShowPage(&units);
    // The new page is created before the old one is hidden, so a failure to create it could be
    // noticed while the old page is still up. Going back to Units creates nothing, as it already
    // exists.
    EXPECT_EQ(log, (std::vector<std::string>{"ports created", "units hidden", "ports shown", "ports hidden",
                                             "units shown"}));
    EXPECT_FALSE(general.IsCreated());
    EXPECT_FALSE(dialog.ShowPage(&stray));

    const QImage shot = uitest::Shot(dialog, "prefs-dialog");
    EXPECT_EQ(dialog.findChild<QStackedWidget*>()->currentWidget(), &units);
    auto* caption = dialog.findChildren<QLabel*>().front();
    EXPECT_EQ(caption->text(), "Units");
    // The caption is painted on the palette's Dark colour, so pixels that differ from it are the
    // title's letters.
    EXPECT_GT(uitest::InkIn(shot, caption->geometry(), caption->palette().color(QPalette::Dark)), 20);
    auto* edit = units.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());  // the page's own controls show with it
}

TEST_F(DialogsTest, EndOKRunsCreatedPagesAndStaysOnARefusingPage)
{
    std::vector<std::string> log;
    // Declared outside the dialog's block so that they are still alive when the dialog is
    // destroyed.
    RecordingPage general("general", log), units("units", log), ports("ports", log);
    {
        CZelkPrefsDialog dialog;
        dialog.AddPage(general, "General");
        dialog.AddPage(units, "Units");
        dialog.AddPage(ports, "Ports");
        dialog.show();
        dialog.ShowPage(&units);
        units.refuse = true;
        log.clear();

        // The exchange runs in page order and stops at the first refusal. Ports is left out
        // because it was never shown and so never created.
        EXPECT_FALSE(dialog.EndOK());
        EXPECT_EQ(log, (std::vector<std::string>{"general saved", "units saved"}));
        // Moves away from the refusing page first, so that accept() has to bring Units back to the
        // front by itself.
        dialog.ShowPage(&general);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.GetCurrentPage(), &units);

        units.refuse = false;
        log.clear();
        dialog.accept();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(log, (std::vector<std::string>{"general saved", "units saved"}));  // ports never created
    }
    // The pages belong to the caller and outlive the dialog.
    EXPECT_TRUE(units.IsCreated());
    // The dialog must let go of its pages before it dies. Qt deletes the children of a destroyed
    // widget, and these live on the stack.
    EXPECT_EQ(units.parent(), nullptr);
}

class ReportDialog : public TStackedDialog {
public:
    std::vector<std::string> log;

protected:
    // Called once for each number being added. 99 stands for a page that cannot be made, and the
    // null result makes AddPage fail.
    TStackedPage* CreatePage(unsigned id) override
    {
        log.push_back("create " + std::to_string(id));
        if (id == 99) {
            return nullptr;
        }
        auto* page = new TStackedPage;
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(QString("Page %1").arg(id), page));
        return page;
    }
    void OnPageChanged(unsigned id, bool shown) override
    {
        log.push_back(std::to_string(id) + (shown ? " shown" : " hidden"));
    }
};

TEST_F(DialogsTest, StackedPagesAreMadeWhenAddedAndShownOneAtATime)
{
    ReportDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* marker = new QLabel("marker", &dialog);
    layout->addWidget(new QLabel("Report Centre", &dialog));
    layout->addWidget(marker);
    dialog.SetPlaceholder(marker);

    EXPECT_TRUE(dialog.AddPage(8007));
    EXPECT_TRUE(dialog.AddPage(8013));
    // The second attempt is refused before CreatePage is reached, which is why the log holds
    // "create 8013" once.
    EXPECT_FALSE(dialog.AddPage(8013));
    EXPECT_FALSE(dialog.AddPage(99));
    // The first page added becomes the current one straight away, while later ones wait for
    // SetPage.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"create 8007", "8007 shown", "create 8013", "create 99"}));
    EXPECT_EQ(dialog.GetPageId(), 8007u);

    dialog.log.clear();
    dialog.show();
    EXPECT_TRUE(dialog.SetPage(8013));
    // An unknown number leaves the current page alone and adds nothing to the log.
    EXPECT_FALSE(dialog.SetPage(8010));
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"8007 hidden", "8013 shown"}));
    EXPECT_TRUE(dialog.GetPage()->isVisible());
    EXPECT_FALSE(dialog.GetPage(8007)->isVisible());
    EXPECT_FALSE(marker->isVisible());
    const QImage shot = uitest::Shot(dialog, "stacked-dialog");
    // The picture is of the whole dialog, so the page's corner is first converted to the dialog's
    // coordinates.
    const QRect pageArea(dialog.GetPage()->mapTo(&dialog, QPoint(0, 0)), dialog.GetPage()->size());
    EXPECT_GT(uitest::InkIn(shot, pageArea, dialog.palette().color(QPalette::Window)), 20);
}

}  // namespace
