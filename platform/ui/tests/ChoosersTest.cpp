/*
 * Checks the controls with which a user picks a link, file, folder or colour, and the reading of
 * titles and cells from an item model as single-byte text. The dialog tests queue their answer
 * with WhenModal and then make the blocking call, since the answer has to run inside it. Most of
 * them go on to cancel a dialog and check that nothing is delivered.
 */
#include "platform/ui/ColorPicker.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ItemModelTexts.h"
#include "platform/ui/StaticLink.h"

#include "UiTestSupport.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;

class ChoosersTest : public ::testing::Test {
protected:
    void SetUp() override { uitest::App(); }
};

TEST_F(ChoosersTest, StaticLinkOpensItsTargetWhenClickedAndNothingWhenEmpty)
{
    std::vector<std::string> opened;
    // The opener is shared by all links and this one refers to the local vector, so it is cleared
    // before the test ends.
    CStaticLink::SetOpener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    CStaticLink link;
    link.setText("www.example.com");
    link.resize(160, 20);
    link.show();
    // No target is set yet, so this click must open nothing even though the text looks like an
    // address. Only the second click may reach the opener.
    QTest::mouseClick(&link, Qt::LeftButton);
    link.SetLink("http://www.example.com/");
    QTest::mouseClick(&link, Qt::LeftButton);
    CStaticLink::SetOpener(nullptr);

    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com/"}));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    const QImage shot = uitest::Shot(link, "static-link");
    const QColor linkColour = link.palette().color(QPalette::Link);
    // InkIn counts the pixels that differ from the given colour, so a count below the full area
    // means that some pixels have exactly the link colour.
    EXPECT_LT(uitest::InkIn(shot, shot.rect(), linkColour), shot.width() * shot.height());  // link-coloured text
}

TEST_F(ChoosersTest, WindowsFiltersBecomeQtFilters)
{
    // A Windows filter alternates names and patterns between bars. The pattern is added in
    // brackets unless the name already shows it, so "All|*.*" becomes "All (*.*)". Filters are
    // joined by two semicolons, patterns within one by spaces, and a lone "*.mdb" serves as both
    // name and pattern.
    const struct {
        const char* windows;
        const char* qt;
    } cases[] = {
        {"Text Files (*.txt)|*.txt", "Text Files (*.txt)"},
        {"Text files (*.txt)|*.txt||", "Text files (*.txt)"},
        {"Persistent Log files (*.spl)|*.spl|All|*.*||", "Persistent Log files (*.spl);;All (*.*)"},
        {"*.mdb", "*.mdb (*.mdb)"},
        {"Logs|*.log;*.txt||", "Logs (*.log *.txt)"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtFileFilter(c.windows).toStdString(), c.qt) << c.windows;
    }
    // The length is given because the text contains NULs, at which a plain C string would end: 22
    // characters, a NUL, 5 for the pattern and a last NUL make 29.
    std::string nulForm("KOVRA Document (*.xxx)\0*.xxx\0", 29);
    EXPECT_EQ(QtFileFilter(nulForm).toStdString(), "KOVRA Document (*.xxx)");
}

TEST_F(ChoosersTest, SaveDialogAddsTheDefaultExtensionAndCancelGivesNothing)
{
    uitest::TempConfig folder;
    // The suggested name has no extension, so the ".txt" in the path checked below comes from the
    // default extension.
    CFileDialogEx save(false, "txt", "Call Request History", OFN_OVERWRITEPROMPT, "Text Files (*.txt)|*.txt");
    save.SetInitialFolder(folder.Dir().string());
    uitest::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), (folder.Dir() / "Call Request History.txt").string());

    CFileDialogEx open(true, "", "", OFN_HIDEREADONLY, "");
    uitest::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_EQ(open.GetPathName(), "");
}

TEST_F(ChoosersTest, FolderBrowserAnswersTheChosenFolder)
{
    uitest::TempConfig folder;
    CFolderBrowser browser("Select database folder:");
    browser.SetInitialFolder(folder.Dir().string());
    uitest::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    const auto chosen = browser.Browse();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(*chosen), folder.Dir());

    // The same browser has already returned a folder, so this also shows that cancelling does not
    // hand out the earlier choice.
    uitest::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(browser.Browse());
}

TEST_F(ChoosersTest, ColourPickerDeliversTheChosenColourAtOnce)
{
    CXTColorPicker picker;
    std::vector<COLORREF> chosen;
    picker.SetOnColorChosen([&](COLORREF colour) { chosen.push_back(colour); });
    COLORREF member = RGB(1, 2, 3);
    // The flag gives the direction: false copies the member into the picker, true copies the
    // picker's colour back into the member.
    DDX_XTColorPicker(false, picker, member);
    EXPECT_EQ(picker.GetColor(), RGB(1, 2, 3));

    uitest::WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    QTest::mouseClick(&picker, Qt::LeftButton);
    // COLORREF keeps red in the lowest byte, so red 12, green 34 and blue 56 read as 563412.
    EXPECT_EQ(chosen, (std::vector<COLORREF>{0x563412u}));  // 0x00BBGGRR
    EXPECT_EQ(member, RGB(1, 2, 3));                        // until the exchange runs
    DDX_XTColorPicker(true, picker, member);
    EXPECT_EQ(member, 0x563412u);

    // Cancelling must neither call the handler nor change the colour, which the picture below
    // still finds in the middle of the button.
    uitest::WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(picker.ChooseColor());
    EXPECT_EQ(chosen.size(), 1u);

    picker.resize(60, 26);
    const QImage shot = uitest::Shot(picker, "colour-picker");
    EXPECT_EQ(shot.pixelColor(shot.rect().center()), QColor(0x12, 0x34, 0x56));
}

TEST_F(ChoosersTest, ItemModelTextsReadTitlesAndCells)
{
    // Only the diagonal is filled. The other two cells have no item at all and must read as empty
    // strings.
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({"Unit", QString::fromUtf8("Cost \u00a3")});
    model.setItem(0, 0, new QStandardItem("Van 1"));
    model.setItem(1, 1, new QStandardItem(QString::fromUtf8("\u20ac5")));
    const ItemModelTexts texts(model);
    EXPECT_EQ(texts.Headings(), (std::vector<std::string>{"Unit", "Cost \xA3"}));
    // The euro sign is byte 80 in Windows-1252 and does not exist in Latin-1. The literal is split
    // because the hex escape would otherwise take in the 5.
    EXPECT_EQ(texts.Rows(), (std::vector<std::vector<std::string>>{{"Van 1", ""}, {"", "\x80" "5"}}));
}

}  // namespace
