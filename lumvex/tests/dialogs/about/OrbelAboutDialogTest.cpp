// The about box against what it must show: the title and company lines
// bold and dark blue at their heights, the legal notice bold, and links
// that open their target once, through the desktop, when clicked.
#include "lumvex/dialogs/about/OrbelAboutDialog.h"
#include "platform/ui/StaticLink.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Receives what QDesktopServices::openUrl is asked to open.
class CUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

QLabel* LabelShowing(const QDialog& dialog, const QString& text)
{
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// How many pixels of the label's picture are near the colour.
int PixelsOfColour(QLabel& label, const QColor& colour)
{
    const QImage image = label.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                         std::abs(pixel.blue() - colour.blue()) <
                     12;
        }
    return count;
}

class OrbelAboutDialogTest : public ::testing::Test, public uitest::WithApp {
protected:
    void SetUp() override
    {
        m_dialog.m_strTitle = "KOVRA 7.2";
        m_dialog.m_strLegal = "Copyright notice";
        m_dialog.m_strCompany = "Demo Haulage Ltd";
        m_dialog.m_strLink1 = "Support";
        m_dialog.m_strLink2 = "Nowhere";
        m_dialog.SetLinkTargets("https://support.example.com/kovra", "");
        m_dialog.show();
    }

    COrbelAboutDialog m_dialog;
};

TEST_F(OrbelAboutDialogTest, TitleAndCompanyAreBoldDarkBlueAtTheirHeights)
{
    EXPECT_EQ(m_dialog.windowTitle(), "About KOVRA");
    const std::tuple<const char*, int> headings[] = {{"KOVRA 7.2", 36}, {"Demo Haulage Ltd", 20}};
    for (const auto& [text, height] : headings) {
        QLabel* label = LabelShowing(m_dialog, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_TRUE(label->font().bold()) << text;
        EXPECT_EQ(label->font().pixelSize(), height) << text;
        EXPECT_GT(PixelsOfColour(*label, QColor(0, 0, 150)), 20) << text;
    }
    QLabel* legal = LabelShowing(m_dialog, "Copyright notice");
    ASSERT_NE(legal, nullptr);
    EXPECT_TRUE(legal->font().bold());
}

TEST_F(OrbelAboutDialogTest, AClickOpensTheLinksTargetOnceThroughTheDesktop)
{
    CUrlRecorder recorder;
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    QTest::mouseClick(&m_dialog.Link(0), Qt::LeftButton);
    QTest::mouseClick(&m_dialog.Link(1), Qt::LeftButton);  // no target: nothing
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.front(), QUrl("https://support.example.com/kovra"));
}

}  // namespace

#include "OrbelAboutDialogTest.moc"
