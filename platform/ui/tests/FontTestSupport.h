// Test support: fonts as a user's machine may give them. A font
// configuration under which named families are answered with symbol fonts
// (as a stock Debian answers "Impact" with the PostScript Dingbats), and the
// fonts a block of text is really drawn in.
#pragma once

#include "platform/ui/tests/UiTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace uitest {

// The PostScript symbol fonts of Debian's fonts-urw-base35 (scripts/setup).
inline constexpr const char* kSymbolFontFolder = "/usr/share/fonts/opentype/urw-base35";
inline constexpr const char* kDingbats = "D050000L";
inline constexpr const char* kStandardSymbols = "Standard Symbols PS";

// The test fonts, with each named family answered by a symbol font, as a
// stock Debian answers "Impact" with the Dingbats. Takes effect only when
// called before App() (fontconfig reads its configuration once): false when
// the application had started. ctest runs each case in a process of its
// own, so a case that calls it first always has it.
inline bool AnswerWithSymbolFonts(const std::vector<std::pair<std::string, std::string>>& familyToSymbolFont)
{
    if (AppStarted()) return false;
    std::string pattern = (std::filesystem::temp_directory_path() / "kovra-fonts-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return false;
    const std::filesystem::path file = std::filesystem::path(pattern) / "symbol-answers.conf";
    std::ofstream conf(file);
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
         << "  <include ignore_missing=\"no\">" << kTestFonts << "</include>\n"
         << "  <dir>" << kSymbolFontFolder << "</dir>\n";
    for (const auto& [family, symbolFont] : familyToSymbolFont) {
        conf << "  <match target=\"pattern\"><test name=\"family\"><string>" << family << "</string></test>"
             << "<edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>" << symbolFont
             << "</string></edit></match>\n";
    }
    conf << "</fontconfig>\n";
    if (!conf.flush()) return false;
    FontConfigFile() = file.string();
    return true;
}

// One run of glyphs of a block as drawn: the font's family and weight,
// whether that font writes Latin text (its letters, and the Windows-1252
// punctuation a symbol font laid out as Latin-1 lacks), and whether its
// glyphs are those of the block's characters in that font.
struct DrawnRun {
    std::string family;
    int weight = 0;
    bool writesText = false;
    bool glyphsOfTheText = false;
};

inline std::vector<DrawnRun> DrawnRuns(QTextDocument& document, const QTextBlock& block)
{
    document.documentLayout()->blockBoundingRect(block);  // laid out
    std::vector<DrawnRun> drawn;
    if (block.layout() == nullptr) return drawn;
    const QString probe = QStringLiteral("AZaz") + QChar(0x201C) + QChar(0x20AC);
    for (const QGlyphRun& run : block.layout()->glyphRuns(0, block.length())) {
        const QRawFont font = run.rawFont();
        DrawnRun one;
        one.family = font.familyName().toStdString();
        one.weight = font.weight();
        one.writesText = font.isValid() && std::all_of(probe.begin(), probe.end(),
                                                       [&](QChar c) { return font.supportsCharacter(c); });
        one.glyphsOfTheText = font.glyphIndexesForString(block.text()) == run.glyphIndexes();
        drawn.push_back(one);
    }
    return drawn;
}

// Expects the block's glyphs to be drawn in a font that writes Latin text,
// not in the symbol font the system answered with, at least as heavy as
// the weight given.
inline void ExpectDrawnInLatinLetters(QTextDocument& document, const QTextBlock& block, int weight = 0)
{
    const std::vector<DrawnRun> runs = DrawnRuns(document, block);
    EXPECT_FALSE(runs.empty());
    for (const DrawnRun& run : runs) {
        SCOPED_TRACE(run.family);
        EXPECT_NE(run.family, kDingbats);
        EXPECT_TRUE(run.writesText);
        EXPECT_TRUE(run.glyphsOfTheText);
        EXPECT_GE(run.weight, weight);
    }
}

}  // namespace uitest
