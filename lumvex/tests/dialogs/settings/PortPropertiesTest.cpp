/*
 * Tests the rules for a port's settings first on plain values and then through the dialog that
 * applies them. Load turns a stored modem into settings, PermitClicked judges a checkbox that has
 * just changed, and Check decides whether OK may go ahead. The dialog works on a pointer to the
 * modem and writes to it only after an accepted OK; message boxes are recorded and taken by the
 * tests. The last test lets the dialog point a port name at a pseudo terminal, which serves as a
 * real device path.
 */
#include "lumvex/dialogs/settings/ports/PortProperties.h"
#include "lumvex/dialogs/settings/ports/PortPropertiesDialog.h"

#include "lumvex/tests/dialogs/settings/SettingsTestSupport.h"
#include "shared/serial/PortMap.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using drevant::CBaseModemInfo;
using settingstest::RecordedMessages;

// The flags stored here are not the ones Load shows: low-priority calls are stored as permitted,
// yet a modem without an identifier comes up with them off. The defaults therefore have to come
// from Load and not from the record.
CBaseModemInfo NeverSetUp(int port)
{
    return CBaseModemInfo(CBaseModemInfo::kNoIdentifier, "", port, 0, false, true, true);
}

CBaseModemInfo Configured()
{
    return CBaseModemInfo("Depot modem", "+441632960123", 4, 1, false, true, false);
}

TEST(PortPropertiesTest, AModemNeverSetUpShowsTheDefaultsUnderItsPortName)
{
    const SPortSettings s = CPortProperties::Load(NeverSetUp(3), false);
    EXPECT_EQ(s.identifier, "Base Modem 3");
    EXPECT_EQ(s.dataNumber, "");
    EXPECT_TRUE(s.permits[SPortSettings::eOutgoing]);
    EXPECT_FALSE(s.permits[SPortSettings::eLowPriority]);
    EXPECT_FALSE(s.permits[SPortSettings::eEmergency]);
    EXPECT_EQ(s.comPort, 3);
    EXPECT_EQ(CPortProperties::Title(3), "COM3 Port Properties");

    const SPortSettings c = CPortProperties::Load(Configured(), false);
    EXPECT_EQ(c.identifier, "Depot modem");
    EXPECT_EQ(c.dataNumber, "+441632960123");
    EXPECT_FALSE(c.permits[SPortSettings::eOutgoing]);
    EXPECT_TRUE(c.permits[SPortSettings::eLowPriority]);
    EXPECT_EQ(c.comPort, 4);
}

TEST(PortPropertiesTest, OnALandLineTheIncomingPermitsAreClear)
{
    // All three permits are stored as true. The second argument of Load marks a land line, and
    // that alone clears the two incoming ones while outgoing stays.
    const SPortSettings s = CPortProperties::Load(CBaseModemInfo("Line", "01632960", 2, 0, true, true, true), true);
    EXPECT_TRUE(s.permits[SPortSettings::eOutgoing]);
    EXPECT_FALSE(s.AnyIncoming());
    EXPECT_EQ(CPortProperties::IncomingCaption(true), "Incoming Calls (Disabled For Landlines)");
    EXPECT_EQ(CPortProperties::IncomingCaption(false), "Incoming Calls");
}

// PermitClicked runs after the checkbox has already changed. If no permit is left, it sets the
// clicked one again and returns the text to show; with another permit still on, it returns nothing
// and leaves the click as it was.
TEST(PortPropertiesTest, TheLastPermitIsTickedAgain)
{
    SPortSettings s;
    s.permits[SPortSettings::eOutgoing] = false;  // the click just unticked it
    EXPECT_EQ(CPortProperties::PermitClicked(s, SPortSettings::eOutgoing),
              "Disabling all calls is not permitted.\nTo disable the modem use the checkbox next\nto the modem in the "
              "modem status window\n");
    EXPECT_TRUE(s.permits[SPortSettings::eOutgoing]);

    s.permits[SPortSettings::eEmergency] = true;
    s.permits[SPortSettings::eOutgoing] = false;
    EXPECT_EQ(CPortProperties::PermitClicked(s, SPortSettings::eOutgoing), std::nullopt);
    EXPECT_FALSE(s.permits[SPortSettings::eOutgoing]);
}

TEST(PortPropertiesTest, OkChecksTheIdentifierThenACallableNumberForIncomingCalls)
{
    constexpr const char* kNoNumber = "A valid Modem Phone Number must be\nsupplied to allow incoming calls.";
    const struct {
        const char* identifier;
        const char* number;
        bool incoming;
        const char* message;  // null: passes
    } cases[] = {
        {"", "", true, "Provide a port identifier."},
        {"", "+441632960123", false, "Provide a port identifier."},
        {"Base", "+441632960123", true, nullptr},
        {"Base", "01632 960123", true, nullptr},
        {"Base", "1234567", true, kNoNumber},     // seven characters: too short
        {"Base", "99 1234567", true, kNoNumber},  // leading 9s and blanks dropped
        {"Base", "+8751234567", true, kNoNumber},  // "+87" not followed by 1-4
        {"Base", "+8712345678", true, nullptr},
        {"Base", "", true, kNoNumber},            // no number at all
        {"Base", "9 99 ", true, kNoNumber},       // only the line prefix
        {"Base", "", false, nullptr},
        {"Base", "1234567", false, nullptr},
    };
    for (const auto& c : cases) {
        SPortSettings s;
        s.identifier = c.identifier;
        s.dataNumber = c.number;
        s.permits[SPortSettings::eLowPriority] = c.incoming;
        // Comparing whole optionals lets one expectation cover both outcomes, since a null message
        // in the table becomes an empty optional.
        const std::optional<std::string> message = CPortProperties::Check(s);
        EXPECT_EQ(message, c.message ? std::optional<std::string>(c.message) : std::nullopt)
            << c.identifier << " / " << c.number;
    }
}

TEST(PortPropertiesTest, TheDialogStoresOnlyOnOkAndOnlyWhenTheChecksPass)
{
    uitest::App();
    RecordedMessages messages;
    CBaseModemInfo modem = NeverSetUp(3);
    // A full copy, so that a refused OK and a Cancel can be shown to have changed no compared part
    // of the modem.
    const CBaseModemInfo before = modem;
    {
        CPortPropertiesDialog dialog(&modem, false);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "COM3 Port Properties");
        const auto& ui = dialog.GetControls();
        EXPECT_EQ(ui.identifier->text().toStdString(), "Base Modem 3");
        ui.permits[SPortSettings::eEmergency]->click();
        // The failed check leaves the dialog usable, so the same instance goes on to the next
        // faulty input.
        dialog.accept();  // incoming permitted without a number
        EXPECT_EQ(messages.Take(), std::vector<std::string> {CPortProperties::kNoDataNumber});
        EXPECT_TRUE(modem == before);
        ui.dataNumber->setText("+441632960999");
        ui.identifier->setText("");
        dialog.accept();
        EXPECT_EQ(messages.Take(), std::vector<std::string> {CPortProperties::kNoIdentifier});
        ui.identifier->setText("Night line");
        dialog.reject();
        EXPECT_TRUE(modem == before);  // Cancel stores nothing
    }
    // The modem is still untouched after the Cancel, so this dialog starts from the defaults
    // again: outgoing ticked, Emergency clear. One click therefore ticks Emergency.
    CPortPropertiesDialog dialog(&modem, false);
    const auto& ui = dialog.GetControls();
    ui.identifier->setText("Night line");
    ui.dataNumber->setText("+441632960999");
    ui.permits[SPortSettings::eEmergency]->click();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Take().empty());
    EXPECT_EQ(modem.identifier, "Night line");
    EXPECT_EQ(modem.ownNumber, "+441632960999");
    EXPECT_TRUE(modem.makesOutgoingCalls);
    EXPECT_FALSE(modem.lowPriorityCallBack);
    EXPECT_TRUE(modem.emergencyCallBack);
    EXPECT_EQ(modem.port, 3);
}

TEST(PortPropertiesTest, OnALandLineTheIncomingPermitsAreGreyedAndOutgoingCannotBeUnticked)
{
    uitest::App();
    RecordedMessages messages;
    CBaseModemInfo modem("Office line", "01632 960123", 2, 1, true, true, true);
    CPortPropertiesDialog dialog(&modem, true);
    const auto& ui = dialog.GetControls();
    EXPECT_EQ(ui.incoming->title().toStdString(), "Incoming Calls (Disabled For Landlines)");
    for (const int permit : {SPortSettings::eLowPriority, SPortSettings::eEmergency}) {
        EXPECT_FALSE(ui.permits[permit]->isEnabled());
        EXPECT_FALSE(ui.permits[permit]->isChecked());
    }
    // Outgoing is the last permit left on a land line, so the click unticks it and the dialog
    // ticks it again with the message.
    ui.permits[SPortSettings::eOutgoing]->click();
    EXPECT_TRUE(ui.permits[SPortSettings::eOutgoing]->isChecked());
    EXPECT_EQ(messages.Take(), std::vector<std::string> {CPortProperties::kAllCallsRefused});

    // The greyed permits are drawn apart from the live one.
    dialog.show();
    uitest::Shot(dialog, "port-properties-landline");
    const QImage live = uitest::Shot(*ui.permits[SPortSettings::eOutgoing], "port-permit-live");
    const QImage greyed = uitest::Shot(*ui.permits[SPortSettings::eEmergency], "port-permit-greyed");
    const QColor liveText = ui.permits[0]->palette().color(QPalette::Active, QPalette::WindowText);
    EXPECT_GT(uitest::InkIn(live, live.rect(), ui.permits[0]->palette().color(QPalette::Window)), 0);
    // Counts pixels that have exactly the live text colour. The greyed checkbox is measured
    // against that same colour, so a disabled label drawn like a live one would fail.
    int darkLive = 0;
    int darkGreyed = 0;
    for (int y = 0; y < live.height(); ++y)
        for (int x = 0; x < live.width(); ++x) darkLive += live.pixelColor(x, y).rgb() == liveText.rgb() ? 1 : 0;
    for (int y = 0; y < greyed.height(); ++y)
        for (int x = 0; x < greyed.width(); ++x) darkGreyed += greyed.pixelColor(x, y).rgb() == liveText.rgb() ? 1 : 0;
    EXPECT_GT(darkLive, 5);
    EXPECT_EQ(darkGreyed, 0);

    dialog.accept();
    // Both incoming permits were stored as true. OK writes back the cleared state that the dialog
    // showed.
    EXPECT_FALSE(modem.lowPriorityCallBack);
    EXPECT_FALSE(modem.emergencyCallBack);
    EXPECT_TRUE(modem.makesOutgoingCalls);
}

// The dialog shows the device behind the port's name; the user points the
// name at another serial device, and a path that is none is refused.
TEST(PortPropertiesTest, TheDeviceBehindThePortsNameIsShownAndCanBeChanged)
{
    uitest::App();
    uitest::TempConfig config;
    RecordedMessages messages;
    // A pseudo terminal gives a device path without serial hardware. grantpt and unlockpt have to
    // succeed before the terminal side can be opened, and the master stays open until the end
    // because the path depends on it.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname returns a static buffer that a later call may overwrite, hence the copy into a
    // string.
    const std::string terminal = ::ptsname(master);

    CBaseModemInfo modem = Configured();  // on COM4, never mapped: the built-in port
    CPortPropertiesDialog dialog(&modem, false);
    const auto& ui = dialog.GetControls();
    // Port names count from 1 and the built-in devices from 0, so COM4 is ttyS3.
    EXPECT_EQ(ui.device->text().toStdString(), "/dev/ttyS3");
    const std::string notAPort = (config.Dir() / "not-a-port").string();
    ui.device->setText(QString::fromStdString(notAPort));
    dialog.accept();
    EXPECT_EQ(messages.Take(), std::vector<std::string> {"There is no serial port at " + notAPort + "."});
    // The refused path has not reached the port map; the name still leads to the built-in device.
    EXPECT_EQ(serial_ports::DevicePath(4), "/dev/ttyS3");

    ui.device->setText(QString::fromStdString(terminal));
    dialog.show();
    uitest::Shot(dialog, "port-properties-device");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Take().empty());
    EXPECT_EQ(serial_ports::DevicePath(4), terminal);
    ::close(master);
}

}  // namespace
