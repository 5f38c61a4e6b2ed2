/*
 * Builds the gazetteer's input window from one table of search sections and supplies the services
 * that let a search run from the program. The table drives both the layout and the enabling of
 * fields, so a section's index doubles as its button id and its search context. A run goes from
 * RunGazetteer into Go, which can call askInput; that shows the dialog modally and hands back the
 * texts copied out of the edits when it was accepted.
 */
#include "lumvex/dialogs/gazetteer/GazetteerDialog.h"

#include "drevant/facade/Drevant.h"
#include "platform/ui/QtText.h"
#include "shared/postcode/PostcodeAddressDatabase.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace gazetteer {

using platform::ui::FromQt;

namespace {

// One search section of the dialog: its radio button and what sits beside it.
struct Section {
    // Qt takes a single "&" as the shortcut marker, so "&&" is needed to show one ampersand.
    const char* text;
    std::vector<Field> fields;
    std::vector<const char*> labels;  // one per field; "" for none
};

// The row order must follow E_SearchOption from 0 to 4, because the row index is used as the
// search context.
const Section kSections[CGazetteerDialog::kSectionCount] = {
    {"&Locality \n(Town, District)", {kLocalityEdit}, {""}},
    {"&Postcode", {kPostcodeEdit}, {""}},
    {"Latitude && Longitude", {kLatitudeEdit, kLongitudeEdit}, {"Lat", "Long"}},
    {"Eastings && Northings", {kEastingsEdit, kNorthingsEdit}, {"East", "North"}},
    {"Grid Reference", {kGridRefEdit}, {""}},
};

}  // namespace

// Values outside 0 to 4, such as -1 or eHide (99), give the empty list. Both results have static
// storage, so the returned reference stays valid.
const std::vector<Field>& FieldsOfSection(int context)
{
    static const std::vector<Field> none;
    return context >= 0 && context < CGazetteerDialog::kSectionCount ? kSections[context].fields : none;
}

GazetteerServices ProgramGazetteerServices(QWidget* parent)
{
    drevant::CDrevant& backEnd = drevant::CDrevant::GetInstance();
    GazetteerServices services;
    services.relay = &backEnd.GetWindowsMessageRelay();
    services.caption = backEnd.GetApplicationName();
    services.database = CPostcodeAddressDatabase::DefaultPath();
    // The parent pointer is captured as it is, so the parent must still exist whenever askInput is
    // called.
    services.askInput = [parent]() -> std::optional<SearchInput> {
        CGazetteerDialog dialog(parent);
        // This has to come before exec, since the first show reads the flag to pick the opening
        // section.
        dialog.SetEnableLocalitySearch(false);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        // The optional receives its own copy of the input, because the dialog is destroyed on
        // return.
        return dialog.GetInput();
    };
    return services;
}

void RunGazetteer(QWidget* parent)
{
    // Go requires two references but neither reads nor writes them.
    double latitude = 0.0;
    double longitude = 0.0;
    CGazetteer(ProgramGazetteerServices(parent)).Go(latitude, longitude);
}

CGazetteerDialog::CGazetteerDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Gazetteer");
    auto* group = new QButtonGroup(this);
    auto* box = new QGroupBox("Search by", this);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < kSectionCount; ++i) {
        const Section& section = kSections[i];
        m_sections[static_cast<size_t>(i)] = new QRadioButton(section.text, box);
        // The id given here is what idClicked later passes to ActivateProperSearchSection.
        group->addButton(m_sections[static_cast<size_t>(i)], i);
        grid->addWidget(m_sections[static_cast<size_t>(i)], i, 0);
        auto* fields = new QHBoxLayout;
        for (size_t f = 0; f < section.fields.size(); ++f) {
            if (*section.labels[f] != '\0') {
                fields->addWidget(new QLabel(section.labels[f], box));
            }
            auto* edit = new QLineEdit(box);
            // Edits are stored by Field value, not by their place on screen: latitude is shown
            // before longitude, although kLongitudeEdit comes first in the enum.
            m_edits[static_cast<size_t>(section.fields[f])] = edit;
            fields->addWidget(edit);
        }
        grid->addLayout(fields, i, 1);
    }
    // The locality search has no database behind it.
    m_sections[eLocality]->setEnabled(false);
    // idClicked reports clicks and not setChecked calls, so checking the button inside the handler
    // does not call it again.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { ActivateProperSearchSection(id); });

    m_search = new QPushButton("&Search", this);
    m_search->setDefault(true);
    m_hideButton = new QPushButton("&Hide", this);
    m_cancel = new QPushButton("&Cancel", this);
    connect(m_search, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_hideButton, &QPushButton::clicked, this, [this] { OnHideButton(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_search);
    buttons->addWidget(m_hideButton);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);
}

// The opening section is chosen on the first show only; showing the same dialog again keeps the
// section and texts it had.
void CGazetteerDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CGazetteerDialog::OnInitDialog()
{
    m_initialised = true;
    m_context = m_localitySearch ? eLocality : ePostcode;
    ActivateProperSearchSection(m_context);
}

void CGazetteerDialog::ActivateProperSearchSection(int context)
{
    m_context = context;
    if (context >= 0 && context < kSectionCount) {
        m_sections[static_cast<size_t>(context)]->setChecked(true);
    }
    const std::vector<Field>& enabled = FieldsOfSection(context);
    // Context 2, for example, leaves the latitude and longitude edits enabled and disables the
    // other five.
    for (int f = 0; f < kFieldCount; ++f) {
        const bool on = std::find(enabled.begin(), enabled.end(), static_cast<Field>(f)) != enabled.end();
        m_edits[static_cast<size_t>(f)]->setEnabled(on);
    }
    if (!enabled.empty()) {
        // The focus is set after the loop because a disabled edit cannot take it.
        m_edits[static_cast<size_t>(enabled.front())]->setFocus();
    }
}

// Copies all seven edits, including disabled ones that may still hold text from another section;
// the context tells which texts count.
void CGazetteerDialog::ReadBack()
{
    const auto text = [this](Field field) { return FromQt(m_edits[static_cast<size_t>(field)]->text()); };
    m_input.locality = text(kLocalityEdit);
    m_input.postcode = text(kPostcodeEdit);
    m_input.latitude = text(kLatitudeEdit);
    m_input.longitude = text(kLongitudeEdit);
    m_input.eastings = text(kEastingsEdit);
    m_input.northings = text(kNorthingsEdit);
    m_input.gridRef = text(kGridRefEdit);
    m_input.context = GetSearchContext();
}

void CGazetteerDialog::OnOK()
{
    ReadBack();
    accept();
}

void CGazetteerDialog::OnHideButton()
{
    // Must be set before ReadBack, which stores eHide as the context only when this flag is on.
    m_hide = true;
    ReadBack();
    // Hiding accepts rather than rejects, as a rejected dialog would reach the caller as a cancel.
    accept();
}

}  // namespace gazetteer
