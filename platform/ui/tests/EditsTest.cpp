/*
 * Checks which characters the rule-bound edit boxes accept. A table gives each box a factory, the
 * keys to type and the text that must remain, and one parameterised test runs through it. The
 * separate tests cover setting a whole text at once, which is accepted or refused as a unit, and
 * the drawing of typed text.
 */
#include "platform/ui/Edits.h"

#include "UiTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace platform::ui;

using Factory = std::function<std::unique_ptr<CRuleEdit>()>;

// Returns a recipe instead of a widget. The table is filled during static initialisation, before
// uitest::App() has run, and a widget built then would make Qt abort. The settings and arguments
// are copied into the recipe, since it is used long after this call.
template <typename Edit, typename... Args>
Factory Make(std::function<void(Edit&)> setup, Args... args)
{
    return [=] {
        auto edit = std::make_unique<Edit>(args...);
        setup(*edit);
        return std::unique_ptr<CRuleEdit>(std::move(edit));
    };
}

struct TypedCase {
    const char* box;
    Factory make;
    const char* typed;
    const char* holds;
};

constexpr const char* kRefused = "%'*\"+?><:\\";

const TypedCase kTyped[] = {
    {"strict, list", Make<CStrictEdit>([](auto& e) { e.SetValid(std::string("0123456789ABCDEF")); }), "12fG3A", "123A"},
    {"strict, range", Make<CStrictEdit>([](auto& e) { e.SetValid('a', 'f'); }), "abzcg f", "abcf"},
    {"strict, limit", Make<CStrictEdit>([](auto& e) { e.SetMaxCharacters(3); }), "hello", "hel"},
    {"alphanumeric refuses", Make<CGorvAlphanumericEdit>([](auto&) {}, 0, std::string(kRefused)), "ab*c+d:e",
     "abcde"},
    {"alphanumeric limit", Make<CGorvAlphanumericEdit>([](auto& e) { e.SetMaxCharacters(4); }, 10, std::string()),
     "abcdef", "abcd"},
    {"phone", Make<CValidatingAlphanumericEdit>([](auto& e) {
         e.SetMaxCharacters(20);
         // The phone setting outranks the refused list: "+" and "*" stay although both are in
         // kRefused, while brackets, the hyphen and "x" are dropped.
         e.SetPhoneCharacters();
     }, 0, std::string(kRefused)), "+44 (0)7700-900*1#x", "+44 07700900*1#"},
    {"phone limit", Make<CValidatingAlphanumericEdit>([](auto& e) {
         e.SetMaxCharacters(5);
         e.SetPhoneCharacters();
     }, 0, std::string()), "0123456789", "01234"},
    {"numeric 9.4", Make<CGorvNumericEdit>([](auto&) {}, 9, 4), "-12.34567", "-12.3456"},
    {"numeric ##.#", Make<CGorvNumericEdit>([](auto& e) {
         e.AllowNegative(false);
         // Traced for "-123.45": the minus is not allowed, 1 and 2 fill the whole part, 3 is
         // skipped, then the point and 4 fit and 5 is one decimal too many, leaving "12.4".
         e.SetMask("##.#");
     }, 9, 4), "-123.45", "12.4"},
    {"numeric #####", Make<CGorvNumericEdit>([](auto& e) {
         e.AllowNegative(false);
         e.SetMask("#####");
     }, 9, 4), "1234567.8", "12345"},
    {"numeric letters", Make<CGorvNumericEdit>([](auto&) {}, 3, 1), "1a2..5", "12.5"},
    {"masked latitude", Make<CGorvMaskedEdit>([](auto&) {}, std::string("?##.##.##.#")), "N5130123", "N51.30.12.3"},
    {"masked refuses", Make<CGorvMaskedEdit>([](auto&) {}, std::string("##-??")), "1x2-ab9", "12-ab"},
    {"masked empty", Make<CGorvMaskedEdit>([](auto&) {}, std::string()), "any: text", "any: text"},
};

class EditsTest : public ::testing::TestWithParam<TypedCase> {
protected:
    void SetUp() override { uitest::App(); }
};

TEST_P(EditsTest, HoldsOnlyWhatItsSettingsAllow)
{
    const TypedCase& c = GetParam();
    auto edit = c.make();
    edit->show();
    // The keys arrive one at a time, so each is judged against the text held so far.
    QTest::keyClicks(edit.get(), QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->GetText(), c.holds) << c.box;
}

INSTANTIATE_TEST_SUITE_P(Typed, EditsTest, ::testing::ValuesIn(kTyped));

TEST(EditsText, TrySetTextChecksTheWholeText)
{
    uitest::App();
    CGorvNumericEdit number(2, 1);
    EXPECT_TRUE(number.TrySetText("12.5"));
    // Three whole digits exceed the two allowed. The call leaves "12.5" in place instead of
    // keeping the part that fits, as typing would.
    EXPECT_FALSE(number.TrySetText("123"));
    EXPECT_EQ(number.GetText(), "12.5");

    CGorvMaskedEdit masked("##/##");
    EXPECT_TRUE(masked.TrySetText("1231"));
    EXPECT_EQ(masked.GetText(), "12/31");
    EXPECT_TRUE(masked.hasAcceptableInput());
    // Half a mask may be set, so success here does not mean that the entry is complete;
    // hasAcceptableInput tells that.
    EXPECT_TRUE(masked.TrySetText("12"));
    EXPECT_FALSE(masked.hasAcceptableInput());  // partly filled
}

TEST(EditsText, TypedTextIsDrawn)
{
    uitest::App();
    CStrictEdit edit;
    edit.resize(120, 24);
    edit.show();
    const QColor base = edit.palette().color(QPalette::Base);
    // Four pixels are cut from each side to keep the frame out of the count.
    const QRect inside = edit.rect().adjusted(4, 4, -4, -4);
    // The empty box is measured first, so that whatever it draws without text is not taken for
    // letters.
    const int empty = uitest::InkIn(uitest::Shot(edit, "edit-empty"), inside, base);
    QTest::keyClicks(&edit, "WWW");
    const int typed = uitest::InkIn(uitest::Shot(edit, "edit-typed"), inside, base);
    EXPECT_GT(typed, empty + 20);
}

}  // namespace
