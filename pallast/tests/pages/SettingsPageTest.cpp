// The settings pages as windows in a tree-of-pages dialog: filling and
// writing back through the controls, refused typing, enabling by the
// phone's type, the GPS warning, and pictures of the pages.
#include "pallast/pages/MptpPages.h"

#include "PagesTestSupport.h"
#include "platform/ui/Edits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using pages_test::Picture;
using pages_test::SentUnit;
using pages_test::Take;
using Type = CMptpBenefonSettings::E_UnitType;

// Checks that values go unchanged from a unit through the pages' controls and back. Each test gets
// a fresh page set in a fresh dialog. It typically loads a unit, edits controls by page caption
// and control id, stores, and compares the unit's parameters with what was typed. The enabling
// flags and shown marks live outside the pages, in one shared state per page class, so the
// constructor and destructor both reset them. Without that, one test's selected type would reach
// the next.
class SettingsPageTest : public ::testing::Test {
protected:
    SettingsPageTest()
    {
        // Qt needs its application object before the first widget is made, so this comes ahead of
        // the page set and the dialog.
        pages_test::App();
        CMptpPageSet::ResetPageStates();
        // Every test starts with no unit selected; index 0 is a filler beside the false. A test
        // that needs enabled controls has to call Select itself.
        CMptpPageSet::EnablePages(false, 0);
        m_pages = std::make_unique<CMptpPageSet>();
        m_dialog = std::make_unique<platform::ui::CZelkPrefsDialog>();
        // The page set keeps ownership of the pages and the dialog works with them by address,
        // which decides the order of destruction below.
        m_pages->AddTo(*m_dialog);
        m_dialog->resize(900, 1000);
    }
    ~SettingsPageTest() override
    {
        // The dialog goes while the pages it refers to still exist, the reverse of the order in
        // which they were made.
        m_dialog.reset();
        m_pages.reset();
        // Last, because closing the pages still changes the shared states by clearing their shown
        // marks.
        CMptpPageSet::ResetPageStates();
    }

    // Shows the dialog and brings up every page once, ending on the first.
    void ShowEveryPage()
    {
        // Brings each page up in turn so that its controls exist; tests that read or edit controls
        // call this first. ASSERT_TRUE returns from the function it stands in, so a failure ends
        // this helper and not the calling test.
        m_dialog->show();
        for (const auto& page : m_pages->Pages()) ASSERT_TRUE(m_dialog->ShowPage(page.get()));
        m_dialog->ShowPage(m_pages->Pages().front().get());
    }

    // Selects a unit as the main dialog does: enabling by its type, then
    // the page on show brought up again.
    void Select(const CMptpBenefonUnit& unit)
    {
        // Loading fills the values and EnablePages sets only the flags. The boxes of the page on
        // show take up new flags when that page is brought up again, so ShowCurrentPageAgain has
        // to come last.
        m_pages->LoadPages(unit);
        CMptpPageSet::EnablePages(true, unit.GetTypeIndex());
        m_pages->ShowCurrentPageAgain(*m_dialog);
    }

    // Looks the page up by its MptpPage caption and dereferences the result, so the caption must
    // be one the page set knows.
    CMptpSettingsPage& Page(std::string_view caption) { return *m_pages->Page(caption); }
    template <class Widget>
    Widget& Control(std::string_view caption, int id)
    {
        // The cast gives null for a control of another widget class as well as for an unknown id,
        // so the message names both page and id.
        auto* widget = dynamic_cast<Widget*>(Page(caption).Control(id));
        EXPECT_NE(widget, nullptr) << caption << " " << id;
        return *widget;
    }
    QComboBox& Combo(std::string_view caption, int id) { return Control<QComboBox>(caption, id); }
    QLineEdit& Edit(std::string_view caption, int id) { return Control<QLineEdit>(caption, id); }
    bool Enabled(std::string_view caption, int id) { return Page(caption).Control(id)->isEnabled(); }

    // Declared before the dialog: members are destroyed in reverse order, so the dialog would go
    // first even without the explicit resets.
    std::unique_ptr<CMptpPageSet> m_pages;
    std::unique_ptr<platform::ui::CZelkPrefsDialog> m_dialog;
};

// Values loaded while the pages have no controls must be held by the pages and appear once the
// controls are made. The expected texts all derive from SentUnit.
TEST_F(SettingsPageTest, AUnitLoadedBeforeThePagesWereShownAppearsWhenTheyAre)
{
    // The unit is a temporary that is gone after this statement, so whatever the pages show later
    // comes from their own copies.
    m_pages->LoadPages(SentUnit());
    ShowEveryPage();
    // A combo box's entry number is the parameter's value: SentUnit sets m_Feature0060 to 1, and
    // entry 1 reads "Full power".
    EXPECT_EQ(Combo(MptpPage::kUser, 6198).currentText(), "Full power");
    EXPECT_EQ(Combo(MptpPage::kUser, 6215).currentText(), "Service centre notified when turned Off and On");
    EXPECT_EQ(Edit(MptpPage::kUser, 6021).text(), "447700900001");
    EXPECT_EQ(Control<QDateEdit>(MptpPage::kUser, 6372).date(), QDate(2024, 5, 17));
    // SentUnit gives the time on 1899-12-30, the zero day of OLE dates, so the value carries a
    // time of day only. The date comes from the separate date value.
    EXPECT_EQ(Control<QTimeEdit>(MptpPage::kUser, 6367).time(), QTime(7, 45, 30));
    EXPECT_TRUE(Control<QCheckBox>(MptpPage::kUser, 6752).isChecked());
    EXPECT_EQ(Combo(MptpPage::kTelematic, 6177).currentText(), "1 week");
    // The last of the twenty numbers: n = 19 gives "4477009001" followed by 10 + 19 = 29.
    EXPECT_EQ(Edit(MptpPage::kTelematic, 6628).text(), "447700900129");
    // The emergency pin number is 1 here. The value 2 shows the blank entry instead, which the
    // next test relies on.
    EXPECT_EQ(Combo(MptpPage::kEmergency, 6299).currentText(), "High");
    EXPECT_EQ(Edit(MptpPage::kEmergency, 6057).text(), "2500");
    EXPECT_EQ(Combo(MptpPage::kEnvironment, 6324).currentText(), "Level 1");
    EXPECT_EQ(Edit(MptpPage::kEnvironment, 6029).text(), "17");
    EXPECT_EQ(Combo(MptpPage::kServiceSecurity, 6205).currentText(), "Off");
    EXPECT_EQ(Edit(MptpPage::kServiceSecurity, 6128).text(), "Caller 9");
    EXPECT_EQ(Combo(MptpPage::kCrypt, 6333).currentText(), "All messages to be crypted");
    EXPECT_EQ(Edit(MptpPage::kStatusMessage, 6302).text(), "Door 1");
    // The fourth analogue row, n = 3, whose number is "44770090070" followed by 3.
    EXPECT_EQ(Edit(MptpPage::kStatusMessage, 6434).text(), "447700900703");
    // The digital pins' combo boxes are set from the row copies.
    EXPECT_EQ(Combo(MptpPage::kDigitalPins, 6272).currentText(), "Low");
    EXPECT_EQ(Combo(MptpPage::kDigitalPins, 6387).currentText(), "Both");
    EXPECT_EQ(Combo(MptpPage::kDigitalPins, 6274).currentText(), "SMS and Log");
    // Input 0 has the active state 1 - 0 % 2 = 1, "High". Box 6264 belongs to input 7, whose
    // notification is 7 % 4 = 3, "SMS and Log".
    EXPECT_EQ(Combo(MptpPage::kDigitalPins, 6213).currentText(), "High");
    EXPECT_EQ(Combo(MptpPage::kDigitalPins, 6264).currentText(), "SMS and Log");
    // Three entries cover the values 0 to 2 that SentUnit spreads over the rows with n % 3. On the
    // analogue page the value 2 selects a blank entry instead.
    EXPECT_EQ(Combo(MptpPage::kDigitalPins, 6272).count(), 3);  // no blank entry
    // The high delay of the ninth input: 65535 - 8.
    EXPECT_EQ(Edit(MptpPage::kDigitalPins, 6422).text(), "65527");
    EXPECT_TRUE(Control<QCheckBox>(MptpPage::kDigitalPins, 6209).isChecked());
    EXPECT_EQ(Combo(MptpPage::kAnaloguePins, 6525).currentText(), "Low");
    // The third analogue row has status 2 % 3 = 2, which selects the blank entry and not an empty
    // selection.
    EXPECT_EQ(Combo(MptpPage::kAnaloguePins, 6537).currentText(), "  ");  // mode 2
    EXPECT_EQ(Edit(MptpPage::kAnaloguePins, 6576).text(), "9.5");
    // Low of the second row, 0.5 * 1, while 6576 above is High of the first row, 9.5 - 0.
    EXPECT_EQ(Edit(MptpPage::kAnaloguePins, 6578).text(), "0.5");
    EXPECT_EQ(Combo(MptpPage::kLog, 6208).currentText(), "SMS & CSD");
    EXPECT_EQ(Combo(MptpPage::kLog, 6206).currentText(), "Enabled");
    EXPECT_TRUE(Control<QCheckBox>(MptpPage::kLog, 6149).isChecked());
    EXPECT_EQ(Edit(MptpPage::kLog, 6252).text(), "600");
    EXPECT_EQ(Edit(MptpPage::kTracking, 6082).text(), "447700900806");
    const auto& rows = MptpPageSpecs::WaypointRows();
    // The fraction of 51.50001 is 30.0006 minutes, that is 30 minutes and 0.036 seconds, which
    // shows as 00.0.
    EXPECT_EQ(Edit(MptpPage::kWaypoints, rows[0].latitude).text(), QString::fromUtf8("051\u00B0 30' 00.0\" N"));
    // W179 59 59.99 rounds to 60.0 seconds, and the carry runs through the minutes into the
    // degrees, giving 180 and not 179 59 60.0.
    EXPECT_EQ(Edit(MptpPage::kWaypoints, rows[29].longitude).text(), QString::fromUtf8("180\u00B0 00' 00.0\" W"));
    EXPECT_EQ(Edit(MptpPage::kWaypoints, rows[1].name).text(), "YARD");
    EXPECT_TRUE(Control<QCheckBox>(MptpPage::kWaypoints, rows[1].departure).isChecked());
    // The id box shows the row counted from 1, while the row table and m_WayPoints count from 0.
    EXPECT_EQ(Edit(MptpPage::kWaypoints, rows[0].id).text(), "1");
    EXPECT_EQ(Edit(MptpPage::kWaypoints, rows[29].id).text(), "30");
    // SentUnit leaves waypoint 2 unset; a zero latitude takes the N prefix.
    EXPECT_EQ(Edit(MptpPage::kWaypoints, rows[2].latitude).text(), QString::fromUtf8("000\u00B0 00' 00.0\" N"));
}

// A load followed by a store must be without effect as long as nobody edits. The hard cases are
// values the controls can't show exactly: coordinates rounded to a tenth of a second and a pin
// number without a text of its own.
TEST_F(SettingsPageTest, ShownPagesLoadAndStoreWithoutEditKeepEveryValueAndMark)
{
    ShowEveryPage();
    CMptpBenefonUnit pinLow = SentUnit();
    pinLow.GetInfo().m_EmergencyPinStatus.SetPinNumber(2);  // shows the blank entry
    // SetPinNumber comes after SentUnit's own MarkSent, so the marks are cleared once more to
    // start from an unchanged unit.
    pinLow.MarkSent();
    // The default unit covers parameters that were never given a value. pinLow stays last because
    // the check after the loop reads the page it leaves behind.
    for (const CMptpBenefonUnit& original : {SentUnit(), CMptpBenefonUnit(), pinLow}) {
        CMptpBenefonUnit unit = original;
        m_pages->LoadPages(unit);
        m_pages->StorePages(unit);
        // Compares the stored bytes and the changed marks. Waypoint 0 holds 51.50001 but shows 30'
        // 00.0", so writing the shown text back would alter the bytes, and setting a mark for an
        // equal value would fail as well.
        EXPECT_EQ(Take(unit.GetInfo()), Take(original.GetInfo()));
    }
    // pinLow was loaded last: its pin number 2 shows as blank, yet the loop has shown that it is
    // stored as it was.
    EXPECT_EQ(Combo(MptpPage::kEmergency, 6299).currentText(), "  ");
}

// Each combo box writes the value of its entry into its parameter or field.
TEST_F(SettingsPageTest, EachComboBoxWritesItsParameter)
{
    using Read = std::function<std::int32_t(const CMptpBenefonInfo&)>;
    // One combo box and the getter of the value it should write; a new combo box needs one more
    // row here.
    struct Case {
        std::string_view page;
        int combo;
        Read read;
    };
    // The inner lambda captures the field by value, since it is kept in the table after the outer
    // call has returned.
    const auto field70 = [](Mptp0070::EField f) { return [f](const CMptpBenefonInfo& i) { return i.m_Feature0070.GetValue(f); }; };
    const auto field49 = [](Mptp0049::EField f) { return [f](const CMptpBenefonInfo& i) { return i.m_Feature0049.GetValue(f); }; };
    const Case cases[] = {
        {MptpPage::kUser, 6198, [](auto& i) { return i.m_Feature0060.GetValue(); }},
        {MptpPage::kUser, 6201, [](auto& i) { return i.m_Feature0062.GetValue(); }},
        {MptpPage::kUser, 6207, [](auto& i) { return i.m_Feature0063.GetValue(); }},
        {MptpPage::kUser, 6210, [](auto& i) { return i.m_Feature0066.GetValue(); }},
        {MptpPage::kUser, 6314, [](auto& i) { return i.m_Feature0080.GetValue(); }},
        {MptpPage::kUser, 6319, [](auto& i) { return i.m_Feature0081.GetValue(); }},
        {MptpPage::kUser, 6285, [](auto& i) { return i.m_Feature0086.GetValue(); }},
        {MptpPage::kUser, 6215, [](auto& i) { return i.m_Feature0153.GetValue(); }},
        {MptpPage::kTelematic, 6176, [](auto& i) { return i.m_Feature0076.GetValue(); }},
        {MptpPage::kTelematic, 6177, [](auto& i) { return i.m_Feature0078.GetValue(); }},
        {MptpPage::kEmergency, 6178, [](auto& i) { return i.m_Feature0041.GetValue(); }},
        {MptpPage::kEmergency, 6179, [](auto& i) { return i.m_Feature0042.GetValue(); }},
        {MptpPage::kEmergency, 6180, [](auto& i) { return i.m_Feature0043.GetValue(); }},
        {MptpPage::kEmergency, 6219, [](auto& i) { return i.m_Feature0101.GetValue(); }},
        {MptpPage::kEmergency, 6222, [](auto& i) { return i.m_Feature0100.GetValue(); }},
        {MptpPage::kEmergency, 6293, [](auto& i) { return i.m_Feature0072.GetValue(); }},
        {MptpPage::kEmergency, 6299, [](auto& i) { return i.m_EmergencyPinStatus.GetValue(); }},
        {MptpPage::kEnvironment, 6182, field70(Mptp0070::eEnvironment)},
        {MptpPage::kEnvironment, 6185, field70(Mptp0070::eStatus)},
        {MptpPage::kEnvironment, 6324, field70(Mptp0070::eVolume)},
        {MptpPage::kEnvironment, 6186, field70(Mptp0070::eRingMode)},
        {MptpPage::kEnvironment, 6189, field70(Mptp0070::eVibration)},
        {MptpPage::kEnvironment, 6190, field70(Mptp0070::eHandsFree)},
        {MptpPage::kEnvironment, 6194, field70(Mptp0070::eDisplay)},
        {MptpPage::kEnvironment, 6199, field70(Mptp0070::eCallMode)},
        {MptpPage::kServiceSecurity, 6200, field49(Mptp0049::eTelematics)},
        {MptpPage::kServiceSecurity, 6205, field49(Mptp0049::eTelematicsSettings)},
        {MptpPage::kServiceSecurity, 6203, field49(Mptp0049::eGpsSettings)},
        {MptpPage::kServiceSecurity, 6195, [](auto& i) { return i.m_Feature0048.GetValue(); }},
        {MptpPage::kCrypt, 6330, [](auto& i) { return i.m_Feature0200.GetValue(); }},
        {MptpPage::kCrypt, 6333, [](auto& i) { return i.m_Feature0201.GetValue(); }},
        {MptpPage::kLog, 6208, [](auto& i) { return i.m_Feature0114.GetFullProcedure(); }},
        {MptpPage::kLog, 6206, [](auto& i) { return i.m_Feature0114.GetEnabled(); }},
        {MptpPage::kAnaloguePins, 6525, [](auto& i) { return i.m_Feature0112[0].GetStatus(); }},
        {MptpPage::kAnaloguePins, 6543, [](auto& i) { return i.m_Feature0112[3].GetStatus(); }},
        // No blank entry on the digital pins page.
        {MptpPage::kDigitalPins, 6272, [](auto& i) { return i.m_Feature1101[0].GetStateChange(); }},
        {MptpPage::kDigitalPins, 6352, [](auto& i) { return i.m_Feature1101[8].GetNotification(); }},
        {MptpPage::kDigitalPins, 6213, [](auto& i) { return i.m_Feature1102[0].GetActiveState(); }},
        {MptpPage::kDigitalPins, 6264, [](auto& i) { return i.m_Feature1102[7].GetNotification(); }},
    };
    ShowEveryPage();
    for (const Case& c : cases) {
        QComboBox& combo = Combo(c.page, c.combo);
        // The bound is the combo box's own count, so blank entries are tried too and must write
        // their index like the others.
        for (int entry = 0; entry < combo.count(); ++entry) {
            // A fresh unit and a fresh load for each entry, so that the value read back can't be
            // left over from the entry before.
            CMptpBenefonUnit unit = SentUnit();
            m_pages->LoadPages(unit);
            // setCurrentIndex doesn't emit activated, the signal Qt keeps for a choice by the
            // user. Entry 0 of the operating mode therefore raises no GPS warning in this loop.
            combo.setCurrentIndex(entry);
            m_pages->StorePages(unit);
            EXPECT_EQ(c.read(unit.GetInfo()), entry) << c.page << " " << c.combo;
        }
        // Nothing selected reaches the parameter as -1.
        CMptpBenefonUnit unit = SentUnit();
        m_pages->LoadPages(unit);
        combo.setCurrentIndex(-1);
        m_pages->StorePages(unit);
        EXPECT_EQ(c.read(unit.GetInfo()), -1) << c.page << " " << c.combo;
    }
}

// Covers the controls that aren't combo boxes, with the emphasis on emptied boxes, whose stored
// form depends on the parameter.
TEST_F(SettingsPageTest, TypedValuesReachTheirParameters)
{
    ShowEveryPage();
    CMptpBenefonUnit unit = SentUnit();
    m_pages->LoadPages(unit);
    Edit(MptpPage::kUser, 6021).setText("");
    Control<QDateEdit>(MptpPage::kUser, 6372).setDate(QDate(2025, 2, 3));
    Control<QTimeEdit>(MptpPage::kUser, 6367).setTime(QTime(18, 5, 0));
    Control<QCheckBox>(MptpPage::kUser, 6752).setChecked(false);
    Edit(MptpPage::kTelematic, 6590).setText("");
    Edit(MptpPage::kEmergency, 6057).setText("");
    Control<QCheckBox>(MptpPage::kEmergency, 6296).setChecked(false);
    Edit(MptpPage::kServiceSecurity, 6065).setText("777");
    Edit(MptpPage::kCrypt, 6155).setText("42");
    m_pages->StorePages(unit);

    const CMptpBenefonInfo& info = unit.GetInfo();
    // An emptied phone number is stored as a lone "+", not as an empty string; m_Feature0050 below
    // does the same.
    EXPECT_EQ(info.m_Feature0061.GetValue(), "+");
    COleDateTime date, time;
    std::int32_t interval = 0, skip = 0;
    info.m_Feature0090.GetValues(date, time, interval, skip);
    // The date comes back at midnight and the time on the OLE zero day, so an edit of one leaves
    // no trace in the other.
    EXPECT_EQ(date.Format("%Y-%m-%d %H:%M:%S"), "2025-02-03 00:00:00");
    EXPECT_EQ(time.Format("%Y-%m-%d %H:%M:%S"), "1899-12-30 18:05:00");
    // SentUnit sets both m_Feature0087 and m_Feature0084 to 1. Box 6752 is the one user page box
    // unticked above, and both are expected to drop to 0.
    EXPECT_EQ(info.m_Feature0087.GetValue(), 0);
    EXPECT_EQ(info.m_Feature0084.GetValue(), 0);
    EXPECT_EQ(info.m_Feature0050[0].GetValue(), "+");
    // The pin delay is a plain string, so an emptied box really gives an empty one, without the
    // "+" of the phone numbers.
    EXPECT_EQ(info.m_strEmergencyPinDelay, "");
    EXPECT_FALSE(info.m_bEmergencyPinEnabled);
    EXPECT_EQ(info.m_Feature0047.GetValue(), "777");
    EXPECT_EQ(info.m_Feature0210.GetValue(), "42");
}

// An exchange takes a page's controls in a fixed order and stops at the first refused value.
// Controls before it are taken, later ones keep what the page held, and the store then writes the
// held values all the same.
TEST_F(SettingsPageTest, ARefusedValueStopsTheExchangeButNotTheStore)
{
    pages_test::RecordedServices services;
    CMptpBenefonUnit unit = SentUnit();
    m_pages->LoadPages(unit);  // before the pages have windows
    ShowEveryPage();
    // The number parses but is over the limit, so it is refused with a message and still held; the
    // store below writes it.
    Edit(MptpPage::kUser, 6170).setText("700000");  // the first control exchanged
    Edit(MptpPage::kUser, 6172).setText("9");        // after it: keeps what it held
    // The combo box's choice arrives although the exchange of its page stops at the first control.
    Combo(MptpPage::kUser, 6198).setCurrentIndex(2);
    Edit(MptpPage::kEnvironment, 6099).setText("Depot");   // before the tone
    // Unlike 700000 this is no number at all, so there is nothing to hold and the tone keeps its
    // old value.
    Edit(MptpPage::kEnvironment, 6029).setText("loud");
    m_pages->StorePages(unit);

    // One message for each page: the stop on the user page doesn't keep the environment page from
    // its own exchange.
    EXPECT_EQ(services.Messages(), (std::vector<std::string>{"Please enter an integer between 0 and 604800.",
                                                             "Please enter an integer."}));
    const CMptpBenefonInfo& info = unit.GetInfo();
    COleDateTime date, time;
    std::int32_t interval = 0, skip = 0;
    info.m_Feature0090.GetValues(date, time, interval, skip);
    EXPECT_EQ(interval, 700000);
    // Still SentUnit's 3, not the 9 typed into a control that comes after the refused one.
    EXPECT_EQ(skip, 3);
    EXPECT_EQ(date.Format("%Y-%m-%d"), "2024-05-17");  // not the page's own start date
    std::string message;
    // The parameter accepts 700000 when it is set; its own Validate is what reports it as out of
    // range.
    EXPECT_FALSE(info.m_Feature0090.Validate(message));
    EXPECT_EQ(info.m_Feature0060.GetValue(), 2);
    EXPECT_EQ(info.m_Feature0073.GetValue(), "Depot");
    // SentUnit's tone, kept because "loud" couldn't be converted.
    EXPECT_EQ(info.m_Feature0070.GetValue(Mptp0070::eTone), 17);
}

// Five rows of a call and an SMS number make the ten. The test puts an overlong call number into
// rows 0, 3 and 4 in turn.
TEST_F(SettingsPageTest, AllTenEmergencyCentreNumbersHaveTheSameCheck)
{
    pages_test::RecordedServices services;
    ShowEveryPage();
    for (int row : {0, 3, 4}) {
        CMptpBenefonUnit unit = SentUnit();
        // 42 characters is one more than the check allows. The text is set through the parameter
        // because the limit on typing would not let it in through the box.
        unit.GetInfo().m_Feature0044[row].SetValues(std::string(42, '1'), "+", 1, 0);  // as a store may hold
        unit.MarkSent();
        m_pages->LoadPages(unit);
        m_pages->StorePages(unit);
        std::string call, sms;
        std::int32_t callOn = 0, smsOn = 0;
        unit.GetInfo().m_Feature0044[row].GetValues(call, sms, callOn, smsOn);
        // The refused number is stored unshortened: loading bypasses the typing limit, and a
        // refusal changes nothing in the value.
        EXPECT_EQ(call, std::string(42, '1')) << "shown whole, not cut to the typing limit";
    }
    // Three passes with one message each, as each unit has a single overlong number.
    EXPECT_EQ(services.Messages(), std::vector<std::string>(3, "Please enter no more than 41 characters."));
}

// The main dialog reaches the pages through these callbacks alone, so they must give the same
// results as direct calls on the page set.
TEST_F(SettingsPageTest, TheMainDialogsHooksReachEveryPage)
{
    CMptpBenefonDialogModel::Hooks hooks;
    // Fills the callbacks before any page has been shown. They are called only after
    // ShowEveryPage, so they have to reach controls made later.
    m_pages->SetHooks(hooks, *m_dialog);
    ShowEveryPage();
    CMptpBenefonUnit unit = SentUnit();
    hooks.loadPages(unit);
    EXPECT_EQ(Edit(MptpPage::kCrypt, 6155).text(), "9876543210123456");
    Edit(MptpPage::kUser, 6021).setText("4401");
    Edit(MptpPage::kCrypt, 6155).setText("4402");
    hooks.storePages(unit);
    EXPECT_EQ(unit.GetInfo().m_Feature0061.GetValue(), "4401");
    EXPECT_EQ(unit.GetInfo().m_Feature0210.GetValue(), "4402");
    hooks.showPage(MptpPage::kServiceSecurity);
    EXPECT_EQ(m_dialog->GetCurrentPage(), &Page(MptpPage::kServiceSecurity));
    // An unknown caption must leave the current page in place, so the expectation repeats the page
    // chosen just before.
    hooks.showPage("No such page");  // not one of these pages: nothing changes
    EXPECT_EQ(m_dialog->GetCurrentPage(), &Page(MptpPage::kServiceSecurity));
}

// A shown mark left behind would make the next page set's shared state claim that a page without
// controls had been shown.
TEST_F(SettingsPageTest, ClosingThePagesClearsTheirShownMarks)
{
    ShowEveryPage();
    // Every mark is set although one page is in front: the mark says that a page has been brought
    // up, not that it is visible now.
    for (const auto& page : m_pages->Pages()) EXPECT_TRUE(page->State().IsShown()) << page->Caption();
    std::vector<CMptpPageState*> states;
    // Collected before the pages go. The pointers stay good afterwards because the states are
    // shared by page class and not owned by the pages.
    for (const auto& page : m_pages->Pages()) states.push_back(&page->State());
    m_dialog.reset();
    m_pages.reset();
    for (CMptpPageState* state : states) EXPECT_FALSE(state->IsShown());
}

// Checks the rule tables at the controls themselves. A control is enabled only when its group
// box's flag and the page's flag both allow it.
TEST_F(SettingsPageTest, TheUnitTypeEnablesTheBoxesOfThePageOnShow)
{
    ShowEveryPage();
    // One control with its expected state for each selection; the check below picks the column
    // through a pointer to member.
    struct Case {
        std::string_view page;
        int control;
        bool dudorOdo;
        bool zir;
        bool none;
    };
    // The two types are indexes 1 and 3 of the rule tables. The digital pins page is on for index
    // 1 alone, and of indexes 3 and 6, which turn the user page off, only 3 has the crypt page on.
    const Case cases[] = {
        {MptpPage::kUser, 6198, true, false, false},      // "GPS Settings"
        {MptpPage::kUser, 6023, false, false, false},     // "Threll Settings"
        {MptpPage::kUser, 6170, true, false, false},      // the interval box
        {MptpPage::kUser, 6310, true, false, false},      // the page flag alone
        {MptpPage::kTelematic, 6062, true, true, false},  // the page flag alone
        {MptpPage::kTelematic, 6176, true, false, false},
        {MptpPage::kTelematic, 6628, true, false, false},
        {MptpPage::kEmergency, 6123, true, false, false},
        {MptpPage::kEnvironment, 6099, true, false, false},
        {MptpPage::kServiceSecurity, 6060, false, false, false},
        {MptpPage::kServiceSecurity, 6080, false, false, false},
        {MptpPage::kServiceSecurity, 6065, true, false, false},
        {MptpPage::kServiceSecurity, 6200, true, false, false},
        {MptpPage::kCrypt, 6155, false, true, false},
        {MptpPage::kStatusMessage, 6302, true, false, false},
        {MptpPage::kStatusMessage, 6434, true, false, false},
        {MptpPage::kDigitalPins, 6272, true, false, false},
        {MptpPage::kDigitalPins, 6422, true, false, false},
        {MptpPage::kAnaloguePins, 6576, true, false, false},
        {MptpPage::kAnaloguePins, 6543, true, false, false},
        {MptpPage::kLog, 6252, true, false, false},
        {MptpPage::kLog, 6149, true, false, false},
        {MptpPage::kTracking, 6341, true, false, false},
        {MptpPage::kWaypoints, MptpPageSpecs::WaypointRows()[0].name, true, true, false},
        {MptpPage::kWaypoints, MptpPageSpecs::WaypointRows()[29].longitude, true, true, false},
        {MptpPage::kWaypoints, MptpPageSpecs::WaypointRows()[0].arrival, true, false, false},
        {MptpPage::kWaypoints, MptpPageSpecs::WaypointRows()[29].del, true, false, false},
        {MptpPage::kWaypoints, MptpPageSpecs::WaypointRows()[15].radius, true, false, false},
        {MptpPage::kWaypoints, MptpPageSpecs::WaypointRows()[0].id, false, false, false},
    };
    // Shows each page before looking at it, since new flags reach a page's boxes when it is
    // brought up.
    const auto check = [&](auto flag, const char* what) {
        for (const Case& c : cases) {
            m_dialog->ShowPage(&Page(c.page));
            EXPECT_EQ(Enabled(c.page, c.control), c.*flag) << c.page << " " << c.control << " " << what;
        }
    };
    Select(SentUnit(Type::eZir));  // first, so that nothing is left over
    Select(SentUnit(Type::eDudorOdo));
    check(&Case::dudorOdo, "Dudor Odo");
    Select(SentUnit(Type::eZir));
    check(&Case::zir, "Zir");
    // Only the flags change here, with no load, so the controls must go grey while they still hold
    // the Zir's values.
    CMptpPageSet::EnablePages(false, 0);
    check(&Case::none, "no unit");
}

// The warning belongs to the user's choice of entry 0, so it comes once for each such choice and
// not for entry 2. The handler must neither reload the page nor store it.
TEST_F(SettingsPageTest, ChoosingOffForTheOperatingModeWarnsAndTouchesNothingElse)
{
    pages_test::RecordedServices services;
    ShowEveryPage();
    CMptpBenefonUnit unit = SentUnit();
    m_pages->LoadPages(unit);
    QComboBox& mode = Combo(MptpPage::kUser, 6198);
    Edit(MptpPage::kUser, 6021).setText("4499");
    mode.setCurrentIndex(0);
    // setCurrentIndex changes the selection silently; emitting activated by hand stands for the
    // user's click on the entry.
    emit mode.activated(0);
    mode.setCurrentIndex(2);
    emit mode.activated(2);
    mode.setCurrentIndex(0);
    emit mode.activated(0);
    EXPECT_EQ(services.Messages(),
              std::vector<std::string>(2, "Warning: GPS has been turned off\n Units position no longer available"));
    // The number typed before the warning is still in its box, though it has not been stored yet.
    EXPECT_EQ(Edit(MptpPage::kUser, 6021).text(), "4499");
    EXPECT_EQ(unit.GetInfo().m_Feature0060.GetValue(), 1);  // nothing written yet
    m_pages->StorePages(unit);
    // The choice reaches the unit with the store, like any other edit.
    EXPECT_EQ(unit.GetInfo().m_Feature0060.GetValue(), 0);
}

// An edit lives in the unit once it is stored, and the pages must not carry values or marks from
// one unit to the other.
TEST_F(SettingsPageTest, AnEditSurvivesMovingToAnotherUnitAndBack)
{
    ShowEveryPage();
    CMptpBenefonUnit first = SentUnit();
    // Its parameter values are the same as the first unit's, so a "555" carried over would show as
    // a changed mark.
    CMptpBenefonUnit second = SentUnit(Type::eZurez1);
    m_pages->LoadPages(first);
    Edit(MptpPage::kCrypt, 6155).setText("555");
    m_pages->StorePages(first);  // leaving the first unit
    m_pages->LoadPages(second);
    m_pages->StorePages(second);  // leaving the second
    m_pages->LoadPages(first);
    m_pages->StorePages(first);
    EXPECT_EQ(first.GetInfo().m_Feature0210.GetValue(), "555");
    EXPECT_TRUE(first.GetInfo().m_Feature0210.IsChanged());
    // Only the edited key is marked, even after a second load and store of the same unit.
    EXPECT_EQ(pages_test::ChangedCount(first.GetInfo()), 1);
    EXPECT_EQ(pages_test::ChangedCount(second.GetInfo()), 0);
}

// TrySetText returns whether the box accepts the text by its typing rule. These limits hold for
// typing; loaded values may be longer.
TEST_F(SettingsPageTest, EditBoxesTakeOnlyWhatTheyAllow)
{
    ShowEveryPage();
    auto& code = Control<platform::ui::CRuleEdit>(MptpPage::kServiceSecurity, 6065);
    auto& key = Control<platform::ui::CRuleEdit>(MptpPage::kCrypt, 6155);
    auto& delay = Control<platform::ui::CRuleEdit>(MptpPage::kEmergency, 6057);
    auto& number = Control<platform::ui::CRuleEdit>(MptpPage::kTelematic, 6590);
    // The service code takes up to 5 digits. The key takes up to 16 and a phone number up to 20,
    // each tried at its limit and one beyond.
    EXPECT_TRUE(code.TrySetText("12345"));
    EXPECT_FALSE(code.TrySetText("123456"));
    EXPECT_FALSE(code.TrySetText("12a"));
    EXPECT_TRUE(key.TrySetText("1234567890123456"));
    EXPECT_FALSE(key.TrySetText("12345678901234567"));
    EXPECT_FALSE(delay.TrySetText("5s"));
    EXPECT_TRUE(number.TrySetText(std::string(20, '7')));
    EXPECT_FALSE(number.TrySetText(std::string(21, '7')));
    EXPECT_FALSE(number.TrySetText("07700 A"));
    // The codes are masked.
    EXPECT_EQ(code.echoMode(), QLineEdit::Password);
    EXPECT_EQ(key.echoMode(), QLineEdit::Password);
    // Only the display is masked: displayText has bullets where text() has the digits.
    EXPECT_EQ(code.displayText().indexOf(QLatin1Char('1')), -1);
}

// The buttons keep the tone between 0 and 40, while a typed number is checked only for being a
// number.
TEST_F(SettingsPageTest, TheToneUpDownStaysWithinItsRangeWhileTypingDoesNot)
{
    ShowEveryPage();
    m_dialog->ShowPage(&Page(MptpPage::kEnvironment));
    // QToolButton's click does nothing on a disabled button, and the fixture starts with no unit,
    // so a type that enables the page has to be selected.
    Select(SentUnit());
    QLineEdit& tone = Edit(MptpPage::kEnvironment, 6029);
    // The buttons share the edit box's parent and are found by object name, so renaming them
    // breaks this lookup.
    QWidget* holder = tone.parentWidget();
    auto* up = holder->findChild<QToolButton*>("up");
    auto* down = holder->findChild<QToolButton*>("down");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    // One step below the upper end: the first click gives 40 and the second must leave it there.
    tone.setText("39");
    up->click();
    up->click();
    EXPECT_EQ(tone.text(), "40");
    tone.setText("0");
    down->click();
    EXPECT_EQ(tone.text(), "0");
    // 55 is beyond what the buttons can reach, yet it is stored as typed.
    tone.setText("55");
    CMptpBenefonUnit unit = SentUnit();
    m_pages->StorePages(unit);
    EXPECT_EQ(unit.GetInfo().m_Feature0070.GetValue(Mptp0070::eTone), 55);
}

// Adds what the waypoint page needs: rows counted from 1 as its messages count them, a simulated
// loss of focus, and positions for the scrolling.
class WaypointPageTest : public SettingsPageTest {
protected:
    // The cast is unchecked and relies on the kWaypoints page being a CMptpWaypoint.
    CMptpWaypoint& Waypoints() { return static_cast<CMptpWaypoint&>(Page(MptpPage::kWaypoints)); }
    // Takes 1 to 30, as the id boxes show them; Row(2) belongs to m_WayPoints[1].
    const MptpPageSpecs::MptpWaypointRow& Row(int n) { return MptpPageSpecs::WaypointRows()[n - 1]; }
    // The user leaves an edit box for another control.
    void Leave(int control)
    {
        // Sent directly to the control, so the test doesn't depend on which window has the focus.
        // sendEvent delivers at once, and any messages are there when it returns.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Page(MptpPage::kWaypoints).Control(control), &out);
    }
    // Where a control stands in the page's frame.
    int Top(int control)
    {
        // Measured against the page and not the direct parent, so the result changes when the rows
        // are scrolled.
        QWidget* widget = Page(MptpPage::kWaypoints).Control(control);
        return widget->mapTo(&Page(MptpPage::kWaypoints), QPoint(0, 0)).y();
    }
    // ShowEveryPage ends on the first page, so the waypoint page has to be brought to the front
    // again.
    void ShowWaypoints()
    {
        ShowEveryPage();
        m_dialog->ShowPage(&Waypoints());
    }
};

// Leaving a latitude or longitude box parses its text and reports the first problem, naming the
// row with three digits as in '003'. Other boxes don't start this check.
TEST_F(WaypointPageTest, LeavingACoordinateBoxChecksItsText)
{
    pages_test::RecordedServices services;
    ShowWaypoints();
    Select(SentUnit());
    struct Case {
        int row;
        bool latitude;
        QString text;
        std::vector<std::string> messages;
    };
    // The accepted texts come first: dotted with a prefix letter, then the form the page itself
    // shows. The refused ones cover an empty box, a degree value out of range, a comma for the
    // decimal point, and a latitude prefix in a longitude box.
    const Case cases[] = {
        {1, true, "N00.00.00.0", {}},
        {1, false, "E000.00.00.0", {}},
        {2, true, QString::fromUtf8("051\u00B0 30' 00.5\" N"), {}},  // a degree sign typed
        {3, true, "", {"Error: Waypoint Latitude '003'\nAn empty value has been entered"}},
        {5, false, "200", {"Error: Waypoint Longitude '005'\nAn invalid longitude degree value has been entered"}},
        {12, true, "N12.34.56,5", {"Error: Waypoint Latitude '012'\nAn invalid degree value has been entered"}},
        {30, false, "N00.00.00.0",
         {"Error: Waypoint Longitude '030'\nAn invalid longitude prefix character has been entered"}},
    };
    for (const Case& c : cases) {
        // Each case is compared with its own messages alone.
        services.Recorder().Clear();
        const int control = c.latitude ? Row(c.row).latitude : Row(c.row).longitude;
        Edit(MptpPage::kWaypoints, control).setText(c.text);
        Leave(control);
        EXPECT_EQ(services.Messages(), c.messages) << c.text.toStdString();
        // Puts an accepted text back, so that a bad coordinate doesn't stay on the page for the
        // cases after it.
        Edit(MptpPage::kWaypoints, control).setText(c.latitude ? "N00.00.00.0" : "E000.00.00.0");
    }
    // Leaving another box checks nothing.
    services.Recorder().Clear();
    // 95 is no valid latitude, but the box being left is the name, so nothing may be reported.
    Edit(MptpPage::kWaypoints, Row(4).latitude).setText("95");
    Leave(Row(4).name);
    EXPECT_TRUE(services.Messages().empty());

    // A degree sign typed reaches the waypoint as the parser reads it.
    CMptpBenefonUnit unit = SentUnit();
    m_pages->LoadPages(unit);
    Edit(MptpPage::kWaypoints, Row(2).latitude).setText(QString::fromUtf8("S12\u00B0 00' 36.0\" "));
    m_pages->StorePages(unit);
    // 12 degrees and 36 seconds is 12 + 36 / 3600 = 12.01, and the S makes it negative.
    EXPECT_DOUBLE_EQ(unit.GetInfo().m_WayPoints[1].GetLatitude(), -12.01);
}

// Leaving a coordinate box first exchanges the whole page and then checks the coordinate. A value
// refused elsewhere is reported first and doesn't hold back the coordinate's own message.
TEST_F(WaypointPageTest, LeavingACoordinateBoxRunsThePagesExchangeFirst)
{
    pages_test::RecordedServices services;
    ShowWaypoints();
    Select(SentUnit());
    // One below the allowed minimum of 50, in a row far from the box being left.
    Edit(MptpPage::kWaypoints, Row(7).radius).setText("49");
    Edit(MptpPage::kWaypoints, Row(1).latitude).setText("95");
    Leave(Row(1).latitude);
    EXPECT_EQ(services.Messages(),
              (std::vector<std::string>{"Please enter an integer between 50 and 65535.",
                                        "Error: Waypoint Latitude '001'\nAn invalid latitude degree value has been entered"}));
    // The exchange has really run: the page holds the refused 49 without any store.
    EXPECT_EQ(Waypoints().Model().Held().Int(Row(7).radius), 49);
}

TEST_F(WaypointPageTest, ScrollingMovesTheRowsFourPixelsAStepWithinAHundredSteps)
{
    ShowWaypoints();
    const int name = Row(1).name;
    // The height at position 0, from which all later offsets are measured.
    const int top = Top(name);
    struct Case {
        EMptpScroll code;
        int thumb;
        int position;
    };
    // The cases run on from one another, so their order matters: pageDown starts from 1 and stops
    // at 100. The thumb value counts only for thumbTrack, which is why thumbPosition with 80 stays
    // at 37. Tracked values are held within 0 to 100, so 500 gives 100 and -5 gives 0.
    const Case cases[] = {
        {EMptpScroll::lineDown, 0, 1},     {EMptpScroll::lineDown, 0, 2},   {EMptpScroll::lineUp, 0, 1},
        {EMptpScroll::pageDown, 0, 100},   {EMptpScroll::lineDown, 0, 100}, {EMptpScroll::pageUp, 0, 0},
        {EMptpScroll::lineUp, 0, 0},       {EMptpScroll::thumbTrack, 37, 37}, {EMptpScroll::thumbPosition, 80, 37},
        {EMptpScroll::endScroll, 0, 37},   {EMptpScroll::bottom, 0, 100},   {EMptpScroll::top, 0, 0},
        {EMptpScroll::thumbTrack, 500, 100}, {EMptpScroll::thumbTrack, -5, 0},
    };
    for (const Case& c : cases) {
        Waypoints().VScroll(c.code, c.thumb);
        EXPECT_EQ(Waypoints().ScrollPosition(), c.position) << static_cast<int>(c.code);
        // Position 37, for example, moves the rows up by 148 pixels. The page and its scroll bar
        // must agree after each step.
        EXPECT_EQ(Top(name), top - 4 * c.position) << static_cast<int>(c.code);
        EXPECT_EQ(Waypoints().ScrollBar()->value(), c.position);
    }
    // The scroll bar's own actions.
    QScrollBar& bar = *Waypoints().ScrollBar();
    // The last case left position 0, so a single step gives 1, and a page step then goes to the
    // end: 4 * 100 = 400 pixels.
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Top(name), top - 4);
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Top(name), top - 400);
    bar.triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Top(name), top);
}

// The page flag governs names and coordinates, while the tick boxes and the radius have flags of
// their own. The id stays disabled for every type.
TEST_F(WaypointPageTest, EnablingByTypeAndWithNoUnitEveryFlagIsOff)
{
    ShowWaypoints();
    const auto enabled = [&](int control) { return Enabled(MptpPage::kWaypoints, control); };
    Select(SentUnit(Type::eDudorOdo));
    // The first and the last row stand for all thirty.
    for (int n : {1, 30}) {
        for (int control : {Row(n).arrival, Row(n).departure, Row(n).del, Row(n).name, Row(n).latitude,
                            Row(n).longitude, Row(n).radius})
            EXPECT_TRUE(enabled(control)) << control;
        EXPECT_FALSE(enabled(Row(n).id));
    }
    CMptpPageSet::EnablePages(false, 0);  // no unit, straight after a Dudor Odo
    // EnablePages alone sets the flags; the page has to be brought up again before its controls
    // follow.
    m_pages->ShowCurrentPageAgain(*m_dialog);
    for (int control : {Row(1).arrival, Row(1).del, Row(1).name, Row(1).latitude, Row(1).radius})
        EXPECT_FALSE(enabled(control)) << control;
    // Type index 3 of the rule tables: the page is on, but the activity and radius columns are
    // off.
    Select(SentUnit(Type::eZir));
    EXPECT_TRUE(enabled(Row(1).name));
    EXPECT_FALSE(enabled(Row(1).departure));
    EXPECT_FALSE(enabled(Row(1).radius));
    // Here the page flag itself is off, so the name and coordinate boxes go grey too.
    Select(SentUnit(Type::eVuvozOzizaz));
    EXPECT_FALSE(enabled(Row(1).name));
    EXPECT_FALSE(enabled(Row(1).latitude));
}

// The deletion tick is kept in the unit and not just in the check box, so it must return after
// another unit has been shown.
TEST_F(WaypointPageTest, AWaypointMarkedForDeletionShowsItsTickWhenFilledAgain)
{
    ShowWaypoints();
    CMptpBenefonUnit unit = SentUnit();
    m_pages->LoadPages(unit);
    Control<QCheckBox>(MptpPage::kWaypoints, Row(2).del).setChecked(true);
    m_pages->StorePages(unit);
    // A unit without the mark has to clear the tick, or the check after the reload would prove
    // nothing.
    m_pages->LoadPages(SentUnit());
    EXPECT_FALSE(Control<QCheckBox>(MptpPage::kWaypoints, Row(2).del).isChecked());
    m_pages->LoadPages(unit);
    EXPECT_TRUE(Control<QCheckBox>(MptpPage::kWaypoints, Row(2).del).isChecked());
    // The picture records a waypoint's activity mark apart from its value mark, so a tick must not
    // mark the coordinates as changed.
    EXPECT_EQ(pages_test::ChangedCount(unit.GetInfo()), 1);  // only its activity
}

// Applies the rule of stopping at a refused value to the pin, log, tracking and status pages. Each
// page stops on its own, so the expected values tell which controls came before the refused one.
TEST_F(SettingsPageTest, PinAndLogValuesTypedReachTheirParametersOrAreRefused)
{
    pages_test::RecordedServices services;
    ShowEveryPage();
    CMptpBenefonUnit unit = SentUnit();
    m_pages->LoadPages(unit);
    Edit(MptpPage::kAnaloguePins, 6576).setText("10.5");  // High of row 1: refused, and taken
    Edit(MptpPage::kAnaloguePins, 6578).setText("2.5");   // Low of row 2, after it: not taken
    Edit(MptpPage::kDigitalPins, 6260).setText("");
    Edit(MptpPage::kLog, 6255).setText("");
    Edit(MptpPage::kLog, 6250).setText("4097");
    Control<QCheckBox>(MptpPage::kLog, 6149).setChecked(false);  // after the refused limit: not taken
    Edit(MptpPage::kTracking, 6341).setText("");
    Edit(MptpPage::kStatusMessage, 6423).setText(QString(16, 'y'));  // an analogue status: not checked
    m_pages->StorePages(unit);
    // One message for each page that stops: the emptied delay, the 10.5 volts and the limit of
    // 4097, one over its maximum.
    EXPECT_EQ(services.Messages(), (std::vector<std::string>{
                                       "Please enter an integer.",
                                       "Please enter a number between 0 and 10.",
                                       "Please enter an integer between 0 and 4096.",
                                   }));
    const CMptpBenefonInfo& info = unit.GetInfo();
    std::string additional, numbers, status;
    info.m_Feature0074A[0].GetValues(additional, numbers, status);
    EXPECT_EQ(status, std::string(16, 'y'));
    std::int32_t delay = 0, enabled = 0, notification = 0;
    double high = 0.0, low = 0.0;
    info.m_Feature0112[0].GetValues(delay, enabled, high, low, notification);
    EXPECT_EQ(high, 10.5);
    std::string message;
    EXPECT_FALSE(info.m_Feature0112[0].Validate(message));
    info.m_Feature0112[1].GetValues(delay, enabled, high, low, notification);
    // SentUnit's 0.5 * 1, since the 2.5 was typed into a box after the refused one.
    EXPECT_EQ(low, 0.5);
    EXPECT_EQ(info.m_Feature1101[0].GetLowDelay(), 0);  // not a number: kept
    std::string csd, sms;
    std::int32_t interval = 0, limit = 0;
    info.m_Feature0114.GetValues(csd, sms, interval, limit);
    // The emptied number comes before the refused limit in the exchange, so it is taken and
    // becomes "+".
    EXPECT_EQ(csd, "+");
    EXPECT_EQ(limit, 4097);
    // The unticked box comes after the refused limit, so SentUnit's 1 remains.
    EXPECT_EQ(info.m_Feature0064.GetValue(), 1);
    info.m_Feature0113.GetValues(csd, sms);
    EXPECT_EQ(csd, "+");

    // A digital input's status message has the 15-character check.
    services.Recorder().Clear();
    Edit(MptpPage::kStatusMessage, 6302).setText(QString(16, 'x'));
    m_pages->StorePages(unit);
    // Only the first message is compared, because the texts refused above are still in their boxes
    // and are reported again by this store.
    EXPECT_EQ(services.Messages().front(), "Please enter no more than 15 characters.");
}

TEST_F(SettingsPageTest, PinAndWaypointBoxesTakeOnlyWhatTheyAllow)
{
    ShowEveryPage();
    auto& voltage = Control<platform::ui::CRuleEdit>(MptpPage::kAnaloguePins, 6576);
    auto& pinDelay = Control<platform::ui::CRuleEdit>(MptpPage::kDigitalPins, 6260);
    auto& analogueDelay = Control<platform::ui::CRuleEdit>(MptpPage::kAnaloguePins, 6559);
    auto& name = Control<platform::ui::CRuleEdit>(MptpPage::kWaypoints, MptpPageSpecs::WaypointRows()[0].name);
    auto& radius = Control<platform::ui::CRuleEdit>(MptpPage::kWaypoints, MptpPageSpecs::WaypointRows()[0].radius);
    auto& interval = Control<platform::ui::CRuleEdit>(MptpPage::kLog, 6252);
    // The typing rules judge the form of a text, not its range: "10.0" passes, "1.25" has a
    // decimal too many, and "65536" is a plain number for the interval box.
    const std::pair<platform::ui::CRuleEdit*, std::pair<const char*, bool>> cases[] = {
        {&voltage, {"10.0", true}}, {&voltage, {"9.9", true}},      {&voltage, {"-1", false}},
        {&voltage, {"100", false}}, {&voltage, {"1.25", false}},    {&pinDelay, {"65535", true}},
        {&pinDelay, {"12a", false}}, {&analogueDelay, {"-1", false}}, {&name, {"ABCDEFGH", true}},
        {&name, {"ABCDEFGHI", false}}, {&radius, {"5x", false}},    {&interval, {"65536", true}},
        {&interval, {"6.5", false}},
    };
    for (const auto& [edit, typed] : cases) EXPECT_EQ(edit->TrySetText(typed.first), typed.second) << typed.first;
}

// Pictures of each page for a Dudor Odo and for a Zir; with
// $KOVRA_TEST_ARTIFACTS set they are also saved there for a person to look at.
TEST_F(SettingsPageTest, PicturesShowThePagesGreyedWhereTheTypeSaysSo)
{
    // Compares pictures taken in the same run and not stored ones, so fonts and styles may differ
    // between machines.
    ShowEveryPage();
    const auto shot = [&](CMptpSettingsPage& page, const std::string& name) {
        m_dialog->ShowPage(&page);
        // grab renders the dialog into a pixmap, so no picture of the screen is needed.
        QImage image = m_dialog->grab().toImage();
        if (std::getenv("KOVRA_TEST_ARTIFACTS") != nullptr) uitest::KeepPicture(image, name);
        return image;
    };
    // Both units hold the same parameter values and differ in type, so a difference between the
    // pictures comes from the enabling. A page that both types enable alike would fail here.
    for (const auto& page : m_pages->Pages()) {
        const std::string name(page->Caption());
        Select(SentUnit(Type::eDudorOdo));
        const QImage dudor = shot(*page, name + " - Dudor Odo");
        Select(SentUnit(Type::eZir));
        const QImage zir = shot(*page, name + " - Zir");
        EXPECT_NE(dudor, zir) << name;
    }

    // A combo box shows the loaded value: its picture differs from the
    // same box with nothing selected.
    Select(SentUnit(Type::eDudorOdo));
    m_dialog->ShowPage(&Page(MptpPage::kUser));
    QComboBox& mode = Combo(MptpPage::kUser, 6198);
    const QImage loaded = mode.grab().toImage();
    mode.setCurrentIndex(-1);
    EXPECT_NE(loaded, mode.grab().toImage());

    // The security code shows as bullets, not as its digits.
    m_dialog->ShowPage(&Page(MptpPage::kServiceSecurity));
    QLineEdit& code = Edit(MptpPage::kServiceSecurity, 6065);
    EXPECT_EQ(code.text(), "12345");
    const QImage masked = code.grab().toImage();
    // Showing the digits must change the picture; if it didn't, the masked picture would already
    // have shown them.
    code.setEchoMode(QLineEdit::Normal);
    EXPECT_NE(masked, code.grab().toImage());
    code.setEchoMode(QLineEdit::Password);

    // The digital pins' combo boxes show the loaded unit's values.
    shot(Page(MptpPage::kDigitalPins), "Digital pins - loaded");
    for (int id : {6272, 6387, 6213, 6264}) {
        QComboBox& pin = Combo(MptpPage::kDigitalPins, id);
        // With nothing selected from the start, both pictures below would be the same, so the loop
        // needs a real entry first.
        ASSERT_GE(pin.currentIndex(), 0) << id;
        const QImage shown = pin.grab().toImage();
        const int index = pin.currentIndex();
        pin.setCurrentIndex(-1);
        EXPECT_NE(shown, pin.grab().toImage()) << id;
        // Puts the loaded entry back, so the next box is examined on an unaltered page.
        pin.setCurrentIndex(index);
    }

    // The log page greyed for a Zir, its "Clear Position Log" box included.
    Select(SentUnit(Type::eZir));
    m_dialog->ShowPage(&Page(MptpPage::kLog));
    for (int id : {6149, 6252, 6206, 6265}) EXPECT_FALSE(Enabled(MptpPage::kLog, id)) << id;
    const QImage greyed = shot(Page(MptpPage::kLog), "Log settings - Zir greyed");
    auto& clear = Control<QCheckBox>(MptpPage::kLog, 6149);
    const QImage clearGreyed = clear.grab().toImage();
    // Enables the box directly, past the page's rules, to get a picture to compare with the greyed
    // one.
    clear.setEnabled(true);
    EXPECT_NE(clearGreyed, clear.grab().toImage());

    // The waypoint page scrolled to the bottom: row 30 in view, row 1 out.
    Select(SentUnit(Type::eDudorOdo));
    auto& waypoints = static_cast<CMptpWaypoint&>(Page(MptpPage::kWaypoints));
    m_dialog->ShowPage(&waypoints);
    // Lower than the fixture's 1000 pixels, so that the thirtieth row lies outside the frame until
    // the page is scrolled.
    m_dialog->resize(900, 700);
    // A row counts as in view only when its whole name box lies inside the page's frame.
    const auto inView = [&](int row) {
        QWidget* name = waypoints.Control(MptpPageSpecs::WaypointRows()[row - 1].name);
        const QRect frame(QPoint(0, 0), waypoints.size());
        return frame.contains(QRect(name->mapTo(&waypoints, QPoint(0, 0)), name->size()));
    };
    EXPECT_TRUE(inView(1));
    EXPECT_FALSE(inView(30));
    const QImage top = shot(waypoints, "Waypoint Tracking settings - top");
    // The largest position is 100, which moves the rows up by 400 pixels.
    waypoints.ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_FALSE(inView(1));
    EXPECT_TRUE(inView(30));
    EXPECT_NE(top, shot(waypoints, "Waypoint Tracking settings - bottom"));
}

}  // namespace
