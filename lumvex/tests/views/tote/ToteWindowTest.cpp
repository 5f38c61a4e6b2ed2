// The tote drawn: a group, a unit row with its symbol image, a "Call
// Queued" cell in its colour and a yellow envelope; and the relay receiver
// keeping only the tote's numbers.
#include "ToteTestSupport.h"

#include "comms/messages/OrbelGlobals.h"
#include "drevant/engine/scheduling/CallRequest.h"
#include "drevant/engine/scheduling/CallPayloads.h"
#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/views/tote/ToteImages.h"
#include "lumvex/views/tote/ToteWindow.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

namespace tote::test {
namespace {

// Draws the tote in a real window and checks the pixels, the column widths, the context menu and
// the route messages take into the model. The tests fill the fixture's view, wrap it in a
// CToteWindow and then look at the item model, a screenshot or the view itself. The dialogs given
// to the commands answer as if cancelled, so no test waits for a user. Rows appear only after
// OnToteNotifyResourcesUpdate or a collection change, so one of these comes before the checks.
class NoDialogs : public IToteDialogs {
public:
    bool ChooseStrings(std::vector<std::string>&, bool, const std::string&, const std::string&,
                       const std::string&) override
    {
        return false;
    }
    std::optional<TrackingChoice> Tracking(int) override { return {}; }
    std::optional<GeofenceChoice> ChooseGeofence(CGeofenceUpload&, CGeofenceUpload&) override { return {}; }
};

// Counts exact colour matches inside the image; the clipping keeps pixelColor from being asked
// about points outside it. Blended edge pixels do not match, so callers compare against a lower
// bound and not an exact count.
int PixelsOf(const QImage& image, const QRect& rect, QColor colour)
{
    int count = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

// Base classes are built before members, so what WithApp sets up is in place before the fleet and
// the commands.
class ToteWindowTest : public uitest::WithApp, public ::testing::Test {
protected:
    uitest::TempConfig config;
    ToteFixture fleet {{{"T1", "/Fleet:/Vans:/"}, {"T2", "/Fleet:/Vans:/"}}};
    NoDialogs dialogs;
    // Built from the view and the dialogs, so it has to be declared after both.
    CToteCommands commands {fleet.view, dialogs};
};

TEST_F(ToteWindowTest, DrawsGroupsSymbolsColoursAndEnvelopes)
{
    // Set before the rows are made, so that the update below picks up the symbol.
    fleet.document.vehicles.GetVehicleWithId("T1")->SetSymbolDetails(
        static_cast<char>(NOrbelGlobals::GetVehicleSymbols(3)), 0);
    CToteWindow window(fleet.view, commands);
    window.resize(1100, 200);
    window.show();
    fleet.view.OnToteNotifyResourcesUpdate(true);
    auto queued = std::make_shared<const CCallRequest>("T1");
    fleet.view.OnMessage(platform::MakeMessage<platform::WM_APP_CALL_REQUEST_DISPATCHED>(queued));
    fleet.view.OnToteNotifyInCabMsgRead("T1", false);  // one unread

    auto& grid = window.Grid();
    QAbstractItemModel* model = grid.model();
    // Walks down from the root through Vans: to T1, taking the first child each time. The ASSERTs
    // stop the test if the order differs, since every later check uses these indexes.
    const QModelIndex root = model->index(0, 0);
    const QModelIndex vans = model->index(0, 0, root);
    ASSERT_EQ(model->data(vans).toString(), "Vans:");
    const QModelIndex t1 = model->index(0, 0, vans);
    ASSERT_EQ(model->data(t1).toString(), "T1");
    const QImage shot = uitest::Shot(window, "tote");

    // The unit's symbol image (slot 9 + its place in the symbol table).
    const QPixmap icon = qvariant_cast<QPixmap>(model->data(t1, Qt::DecorationRole));
    // Symbol 3 was given to the unit, so its image lies three places after the first symbol image.
    EXPECT_EQ(icon.toImage(), ToteImageList()[s_iFirstSymbolImage + 3].toImage());
    int opaque = 0;
    const QImage drawn = icon.toImage();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            opaque += drawn.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        }
    }
    // Two blank images would also compare equal, so the icon must have some solid pixels.
    EXPECT_GT(opaque, 10);

    // visualRect answers in viewport coordinates while the screenshot covers the whole window, so
    // each rectangle is shifted by this offset.
    const QPoint offset = grid.viewport()->mapTo(&window, QPoint(0, 0));
    const QRect completion = grid.visualRect(t1.siblingAtColumn(s_iLastCallCompletionColumn)).translated(offset);
    // The cell's text covers part of the background, so a third of the area in the queued colour
    // is enough.
    EXPECT_GT(PixelsOf(shot, completion, QColor(150, 200, 255)), completion.width() * completion.height() / 3);
    const QRect inbox = grid.visualRect(t1.siblingAtColumn(s_iInboxColumn)).translated(offset);
    EXPECT_GT(PixelsOf(shot, inbox, QColor(255, 230, 0)), 10);
    const QRect group = grid.visualRect(vans).translated(offset);
    EXPECT_GT(PixelsOf(shot, group, QColor(255, 214, 90)), 10);  // the folder
}

// The hang-up time a call left is shown whole in whatever font the system
// draws the tote in: its column is at least as wide as the view measures
// the column's cells.
TEST_F(ToteWindowTest, AHangupTimeFitsItsColumnInTheSystemsFont)
{
    // Stored on the resource, so the full update in each round writes it into the row. Every part
    // of the time has two digits, which makes the text long.
    fleet.Resource("T1").UpdateLatestCallInfo(COleDateTime(2026, 12, 28, 23, 58, 58),
                                              NPhoneGlobals::eCallOk, 1);
    const uitest::AppFontKept kept;
    for (const QFont& font : uitest::FontsMachinesDraw(kept.Font())) {
        // The font is set before the window is created, so that its columns are laid out for it.
        QApplication::setFont(font);
        const uitest::TempConfig noSavedLayout;  // a saved layout would give its own widths
        CToteWindow window(fleet.view, commands);
        window.resize(1400, 200);
        window.show();
        fleet.view.OnToteNotifyResourcesUpdate(true);
        // Without this check an empty cell would make the width comparison pass for nothing.
        ASSERT_EQ(fleet.Cell("T1", s_iCallStatusColumn),
                  COleDateTime(2026, 12, 28, 23, 58, 58).Format(kDateTimeFormat));
        // A tree view measures only rows that are laid out, so T1's collapsed group would leave
        // the time out of the size hint.
        window.Grid().expandAll();
        const std::string fontName = font.family().toStdString() + "-" + std::to_string(font.pointSize());
        uitest::Shot(window, ("tote-hangup-" + fontName).c_str());
        const QAbstractItemView& grid = window.Grid();  // the view's own measure of its cells, public here
        EXPECT_GE(window.Grid().columnWidth(s_iCallStatusColumn), grid.sizeHintForColumn(s_iCallStatusColumn))
            << "in " << fontName;
    }
}

TEST_F(ToteWindowTest, ContextMenuAndTicksGoThroughTheModel)
{
    CToteWindow window(fleet.view, commands);
    fleet.view.OnToteNotifyResourcesUpdate(true);
    // Selects the group and not a unit, which is why the default action speaks of all units in the
    // group.
    fleet.view.OnToteSelectVehicle("Vans:");
    // The window is also the menu's parent. Declared after the window, the menu is freed first and
    // leaves its parent, so it is not deleted twice.
    std::unique_ptr<QMenu> menu(window.BuildContextMenu(&window));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->defaultAction()->text(), "Call All Units In Group...");

    // A click on a tick box asks the model; the answer Cancel leaves it ticked.
    auto* model = window.Grid().model();
    const QModelIndex t1 = model->index(0, 0, model->index(0, 0, model->index(0, 0)));
    fleet.view.Grid().SetResourceCheck("T1", true);
    // The question comes up during setData, so its answer has to be queued beforehand.
    fleet.ui.QueueMessageAnswer(platform::MessageAnswer::Cancel);
    model->setData(t1, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(model->data(t1, Qt::CheckStateRole).toInt(), Qt::Checked);
    // Exactly one call to the user services: the tick asked once and nothing else was shown.
    EXPECT_EQ(fleet.ui.Calls().size(), 1u);
}

TEST_F(ToteWindowTest, RelayReceiverKeepsOnlyTheTotesNumbers)
{
    CToteRelayReceiver receiver(fleet.view);
    fleet.view.OnToteNotifyResourcesUpdate(true);
    receiver.Send(platform::MakeMessage<platform::WM_APP_CALL_REQUEST_DISPATCHED>(std::make_shared<const CCallRequest>("T1")));
    EXPECT_EQ(fleet.Cell("T1", s_iLastCallCompletionColumn), "Call Queued");
    // This number lies between accepted ones, 0x81B3 and 0x81B5, so the filter cannot be a plain
    // range.
    EXPECT_FALSE(CSuperToteView::IsRelayedMessage(0x81B4));
    for (std::uint32_t id : {0x81B0u, 0x81B3u, 0x81B5u, 0x81BCu, 0x81C0u}) {
        EXPECT_TRUE(CSuperToteView::IsRelayedMessage(id)) << std::hex << id;
    }
}

TEST_F(ToteWindowTest, TheBackEndsRelayReachesTheModel)
{
    drevant::CWindowMessageRelay relay;
    CToteRelayReceiver receiver(fleet.view);
    drevant::CWindowRelaySlot slot(platform::AppWindow::ToteView, receiver);
    // The path is relay, slot, receiver, view. Nothing sent before Connect would reach the tote.
    slot.Connect(relay);
    // Builds the rows through the relay itself, so that T2 has a row when its queued call arrives.
    relay.Send(platform::MakeMessage<platform::WM_APP_VEHICLE_COLLECTION_CHANGED>(1));
    relay.Send(platform::MakeMessage<platform::WM_APP_CALL_REQUEST_DISPATCHED>(std::make_shared<const CCallRequest>("T2")));
    EXPECT_EQ(fleet.Cell("T2", s_iLastCallCompletionColumn), "Call Queued");
    relay.Post(platform::MakeMessage<platform::WM_APP_SELECT_UNIT_IN_TOTE>(std::string("T2")));
    // Post defers delivery, unlike Send, so the event queue must run before the selection can be
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(fleet.view.Grid().GetSelectedVehicle(), "T2");
    // Disconnects while relay and slot are both still alive.
    slot.Disconnect(relay);
}

}  // namespace
}  // namespace tote::test
