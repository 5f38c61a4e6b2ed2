/*
 * Wires Help, F1 and size fitting onto a ready-built tree dialog, and assembles the pages it
 * shows. AddTo fills the dialog from the page set, and UpdateAll later passes over the same set to
 * store the values. In between, the dialog refits itself on show and whenever the tree's current
 * item changes.
 */
#include "lumvex/dialogs/settings/preferences/OrbelPrefsDialog.h"

#include "lumvex/dialogs/settings/SettingsMessages.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>

COrbelPrefsDialog::COrbelPrefsDialog(QWidget* parent) : CZelkPrefsDialog(parent)
{
    // The base constructor must already have made the button box and the tree: both are looked up
    // by type and used at once.
    auto* buttons = findChild<QDialogButtonBox*>();
    m_help = buttons->addButton(QDialogButtonBox::Help);
    m_help->setObjectName(QStringLiteral("32003"));
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { OnHelp(); });
    QObject::connect(findChild<QTreeWidget*>(), &QTreeWidget::currentItemChanged, this, [this] { FitPage(); });
}

void COrbelPrefsDialog::showEvent(QShowEvent* event)
{
    CZelkPrefsDialog::showEvent(event);
    FitPage();
}

void COrbelPrefsDialog::FitPage()
{
    // The layout is activated first so that the size hint counts the current page. The dialog only
    // grows: 600x400 with a hint of 500x450 becomes 600x450.
    if (layout() != nullptr) layout()->activate();
    resize(size().expandedTo(sizeHint()));
}

void COrbelPrefsDialog::OnHelp() { settingsdlg::Tell(kHelpText); }

void COrbelPrefsDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    CZelkPrefsDialog::keyPressEvent(event);
}

COrbelPrefsPages::COrbelPrefsPages(COrbelPrefs& prefs, bool anyModemActive, const std::string& databaseFolder,
                                   platform::IDispatcher* relay)
    : general(prefs),
      vehicle(prefs),
      database(prefs, anyModemActive, databaseFolder),
      comms(prefs),
      inCabExtract(prefs, nullptr, relay),
      reports(prefs),
      internet(prefs),
      measurement(prefs)
{
    database.SetLocation(databaseFolder);
}

std::array<CPrefsPage*, 8> COrbelPrefsPages::Pages()
{
    // Must stay in the order of kCaptions, because AddTo pairs page and caption by index.
    return {&general, &vehicle, &database, &comms, &inCabExtract, &reports, &internet, &measurement};
}

void COrbelPrefsPages::AddTo(COrbelPrefsDialog& dialog, const std::string& applicationName)
{
    const std::array<CPrefsPage*, 8> pages = Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) dialog.AddPage(*pages[i], kCaptions[i]);
    dialog.SetTitle(COrbelPrefsDialog::Title(applicationName));
}

void COrbelPrefsPages::UpdateAll()
{
    for (CPrefsPage* page : Pages()) page->UpdatePrefs();
}
