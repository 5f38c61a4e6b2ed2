/*
 * Drives the preferences dialog as a user would: a test opens a page, changes controls found by
 * their numeric ids, and ends with OK or Cancel. Stored values have to be in the preferences
 * object before the pages are built from it. OK first checks the entries and may refuse to close;
 * after an accepted OK the tests call UpdateAll, which writes the pages' values back to the
 * preferences. Message boxes, application messages and file choosers are recorded or answered by
 * the test, so no person is needed.
 */
#include "lumvex/dialogs/settings/preferences/OrbelPrefsDialog.h"

#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "platform/dispatch/AppMessages.h"
#include "platform/dispatch/Dispatcher.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/FileDialogs.h"
#include "shared/log/Log.h"
#include "shared/time/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

using settingstest::RecordedMessages;
using settingstest::TempFolder;

// Post and Send both append to the same list, so the tests see what was sent and in which order,
// but not by which of the two calls. Send returns 0 without handling the message.
class RecordingRelay : public platform::IDispatcher {
public:
    void Post(platform::AppMessage message) override { sent.push_back(message); }
    intptr_t Send(platform::AppMessage message) override
    {
        sent.push_back(message);
        return 0;
    }
    std::vector<platform::AppMessage> sent;
};

// The dialog with its eight pages over a preferences object of its own,
// shown offscreen on the General page.
class PrefsDialogFixture : public uitest::WithApp {
public:
    // The prepare function runs inside the initialiser list, after the preferences exist and
    // before the pages are built. Called from the constructor's body it would come too late for
    // pages that have already read their values.
    explicit PrefsDialogFixture(bool modemActive = false, std::function<void(COrbelPrefs&)> prepare = {})
        : prepared(Prepare(prefs, std::move(prepare))), pages(prefs, modemActive, "/srv/kovra/db/", &relay)
    {
        pages.AddTo(dialog, "KOVRA");
        dialog.show();
    }

    // Opens the page before looking up the control, so it also sets off whatever a page does on
    // being shown. ASSERT macros cannot be used in a function that returns a value, so a wrong id
    // is recorded as a failure and null is returned.
    template <class T>
    T* On(CPrefsPage& page, int id)
    {
        EXPECT_TRUE(dialog.ShowPage(&page));
        T* control = page.Control<T>(id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    // The order of these members matters, as C++ initialises them in the order of declaration. The
    // pages take the preferences and the relay's address, so both come first, and the dialog comes
    // last so that it is destroyed before the pages added to it.
    COrbelPrefs prefs;
    // Holds no information of its own; it gives the call to Prepare a place between the
    // preferences and the pages.
    bool prepared;
    RecordingRelay relay;
    COrbelPrefsPages pages;
    COrbelPrefsDialog dialog;

private:
    // Static because it runs while the fixture is still under construction. An empty function is
    // skipped, which leaves the preferences at their defaults.
    static bool Prepare(COrbelPrefs& prefs, const std::function<void(COrbelPrefs&)>& prepare)
    {
        if (prepare) prepare(prefs);
        return true;
    }
};

std::vector<std::string> TreeCaptions(QTreeWidget& tree)
{
    std::vector<std::string> captions;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) captions.push_back(tree.topLevelItem(i)->text(0).toStdString());
    return captions;
}

TEST(PreferencesDialogTest, EightPagesInOrderUnderTheProgramsTitle)
{
    RecordedMessages messages;
    PrefsDialogFixture f;
    EXPECT_EQ(f.dialog.windowTitle().toStdString(), "KOVRA Preferences");
    auto* tree = f.dialog.findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(TreeCaptions(*tree), (std::vector<std::string> {"General", "Units", "Database", "Communications",
                                                              "Auto-Extraction", "Reports", "Internet",
                                                              "Measurements"}));
    EXPECT_EQ(f.dialog.GetCurrentPage(), &f.pages.general);

    // The tree is drawn with its captions: it holds ink, and the shown page
    // fits the dialog.
    const QImage shot = uitest::Shot(f.dialog, "preferences-general");
    const QRect treeRect(tree->mapTo(&f.dialog, QPoint(0, 0)), tree->size());
    // The rectangle is drawn in by 2 pixels on each side so that the tree's frame does not count
    // as ink. What remains must differ from the base colour through the captions.
    EXPECT_GT(uitest::InkIn(shot, treeRect.adjusted(2, 2, -2, -2), tree->palette().base().color()), 200);
    EXPECT_GE(f.dialog.width(), f.pages.general.sizeHint().width());

    // Every page, for a person to look at with $KOVRA_TEST_ARTIFACTS.
    const char* names[] = {"general", "units", "database", "communications", "auto-extraction", "reports", "internet",
                           "measurements"};
    const std::array<CPrefsPage*, 8> all = f.pages.Pages();
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_TRUE(f.dialog.ShowPage(all[i]));
        // expandedTo takes the larger of the current size and the hint, so the dialog grows for a
        // big page and never shrinks for a small one.
        f.dialog.resize(f.dialog.size().expandedTo(f.dialog.sizeHint()));
        uitest::Shot(f.dialog, (std::string("preferences-") + names[i]).c_str());
    }
    EXPECT_TRUE(messages.Take().empty());
}

TEST(PreferencesDialogTest, HelpAndF1ShowTheHelpText)
{
    RecordedMessages messages;
    PrefsDialogFixture f;
    f.dialog.HelpButton()->click();
    // The key goes to the dialog itself, not to a page, and must lead to the same text as the
    // button. That is why the text is expected twice.
    QTest::keyClick(&f.dialog, Qt::Key_F1);
    const std::string help =
        "Use this dialog to edit KOVRA program preferences.\n\nPress OK when complete to save changes.\n\n"
        "Press Cancel to abandon changes.\n\n";
    EXPECT_EQ(messages.Take(), (std::vector<std::string> {help, help}));
}

TEST(PreferencesDialogTest, EveryRangeIsRefusedWhileOkIsProcessed)
{
    struct Case {
        // A function and not a pointer to a page, because the pages do not exist yet when the
        // table is built: the loop makes a new fixture for each row.
        CPrefsPage& (*page)(COrbelPrefsPages&);
        int id;
        const char* text;
        const char* message;
    };
    const auto general = [](COrbelPrefsPages& p) -> CPrefsPage& { return p.general; };
    const auto units = [](COrbelPrefsPages& p) -> CPrefsPage& { return p.vehicle; };
    const auto comms = [](COrbelPrefsPages& p) -> CPrefsPage& { return p.comms; };
    const auto extract = [](COrbelPrefsPages& p) -> CPrefsPage& { return p.inCabExtract; };
    const auto reports = [](COrbelPrefsPages& p) -> CPrefsPage& { return p.reports; };
    const Case cases[] = {
        {general, 8657, "0", "Please enter an integer between 1 and 10000."},
        {general, 8656, "10001", "Please enter an integer between 1 and 10000."},
        {general, 8662, "0", "Please enter an integer between 1 and 10000."},
        {general, 8676, "", "Please enter an integer."},
        {general, 8670, "9", "Please enter an integer between 10 and 10000."},
        {general, 8671, "10001", "Please enter an integer between 10 and 10000."},
        {units, 8729, "", "Please enter a positive integer."},
        {units, 8742, "-4", "Please enter a positive integer."},
        {comms, 8759, "49", "Please enter an integer between 50 and 2550."},
        {comms, 8759, "2551", "Please enter an integer between 50 and 2550."},
        {comms, 8754, "0", "Please enter an integer between 1 and 7."},
        {comms, 8754, "8", "Please enter an integer between 1 and 7."},
        {comms, 8757, "16", "Please enter an integer between 0 and 15."},
        {extract, 8684, "366", "Please enter an integer between 0 and 365."},
        {extract, 8684, "-1", "Please enter an integer between 0 and 365."},
        {reports, 8705, "0", "Please enter an integer between 1 and 10."},
        {reports, 8705, "11", "Please enter an integer between 1 and 10."},
    };
    for (const Case& c : cases) {
        RecordedMessages messages;
        // A fresh dialog per row keeps a bad value from an earlier row from causing the refusal.
        PrefsDialogFixture f;
        CPrefsPage& page = c.page(f.pages);
        f.On<QLineEdit>(page, c.id)->setText(c.text);
        // Moves away from the faulty page before OK. The dialog then has to find the error on a
        // page that is not showing and bring that page back, which the check of the current page
        // confirms.
        f.dialog.ShowPage(&f.pages.general);
        f.dialog.accept();
        EXPECT_FALSE(f.dialog.result() == QDialog::Accepted) << c.id << " " << c.text;
        EXPECT_TRUE(f.dialog.isVisible()) << c.id;
        EXPECT_EQ(f.dialog.GetCurrentPage(), &page) << c.id;
        // The list must hold exactly one text, so a second message for the same entry would fail
        // as well.
        EXPECT_EQ(messages.Take(), std::vector<std::string> {c.message}) << c.id << " " << c.text;
    }
    // The ends of each range pass.
    RecordedMessages messages;
    PrefsDialogFixture f;
    f.On<QLineEdit>(f.pages.comms, 8759)->setText("2550");
    f.On<QLineEdit>(f.pages.comms, 8757)->setText("0");
    f.On<QLineEdit>(f.pages.inCabExtract, 8684)->setText("365");
    f.dialog.accept();
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Take().empty());
}

// No page except General is ever shown here, so the results come from loading and writing back
// alone. Values that a page cannot represent come back changed, and the others have to survive as
// they were.
TEST(PreferencesDialogTest, APageNeverOpenedWritesBackWhatItReadThroughItsConversions)
{
    PrefsDialogFixture f(false, [](COrbelPrefs& p) {
        p.PacketSize = 2549;
        p.SecondsBetweenFixExtract = 45;
        p.InCabExtractAtTime = -1;
        p.DistanceCalculationMethod = 1;
        p.DegreesDisplay = 7;
        p.FTPPassword = "pw";
        p.RealTimeLabelBackColour = 0x102030;
        p.SpeedingReport = 1;
        p.DatabasePath = "/old/";
    });
    f.dialog.accept();
    ASSERT_EQ(f.dialog.result(), QDialog::Accepted);
    f.pages.UpdateAll();
    // The last digit is lost on the way through the page: 2549 comes back as 2540.
    EXPECT_EQ(f.prefs.PacketSize, 2540);
    EXPECT_EQ(f.prefs.SecondsBetweenFixExtract, 45);  // kept, though not one of the eight entries
    // The stored -1 is replaced by the page's default time of 22:00, which is 22 * 3600 = 79200
    // seconds after midnight.
    EXPECT_EQ(f.prefs.InCabExtractAtTime, 79200);
    // A stored 1 comes back as 3, while the Reports test shows that a stored 2 has a radio button
    // of its own.
    EXPECT_EQ(f.prefs.DistanceCalculationMethod, 3);
    EXPECT_EQ(f.prefs.DegreesDisplay, 7);
    EXPECT_EQ(f.prefs.FTPPassword.Get(), "pw");
    EXPECT_EQ(f.prefs.RealTimeLabelBackColour, 0x102030);
    EXPECT_EQ(f.prefs.SpeedingReport, 1);
    EXPECT_EQ(f.prefs.DatabasePath.Get(), "/srv/kovra/db/");  // the folder the caller put in
}

TEST(PreferencesDialogTest, CancelLeavesThePreferencesUntouchedAndOkWritesTheEdits)
{
    for (const bool ok : {false, true}) {
        PrefsDialogFixture f;
        const int history = f.prefs.CallRequestHistorySize;
        f.On<QLineEdit>(f.pages.general, 8657)->setText("4321");
        // Sets the box to the opposite of the stored value, so the edit is a real change whatever
        // the default is.
        f.On<QCheckBox>(f.pages.comms, 8764)->setChecked(f.prefs.UseDiagnostics == 0);
        f.On<QRadioButton>(f.pages.measurement, 8768)->setChecked(true);
        f.On<QLineEdit>(f.pages.internet, 8690)->setText("ftp.example.net");
        // Read after the edits on purpose. If a control wrote through at once, this would already
        // hold the new value and the expected 1 - diagnostics would not match.
        const int diagnostics = f.prefs.UseDiagnostics;
        if (ok) {
            f.dialog.accept();
            ASSERT_EQ(f.dialog.result(), QDialog::Accepted);
            f.pages.UpdateAll();
            EXPECT_EQ(f.prefs.CallRequestHistorySize, 4321);
            EXPECT_EQ(f.prefs.UseDiagnostics, 1 - diagnostics);
            EXPECT_EQ(f.prefs.DistanceUnits, 54);
            EXPECT_EQ(f.prefs.FTPServer.Get(), "ftp.example.net");
        } else {
            f.dialog.reject();
            EXPECT_EQ(f.prefs.CallRequestHistorySize, history);
            EXPECT_EQ(f.prefs.UseDiagnostics, diagnostics);
            // 53 and the empty server name are the values of a fresh preferences object, so the
            // edits on the pages have not leaked through Cancel.
            EXPECT_EQ(f.prefs.DistanceUnits, 53);
            EXPECT_EQ(f.prefs.FTPServer.Get(), "");
        }
    }
}

// ---- General ----

TEST(PreferencesDialogTest, GeneralShowsTheZonesThePlaceLabelRuleAndTheFixEntries)
{
    PrefsDialogFixture f(false, [](COrbelPrefs& p) {
        p.UseAddressesInReports = 1;
        p.UseUserPlacesInReports = 1;
        p.SecondsBetweenFixExtract = 45;
    });
    CPrefsPage& page = f.pages.general;
    EXPECT_EQ(f.On<QRadioButton>(page, 8667)->text().toStdString(), "UTC (Universal Time)");
    // The expected text is built from the clock's own zone name, so the test does not depend on
    // the zone of the machine.
    EXPECT_EQ(f.On<QRadioButton>(page, 8669)->text().toStdString(), "Local (" + CClock::GetTimeZoneString(1) + ")");

    auto* addresses = f.On<QCheckBox>(page, 8678);
    auto* labels = f.On<QCheckBox>(page, 8679);
    EXPECT_TRUE(labels->isEnabled());
    // Both boxes start ticked. Unticking the addresses disables the label box but keeps its tick,
    // so the choice is back when addresses are ticked again.
    addresses->click();
    EXPECT_FALSE(labels->isEnabled());
    EXPECT_TRUE(labels->isChecked());  // never cleared by it
    addresses->click();
    EXPECT_TRUE(labels->isEnabled());

    auto* fixes = f.On<QComboBox>(page, 8666);
    // Eight fixed entries plus one added for the stored 45 seconds, which none of the fixed ones
    // covers. Without the extra entry the box could not show the stored value.
    ASSERT_EQ(fixes->count(), 9);
    EXPECT_EQ(fixes->itemText(0).toStdString(), "All Fixes");
    EXPECT_EQ(fixes->itemText(7).toStdString(), "One fix every 10 minutes");
    EXPECT_EQ(fixes->currentText().toStdString(), "One fix every 45 seconds");
    // Entry 5 stands for one fix every 120 seconds, the value expected after OK.
    fixes->setCurrentIndex(5);
    f.dialog.accept();
    f.pages.UpdateAll();
    EXPECT_EQ(f.prefs.SecondsBetweenFixExtract, 120);
}

// ---- Units ----

TEST(PreferencesDialogTest, UnitSamplesAreRebuiltOnSizeBoldAndItalicWhenTheSizeIsAboveZero)
{
    PrefsDialogFixture f(false, [](COrbelPrefs& p) {
        p.RealTimeLabelSize = 12;
        p.RealTimeBoldLabel = 0;
        p.VehicleSymbolSize = 30;
    });
    auto& page = f.pages.vehicle;
    auto* size = f.On<QLineEdit>(page, 8729);
    CLabelSample* sample = page.LabelSample(prefsdlg::SVehiclePrefs::ePrimary);
    // Taken from the page because sizes are stored in points of 1/72 inch and drawn in pixels. At
    // 96 dpi a size of 12 gives 12 * 96 / 72 = 16 pixels, and 20 gives 26 because the integer
    // division drops the rest.
    const int dpi = page.logicalDpiY();
    EXPECT_EQ(sample->font().pixelSize(), 12 * dpi / 72);
    EXPECT_EQ(sample->font().family().toStdString(), "Arial");
    EXPECT_EQ(sample->font().weight(), QFont::Normal);

    size->setText("20");
    EXPECT_EQ(sample->font().pixelSize(), 20 * dpi / 72);
    f.On<QCheckBox>(page, 8732)->click();
    EXPECT_EQ(sample->font().weight(), QFont::Black);
    f.On<QCheckBox>(page, 8733)->click();
    EXPECT_TRUE(sample->font().italic());

    // A size that does not read above 0 leaves the font as it was.
    for (const char* text : {"", "0", "x"}) {
        // Size 20 and italic were set above, so a sample rebuilt from a bad size would show up in
        // either of the two expectations.
        size->setText(text);
        EXPECT_EQ(sample->font().pixelSize(), 20 * dpi / 72) << text;
        EXPECT_TRUE(sample->font().italic()) << text;
    }

    // The height is kept as a negative number, as Windows fonts do for a character height. At 96
    // dpi a size of 30 gives -40, and the 48 typed next gives -64.
    EXPECT_EQ(page.SymbolSample()->Height(), -(30 * dpi / 72));
    f.On<QLineEdit>(page, 8742)->setText("48");
    EXPECT_EQ(page.SymbolSample()->Height(), -(48 * dpi / 72));
    f.On<QLineEdit>(page, 8742)->setText("0");
    EXPECT_EQ(page.SymbolSample()->Height(), -(48 * dpi / 72));
}

TEST(PreferencesDialogTest, ALabelSampleIsDrawnInItsColoursAndFollowsAColourChoice)
{
    PrefsDialogFixture f(false, [](COrbelPrefs& p) {
        p.TrackedLabelColour = static_cast<int>(RGB(255, 255, 0));
        p.TrackedLabelBackColour = static_cast<int>(RGB(0, 0, 160));
        p.TrackedLabelSize = 14;
        p.TrackedBoldLabel = 1;
    });
    auto& page = f.pages.vehicle;
    ASSERT_TRUE(f.dialog.ShowPage(&page));
    CLabelSample* sample = page.LabelSample(prefsdlg::SVehiclePrefs::eTracked);
    // Counts exact matches only, so the blended pixels at the edges of smoothed letters are left
    // out. The limits used below are therefore loose lower bounds and not exact counts.
    const auto count = [](const QImage& image, QColor colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        return n;
    };
    QImage shot = uitest::Shot(*sample, "preferences-label-sample");
    // The background has to fill more than half of the sample, while the text needs just over 20
    // pixels in its pure colour.
    EXPECT_GT(count(shot, QColor(0, 0, 160)), shot.width() * shot.height() / 2);
    EXPECT_GT(count(shot, QColor(255, 255, 0)), 20);

    // Reports a choice as the colour picker would, without opening a chooser. The flag true picks
    // the background picker of the tracked label, as the colours checked afterwards show.
    page.Picker(prefsdlg::SVehiclePrefs::eTracked, true)->ColorChosen(RGB(0, 128, 0));
    shot = uitest::Shot(*sample, "preferences-label-sample-green");
    EXPECT_GT(count(shot, QColor(0, 128, 0)), shot.width() * shot.height() / 2);
    EXPECT_EQ(count(shot, QColor(0, 0, 160)), 0);

    f.dialog.accept();
    f.pages.UpdateAll();
    EXPECT_EQ(static_cast<COLORREF>(f.prefs.TrackedLabelBackColour.load()), RGB(0, 128, 0));
    // The text colour has to be written back unchanged, so a choice for the background must not
    // spill over into it.
    EXPECT_EQ(static_cast<COLORREF>(f.prefs.TrackedLabelColour.load()), RGB(255, 255, 0));

    // The symbol sample is drawn in black.
    const QImage symbol = uitest::Shot(*page.SymbolSample(), "preferences-symbol-sample");
    EXPECT_GT(count(symbol, Qt::black), 20);
}

// ---- Database ----

TEST(PreferencesDialogTest, BrowseChoosesAFolderEndingInASeparator)
{
    TempFolder folder;
    RecordedMessages messages;
    PrefsDialogFixture f;
    auto* edit = f.On<QLineEdit>(f.pages.database, 8654);
    // The field shows the folder handed to the pages by the fixture and not a path from the
    // preferences.
    EXPECT_EQ(edit->text().toStdString(), "/srv/kovra/db/");
    EXPECT_TRUE(edit->isEnabled());
    std::string title;
    // Has to be arranged before the click below. The click opens a modal chooser and does not
    // return until that is closed, so nothing after it could answer. The title is stored for a
    // check once the chooser is gone.
    uitest::WhenModal([&](QWidget* modal) {
        auto* browser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(browser, nullptr);
        title = browser->windowTitle().toStdString();
        // Typed as a user would: selectFile leaves the name alone once the
        // name field has the focus, and whether it has it yet is a race.
        auto* name = browser->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(folder.Path().string()));
        // accept is protected in QFileDialog but public in QDialog. The call goes through the base
        // class and, being virtual, still runs the file dialog's own version.
        static_cast<QDialog*>(browser)->accept();
    });
    f.On<QPushButton>(f.pages.database, 8653)->click();
    EXPECT_EQ(title, "Select database folder that all historic data is stored to and retrieved from:");
    // The chosen path was typed without a slash at its end; the page adds it.
    EXPECT_EQ(edit->text().toStdString(), folder.Path().string() + "/");
    f.dialog.accept();
    f.pages.UpdateAll();
    EXPECT_EQ(f.prefs.DatabasePath.Get(), folder.Path().string() + "/");
    EXPECT_TRUE(messages.Take().empty());
}

TEST(PreferencesDialogTest, WithAModemActiveTheLocationIsLockedAndSaidSoOnEveryShowing)
{
    RecordedMessages messages;
    PrefsDialogFixture f(true);
    EXPECT_FALSE(f.On<QLineEdit>(f.pages.database, 8654)->isEnabled());
    EXPECT_FALSE(f.On<QPushButton>(f.pages.database, 8653)->isEnabled());
    f.dialog.ShowPage(&f.pages.general);
    f.dialog.ShowPage(&f.pages.database);
    const auto calls = messages.Calls();
    // One message for the first opening and one for the return from General. The second On call
    // above asks for the page that is already showing and adds none.
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.texts.at(0), "Database Location Unmodifiable");
        EXPECT_EQ(call.texts.at(1), "Please disable all modems using the:\n\n'Modem Status View' (see 'View' menu)\n\n"
                                    "before modifying the database location.");
    }
}

// ---- Communications ----

TEST(PreferencesDialogTest, TheEntireLogClearsAndDisablesTheFollowUpCall)
{
    PrefsDialogFixture f(false, [](COrbelPrefs& p) {
        p.CallBackDownloadAll = 0;
        p.CallBackBaseFollowupCall = 1;
    });
    auto* followUp = f.On<QCheckBox>(f.pages.comms, 8745);
    EXPECT_TRUE(followUp->isEnabled());
    EXPECT_TRUE(followUp->isChecked());
    f.On<QRadioButton>(f.pages.comms, 8750)->click();
    EXPECT_FALSE(followUp->isEnabled());
    EXPECT_FALSE(followUp->isChecked());
    // Going back to the other choice enables the box but does not bring the tick back. The place
    // label box on the General page behaves differently and keeps its tick while disabled.
    f.On<QRadioButton>(f.pages.comms, 8749)->click();
    EXPECT_TRUE(followUp->isEnabled());
    EXPECT_FALSE(followUp->isChecked());
}

// ---- Auto-Extraction ----

TEST(PreferencesDialogTest, ExtractionShowsItsTimeAndLastRunAndBrowsesForTextFiles)
{
    TempFolder folder;
    PrefsDialogFixture f(false, [](COrbelPrefs& p) {
        p.InCabExtractAtTime = -1;
        p.InCabLastExtractedAtDate = -1;
    });
    auto& page = f.pages.inCabExtract;
    // A stored time of -1 is shown as 22:00, the default that the page also writes back.
    EXPECT_EQ(f.On<QTimeEdit>(page, 8686)->time(), QTime(22, 0));
    EXPECT_EQ(f.On<QLabel>(page, 8681)->text().toStdString(), "-");

    // The ids name two browse buttons: 8680 fills field 8687 and 8682 fills field 8683. The file
    // name carries the button's id, so a path that ended up in the wrong field would be noticed.
    for (const int browse : {8680, 8682}) {
        const std::string chosen = (folder / ("extract" + std::to_string(browse) + ".txt")).string();
        // Empty, so that the dialog starts without a file of its own chosen.
        page.Control<QLineEdit>(browse == 8680 ? 8687 : 8683)->clear();
        QStringList filters;
        bool saving = false;
        // Runs while the click below is still waiting on the modal dialog, and copies out the
        // filters and the mode, since the dialog cannot be asked later.
        uitest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            saving = dialog->acceptMode() == QFileDialog::AcceptSave;
            // Typed as a user would: selectFile leaves the name alone while
            // the name field has the focus, which it takes when shown.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(chosen));
            static_cast<QDialog*>(dialog)->accept();
        });
        f.On<QPushButton>(page, browse)->click();
        EXPECT_EQ(filters, QStringList {"Text files (*.txt)"});
        // In save mode the chooser accepts a name that does not exist yet, as is the case with the
        // two extract files here.
        EXPECT_TRUE(saving);
        EXPECT_EQ(page.Control<QLineEdit>(browse == 8680 ? 8687 : 8683)->text().toStdString(), chosen);
    }
    f.On<QTimeEdit>(page, 8686)->setTime(QTime(5, 30, 15));
    f.dialog.accept();
    f.pages.UpdateAll();
    // The time is stored as seconds after midnight: 18000 + 1800 + 15 = 19815.
    EXPECT_EQ(f.prefs.InCabExtractAtTime, 5 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(f.prefs.InCabExtractTarget.Get(), (folder / "extract8680.txt").string());
    EXPECT_EQ(f.prefs.NMEAExtractTarget.Get(), (folder / "extract8682.txt").string());
}

TEST(PreferencesDialogTest, RevertAsksAndSendsTheMessageAtOnceOnlyOnOk)
{
    RecordedMessages messages;
    PrefsDialogFixture f;
    auto* revert = f.On<QPushButton>(f.pages.inCabExtract, 8685);
    // The answer has to be set before the click, because the click asks the question and acts on
    // the answer at once.
    messages.Answer(platform::MessageAnswer::Cancel);
    revert->click();
    EXPECT_TRUE(f.relay.sent.empty());
    messages.Answer(platform::MessageAnswer::Ok);
    revert->click();
    // Stops the test when the list is empty or too long, before the first element is read.
    ASSERT_EQ(f.relay.sent.size(), 1u);
    EXPECT_EQ(f.relay.sent[0].id, 0x8202u);
    EXPECT_EQ(f.relay.sent[0].wParam, 0);
    EXPECT_EQ(f.relay.sent[0].lParam, 0);

    const auto calls = messages.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].buttons, platform::MessageButtons::OkCancel);
    EXPECT_EQ(calls[0].texts.at(1),
              "Warning: This action will result in old messages being extracted next time extraction occurs.\n"
              "The maximum number of days of data extracted for each vehicle is determined by the 'Oldest Data To "
              "Extract' field.\n\n\nDo you wish to proceed?");
    // Sent before and whatever the dialog's own end.
    f.dialog.reject();
    EXPECT_EQ(f.relay.sent.size(), 1u);
}

// ---- Reports and measurements ----

TEST(PreferencesDialogTest, ReportsPageHoldsTheTwentyFourChoicesAndTheDistanceMethod)
{
    PrefsDialogFixture f(false, [](COrbelPrefs& p) {
        p.DRUSKReport = 1;
        p.DistanceCalculationMethod = 2;
    });
    auto& page = f.pages.reports;
    // The ids and the choices are parallel arrays: index i must name the same report in both,
    // which the comparison of the captions checks.
    for (std::size_t i = 0; i < prefsdlg::kReportChoices.size(); ++i) {
        auto* box = f.On<QCheckBox>(page, CPrefsSubDialogReports::kReportIds[i]);
        // On has only recorded a missing control; this ends the test before the null pointer would
        // be used.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), prefsdlg::kReportChoices[i].text);
    }
    EXPECT_TRUE(page.Control<QCheckBox>(8719)->isChecked());
    EXPECT_EQ(page.Control<QCheckBox>(8719)->text().toStdString(), "DRUSK Report");
    EXPECT_TRUE(page.Control<QRadioButton>(8708)->isChecked());
    // The stored method 2 has button 8708 checked, and button 8704 stands for method 3. The
    // Speeding box is clicked once and goes from clear to ticked, while the DRUSK box is left
    // alone and must keep its stored 1.
    page.Control<QRadioButton>(8704)->click();
    page.Control<QCheckBox>(8716)->click();
    f.dialog.accept();
    f.pages.UpdateAll();
    EXPECT_EQ(f.prefs.DistanceCalculationMethod, 3);
    EXPECT_EQ(f.prefs.SpeedingReport, 1);
    EXPECT_EQ(f.prefs.DRUSKReport, 1);
}

TEST(PreferencesDialogTest, MeasurementRadiosShowTheStoredCodes)
{
    PrefsDialogFixture f(false, [](COrbelPrefs& p) {
        p.TemperatureUnits = 90;
        p.UseMetricMeasures = 1;
        p.FluidUnits = 63;
    });
    auto& page = f.pages.measurement;
    // The first lookup opens the page; the ones after it read controls of the same page directly.
    EXPECT_TRUE(f.On<QRadioButton>(page, 8780)->isChecked());
    EXPECT_EQ(page.Control<QRadioButton>(8780)->text().toStdString(), "Celcius");
    EXPECT_TRUE(page.Control<QRadioButton>(8776)->isChecked());
    EXPECT_TRUE(page.Control<QRadioButton>(8771)->isChecked());
    EXPECT_TRUE(page.Control<QRadioButton>(8767)->isChecked());
}

// ---- Internet ----

TEST(PreferencesDialogTest, ThePasswordIsMaskedAndKeptOutOfTheSettingsAndTheLog)
{
    uitest::TempConfig config;
    const std::string oldLog = CLog::GetLogFileName();
    // The log file is a process-wide setting, so it is pointed into the temporary folder here and
    // set back to the old name at the end.
    CLog::SetLogFileName((config.Dir() / "app.log").string());
    constexpr const char* kPassword = "s3cret-ftp-word";
    {
        PrefsDialogFixture f;
        // Has to be set before SaveOrbelPrefs, so that the password goes to a file store in the
        // temporary folder.
        f.prefs.SetSecretStoreFactory([&config] {
            return std::make_unique<platform::FileSecretStore>(config.Dir() / "secrets");
        });
        auto* password = f.On<QLineEdit>(f.pages.internet, 8689);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        password->setText(kPassword);
        // An ordinary value saved along with the password. Finding it in the settings file later
        // proves that the file was written and read, without which the missing password would
        // prove nothing.
        f.On<QLineEdit>(f.pages.internet, 8691)->setText("fleet");
        f.dialog.accept();
        f.pages.UpdateAll();
        EXPECT_EQ(f.prefs.FTPPassword.Get(), kPassword);
        ASSERT_TRUE(f.prefs.SaveOrbelPrefs());
        // Serves the same purpose for the log: the word must be found there before the absence of
        // the password means anything.
        CLog::AddToLog(CLog::Info, "saved");
    }
    // Read after the block has ended and the dialog, its pages and the preferences are gone, so
    // anything written during their destruction is covered too.
    const std::string user = platform::ReadWholeFile(config.Dir() / "config" / "user.reg").value_or("");
    EXPECT_NE(user.find("fleet"), std::string::npos);
    EXPECT_EQ(user.find(kPassword), std::string::npos);
    const std::string log = platform::ReadWholeFile(config.Dir() / "app.log").value_or("");
    EXPECT_NE(log.find("saved"), std::string::npos);
    EXPECT_EQ(log.find(kPassword), std::string::npos);
    CLog::SetLogFileName(oldLog);
}

}  // namespace
