// The embedded sheet: every page exists from the start, a page may refuse
// activation (the tab stays), and the sheet takes a placeholder's place.
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/EmbeddedPropertySheet.h"
#include "platform/ui/tests/UiTestSupport.h"

using platform::ui::CEmbeddedPropertySheet;

TEST(EmbeddedPropertySheetTest, RefusedPagesAndPlaceholder)
{
    uitest::App();
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* placeholder = new QLabel("frame", &form);
    layout->addWidget(placeholder);
    auto* sheet = new CEmbeddedPropertySheet(&form);
    bool loaded = false;
    auto* first = new QLabel("first");
    auto* guarded = new QLabel("guarded");
    sheet->AddPage(first, "First");
    sheet->AddPage(guarded, "Guarded", [&] { return loaded; });
    sheet->PositionOver(placeholder);
    form.show();

    EXPECT_EQ(sheet->PageCount(), 2);
    EXPECT_EQ(guarded->parentWidget()->parentWidget(), sheet);  // exists before it is shown
    EXPECT_FALSE(sheet->SetActivePage(guarded));
    EXPECT_EQ(sheet->GetActivePage(), first);
    loaded = true;
    EXPECT_TRUE(sheet->SetActivePage(guarded));
    EXPECT_TRUE(placeholder->isHidden());
    EXPECT_EQ(layout->indexOf(sheet), 0);
}
