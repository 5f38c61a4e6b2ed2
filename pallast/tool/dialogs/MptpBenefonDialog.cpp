/*
 * Joins the unit tree, the settings pages and the menu to the dialog model. User actions go to the
 * model, and the model answers through the hooks filled here, which run the sub-dialogs, change
 * the tree and enable the pages. A selection change first stores the old unit's page values and
 * then loads the new unit's. The model outlives the window, so the hooks are cleared in the
 * destructor. The store is written in done, or in the destructor if done never ran.
 */
#include "pallast/tool/dialogs/MptpBenefonDialog.h"

#include "pallast/tool/dialogs/LoadDialog.h"
#include "pallast/tool/dialogs/MptpSendDialog.h"
#include "pallast/tool/dialogs/UnitTreeItems.h"
#include "platform/ui/QtText.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTreeWidget>

#include <array>
#include <functional>

namespace {

using Model = CMptpBenefonDialogModel;

constexpr int kWidth = 900;
constexpr int kHeight = 620;

// The menu, in its order: where each command sits, its text and prompt,
// and what runs it.
struct MenuEntry {
    const char* menu;
    const char* text;
    CMptpBenefonDialog::ECommand command;
    const char* prompt;
};
// Rows with the same menu text share one menu, and the menus appear in the order in which they are
// first named.
constexpr std::array<MenuEntry, 8> kMenu{{
    {"&File", "E&xit\t", CMptpBenefonDialog::eExit, "Close the application"},
    {"&View", "&Unit Settings", CMptpBenefonDialog::eUnitSettings, "Unit Group, Name, Number and Type"},
    {"&Unit", "&Add", CMptpBenefonDialog::eAdd, "Add a new Unit to  the system"},
    {"&Unit", "&Delete", CMptpBenefonDialog::eDelete, "Delete a Unit from the system"},
    {"&Unit", "Edi&t", CMptpBenefonDialog::eEdit, "Change the Unit information"},
    {"&Unit", "&Copy Settings", CMptpBenefonDialog::eCopySettings, "Load settings from another unit"},
    {"&Unit", "&Clear All Settings", CMptpBenefonDialog::eClearAllSettings, "Reset all the Unit settings sent"},
    {"&Unit", "&Undo Changes", CMptpBenefonDialog::eUndoChanges, "Undo the recent changes not already sent"},
}};

// The commands a host supplying the units takes away.
constexpr std::array<CMptpBenefonDialog::ECommand, 3> kHostRemoved{
    CMptpBenefonDialog::eAdd, CMptpBenefonDialog::eDelete, CMptpBenefonDialog::eEdit};

}  // namespace

CMptpBenefonDialog::CMptpBenefonDialog(CMptpBenefonDialogModel& model, QWidget* parent)
    : CZelkPrefsDialog(parent),
      m_model(model),
      m_unitTree(new QTreeWidget(this)),
      m_sendButton(new QPushButton(QStringLiteral("Send Updates"), this)),
      m_closeButton(new QPushButton(QStringLiteral("Close"), this)),
      m_menuBar(new QMenuBar(this)),
      m_statusBar(new QStatusBar(this))
{
    m_pages.AddTo(*this);
    SetTitle(std::string(CMptpDisplayMessageBox::kTitle));
    BuildLayout();
    BuildMenu();
    FillHooks();
    // No unit is selected yet, so the pages start disabled.
    EnablePages(false, 0);
    SetStartPage(m_pages.Page(Model::kFirstPage));
    resize(kWidth, kHeight);
}

CMptpBenefonDialog::~CMptpBenefonDialog()
{
    // The model outlives the window: nothing may reach the window later.
    m_model.GetHooks() = {};
    // Set from OnInitDialog until done, so this saves when a started dialog is destroyed without
    // having been closed.
    if (m_saveDue) m_model.SaveOnClose();
    CMptpPageSet::ResetPageStates();
}

void CMptpBenefonDialog::BuildLayout()
{
    // The base lays out its page tree beside the frame with OK and Cancel
    // under them: the unit tree goes above the page tree, this dialog's two
    // buttons under both, and OK and Cancel go.
    auto* pageTree = findChild<QTreeWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (auto* okCancel = findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)) okCancel->hide();
    // The body is the first layout inside the base's own layout. If it is not a box layout the
    // result is null, and the steps that need it are skipped.
    auto* body = layout() != nullptr && layout()->count() > 0 ? qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout())
                                                             : nullptr;
    unit_tree::Prepare(*m_unitTree);
    m_unitTree->setFixedWidth(pageTree != nullptr ? pageTree->width() : 170);
    auto* left = new QVBoxLayout;
    left->addWidget(m_unitTree, 3);
    if (pageTree != nullptr && body != nullptr) {
        // Takes the page tree out of the frame's row so that it can join the left column; the
        // widget itself lives on. The two trees share the column's height with stretch factors 3
        // and 2.
        body->removeWidget(pageTree);
        left->addWidget(pageTree, 2);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_sendButton);
    buttons->addWidget(m_closeButton);
    left->addLayout(buttons);
    // Index 0 puts the column before the frame.
    if (body != nullptr) body->insertLayout(0, left);
    layout()->setMenuBar(m_menuBar);
    layout()->addWidget(m_statusBar);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press Send Updates or
    // Close while the user is typing.
    m_sendButton->setAutoDefault(false);
    m_closeButton->setAutoDefault(false);

    connect(m_sendButton, &QPushButton::clicked, this, [this] { OnSendUpdates(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_unitTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnUnitSelChanged(current); });
}

void CMptpBenefonDialog::BuildMenu()
{
    std::map<std::string, QMenu*> menus;
    for (const MenuEntry& entry : kMenu) {
        // A reference into the map: a menu text seen for the first time gives a null entry, and
        // the new menu is stored through the reference. The four later "&Unit" rows after the
        // first find it there.
        QMenu*& menu = menus[entry.menu];
        if (menu == nullptr) menu = m_menuBar->addMenu(QString::fromLatin1(entry.menu));
        // trimmed removes the tab at the end of the Exit text; Qt would treat what follows a tab
        // as shortcut text.
        QAction* action = menu->addAction(QString::fromLatin1(entry.text).trimmed());
        action->setStatusTip(QString::fromLatin1(entry.prompt));
        const ECommand command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        // The map also tells RunCommand which commands exist.
        m_commands[command] = action;
    }
}

// Returns false just for a command that is not in the menu. True means it was passed on, even if
// the user then cancelled it.
bool CMptpBenefonDialog::RunCommand(ECommand command)
{
    if (m_commands.find(command) == m_commands.end()) return false;
    switch (command) {
    case eExit: reject(); break;
    // Both entries open the same dialog. When the host supplies the units Edit is taken away, and
    // this entry remains as the view.
    case eUnitSettings:
    case eEdit: m_model.EditViewUnit(); break;
    case eAdd: m_model.AddUnitCommand(); break;
    case eDelete: m_model.DeleteUnit(); break;
    case eCopySettings: m_model.CopySettings(); break;
    case eClearAllSettings: m_model.ResetUnit(); break;
    case eUndoChanges: m_model.UndoChanges(); break;
    }
    return true;
}

void CMptpBenefonDialog::FillHooks()
{
    Model::Hooks& hooks = m_model.GetHooks();
    m_pages.SetHooks(hooks, *this);
    hooks.runSendDialog = [](std::vector<CUnitDialogSettings>& rows) {
        CMptpSendDialog dialog(&rows);
        return dialog.exec() == QDialog::Accepted;
    };
    // No value stands for Cancel and 0 for OK without a unit; CopySettings asks again for the
    // second but not for the first.
    hooks.runLoadDialog = [](std::vector<CUnitDialogSettings>& rows) -> std::optional<std::uint32_t> {
        CLoadDialog dialog(&rows);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.GetSelectedKey();
    };
    hooks.runUnitDialog = [this](Model::UnitDialogRequest& request) { return RunUnitDialog(request); };
    hooks.enablePages = [this](bool unitSelected, int typeIndex) { EnablePages(unitSelected, typeIndex); };
    hooks.fillTree = [this] { FillUnitTree(); };
    hooks.insertUnitItem = [this](const CMptpBenefonUnit& unit) { InsertUnitInTree(unit); };
    hooks.relabelSelected = [this](const std::string& label) {
        if (QTreeWidgetItem* item = m_unitTree->currentItem()) item->setText(0, platform::ui::ToQt(label));
    };
    // Deleting the current item takes it out of the tree, and the tree can then move to another
    // item and call OnUnitSelChanged. With no current item the delete does nothing.
    hooks.deleteSelected = [this] { delete m_unitTree->currentItem(); };
}

// Runs the one unit dialog kept by this window. The mode and the model travel through class
// statics, the texts through the object, and both must be set before exec because the controls are
// filled when the dialog is shown.
bool CMptpBenefonDialog::RunUnitDialog(Model::UnitDialogRequest& request)
{
    CMptpAddUnitDlg::SetEditable(request.editable);
    CMptpAddUnitDlg::SetValidation(request.validation);
    CMptpAddUnitDlg::SetTypeIndex(request.typeIndex);
    m_unitDialog.SetGroup(request.group);
    m_unitDialog.SetName(request.name);
    m_unitDialog.SetPhone(request.phone);
    const bool ok = m_unitDialog.exec() == QDialog::Accepted;
    // After Cancel the request keeps what the caller put in.
    if (ok) {
        request.group = m_unitDialog.GetGroup();
        request.name = m_unitDialog.GetName();
        request.phone = m_unitDialog.GetPhone();
        request.typeIndex = CMptpAddUnitDlg::GetTypeIndex();
    }
    // The next run starts from empty presets, the usual model and checks on.
    CMptpAddUnitDlg::SetValidation(true);
    m_unitDialog.SetGroup({});
    m_unitDialog.SetName({});
    m_unitDialog.SetPhone({});
    CMptpAddUnitDlg::SetTypeIndex(CMptpBenefonSettings::eDudorOdo);
    return ok;
}

// The page states are kept in the page set's class, so the page on show has to be shown again to
// follow them.
void CMptpBenefonDialog::EnablePages(bool unitSelected, int typeIndex)
{
    CMptpPageSet::EnablePages(unitSelected, typeIndex);
    m_pages.ShowCurrentPageAgain(*this);
}

bool CMptpBenefonDialog::OnInitDialog()
{
    const bool started = CZelkPrefsDialog::OnInitDialog();
    // From here on the store is due to be written, by done or else by the destructor.
    m_saveDue = true;
    if (Model::IsHostSupplied()) {
        for (ECommand command : kHostRemoved) {
            // Deleting the action takes it out of its menu. The map entry must go too, or
            // RunCommand would still accept the command.
            delete m_commands[command];
            m_commands.erase(command);
        }
    }
    FillUnitTree();
    m_closeButton->setText(Model::IsHostSupplied() ? QStringLiteral("Close") : QStringLiteral("Exit"));
    return started;
}

void CMptpBenefonDialog::FillUnitTree()
{
    m_unitTree->clear();
    std::vector<CUnitDialogSettings> rows;
    m_model.WorkingUnits().BuildDialogList(rows);
    for (const CUnitDialogSettings& row : rows) unit_tree::Insert(*m_unitTree, row.GetGroup(), row.GetName(), row.GetKey());
    // After a refill no unit is selected, so the pages stay disabled until the user picks one.
    EnablePages(false, 0);
}

void CMptpBenefonDialog::InsertUnitInTree(const CMptpBenefonUnit& unit)
{
    // A unit brought back may still be on show: it is shown once.
    if (UnitItem(unit.GetKey()) != nullptr) return;
    unit_tree::Insert(*m_unitTree, unit.GetGroup(), unit.GetName(), unit.GetKey());
}

QTreeWidgetItem* CMptpBenefonDialog::UnitItem(std::uint32_t key) const
{
    // Group items carry key 0, so a search for 0 could find a group and pass it off as a unit.
    return key != 0 ? unit_tree::FindUnit(*m_unitTree, key) : nullptr;
}

QTreeWidgetItem* CMptpBenefonDialog::GroupItem(const std::string& group) const
{
    for (int n = 0; n < m_unitTree->topLevelItemCount(); ++n) {
        QTreeWidgetItem* item = m_unitTree->topLevelItem(n);
        // Units without a group also sit at the top level. The key test keeps a unit named like
        // the group from being taken for it.
        if (unit_tree::KeyOf(*item) == 0 && item->text(0) == platform::ui::ToQt(group)) return item;
    }
    return nullptr;
}

void CMptpBenefonDialog::OnUnitSelChanged(QTreeWidgetItem* current)
{
    // Must come first: the model still holds the old selection, so the page values go to the unit
    // being left. After SelectionChanged they would be stored under the new one.
    m_model.SelectionChanging();
    Model::Selection selection;
    // With no current item, as in an empty tree, the default selection tells the model that
    // nothing is selected.
    if (current != nullptr) selection = {true, unit_tree::KeyOf(*current), platform::ui::FromQt(current->text(0))};
    m_model.SelectionChanged(selection);
    // Also after a value the pages refused: the page on show follows the
    // tree's selection.
    m_pages.ShowCurrentPageAgain(*this);
}

void CMptpBenefonDialog::OnSendUpdates()
{
    m_model.SendUpdates();
}

// The Close button and the Exit command both end here. If the user declines to lose unsent
// changes, the base is not called and the window stays open.
void CMptpBenefonDialog::reject()
{
    if (m_model.ConfirmClose()) CZelkPrefsDialog::reject();
}

// QDialog's accept and reject both finish through done, so the store is written whatever the
// result.
void CMptpBenefonDialog::done(int result)
{
    // Cleared so that the destructor does not save a second time.
    m_saveDue = false;
    m_model.SaveOnClose();
    CMptpPageSet::ResetPageStates();
    CZelkPrefsDialog::done(result);
}

// Qt sends the prompt of the menu entry under the mouse as a status tip event. A QDialog, unlike a
// QMainWindow, does not show it, so it is put into the status bar here and marked as handled.
bool CMptpBenefonDialog::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        m_statusBar->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return CZelkPrefsDialog::event(event);
}
