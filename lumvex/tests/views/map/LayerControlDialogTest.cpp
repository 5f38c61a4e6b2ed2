// The layer control dialog changes the map only on OK, in the order and
// with the properties its rows show.
#include "lumvex/views/map/LayerControlDialog.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

TEST(LayerControlDialog, RowsWriteOrderAndPropertiesBackIntoTheMap)
{
    uitest::App();
    platform::MapModel map;
    map.AddProgramLayer("Bottom", 1, 32);
    map.AddProgramLayer("Top", 1, 32);
    CLayerControlDialog dialog(map);
    QTableWidget& table = *dialog.Table();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.item(0, 0)->text(), "Top");
    table.item(1, 1)->setCheckState(Qt::Unchecked);  // "Bottom" hidden
    table.item(1, 3)->setCheckState(Qt::Checked);    // with zoom layering
    table.item(1, 5)->setText("250");
    table.item(1, 4)->setText("not a number");       // keeps its value
    EXPECT_TRUE(map.LayerAt(1).Properties().visible);  // nothing changes before OK
    table.setCurrentCell(1, 0);
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Up") {
            button->click();
        }
    }
    dialog.Apply();
    EXPECT_EQ(map.LayerAt(0).Name(), "Bottom");
    const platform::LayerProperties& p = map.LayerAt(0).Properties();
    EXPECT_FALSE(p.visible);
    EXPECT_TRUE(p.zoomLayering);
    EXPECT_DOUBLE_EQ(p.zoomMax, 250.0);
    EXPECT_DOUBLE_EQ(p.zoomMin, 0.0);
    EXPECT_TRUE(map.LayerAt(1).Properties().visible);
}

}  // namespace
