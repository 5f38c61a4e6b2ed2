/*
 * Builds the composer window, fills it from CInCabComposer and hands the user's input back to it
 * on Send. The constructor creates the widgets and connects them; Initialise then fills them once,
 * so preselected units must be set before it runs. Preset rows carry the preset's index as item
 * data, which links a row to its text even when the list is sorted. Ticks in the tree drive the
 * secondary-unit warning. A refused send leaves the window open with its contents; a posted one
 * closes it as accepted.
 */
#include "lumvex/dialogs/drivermessages/composer/SendInCabMessageDialog.h"

#include "comms/fleet/IOrbelDoc.h"
#include "lumvex/dialogs/drivermessages/common/InCabEdit.h"
#include "lumvex/dialogs/drivermessages/composer/SerialSource.h"
#include "lumvex/dialogs/drivermessages/presets/PresetDialogs.h"
#include "lumvex/views/fleettree/FleetTreeCtrl.h"
#include "platform/ui/ChoiceWindowBtn.h"
#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace drivermessages {

using platform::ui::ToQt;

namespace {
constexpr const char* kCounterPrefix = "Available: ";
constexpr const char* kSecondaryWarning = "Warning:    No reply possible from Secondary units";
}  // namespace

// Without a serial source of its own the dialog uses the program's shared one, so serials stay
// distinct across dialogs. The composer must exist before BuildLayout, which asks it for the mode.
// The document, prefs and host are kept by pointer or reference and must outlive the dialog.
CSendInCabMessageDialog::CSendInCabMessageDialog(IOrbelDoc* document, EDialogType type, COrbelPrefs& prefs,
                                                 IComposerHost& host, QWidget* parent, CSerialSource* serials)
    : QDialog(parent),
      m_composer(std::make_unique<CInCabComposer>(type, document, prefs, host,
                                                  serials != nullptr ? *serials : ProgramSerialSource()))
{
    BuildLayout();
    // Captures the caller's prefs by reference, since the editor opens later, when the button is
    // clicked. SetManagePresets replaces this function.
    m_managePresets = [this, document, &prefs] {
        CPresetSendMessagesDialog editor(document, prefs, this);
        editor.Run();
    };
    m_tree->SetVehicleCollection(document != nullptr ? document->GetVehicleCollection() : nullptr);
}

CSendInCabMessageDialog::~CSendInCabMessageDialog() = default;

// Creates the same widgets in both modes; Initialise later hides or disables those a free-text SMS
// has no use for. Layouts and group boxes give the widgets their Qt parents, which delete them.
void CSendInCabMessageDialog::BuildLayout()
{
    const bool inCab = m_composer->IsInCab();
    auto* fleetGroup = new QGroupBox(tr("1. Check units to send message to:"));
    m_tree = new fleettree::CFleetTreeCtrl(fleetGroup);
    auto* selectAll = new QPushButton(tr("Select All"));
    auto* clearAll = new QPushButton(tr("Clear All"));
    auto* expandAll = new QPushButton(tr("Expand All"));
    auto* treeButtons = new QHBoxLayout;
    treeButtons->addWidget(selectAll);
    treeButtons->addWidget(clearAll);
    treeButtons->addWidget(expandAll);
    auto* fleetLayout = new QVBoxLayout(fleetGroup);
    fleetLayout->addWidget(m_tree);
    fleetLayout->addLayout(treeButtons);

    auto* presetGroup = new QGroupBox(tr("2. Choose Preset Message"));
    m_presets = new QComboBox;
    (new QVBoxLayout(presetGroup))->addWidget(m_presets);

    auto* textGroup = new QGroupBox(tr("3. Customize Message"));
    // The two modes swap text and background colours, so the user can tell them apart.
    m_edit = inCab ? new CInCabEdit(CInCabEdit::TextColorStandard(), CInCabEdit::BkColorStandard())
                   : new CInCabEdit(CInCabEdit::BkColorStandard(), CInCabEdit::TextColorStandard());
    m_counter = new QLabel;
    auto* newPreset = new QPushButton(tr("New Preset..."));
    auto* managePresets = new QPushButton(tr("Manage Presets..."));
    auto* textLayout = new QGridLayout(textGroup);
    textLayout->addWidget(m_edit, 0, 0, 1, 3);
    textLayout->addWidget(m_counter, 1, 0);
    textLayout->addWidget(newPreset, 1, 1);
    textLayout->addWidget(managePresets, 1, 2);

    auto* deliveryGroup = new QGroupBox(tr("4. Message Delivery"));
    m_bySms = new QCheckBox(tr("Urgent (use SMS)"));
    (new QVBoxLayout(deliveryGroup))->addWidget(m_bySms);

    m_responseGroup = new QGroupBox(tr("5. Message Response"));
    m_replyUrgent = new QCheckBox(tr("Request Urgent Response"));
    m_responses = new platform::ui::CChoiceWindowBtn(tr("Driver Responses..."));
    auto* responseLayout = new QVBoxLayout(m_responseGroup);
    responseLayout->addWidget(m_replyUrgent);
    responseLayout->addWidget(m_responses);

    m_warning = new QLabel(ToQt(kSecondaryWarning));
    m_warning->setStyleSheet(QStringLiteral("color: red"));
    m_warning->hide();

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("Send"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);

    auto* lower = new QHBoxLayout;
    lower->addWidget(deliveryGroup);
    lower->addWidget(m_responseGroup);
    auto* right = new QVBoxLayout;
    right->addWidget(presetGroup);
    right->addWidget(textGroup, 1);
    right->addLayout(lower);
    right->addWidget(m_warning);
    right->addWidget(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(fleetGroup, 2);
    top->addLayout(right, 3);

    // The warning is worked out from the tree's ticked items, so it is refreshed after the marks
    // have changed.
    connect(selectAll, &QPushButton::clicked, this, [this] {
        m_tree->SetAllCheckMarks(true);
        UpdateSecondaryWarning();
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        m_tree->SetAllCheckMarks(false);
        UpdateSecondaryWarning();
    });
    connect(expandAll, &QPushButton::clicked, m_tree, &fleettree::CFleetTreeCtrl::ExpandEverything);
    connect(m_tree, &fleettree::CFleetTreeCtrl::TickClicked, this, [this] { UpdateSecondaryWarning(); });
    // The activated signal comes only from a user's choice, not from setCurrentIndex. Refilling
    // the list therefore leaves the text being edited alone.
    connect(m_presets, qOverload<int>(&QComboBox::activated), this, [this](int row) { OnPresetChosen(row); });
    connect(newPreset, &QPushButton::clicked, this, [this] { OnNewPreset(); });
    connect(managePresets, &QPushButton::clicked, this, [this] {
        // The editor may have added, removed or changed presets, so the list is rebuilt afterwards
        // with the blank selected. The test matters because calling an empty std::function throws.
        if (m_managePresets) m_managePresets();
        FillPresets(CInCabComposer::kBlankEntry);
    });
    // Send goes to OnSend rather than straight to accept, so that a refusal can keep the window
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnSend(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CSendInCabMessageDialog::Initialise()
{
    // Run calls this again even if a caller already did; the guard keeps ticks and text set in
    // between from being reset.
    if (m_initialised) return;
    m_initialised = true;
    const bool inCab = m_composer->IsInCab();
    setWindowTitle(ToQt(m_composer->Title()));
    m_edit->SetMaxChars(m_composer->MaxChars());
    if (!inCab) {
        m_warning->hide();
        m_responses->hide();
        m_replyUrgent->hide();
        m_responseGroup->hide();
        // The box stays visible but fixed: the composer's default for this mode is ticked, and the
        // user can't change it.
        m_bySms->setEnabled(false);
    }
    m_bySms->setChecked(m_composer->DefaultDeliverBySms());
    m_replyUrgent->setChecked(m_composer->DefaultReplyUrgent());
    m_tree->PopulateFleetTree();
    m_tree->SetTickedItems(m_preselected);
    // The counter label is attached before the refresh below, which would otherwise have no label
    // to write to.
    m_edit->SetRemainingCharsWindow(m_counter, kCounterPrefix);
    m_edit->UpdateRemainingChars();
    FillPresets(CInCabComposer::kBlankEntry);
    if (inCab) {
        m_responses->Reset();
        // Choices go in with the composer's order kept, because OnSend reads the ticks back by
        // position.
        for (const std::string& choice : m_composer->ReplyChoices()) m_responses->AddChoice(choice, true);
        UpdateSecondaryWarning();
    }
}

bool CSendInCabMessageDialog::Run()
{
    Initialise();
    return exec() == QDialog::Accepted;
}

// Selects the row whose preset index is selectIndex, wherever sorting has put it. If no row
// matches, the blank's row stays selected.
void CSendInCabMessageDialog::FillPresets(int selectIndex)
{
    const auto entries = m_composer->PresetEntries();
    m_presets->clear();
    int selectRow = CInCabComposer::BlankRow(entries);
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        m_presets->addItem(ToQt(entries[static_cast<std::size_t>(row)].shown), entries[static_cast<std::size_t>(row)].index);
        if (entries[static_cast<std::size_t>(row)].index == selectIndex) selectRow = row;
    }
    m_presets->setCurrentIndex(selectRow);
}

// Replaces the whole edit text with the preset's; the blank clears it.
void CSendInCabMessageDialog::OnPresetChosen(int row)
{
    m_edit->SetStoredText(m_composer->TextForEntry(m_presets->itemData(row).toInt()));
    m_edit->UpdateRemainingChars();
}

// Takes the text from the edit, not from the selected preset. When nothing was added, the list and
// its selection stay untouched.
void CSendInCabMessageDialog::OnNewPreset()
{
    const int added = m_composer->AddPreset(m_edit->StoredText());
    if (added != CInCabComposer::kBlankEntry) FillPresets(added);
}

void CSendInCabMessageDialog::UpdateSecondaryWarning()
{
    m_warning->setVisible(m_composer->ShowSecondaryWarning(m_tree->GetTickedItems()));
}

// The ticks are gathered in row order, so that tick j matches reply choice j when the mask is
// made. Send has already told the user why if it returns false.
void CSendInCabMessageDialog::OnSend()
{
    std::vector<bool> ticked;
    for (int i = 0; i < m_responses->GetItemCount(); ++i) ticked.push_back(m_responses->GetCheck(i));
    const bool sent = m_composer->Send(m_edit->StoredText(), m_tree->GetTickedItems(), m_bySms->isChecked(),
                                       m_replyUrgent->isChecked(), m_composer->PermittedReplyMask(ticked));
    if (sent) accept();
}

}  // namespace drivermessages
