/*
 * Shows the phonebook entries in a sortable list above an entry area and hands each edit to
 * m_editor. A row carries its entry's pointer as item data, so the selected row leads straight to
 * the object that Update and Delete work on. A new selection refills the fields and then
 * recomputes the buttons, while typing or ticking sets m_undoWanted and recomputes them. m_filling
 * keeps fills made by code from counting as typing, and signal blockers keep list rebuilds from
 * overwriting the fields.
 */
#include "lumvex/dialogs/settings/phonebook/MasterPhonebookDlg.h"

#include "lumvex/dialogs/settings/SettingsListSorts.h"
#include "lumvex/dialogs/settings/SettingsMessages.h"
#include "platform/ui/Edits.h"
#include "platform/ui/EnablingGroupBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/QtText.h"
#include "shared/phonebook/MasterPhonebook.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::FromQt;
using platform::ui::ToQt;

namespace {

constexpr const char* kLayoutKey = "Layout\\MasterPhonebookDialog\\MainList";

struct SColumn {
    const char* title;
    int width;
};
// Indexed by the Column enum, so the order here must stay short name, voice number, full name.
const SColumn kColumns[] = {{"Short Name", 120}, {"Voice Number", 120}, {"Full Name", 220}};

// A text's position is its attribute index. FillEntryArea and ReadForm pass the six values by
// position, so moving a text here would tie it to a different attribute.
const char* const kArdoAttributes[] = {
    "Allow Voice Calls to this number from Units",
    "Calls from this number authorised to request Spot Location",
    "Calls from this number authorised to make Tracking Request",
    "Send SOS Alert SMS directly to this number",
    "Authorise this number to be sent  Geofence Event SMSs",
};
constexpr const char* kWarningsAttribute = "This number may be selected to receive Warnings from KOVRA";

const CListCtrlSortStringCollateNoCase kCollateNoCase;

std::string EntryText(const CPhonebookEntry& entry, int column)
{
    switch (column) {
    case CMasterPhonebookDlg::kShortNameColumn: return entry.GetNick();
    case CMasterPhonebookDlg::kVoiceNumberColumn: return entry.GetVoiceNumber();
    default: return entry.GetLastName();
    }
}

}  // namespace

CMasterPhonebookDlg::CMasterPhonebookDlg(CMasterPhonebook& phonebook, ISetModifier* modifier,
                                         std::filesystem::path vcardPath, QWidget* parent,
                                         const std::string& applicationName)
    : QDialog(parent), m_phonebook(phonebook), m_editor(phonebook, modifier), m_vcardPath(std::move(vcardPath))
{
    // Build must come first because the other calls use its controls. FillList blocks the list's
    // signals, so the entry area and the buttons have to be brought up to date by hand, and
    // SetExpanded needs the two widths that Build measures.
    Build(applicationName);
    FillList();
    FillEntryArea();
    UpdateButtons();
    SetExpanded(false);
}

void CMasterPhonebookDlg::Build(const std::string& applicationName)
{
    setWindowTitle("Master Phonebook");
    m_ui.list = new platform::ui::CPersistentListCtrl(kLayoutKey, true, this);
    for (int column = 0; column < 3; ++column) {
        m_ui.list->InsertColumn(column, kColumns[column].title, platform::ui::LVCFMT_LEFT, kColumns[column].width);
    }
    m_ui.list->EnableStripedBackground(true);
    m_ui.list->SetHeaderSortArrows(true);
    m_ui.list->RestoreLayout();
    m_ui.list->setMinimumWidth(470);

    m_ui.shortName = new QLineEdit(this);
    m_ui.shortName->setMaxLength(CPhonebookEntry::s_numMaxNickLength);
    m_ui.number = new platform::ui::CValidatingAlphanumericEdit(0, std::string(), this);
    m_ui.number->SetMaxCharacters(CPhonebookEntry::s_numMaxChars);
    m_ui.number->SetPhoneCharacters();
    m_ui.fullName = new QLineEdit(this);
    m_ui.fullName->setMaxLength(CPhonebookEntry::s_numMaxLastNameLength);

    auto button = [this](const char* text) { return new QPushButton(text, this); };
    m_ui.add = button("&Add");
    m_ui.update = button("&Update");
    m_ui.remove = button("&Delete");
    m_ui.undo = button("&Undo");
    m_ui.submit = button("&Submit");
    m_ui.submit->hide();
    m_ui.submit->setEnabled(false);
    m_ui.close = button("&Close");
    m_ui.close->setDefault(true);
    m_ui.expander = button(">>");
    m_ui.expander->setCheckable(true);

    auto* entryGrid = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"S&hort Name:*", m_ui.shortName}, {"&Number:*", m_ui.number}, {"&Full Name:", m_ui.fullName}};
    int row = 0;
    for (const auto& [label, edit] : rows) {
        auto* caption = new QLabel(label, this);
        // The buddy is what lets the caption's & shortcut put the focus in the edit beside it.
        caption->setBuddy(edit);
        entryGrid->addWidget(caption, row, 0);
        entryGrid->addWidget(edit, row, 1);
        ++row;
    }
    entryGrid->addWidget(new QLabel("* Required", this), row, 1);
    auto* entryButtons = new QVBoxLayout;
    for (QPushButton* b : {m_ui.add, m_ui.update, m_ui.remove, m_ui.undo}) entryButtons->addWidget(b);
    // The loop has left row at 3, so the button column spans four grid rows, the last being the
    // one with the required note.
    entryGrid->addLayout(entryButtons, 0, 2, row + 1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_ui.expander);
    bottom->addWidget(m_ui.close);

    auto* left = new QVBoxLayout;
    left->addWidget(m_ui.list, 1);
    left->addLayout(entryGrid);
    left->addLayout(bottom);

    m_ui.ardoGroup = new platform::ui::CEnablingGroupBoxStatic("Ardo Attributes");
    auto* ardoLayout = new QVBoxLayout(m_ui.ardoGroup);
    for (int index = 0; index < 5; ++index) {
        m_ui.attribute[index] = new QCheckBox(kArdoAttributes[index], m_ui.ardoGroup);
        ardoLayout->addWidget(m_ui.attribute[index]);
    }
    m_ui.applicationGroup = new platform::ui::CEnablingGroupBoxStatic(ToQt(applicationName + " Attributes"));
    auto* applicationLayout = new QVBoxLayout(m_ui.applicationGroup);
    m_ui.attribute[5] = new QCheckBox(kWarningsAttribute, m_ui.applicationGroup);
    applicationLayout->addWidget(m_ui.attribute[5]);

    m_ui.marker = new QWidget(this);
    auto* right = new QVBoxLayout(m_ui.marker);
    right->setContentsMargins(0, 0, 0, 0);
    // The groups were created without a parent. Adding them to the marker's layout makes them its
    // children, so hiding the marker hides both.
    right->addWidget(m_ui.ardoGroup);
    right->addWidget(m_ui.applicationGroup);
    right->addStretch(1);

    auto* main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addWidget(m_ui.marker);

    // The fields are filled before the buttons are computed, because UpdateButtons reads the
    // fields and the undo flag that FillEntryArea has just reset.
    connect(m_ui.list, &QTreeWidget::itemSelectionChanged, this, [this] {
        FillEntryArea();
        UpdateButtons();
    });
    connect(m_ui.list->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
    for (QLineEdit* edit : {m_ui.shortName, static_cast<QLineEdit*>(m_ui.number), m_ui.fullName}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { UserChangedEntry(); });
    }
    // The signal is clicked, which setChecked does not emit, so filling the boxes from code never
    // looks like a user's change. The edits' textChanged does fire on setText, which is why
    // m_filling exists.
    for (QCheckBox* box : m_ui.attribute) {
        connect(box, &QCheckBox::clicked, this, [this] { UserChangedEntry(); });
    }
    connect(m_ui.add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_ui.update, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(m_ui.remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_ui.undo, &QPushButton::clicked, this, [this] { OnUndo(); });
    connect(m_ui.close, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_ui.expander, &QPushButton::toggled, this, [this](bool on) { SetExpanded(on); });

    // The widths the expander switches between: with and without the marker's area.
    // The height is the full dialog's and never changes.
    const QSize full = sizeHint();
    m_fullWidth = full.width();
    m_ui.marker->hide();
    // With the marker hidden the layout leaves its area out, so this second size hint gives the
    // narrow width.
    m_collapsedWidth = sizeHint().width();
    resize(full);
}

void CMasterPhonebookDlg::SetExpanded(bool expanded)
{
    m_expanded = expanded;
    // setChecked would otherwise emit toggled, which is connected to this same method.
    const QSignalBlocker quiet(m_ui.expander);
    m_ui.expander->setChecked(expanded);
    m_ui.expander->setText(expanded ? "<<" : ">>");
    // Read before the marker is shown or hidden, since that changes the layout and could change
    // the height as well.
    const int keptHeight = height();
    m_ui.marker->setVisible(expanded);
    // A minimum width left from the wide state would stop the dialog from shrinking to
    // m_collapsedWidth.
    setMinimumWidth(0);
    resize(expanded ? m_fullWidth : m_collapsedWidth, keptHeight);
}

void CMasterPhonebookDlg::FillList()
{
    // Rows are destroyed below, so the selection is remembered by entry and looked up again after
    // sorting. With nothing selected this is null and SelectEntry does nothing.
    const CPhonebookEntry* selected = SelectedEntry();
    const QSignalBlocker quiet(m_ui.list);
    m_ui.list->DeleteAllItems();
    // The walk uses a position kept inside the phonebook, so it has to be rewound before the loop.
    m_phonebook.GotoStart();
    CPhonebookEntry* entry = nullptr;
    while (m_phonebook.GetNextUnflagged(entry)) InsertRow(entry);
    ApplySort();
    SelectEntry(selected);
}

// Appends the row at the end, leaving it to the caller to sort. The row keeps the raw pointer, so
// the entry must stay alive at the same address for as long as the row exists.
void CMasterPhonebookDlg::InsertRow(CPhonebookEntry* entry)
{
    const int row = m_ui.list->InsertItem(m_ui.list->GetItemCount(), entry->GetNick());
    // Column 0 got its text from InsertItem, so the loop starts at 1.
    for (int column = 1; column < 3; ++column) m_ui.list->SetItemText(row, column, EntryText(*entry, column));
    m_ui.list->SetItemData(row, reinterpret_cast<std::intptr_t>(entry));
}

void CMasterPhonebookDlg::SelectEntry(const CPhonebookEntry* entry)
{
    // The null test sits in the loop condition, so a null entry leaves the selection as it is, and
    // so does an entry that has no row.
    for (int row = 0; entry != nullptr && row < m_ui.list->GetItemCount(); ++row) {
        if (m_ui.list->GetItemData(row) == reinterpret_cast<std::intptr_t>(entry)) {
            m_ui.list->SelectItem(row);
            m_ui.list->scrollToItem(m_ui.list->topLevelItem(row));
            return;
        }
    }
}

CPhonebookEntry* CMasterPhonebookDlg::SelectedEntry() const
{
    const int row = m_ui.list->GetSelectedItem();
    // A negative row means nothing is selected, and callers must be ready for the null this gives.
    return row < 0 ? nullptr : reinterpret_cast<CPhonebookEntry*>(m_ui.list->GetItemData(row));
}

void CMasterPhonebookDlg::SortByColumn(int column)
{
    // Updates m_sort from the clicked column, which ApplySort then reads.
    m_sort.HeaderClicked(column, *m_ui.list);
    const CPhonebookEntry* selected = SelectedEntry();
    // Sorting and reselecting must not reach the selection handler, which would replace text the
    // user has typed but not yet added.
    const QSignalBlocker quiet(m_ui.list);
    ApplySort();
    SelectEntry(selected);
}

void CMasterPhonebookDlg::ApplySort() { kCollateNoCase.Sort(*m_ui.list, m_sort.column, m_sort.ascending); }

void CMasterPhonebookDlg::FillEntryArea()
{
    // setText emits textChanged, and without this flag each fill would be taken for typing and
    // would switch Undo on.
    m_filling = true;
    const CPhonebookEntry* entry = SelectedEntry();
    const int row = m_ui.list->GetSelectedItem();
    // The texts come from the list row and not from the entry, so a row's texts must be rewritten
    // whenever its entry changes, as OnUpdate does.
    m_ui.shortName->setText(entry ? ToQt(m_ui.list->GetItemText(row, kShortNameColumn)) : QString());
    m_ui.number->setText(entry ? ToQt(m_ui.list->GetItemText(row, kVoiceNumberColumn)) : QString());
    m_ui.fullName->setText(entry ? ToQt(m_ui.list->GetItemText(row, kFullNameColumn)) : QString());
    // With no selection the boxes show the values of a default-constructed attribute set.
    const CPhonebookEntryAttributes attributes = entry ? entry->GetAttributes() : CPhonebookEntryAttributes();
    bool values[6] = {};
    attributes.GetAttributes(values[0], values[1], values[2], values[3], values[4], values[5]);
    for (int index = 0; index < 6; ++index) m_ui.attribute[index]->setChecked(values[index]);
    // The fields now match the selected row, or are empty, so there is nothing to undo.
    m_undoWanted = false;
    m_filling = false;
}

// Returns the texts exactly as typed. The editor trims its own copy in Add and Update, so the
// fields keep any blanks the user entered.
SPhonebookForm CMasterPhonebookDlg::ReadForm() const
{
    SPhonebookForm form;
    form.shortName = FromQt(m_ui.shortName->text());
    form.number = m_ui.number->GetText();
    form.fullName = FromQt(m_ui.fullName->text());
    const auto on = [this](int index) { return m_ui.attribute[index]->isChecked(); };
    form.attributes.SetAttributes(on(0), on(1), on(2), on(3), on(4), on(5));
    return form;
}

void CMasterPhonebookDlg::UpdateButtons()
{
    // Button states follow from the untrimmed form, the selection and the undo flag alone, so this
    // must run after a change to any of them.
    const SPhonebookButtons buttons =
        CMasterPhonebookEditor::Buttons(ReadForm(), SelectedEntry() != nullptr, m_undoWanted);
    m_ui.add->setEnabled(buttons.add);
    m_ui.update->setEnabled(buttons.update);
    m_ui.remove->setEnabled(buttons.remove);
    m_ui.undo->setEnabled(buttons.undo);
    m_ui.submit->setEnabled(false);
    // The groups hold their check boxes as children, so switching a group
    // switches every control inside it, laid out or not.
    m_ui.ardoGroup->setEnabled(buttons.attributes);
    m_ui.applicationGroup->setEnabled(buttons.attributes);
}

void CMasterPhonebookDlg::UserChangedEntry()
{
    if (m_filling) return;
    m_undoWanted = true;
    UpdateButtons();
}

// Reports the refusal, moves the focus to the field at fault and, for a duplicate, selects the row
// that already has the value. The form must be the trimmed one, because the search compares whole
// texts: for a typed " Bob " the row to find reads "Bob".
void CMasterPhonebookDlg::ShowFailure(const SPhonebookCheckFailure& failure, const SPhonebookForm& form)
{
    settingsdlg::Tell(failure.message);
    QLineEdit* focus = failure.focus == EPhonebookField::FullName    ? m_ui.fullName
                       : failure.focus == EPhonebookField::ShortName ? m_ui.shortName
                                                                     : m_ui.number;
    focus->setFocus();
    if (failure.duplicate == SPhonebookCheckFailure::Duplicate::None) return;
    const bool byNumber = failure.duplicate == SPhonebookCheckFailure::Duplicate::Number;
    const int column = byNumber ? kVoiceNumberColumn : kShortNameColumn;
    const std::string& typed = byNumber ? form.number : form.shortName;
    for (int row = 0; row < m_ui.list->GetItemCount(); ++row) {
        // The comparison is exact. If no row matches, the loop ends and the selection stays as it
        // was.
        if (m_ui.list->GetItemText(row, column) != typed) continue;
        const QSignalBlocker quiet(m_ui.list);  // the fields keep what was typed
        m_ui.list->SelectItem(row);
        m_ui.list->scrollToItem(m_ui.list->topLevelItem(row));
        // The blocked signal would have done this. Update and Delete now apply to the row just
        // selected.
        UpdateButtons();
        return;
    }
}

void CMasterPhonebookDlg::FocusShortName() { m_ui.shortName->setFocus(); }

void CMasterPhonebookDlg::OnAdd()
{
    const SPhonebookForm form = ReadForm();
    const CMasterPhonebookEditor::Result result = m_editor.Add(form);
    if (result.failure) {
        // The form is trimmed again here because the result does not carry the trimmed texts.
        ShowFailure(*result.failure, CMasterPhonebookEditor::Trimmed(form));
        return;
    }
    {
        const QSignalBlocker quiet(m_ui.list);
        // InsertRow appends, so the list is sorted before the new entry is selected by its pointer
        // and scrolled into view.
        InsertRow(result.entry);
        ApplySort();
        SelectEntry(result.entry);
    }
    // The fields are emptied for the next entry although the new row stays selected. The flag
    // keeps the three clears from setting m_undoWanted.
    m_filling = true;
    m_ui.shortName->clear();
    m_ui.number->clear();
    m_ui.fullName->clear();
    m_filling = false;
    m_undoWanted = false;
    UpdateButtons();
    FocusShortName();
}

void CMasterPhonebookDlg::OnUpdate()
{
    CPhonebookEntry* entry = SelectedEntry();
    if (entry == nullptr) return;
    const SPhonebookForm form = ReadForm();
    const CMasterPhonebookEditor::Result result = m_editor.Update(*entry, form);
    if (result.failure) {
        ShowFailure(*result.failure, CMasterPhonebookEditor::Trimmed(form));
        return;
    }
    // The texts are read back from the entry, so the row shows the trimmed values. The row keeps
    // its place, as no sort is run here.
    const int row = m_ui.list->GetSelectedItem();
    for (int column = 0; column < 3; ++column) m_ui.list->SetItemText(row, column, EntryText(*entry, column));
    m_undoWanted = false;
    UpdateButtons();
    FocusShortName();
}

void CMasterPhonebookDlg::OnDelete()
{
    CPhonebookEntry* entry = SelectedEntry();
    if (entry == nullptr) return;
    // The id is copied first because the entry may be gone once the editor has deleted it.
    const Cint64 id = entry->GetID();
    // The row goes before the entry does. Removing it can change the selection and run the
    // handler, and by then no row may hold a pointer to a deleted entry.
    m_ui.list->DeleteItem(m_ui.list->GetSelectedItem());
    m_editor.Delete(id);
    // Called directly so that the fields match whatever is selected now, even if removing the row
    // raised no selection signal.
    FillEntryArea();
    UpdateButtons();
    FocusShortName();
}

// Nothing is saved for undo: the selected row still holds the last accepted texts and its entry
// the attributes, so refilling the area from them drops the unsaved typing.
void CMasterPhonebookDlg::OnUndo()
{
    if (SelectedEntry() == nullptr) return;
    FillEntryArea();
    UpdateButtons();
    FocusShortName();
}

void CMasterPhonebookDlg::WriteFile()
{
    std::string reason;
    // A failure is only reported. The callers go on to close the dialog either way.
    if (!m_editor.Save(m_vcardPath, reason)) {
        settingsdlg::Tell("VCard could not be written:\n" + reason, platform::MessageIcon::Warning);
    }
}

void CMasterPhonebookDlg::accept()
{
    // Writes without asking Changed(), unlike reject, which skips the write when there is nothing
    // new to save.
    WriteFile();
    QDialog::accept();
}

void CMasterPhonebookDlg::reject()
{
    if (m_editor.Changed()) WriteFile();
    QDialog::reject();
}
