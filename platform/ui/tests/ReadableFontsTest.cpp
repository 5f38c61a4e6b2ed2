// Font families asked for by name under a font configuration that answers
// some of them with symbol fonts (as a stock Debian answers "Impact" with
// the Dingbats): those are replaced by a readable family of their kind and
// look; a family that writes text is kept as asked.
#include "platform/ui/ReadableFonts.h"

#include "platform/ui/tests/FontTestSupport.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace readable_fonts_cases {

namespace {

using platform::ui::ReadableFont;
using platform::ui::WritesText;

TEST(ReadableFonts, FamiliesAnsweredWithSymbolsGetAReadableFamilyOfTheirKind)
{
    if (!uitest::AnswerWithSymbolFonts({{"Impact", uitest::kDingbats},
                                        {"Arial", uitest::kStandardSymbols},
                                        {"Courier New", uitest::kDingbats},
                                        {"Times New Roman", uitest::kDingbats}}))
        GTEST_SKIP() << "needs a process of its own, whose application has not started (ctest runs it so)";
    uitest::App();
    // The configuration took: the system answers with the symbol fonts.
    ASSERT_EQ(QFontInfo(QFont("Impact")).family(), uitest::kDingbats)
        << "the Dingbats of fonts-urw-base35 are missing (scripts/setup installs them)";
    ASSERT_EQ(QFontInfo(QFont("Arial")).family(), uitest::kStandardSymbols);

    const struct {
        const char* family;
        bool replaced;
        bool fixedPitch;
        bool heavyAndNarrow;  // the replacement keeps Impact's look
    } cases[] = {
        {"Impact", true, false, true},
        {"Arial", true, false, false},
        {"Courier New", true, true, false},
        {"Times New Roman", true, false, false},
        {"DejaVu Sans", false, false, false},
        {"MS Sans Serif", false, false, false},  // the test fonts give it DejaVu Sans
        {"Courier", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        QFont asked(c.family, 14);
        asked.setItalic(true);
        const QFont readable = ReadableFont(asked);
        const QFontInfo drawn(readable);
        EXPECT_TRUE(WritesText(readable)) << drawn.family().toStdString();
        EXPECT_NE(drawn.family(), uitest::kDingbats);
        EXPECT_NE(drawn.family(), uitest::kStandardSymbols);
        EXPECT_EQ(readable.family() != asked.family(), c.replaced) << readable.family().toStdString();
        EXPECT_EQ(drawn.fixedPitch(), c.fixedPitch) << drawn.family().toStdString();
        EXPECT_EQ(readable.pointSize(), 14);
        EXPECT_TRUE(readable.italic());
        EXPECT_EQ(readable.weight() >= QFont::Bold && readable.stretch() == QFont::Condensed, c.heavyAndNarrow);
    }
    EXPECT_EQ(ReadableFont(QStringLiteral("Impact")).family(), ReadableFont(QFont("Impact", 20)).family());
}

}  // namespace

}  // namespace readable_fonts_cases
