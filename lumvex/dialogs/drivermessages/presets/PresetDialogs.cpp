/*
 * Edits preset texts in three dialogs: one for a single text, one for the list of send texts and
 * one for the fixed rows of driver presets. The two list dialogs leave the rules to m_texts and
 * m_editor_, and get new wording through m_editor, a function that by default runs the single-text
 * dialog and gives no value when it is cancelled. After a change the send list is refilled as a
 * whole, while the driver list redraws the rows concerned. In both, UpdateButtons then asks the
 * rules object which buttons apply to the selected row.
 */
#include "lumvex/dialogs/drivermessages/presets/PresetDialogs.h"

#include "comms/fleet/IOrbelDoc.h"
#include "comms/sms/DriverPresets.h"
#include "lumvex/dialogs/drivermessages/common/InCabEdit.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/LayoutStore.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ReadableFonts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace drivermessages {

using platform::ui::ToQt;

namespace {
constexpr int kIndexRole = Qt::UserRole;
constexpr const char* kCounterPrefix = "Available: ";
constexpr const char* kColumnsValue = "Columns";
constexpr const char* kPlacementValue = "Placement";

// Draws the icon for one kind of row. The empty kind is a red disc with a white cross and returns
// early; the others share the grey vehicle and add arrows. A reply gets both the blue arrow at
// height 3 and the green one at 7, a report just the blue one, and a send text the green one with
// a question mark.
QPixmap DrawPresetImage(int index)
{
    QPixmap pixmap(17, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (index == kPresetImageEmpty) {
        painter.setBrush(QColor(220, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(1, 1, 14, 14);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(5, 5, 11, 11);
        painter.drawLine(11, 5, 5, 11);
        return pixmap;
    }
    painter.setBrush(QColor(90, 90, 90));
    painter.setPen(Qt::NoPen);
    painter.drawRect(1, 9, 10, 4);  // the vehicle
    painter.drawEllipse(2, 12, 3, 3);
    painter.drawEllipse(8, 12, 3, 3);
    // The arrow runs from x 9 to 16, the last column of the 17 pixel wide image, and both strokes
    // of its head end at that tip.
    const auto arrow = [&painter](QColor colour, int y) {
        painter.setPen(QPen(colour, 2));
        painter.drawLine(9, y, 16, y);
        painter.drawLine(13, y - 2, 16, y);
        painter.drawLine(13, y + 2, 16, y);
    };
    if (index == kPresetImageReport || index == kPresetImageReply) arrow(QColor(0, 0, 255), 3);
    if (index == kPresetImageReply || index == kPresetImageSendText) arrow(QColor(0, 160, 0), 7);
    if (index == kPresetImageSendText) {
        painter.setPen(QColor(0, 0, 255));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        painter.setFont(platform::ui::ReadableFont(font));
        painter.drawText(QRect(0, 0, 8, 9), Qt::AlignCenter, QStringLiteral("?"));
    }
    return pixmap;
}

// Builds the one-column list both preset dialogs use and restores its header from layoutKey. The
// dialog has to save the header under the same key and value name for the width to come back; with
// nothing stored the default stays.
QTreeWidget* PresetList(const std::string& layoutKey)
{
    auto* list = new QTreeWidget;
    list->setColumnCount(1);
    list->setHeaderLabels({QStringLiteral("Preset Messages")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    if (auto state = platform::ui::LoadLayout(layoutKey, kColumnsValue)) list->header()->restoreState(*state);
    return list;
}

QTreeWidgetItem* Row(const PresetRow& row)
{
    auto* item = new QTreeWidgetItem(QStringList {ToQt(row.shown)});
    // The item keeps the row's own index, so the send dialog can find a text again whatever
    // position it is shown at.
    item->setData(0, kIndexRole, row.index);
    item->setIcon(0, PresetImage(row.image));
    return item;
}

TextEditor DefaultEditor(QWidget* parent)
{
    // The parent is captured as a plain pointer, so the function must not outlive it; the dialogs
    // here pass themselves and hold the result as a member.
    return [parent](const std::string& text, int limit) { return CEditPresetMessageDialog::Run(text, limit, parent); };
}
}  // namespace

QIcon PresetImage(int index)
{
    // The images are drawn once, on the first call, which must come after the application object
    // exists because pixmaps need it. The loop ends at kPresetImageSendText, so a kind numbered
    // above that would get no image.
    static const std::vector<QPixmap> images = [] {
        std::vector<QPixmap> list;
        for (int i = 0; i <= kPresetImageSendText; ++i) list.push_back(DrawPresetImage(i));
        return list;
    }();
    // An index outside the drawn images, negative ones included, gives an empty icon instead of
    // reading past the vector.
    return index >= 0 && index < static_cast<int>(images.size()) ? QIcon(images[static_cast<std::size_t>(index)])
                                                                  : QIcon();
}

// ---- one text ----

CEditPresetMessageDialog::CEditPresetMessageDialog(const std::string& text, QWidget* parent)
    : QDialog(parent),
      m_edit(new CInCabEdit(CInCabEdit::TextColorStandard(), CInCabEdit::BkColorStandard())),
      m_counter(new QLabel)
{
    // The title depends on the starting text alone, so editing a preset whose text is empty also
    // shows the title for a new one.
    setWindowTitle(text.empty() ? tr("New Preset Message") : tr("Edit Preset Message"));
    m_edit->SetRemainingCharsWindow(m_counter, kCounterPrefix);
    m_edit->SetStoredText(text);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("&Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* lower = new QHBoxLayout;
    lower->addWidget(m_counter);
    lower->addStretch();
    lower->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit, 1);
    layout->addLayout(lower);
    resize(440, 170);
}

void CEditPresetMessageDialog::SetTextLimit(int limit)
{
    m_edit->SetMaxChars(limit);
    // The counter is brought up to date here because the limit is set after the constructor has
    // filled in the text.
    m_edit->UpdateRemainingChars();
}

void CEditPresetMessageDialog::SetTextLimitForSendText()
{
    SetTextLimit(CPresetSendTexts::kTextLimit);
}

void CEditPresetMessageDialog::SetTextLimitForReceiveText()
{
    SetTextLimit(CDriverPresetEditor::kTextLimit);
}

std::string CEditPresetMessageDialog::Text() const
{
    return m_edit->StoredText();
}

// Cancel, Escape and the close box give no value, while OK gives the text even when it is empty.
// Callers must therefore test the optional, not the string, to see whether the user confirmed.
std::optional<std::string> CEditPresetMessageDialog::Run(const std::string& text, int limit, QWidget* parent)
{
    CEditPresetMessageDialog dialog(text, parent);
    dialog.SetTextLimit(limit);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Text();
}

// ---- preset send texts ----

CPresetSendMessagesDialog::CPresetSendMessagesDialog(IOrbelDoc* document, COrbelPrefs& prefs, QWidget* parent)
    : QDialog(parent),
      m_texts(document != nullptr && document->GetBasePresetCollection() != nullptr
                  ? document->GetBasePresetCollection()->GetTexts()
                  : m_none,
              prefs),
      m_editor(DefaultEditor(this)),
      m_list(PresetList(std::string(kLayoutKey) + "\\MainList")),
      m_edit(new QPushButton(tr("&Edit..."))),
      m_delete(new QPushButton(tr("&Delete..."))),
      m_up(new QPushButton(tr("Up"))),
      m_down(new QPushButton(tr("Down"))),
      m_alphabetical(new QRadioButton(tr("Alphabetical"))),
      m_manual(new QRadioButton(tr("Manual")))
{
    // Without a document or its base preset collection, m_texts works on the dialog's own m_none,
    // so the window still opens.
    setWindowTitle(tr("Preset Send Messages"));
    m_list->setAlternatingRowColors(true);
    auto* create = new QPushButton(tr("&New..."));
    auto* close = new QPushButton(tr("&Close"));
    auto* sortGroup = new QGroupBox(tr("Sort:"));
    auto* sortLayout = new QVBoxLayout(sortGroup);
    sortLayout->addWidget(m_alphabetical);
    sortLayout->addWidget(m_manual);
    auto* side = new QVBoxLayout;
    side->addWidget(sortGroup);
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    auto* upper = new QHBoxLayout;
    upper->addWidget(m_list, 1);
    upper->addLayout(side);
    auto* lower = new QHBoxLayout;
    lower->addStretch();
    for (QPushButton* button : {create, m_edit, m_delete, close}) lower->addWidget(button);
    lower->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 1);
    layout->addLayout(lower);
    resize(690, 260);
    // Comes after resize, so the stored placement replaces the default size and the default holds
    // when none is stored.
    if (auto placement = platform::ui::LoadLayout(kLayoutKey, kPlacementValue)) restoreGeometry(*placement);

    (m_texts.Alphabetical() ? m_alphabetical : m_manual)->setChecked(true);
    m_delete->setEnabled(false);
    connect(create, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(false); });
    connect(m_alphabetical, &QRadioButton::clicked, this, [this] { OnSort(true); });
    connect(m_manual, &QRadioButton::clicked, this, [this] { OnSort(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Selection changes drive the buttons, so the keyboard and the mouse have the same effect.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    Fill();
    // Fill leaves no row selected, so the first one is chosen here to give the buttons something
    // to act on.
    SelectFirstRow();
}

CPresetSendMessagesDialog::~CPresetSendMessagesDialog()
{
    // Saving in the destructor covers each way of closing the dialog. The list still exists at
    // this point, since child widgets are deleted later, by the base class destructor.
    platform::ui::SaveLayout(std::string(kLayoutKey) + "\\MainList", kColumnsValue, m_list->header()->saveState());
    platform::ui::SaveLayout(kLayoutKey, kPlacementValue, saveGeometry());
}

// Rebuilds the list from m_texts and leaves nothing selected, so callers choose a row afterwards.
// Signals are blocked while the items change, which is why UpdateButtons is called by hand at the
// end.
void CPresetSendMessagesDialog::Fill()
{
    QSignalBlocker block(m_list);
    m_list->clear();
    for (const PresetRow& row : m_texts.Rows()) m_list->addTopLevelItem(Row(row));
    UpdateButtons();
}

int CPresetSendMessagesDialog::SelectedIndex() const
{
    const auto selected = m_list->selectedItems();
    // This is the index stored in the item, not its position in the list. With no selection it is
    // -1, which UpdateButtons passes on to ButtonsFor.
    return selected.isEmpty() ? -1 : selected.front()->data(0, kIndexRole).toInt();
}

// Looks for the item by its stored index, since the shown order need not follow it. If no item has
// the index, the selection stays as it was, which after Fill means none.
void CPresetSendMessagesDialog::SelectIndex(int index)
{
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (item->data(0, kIndexRole).toInt() == index) {
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item);
        }
    }
    UpdateButtons();
}

void CPresetSendMessagesDialog::SelectFirstRow()
{
    if (m_list->topLevelItemCount() > 0) m_list->setCurrentItem(m_list->topLevelItem(0));
    UpdateButtons();
}

void CPresetSendMessagesDialog::UpdateButtons()
{
    const PresetButtons buttons = m_texts.ButtonsFor(SelectedIndex());
    m_edit->setEnabled(buttons.edit);
    m_delete->setEnabled(buttons.remove);
    m_up->setEnabled(buttons.up);
    m_down->setEnabled(buttons.down);
}

void CPresetSendMessagesDialog::OnNew()
{
    const auto text = m_editor(std::string(), CPresetSendTexts::kTextLimit);
    // Stops on a cancelled editor and also when Add returns a negative number; in both cases the
    // list and its selection stay untouched.
    if (!text || m_texts.Add(*text) < 0) return;
    Fill();
    SelectFirstRow();
}

void CPresetSendMessagesDialog::OnEdit()
{
    const int index = SelectedIndex();
    // With no row selected, Edit and a double click start a new text instead.
    if (index < 0) {
        OnNew();
        return;
    }
    const auto text = m_editor(m_texts.Text(index), CPresetSendTexts::kTextLimit);
    if (!text) return;
    m_texts.Replace(index, *text);
    Fill();
    // The edited text is selected again by its index, so it stays selected even if its new wording
    // puts it elsewhere in the list.
    SelectIndex(index);
}

void CPresetSendMessagesDialog::OnDelete()
{
    const int index = SelectedIndex();
    if (index < 0) return;
    // Any answer but Yes keeps the text, including closing the question without choosing.
    if (platform::UserServices().MessageBox("Confirmation Required:", "Delete Message?", platform::MessageIcon::Question,
                                            platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
        return;
    }
    m_texts.Remove(index);
    Fill();
    SelectFirstRow();
}

void CPresetSendMessagesDialog::OnMove(bool up)
{
    const int index = SelectedIndex();
    // In alphabetical order the wording decides the position, so a move by hand is refused here
    // whatever state the buttons are in.
    if (index < 0 || m_texts.Alphabetical()) return;
    const int moved = up ? m_texts.MoveUp(index) : m_texts.MoveDown(index);
    Fill();
    // The selection follows the text to the index the move returned, so repeated clicks carry the
    // same text further: if index 4 moves to 3, the next click starts from 3.
    SelectIndex(moved);
}

// Switches the order and starts again at the first row. Setting the radio button from code does
// not emit clicked, so this does not call itself.
void CPresetSendMessagesDialog::OnSort(bool alphabetical)
{
    m_texts.SetAlphabetical(alphabetical);
    (alphabetical ? m_alphabetical : m_manual)->setChecked(true);
    Fill();
    SelectFirstRow();
}

// ---- driver presets ----

CDriverPresetsDialog::CDriverPresetsDialog(CDriverPresetCollection& presets, std::string applicationName,
                                           QWidget* parent)
    : QDialog(parent),
      m_editor_(presets),
      m_applicationName(std::move(applicationName)),
      m_editor(DefaultEditor(this)),
      m_list(PresetList(kLayoutKey)),
      m_up(new QPushButton(tr("&Up"))),
      m_down(new QPushButton(tr("&Down"))),
      m_reply(new QRadioButton(tr("Use as Reply"))),
      m_report(new QRadioButton(tr("Use as Report")))
{
    // Two members have nearly the same name here: m_editor_ holds the presets and their rules,
    // m_editor asks the user for a text.
    setWindowTitle(tr("Preset Messages From Driver"));
    m_list->setHeaderHidden(true);
    auto* edit = new QPushButton(tr("&Edit"));
    auto* clear = new QPushButton(tr("&Clear"));
    auto* kindGroup = new QGroupBox(tr("Selected Preset"));
    auto* kindLayout = new QVBoxLayout(kindGroup);
    kindLayout->addWidget(m_reply);
    kindLayout->addWidget(m_report);
    auto* side = new QVBoxLayout;
    for (QPushButton* button : {edit, clear, m_up, m_down}) side->addWidget(button);
    side->addWidget(kindGroup);
    side->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* upper = new QHBoxLayout;
    upper->addWidget(m_list, 1);
    upper->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 1);
    layout->addWidget(buttons);
    resize(380, 480);

    // The list gets its kRows items once and none is added or removed later, so an item's position
    // is the row number the other methods pass to m_editor_.
    for (int row = 0; row < CDriverPresetEditor::kRows; ++row) m_list->addTopLevelItem(Row(m_editor_.Row(row)));
    connect(edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(true); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(false); });
    connect(m_reply, &QRadioButton::clicked, this, [this] { OnKind(false); });
    connect(m_report, &QRadioButton::clicked, this, [this] { OnKind(true); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOk(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Comes after the items and connections are in place, so the buttons and the kind start out
    // matching the first row.
    SelectRow(0);
}

int CDriverPresetsDialog::SelectedRow() const
{
    const auto selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

void CDriverPresetsDialog::SelectRow(int row)
{
    // A row outside the list is ignored and the present selection kept.
    if (row < 0 || row >= m_list->topLevelItemCount()) return;
    m_list->setCurrentItem(m_list->topLevelItem(row));
    m_list->scrollToItem(m_list->topLevelItem(row));
    // Called directly because selecting the row that is already current emits no signal, yet an
    // edit or a clear may have changed which buttons apply.
    UpdateButtons();
}

// Rewrites the text and icon of one item in place, which keeps the selection and scroll position.
// The row must exist in the list, as topLevelItem gives null for any other.
void CDriverPresetsDialog::RefreshRow(int row)
{
    const PresetRow shown = m_editor_.Row(row);
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    item->setText(0, ToQt(shown.shown));
    item->setIcon(0, PresetImage(shown.image));
}

void CDriverPresetsDialog::UpdateButtons()
{
    const int row = SelectedRow();
    const PresetButtons buttons = m_editor_.ButtonsFor(row);
    // Without a selection both move buttons stay enabled, and OnMove then does nothing.
    m_up->setEnabled(buttons.up || row < 0);
    m_down->setEnabled(buttons.down || row < 0);
    m_reply->setEnabled(buttons.kind);
    m_report->setEnabled(buttons.kind);
    // Shows the kind of the selected row. The radio buttons listen to clicked, which setChecked
    // does not emit, so moving through the list never changes a preset.
    if (row >= 0) (m_editor_.IsReport(row) ? m_report : m_reply)->setChecked(true);
}

void CDriverPresetsDialog::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0) return;
    // The text comes from Working(), so an earlier edit made in the same session is what the user
    // sees again.
    const auto text = m_editor(m_editor_.Working().GetPreset(row).GetPresetText(), CDriverPresetEditor::kTextLimit);
    if (!text) return;
    m_editor_.Edit(row, *text);
    RefreshRow(row);
    SelectRow(row);
}

void CDriverPresetsDialog::OnClear()
{
    const int row = SelectedRow();
    if (row < 0) return;
    // Unlike deleting a send text, this asks no question; the row stays in the list and is redrawn
    // from what m_editor_ now holds for it.
    m_editor_.Clear(row);
    RefreshRow(row);
    SelectRow(row);
}

void CDriverPresetsDialog::OnMove(bool up)
{
    const int row = SelectedRow();
    if (row < 0) return;
    const int moved = up ? m_editor_.MoveUp(row) : m_editor_.MoveDown(row);
    // A move can change both places, so both are redrawn: if row 3 moves to 2, rows 3 and 2 are
    // refreshed and 2 is selected.
    RefreshRow(row);
    RefreshRow(moved);
    SelectRow(moved);
}

void CDriverPresetsDialog::OnKind(bool report)
{
    const int row = SelectedRow();
    if (row < 0) return;
    m_editor_.SetReport(row, report);
    // The kind decides the icon, so the row is redrawn; the clicked radio button is already
    // checked.
    RefreshRow(row);
}

void CDriverPresetsDialog::OnOk()
{
    // The header is saved on OK whether or not Confirm succeeds, but not when the dialog is
    // cancelled.
    platform::ui::SaveLayout(kLayoutKey, kColumnsValue, m_list->header()->saveState());
    // The dialog closes either way; a false from Confirm ends it as rejected, so the caller cannot
    // tell that from a Cancel by the dialog result.
    if (m_editor_.Confirm(m_applicationName)) {
        accept();
    } else {
        reject();
    }
}

}  // namespace drivermessages
