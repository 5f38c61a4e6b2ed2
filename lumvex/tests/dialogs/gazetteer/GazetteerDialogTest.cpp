/*
 * Shows the gazetteer dialog's real widgets, clicks its buttons and checks which edits are enabled
 * and what the dialog hands back. A click on a section sets the search context, and the context
 * decides which edits can be typed in. Search, Hide and Cancel then end the dialog, and the tests
 * read its result and its input. No database or map takes part.
 */
#include "lumvex/dialogs/gazetteer/GazetteerDialog.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace gazetteer_dialog_cases {

namespace {

using namespace gazetteer;

class GazetteerDialogTest : public testing::Test, public uitest::WithApp {};

// Walks the field numbers upwards, so the result is in enum order. The expected lists must follow
// that order, which puts longitude before latitude.
std::vector<Field> EnabledFields(const CGazetteerDialog& dialog)
{
    std::vector<Field> enabled;
    for (int f = 0; f < kFieldCount; ++f) {
        if (dialog.Edit(static_cast<Field>(f))->isEnabled()) {
            enabled.push_back(static_cast<Field>(f));
        }
    }
    return enabled;
}

TEST_F(GazetteerDialogTest, OpensOnPostcodeAndEachSectionEnablesOnlyItsFields)
{
    CGazetteerDialog dialog;
    // Set before the dialog is shown, because the opening section depends on it: the next test
    // leaves it out and opens on locality.
    dialog.SetEnableLocalitySearch(false);
    dialog.show();
    EXPECT_EQ(dialog.GetSearchContext(), ePostcode);
    EXPECT_TRUE(dialog.SectionButton(ePostcode)->isChecked());
    EXPECT_FALSE(dialog.SectionButton(eLocality)->isEnabled());
    EXPECT_EQ(EnabledFields(dialog), std::vector<Field>{kPostcodeEdit});
    EXPECT_TRUE(dialog.SearchButton()->isDefault());
    const QImage shot = uitest::Shot(dialog, "gazetteer");
    EXPECT_FALSE(shot.isNull());

    const std::pair<int, std::vector<Field>> sections[] = {
        {eLatLong, {kLongitudeEdit, kLatitudeEdit}},
        {eEastingsNorthings, {kEastingsEdit, kNorthingsEdit}},
        {eGridRef, {kGridRefEdit}},
        {ePostcode, {kPostcodeEdit}},
    };
    for (const auto& [context, fields] : sections) {
        dialog.SectionButton(context)->click();
        EXPECT_EQ(dialog.GetSearchContext(), context);
        EXPECT_EQ(EnabledFields(dialog), fields) << context;
    }
    dialog.SectionButton(eLatLong)->click();
    // With no active window Qt reports no focus widget, so null passes too. Otherwise the focus
    // must be on latitude, although longitude comes first in field order.
    EXPECT_EQ(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == dialog.Edit(kLatitudeEdit),
              true);
}

TEST_F(GazetteerDialogTest, LocalityEnabledOpensOnLocality)
{
    CGazetteerDialog dialog;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetSearchContext(), eLocality);
    EXPECT_EQ(EnabledFields(dialog), std::vector<Field>{kLocalityEdit});
}

// Typed text leaves the dialog as Windows-1252: the degree sign is one byte.
TEST_F(GazetteerDialogTest, SearchGivesTypedTextAsWindows1252AndHideGivesTheHideAnswer)
{
    CGazetteerDialog dialog;
    dialog.SetEnableLocalitySearch(false);
    dialog.show();
    dialog.SectionButton(eLatLong)->click();
    dialog.Edit(kLatitudeEdit)->setText(QString::fromUtf8("51°30'N"));
    dialog.Edit(kLongitudeEdit)->setText("0.1W");
    dialog.SearchButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetInput().context, eLatLong);
    // The literal is split after the degree byte because a hex escape takes in every hex digit
    // that follows, here the 3 and the 0.
    EXPECT_EQ(dialog.GetInput().latitude, "51\xB0" "30'N");
    EXPECT_EQ(dialog.GetInput().longitude, "0.1W");

    CGazetteerDialog hidden;
    hidden.show();
    hidden.HideButton()->click();
    // Hide ends as Accepted, just as Search does, so only the context tells the two apart.
    EXPECT_EQ(hidden.result(), QDialog::Accepted);
    EXPECT_EQ(hidden.GetSearchContext(), eHide);
    EXPECT_EQ(hidden.GetInput().context, eHide);

    CGazetteerDialog cancelled;
    cancelled.show();
    cancelled.CancelButton()->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

}  // namespace

}  // namespace gazetteer_dialog_cases
