/*
 * Drives the units dialog through its real widgets over three in-memory vehicles and checks the
 * sort order, the button states, the context menu, double clicks and the colour of the dialled
 * number. The fixture gives the dialog a back end that records call requests and an editor
 * callback that records its titles and answers false, as a cancelled editor does. Tests look rows
 * up by id, because row numbers move with the sort. A last test outside the fixture runs the real
 * modal editor and rejects it.
 */
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleCollection.h"
#include "lumvex/dialogs/units/list/VehicleCollectionDialog.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vehicle_collection_dialog_cases {

using namespace unitslist;

namespace {

// Keeps the ids passed to CallUnitNow, so a test can see which unit the call button asked for; the
// notifications leave no trace, and those that need an answer get success.
struct QuietBackEnd : IUnitListBackEnd {
    EditOutcome NotifySingleVehicleUpdated(std::unique_ptr<CVehicle>&) override { return EditOutcome::Done; }
    void NotifyVehicleCollectionChanged(bool) override {}
    bool NotifySingleVehicleDeleted(const std::string&) override { return true; }
    void UpdateOrbelUnits(const std::string&) override {}
    void CallUnitNow(const std::string& id) override { calls.push_back(id); }
    void SetSpecialConditions(unsigned) override {}
    std::vector<std::string> calls;
};

struct VehicleCollectionDialogTest : ::testing::Test, uitest::WithApp {
    VehicleCollectionDialogTest()
    {
        // The three units cover a data number to dial, a voice number to dial beside a data
        // number, and nothing to dial. They are added out of order and in mixed case: a byte-wise
        // sort would give Charlie, alpha, beta.
        Add("beta", CVehicle::eTrovexUnit, "07700900001", "");
        Add("alpha", CVehicle::eBenefonPhone, "07700900002", "07700900012");
        Add("Charlie", CVehicle::eNoDataComms, "", "");
        dialog = std::make_unique<CVehicleCollectionDialog>(
            units, backEnd, [this](CVehicle&, const std::string& title, int) {
                titles.push_back(title);
                return false;
            });
    }
    void Add(const std::string& id, CVehicle::E_DataCommsMethod method, const std::string& data,
             const std::string& voice)
    {
        auto unit = std::make_unique<CVehicle>(id, data);
        unit->SetDataCommsMethod(method);
        unit->SetVoicePhoneNumber(voice);
        units.AddVehicle(unit);
    }
    platform::ui::CListCtrl& List() { return *dialog->GetControls().list; }
    std::vector<std::string> Column0()
    {
        std::vector<std::string> ids;
        for (int i = 0; i < List().GetItemCount(); ++i) ids.push_back(List().GetItemText(i, 0));
        return ids;
    }
    // Gives -1 for an id that is not listed. Ask again after each sort, since an earlier answer no
    // longer fits.
    int Row(const std::string& id)
    {
        for (int i = 0; i < List().GetItemCount(); ++i)
            if (List().GetItemText(i, 0) == id) return i;
        return -1;
    }
    uitest::TempConfig config;
    CVehicleCollection units;
    QuietBackEnd backEnd;
    std::vector<std::string> titles;
    // Declared last so that it is destroyed first, while the back end and the titles it reaches
    // still exist.
    std::unique_ptr<CVehicleCollectionDialog> dialog;
};

TEST_F(VehicleCollectionDialogTest, SortsWithoutCaseAndByTheHeaderRule)
{
    EXPECT_EQ(Column0(), (std::vector<std::string>{"alpha", "beta", "Charlie"}));
    dialog->SortByColumn(0);  // the same column: reversed
    EXPECT_EQ(Column0(), (std::vector<std::string>{"Charlie", "beta", "alpha"}));
    // No fixed direction is expected here, only that the dialog's state and the header's arrow
    // agree.
    dialog->SortByColumn(4);  // a new column takes the header's direction
    EXPECT_EQ(dialog->SortState().column, 4);
    EXPECT_EQ(dialog->SortState().ascending, List().IsSortArrowAscending());
}

TEST_F(VehicleCollectionDialogTest, ButtonsFollowTheSelectionAndCallPostsTheId)
{
    const auto& ui = dialog->GetControls();
    // Nothing is selected at the start, so a single enabled button is enough to fail this.
    EXPECT_FALSE(ui.edit->isEnabled() || ui.remove->isEnabled() || ui.call->isEnabled());
    List().SelectItem(Row("Charlie"));
    EXPECT_TRUE(ui.edit->isEnabled() && ui.remove->isEnabled());
    // Charlie has neither a comms method nor a number, so it can be edited but not called, and the
    // menu's default falls back to editing.
    EXPECT_FALSE(ui.call->isEnabled());
    // The caller owns the menu; the reset below deletes this one when the second is built.
    std::unique_ptr<QMenu> menu(dialog->BuildContextMenu());
    EXPECT_EQ(menu->defaultAction()->text(), "Edit Unit...");
    List().SelectItem(Row("alpha"));
    EXPECT_TRUE(ui.call->isEnabled());
    menu.reset(dialog->BuildContextMenu());
    EXPECT_EQ(menu->defaultAction()->text(), "Request Position Now\tAlt+C");
    // click() does nothing on a disabled button, so the recorded id also depends on the state
    // checked above.
    ui.call->click();
    EXPECT_EQ(backEnd.calls, (std::vector<std::string>{"alpha"}));
    List().clearSelection();
    EXPECT_EQ(dialog->BuildContextMenu(), nullptr);
    // Adding needs no selection. The new unit has no id yet, so the title stops after the colon.
    ui.add->click();
    EXPECT_EQ(titles, (std::vector<std::string>{"New Unit: "}));
}

TEST_F(VehicleCollectionDialogTest, DoubleClickEditsTheRowOrMakesANewUnitOnEmptySpace)
{
    // Row rectangles and the viewport height need a finished layout, hence show() and one round of
    // events first.
    dialog->show();
    QApplication::processEvents();
    // Goes to the viewport, where an item view receives its mouse events. sendEvent delivers
    // before it returns, so an event on the stack is enough.
    auto doubleClick = [&](QPoint at) {
        QMouseEvent event(QEvent::MouseButtonDblClick, at, List().viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List().viewport(), &event);
    };
    List().SelectItem(Row("beta"));
    doubleClick(List().visualItemRect(List().topLevelItem(Row("beta"))).center());
    // Counts on the three rows ending above the last five pixels of the viewport.
    doubleClick(QPoint(5, List().viewport()->height() - 5));
    EXPECT_EQ(titles, (std::vector<std::string>{"Edit Unit: beta", "New Unit: "}));
}

TEST_F(VehicleCollectionDialogTest, TheDialledNumberCellIsDarkGreen)
{
    dialog->show();
    QApplication::processEvents();
    uitest::Shot(*dialog, "units");
    // The cell rectangles index this image directly, which holds while the device pixel ratio is
    // 1.
    const QImage rows = List().viewport()->grab().toImage();
    // Count the pixels of the text drawn in a green hue inside each number
    // cell (the rows' own colours are red and purple, the stripe blue-grey).
    auto greenPixels = [&](const std::string& id, int column) {
        QTreeWidgetItem* item = List().topLevelItem(Row(id));
        const QRect row = List().visualItemRect(item);
        // The section position already allows for horizontal scrolling, so the cell is in the same
        // coordinates as the grabbed viewport.
        const QRect cell(List().header()->sectionViewportPosition(column), row.top(),
                         List().header()->sectionSize(column), row.height());
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                {
                    const QColor c = rows.pixelColor(x, y);
                    // Green must lead both other channels by more than 40: (0, 128, 0) counts, a
                    // blue-grey such as (110, 120, 140) does not.
                    if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) ++count;
                }
        return count;
    };
    // Alpha is the telling case: both its numbers are filled in, yet only the dialled one may be
    // green. More than five pixels are asked for, so a stray one does not pass as text.
    EXPECT_GT(greenPixels("beta", eDataNumberColumn), 5);     // Trovex dials its data number
    EXPECT_EQ(greenPixels("beta", eVoiceNumberColumn), 0);
    EXPECT_GT(greenPixels("alpha", eVoiceNumberColumn), 5);   // Benefon its voice number
    EXPECT_EQ(greenPixels("alpha", eDataNumberColumn), 0);
}

}  // namespace

namespace {

TEST(ModalUnitEditor, OpensTheUnitEditorTitledAndCancelAnswersFalse)
{
    uitest::App();
    uitest::TempConfig config;
    CVehicle unit("Van 1", "07700900001");
    const UnitEditorRun run = ModalUnitEditor({});
    QString title;
    // Arranged before the editor runs, because the call below blocks in the modal dialog until
    // something closes it.
    uitest::WhenModal([&](QWidget* modal) {
        title = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(run(unit, "Edit Unit: Van 1", 1));
    EXPECT_TRUE(title.contains("Edit Unit: Van 1")) << title.toStdString();
}

}  // namespace

}  // namespace vehicle_collection_dialog_cases
