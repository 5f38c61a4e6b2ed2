// The option pages' rules over their values, without windows.
#include "lumvex/dialogs/reports/ReportPageValues.h"
#include "lumvex/tests/dialogs/reports/ReportCentreTestSupport.h"

#include <gtest/gtest.h>

namespace report_page_values_cases {

using namespace reportpages;

namespace {
// Reads the ticks in row order, so a test can compare the whole page with one expected list and
// see wrongly ticked rows as well as missing ones.
std::vector<bool> Ticks(const CDriverPageValues& page)
{
    std::vector<bool> ticks;
    for (size_t row = 0; row < page.Drivers().size(); ++row) ticks.push_back(page.IsTicked(row));
    return ticks;
}

TEST(DriverPage, DetailsTickTheSelectedSummaryTicksAll)
{
    CDriverPageValues page;
    // Fill takes the drivers and the remembered selection, but the selection shows as ticks only
    // once a type is shown.
    page.Fill(reportcentretest::Drivers(), {CDriverDetails(7, "Ann"), CDriverDetails(30, "Cy")});
    EXPECT_EQ(Ticks(page), (std::vector<bool> {false, false, false}));
    // The row text is the driver's id padded with zeros to four digits, so 7 becomes "0007".
    EXPECT_EQ(CDriverPageValues::RowText(page.Drivers()[0]), "0007");
    page.ShowType(4035);
    EXPECT_EQ(Ticks(page), (std::vector<bool> {true, false, true}));
    // This type ticks every row whatever the selection, so Bob, who was not selected, is ticked
    // too.
    page.ShowType(4036);
    EXPECT_EQ(Ticks(page), (std::vector<bool> {true, true, true}));
    page.ShowType(4015);  // other types leave the ticks
    EXPECT_EQ(Ticks(page), (std::vector<bool> {true, true, true}));
    page.SetTicked(0, false);
    page.SetTicked(2, false);
    // Collect is more than a read: it also stores the ticked drivers as the selection. With rows 0
    // and 2 cleared that is Bob alone, which the next ShowType(4035) relies on.
    ASSERT_EQ(page.Collect().size(), 1u);
    page.ShowType(4035);  // the last collect is the selection now
    EXPECT_EQ(Ticks(page), (std::vector<bool> {false, true, false}));
}

TEST(GeofencePage, AreaTicksTheRememberedPlaceUnitTicksAll)
{
    reportcentretest::Document doc;
    CGeofencePageValues page;
    // The remembered place is Quarry, the third added, so its tick is expected in row 2.
    page.Fill(&doc.places, doc.placeIds[2]);
    ASSERT_EQ(page.Rows().size(), 3u);
    EXPECT_EQ(page.Rows()[0].mapLabel, "Depot");
    // -1 stands for no method chosen, which is the state before a type is shown.
    EXPECT_EQ(page.Method(), -1);
    page.ShowType(4033);
    EXPECT_TRUE(page.MethodsEnabled());
    EXPECT_EQ(std::vector<bool>({page.IsTicked(0), page.IsTicked(1), page.IsTicked(2)}),
              (std::vector<bool> {false, false, true}));
    page.ShowType(4034);
    EXPECT_FALSE(page.MethodsEnabled());
    EXPECT_TRUE(page.IsTicked(0) && page.IsTicked(1) && page.IsTicked(2));
    page.ShowType(4015);  // not served: stays Unit Geofence
    EXPECT_EQ(page.ServedType(), 4034);

    std::optional<Cint64> place;
    // CountTicked returns the number of ticked rows and reports a place through its argument. Here
    // that is Quarry, both the last ticked row and the remembered place.
    EXPECT_EQ(page.CountTicked(place), 3);
    EXPECT_EQ(place, doc.placeIds[2]);

    CGeofencePageValues none;
    // With no remembered place, type 4033 ticks nothing; the count is 0 and the optional passed in
    // stays empty.
    none.Fill(&doc.places, std::nullopt);
    none.ShowType(4033);
    std::optional<Cint64> untouched;
    EXPECT_EQ(none.CountTicked(untouched), 0);
    EXPECT_FALSE(untouched.has_value());
}

TEST(IdlingPage, ModeMapsToPtoBoxAndRadios)
{
    struct Case {
        int mode;
        bool usePto;
        int radio;
    };
    // Modes 0 to 2 tick the box and use the mode as the radio index. Mode 3 clears the box,
    // disables the radios and puts the radio back to 0, yet still reads back as 3.
    for (const Case& c : {Case {0, true, 0}, Case {1, true, 1}, Case {2, true, 2}, Case {3, false, 0}}) {
        CIdlingPageValues page;
        page.SetMode(c.mode);
        EXPECT_EQ(page.usePto, c.usePto) << c.mode;
        EXPECT_EQ(page.radio, c.radio) << c.mode;
        EXPECT_EQ(page.RadiosEnabled(), c.usePto) << c.mode;
        EXPECT_EQ(page.Mode(), c.mode);
    }
    CIdlingPageValues page;
    page.SetMode(3);
    // The mode is worked out from the box and the radio when asked for, so setting the field is
    // enough: SetMode(3) left radio 0, and the ticked box turns that into mode 0.
    page.usePto = true;  // ticking "Use PTO Data"
    EXPECT_EQ(page.Mode(), 0);
}

TEST(PositionPage, TypeMapsToRadios)
{
    struct Case {
        int type;
        int radio;
        int readBack;
    };
    // The radio counts from 0 and the type read back is one more, so type 3 gives radio 2 and
    // reads back as 3. Types 0 and 7 fall to the first radio and come back as 1, so not every type
    // survives the round trip.
    for (const Case& c : {Case {0, 0, 1}, Case {1, 0, 1}, Case {2, 1, 2}, Case {3, 2, 3}, Case {7, 0, 1}}) {
        CPositionPageValues page;
        page.SetType(c.type);
        EXPECT_EQ(page.radio, c.radio) << c.type;
        EXPECT_EQ(page.Type(), c.readBack) << c.type;
    }
    // A page on which SetType was never called reads as type 0 with its frame disabled, unlike one
    // given SetType(0), which reads as 1.
    CPositionPageValues none;
    EXPECT_EQ(none.Type(), 0);
    EXPECT_FALSE(none.FrameEnabled());
}

TEST(DruskValues, EditEnabledOnlyWithGeoReferencingAndSecondRadio)
{
    struct Case {
        bool geo;
        bool high;
        bool group, edit;
    };
    // The group follows geo-referencing alone, while the metres edit also needs high accuracy off.
    // The choice of accuracy is kept even when the group is disabled, as the first two cases show.
    for (const Case& c : {Case {false, true, false, false}, Case {false, false, false, false},
                          Case {true, true, true, false}, Case {true, false, true, true}}) {
        CDruskValues values;
        values.geoReferencing = c.geo;
        values.SetHighAccuracy(c.high);
        EXPECT_EQ(values.AccuracyGroupEnabled(), c.group);
        EXPECT_EQ(values.MetresEditEnabled(), c.edit);
        EXPECT_EQ(values.HighAccuracy(), c.high);
    }
}

}  // namespace

}  // namespace report_page_values_cases
