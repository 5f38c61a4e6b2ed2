/*
 * Builds the window that edits one user place and moves values between its controls and a
 * SUserPlaceFields copy. The constructor fills m_fields from the place, Build creates the controls
 * and ShowFields puts the values into them; ReadFields goes the other way, starting from m_fields.
 * The chosen symbol and colour go straight into m_fields, while the other values stay in the
 * controls until OK. ApplyEnabling asks CUserPlaceEditor which controls are usable, and accept has
 * the same class check the values and write the place. The caller's place must therefore outlive
 * the dialog's use.
 */
#include "lumvex/dialogs/settings/places/UserPlaceDialog.h"

#include "comms/messages/OrbelGlobals.h"
#include "lumvex/dialogs/settings/SettingsMessages.h"
#include "lumvex/dialogs/settings/places/PlaceSymbolArt.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/QtText.h"
#include "shared/places/UserPlace.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

using platform::ui::FromQt;
using platform::ui::ToQt;

namespace {

constexpr int kSymbolDisplaySize = 30;
// Side of one grid cell in the symbol list. The icons are 6 pixels smaller, so 26, and Build
// derives the size of the whole list from this value.
constexpr int kSymbolListColumn = 32;
// The index is the enterLeave value itself, 0 to 3, and is written to the place as it stands.
// Reordering the texts would change what stored places mean.
const char* const kEnterLeave[] = {"None", "Enter", "Leave", "Both"};
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thr", "Fri", "Sat"};
// The index must agree with SUserPlaceFields::ESmsRadio, because ShowFields and ReadFields use
// that value as the index of the radio button.
const char* const kSmsChoices[] = {"Send during times above", "Send outside times above", "Don't send at all"};

// Needs 0 to 1439: 1350 gives 22:30, but 1440 would give hour 24, which QTime treats as invalid.
// The minutes from CUserPlaceEditor::FromPlace are built from an hour and a minute, or are 0.
QTime TimeOfMinutes(int minutes) { return QTime(minutes / 60, minutes % 60); }
int MinutesOf(const QTime& time) { return time.hour() * 60 + time.minute(); }

}  // namespace

// The place must not be null, since its values are copied at once. The pointer is kept only so
// that accept can write the result back.
CUserPlaceDialog::CUserPlaceDialog(CUserPlace* place, bool isNew, QWidget* parent)
    : QDialog(parent), m_place(place), m_fields(CUserPlaceEditor::FromPlace(*place))
{
    setWindowTitle(ToQt(CUserPlaceEditor::WindowTitle(isNew)));
    Build();
    ShowFields();
    ApplyEnabling();
    // The list belongs to no layout and would otherwise appear together with the dialog, lying
    // over its other controls.
    m_ui.symbols->hide();
    m_ui.nextDay->hide();
    // Must follow ShowFields: filling the radius and time controls fires textChanged and
    // timeChanged, whose handlers set the changed flag. Without this reset, merely opening the
    // dialog would count as a change.
    m_editor.ClearChanged();
    // Relies on the two widths that Build has measured.
    SetExpanded(false);
}

// Creates the controls, connects them and finally measures the dialog. Qt's parent ownership
// deletes the widgets, so m_ui holds plain pointers that must not be deleted. The handlers are
// connected before ShowFields runs and so also react to the initial values.
void CUserPlaceDialog::Build()
{
    m_ui.mapLabel = new QLineEdit(this);
    m_ui.reportLabel = new QLineEdit(this);
    m_ui.useAsAddress = new QCheckBox("Use as Address", this);
    m_ui.addressRadius = new QLineEdit(this);
    m_ui.useAsGeofence = new QCheckBox("Use as Geofence", this);
    m_ui.geofenceRadius = new QLineEdit(this);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel("Place Label for Map:", this), 0, 0);
    form->addWidget(m_ui.mapLabel, 0, 1, 1, 2);
    form->addWidget(new QLabel("Address for Reports:", this), 1, 0);
    form->addWidget(m_ui.reportLabel, 1, 1, 1, 2);
    form->addWidget(m_ui.useAsAddress, 2, 0);
    form->addWidget(new QLabel("Radius in metres", this), 2, 1);
    form->addWidget(m_ui.addressRadius, 2, 2);
    form->addWidget(m_ui.useAsGeofence, 3, 0);
    form->addWidget(new QLabel("Radius in metres", this), 3, 1);
    form->addWidget(m_ui.geofenceRadius, 3, 2);

    auto* alerts = new QGroupBox("Geofence Alert as SMS Message", this);
    auto* alertLayout = new QHBoxLayout(alerts);
    // A QButtonGroup is exclusive by default, so at most one of the four radios is checked, which
    // the loop in ReadFields counts on.
    auto* alertGroup = new QButtonGroup(this);
    for (int kind = 0; kind < 4; ++kind) {
        m_ui.enterLeave[kind] = new QRadioButton(kEnterLeave[kind], alerts);
        alertGroup->addButton(m_ui.enterLeave[kind], kind);
        alertLayout->addWidget(m_ui.enterLeave[kind]);
    }

    auto* appearance = new QGroupBox("Appearance on Map", this);
    auto* appearanceLayout = new QGridLayout(appearance);
    m_ui.change = new QPushButton("Change", appearance);
    m_ui.colour = new platform::ui::CXTColorPicker(appearance);
    m_ui.symbolDisplay = new QLabel(appearance);
    m_ui.symbolDisplay->setAlignment(Qt::AlignCenter);
    m_ui.symbolDisplay->setFixedSize(kSymbolDisplaySize + 14, kSymbolDisplaySize + 10);
    m_ui.symbolDisplay->setFrameShape(QFrame::StyledPanel);
    m_ui.symbolDisplay->setAutoFillBackground(true);
    appearanceLayout->addWidget(new QLabel("Symbol", appearance), 0, 0);
    appearanceLayout->addWidget(m_ui.change, 0, 1);
    appearanceLayout->addWidget(m_ui.symbolDisplay, 0, 2, 2, 1);
    appearanceLayout->addWidget(new QLabel("Colour", appearance), 1, 0);
    appearanceLayout->addWidget(m_ui.colour, 1, 1);

    m_ui.symbols = new QListWidget(this);
    m_ui.symbols->setViewMode(QListView::IconMode);
    m_ui.symbols->setFlow(QListView::LeftToRight);
    m_ui.symbols->setWrapping(true);
    m_ui.symbols->setGridSize(QSize(kSymbolListColumn, kSymbolListColumn));
    m_ui.symbols->setIconSize(QSize(kSymbolListColumn - 6, kSymbolListColumn - 6));
    m_ui.symbols->setMovement(QListView::Static);
    // Five columns of five symbols, all in view.
    m_ui.symbols->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui.symbols->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for five cells each way, the frame on both sides and 6 spare pixels: with a frame width
    // of 1 this is 160 + 2 + 6 = 168. With both scroll bars off, a smaller list would hide symbols
    // that could not be scrolled to.
    const int side = 5 * kSymbolListColumn + 2 * m_ui.symbols->frameWidth() + 6;
    m_ui.symbols->setFixedSize(side, side);
    for (int index = 0; index < placeart::kSymbolCount; ++index) {
        auto* item = new QListWidgetItem(QIcon(placeart::DrawSymbol(NOrbelGlobals::GetPlaceSymbols(index),
                                                                    Qt::black, kSymbolListColumn - 6)),
                                         QString());
        // The items have no text, so this index is what tells the click handler which symbol was
        // picked.
        item->setData(Qt::UserRole, index);
        m_ui.symbols->addItem(item);
    }
    // Lets eventFilter see the list lose its focus.
    m_ui.symbols->installEventFilter(this);

    m_ui.ok = new QPushButton("OK", this);
    m_ui.ok->setDefault(true);
    m_ui.cancel = new QPushButton("Cancel", this);
    m_ui.expander = new QPushButton(">>", this);
    m_ui.expander->setCheckable(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ui.expander);
    buttons->addStretch(1);
    buttons->addWidget(m_ui.ok);
    buttons->addWidget(m_ui.cancel);

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(alerts);
    left->addWidget(appearance);
    left->addStretch(1);
    left->addLayout(buttons);

    // Must come before the connections below, which use the time boxes and SMS radios created in
    // this call.
    m_ui.marker = BuildGeofenceAttributes();
    auto* main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addWidget(m_ui.marker);

    // The clicked signal comes from the user and not from setChecked, so ShowFields does not
    // trigger these check box handlers. Use as an address does not concern the geofence and leaves
    // the changed flag alone.
    connect(m_ui.useAsAddress, &QCheckBox::clicked, this, [this] { ApplyEnabling(); });
    connect(m_ui.useAsGeofence, &QCheckBox::clicked, this, [this] {
        m_editor.MarkChanged();
        ApplyEnabling();
    });
    connect(m_ui.geofenceRadius, &QLineEdit::textChanged, this, [this] { m_editor.MarkChanged(); });
    for (QRadioButton* radio : m_ui.enterLeave) {
        connect(radio, &QRadioButton::clicked, this, [this] { m_editor.MarkChanged(); });
    }
    connect(m_ui.sms[SUserPlaceFields::eSendInside], &QRadioButton::clicked, this, [this] { m_editor.MarkChanged(); });
    // Either time can turn the "Next Day!" note on or off, so both rerun the enabling. While
    // ShowFields is still filling the controls this compares a new start with an old end; the
    // constructor's later call settles it.
    for (QTimeEdit* time : {m_ui.start, m_ui.end}) {
        connect(time, &QTimeEdit::timeChanged, this, [this] {
            m_editor.MarkChanged();
            ApplyEnabling();
        });
    }
    connect(m_ui.change, &QPushButton::clicked, this, [this] { ToggleSymbolList(); });
    connect(m_ui.symbols, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ChooseSymbol(item->data(Qt::UserRole).toInt()); });
    // The colour is stored in m_fields at once, so ReadFields carries it along with its initial
    // copy.
    m_ui.colour->SetOnColorChosen([this](COLORREF colour) {
        m_fields.symbolColour = colour;
        ShowSymbol();
    });
    connect(m_ui.expander, &QPushButton::toggled, this, [this](bool on) { SetExpanded(on); });
    connect(m_ui.ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_ui.cancel, &QPushButton::clicked, this, [this] { reject(); });

    // The widths the expander switches between: with and without the marker's area.
    // The height is the full dialog's and never changes.
    const QSize full = sizeHint();
    // A layout leaves hidden widgets out of its size hint, so the full width has to be taken
    // before the marker is hidden and the collapsed width after it. The "Next Day!" label is not
    // hidden yet either, so the full width includes room for it.
    m_fullWidth = full.width();
    m_ui.marker->hide();
    m_collapsedWidth = sizeHint().width();
    resize(full);
}

// Fills the threshold, time, weekday and SMS members of m_ui and returns the one widget that
// contains them all. Hiding that widget hides everything in it, which is how the expander works.
QWidget* CUserPlaceDialog::BuildGeofenceAttributes()
{
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* attributes = new QGroupBox("Geofence Attributes", area);
    auto* attributesLayout = new QGridLayout(attributes);
    m_ui.threshold = new QLineEdit(attributes);
    m_ui.threshold->setMaximumWidth(60);
    attributesLayout->addWidget(m_ui.threshold, 0, 0);
    attributesLayout->addWidget(new QLabel("Seconds before Unit confirmed in/out of Geofence area", attributes), 0, 1);
    m_ui.firstActivation = new QCheckBox("Send SMS for only the first activation each day", attributes);
    attributesLayout->addWidget(m_ui.firstActivation, 1, 0, 1, 2);

    auto* times = new QGroupBox("Time SMS sent to KOVRA", area);
    auto* timesLayout = new QGridLayout(times);
    m_ui.start = new QTimeEdit(times);
    m_ui.end = new QTimeEdit(times);
    for (QTimeEdit* time : {m_ui.start, m_ui.end}) time->setDisplayFormat("HH:mm");
    m_ui.nextDay = new QLabel("Next Day!", times);
    QPalette blue = m_ui.nextDay->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 200));
    m_ui.nextDay->setPalette(blue);
    timesLayout->addWidget(new QLabel("Start Time", times), 0, 0);
    timesLayout->addWidget(m_ui.start, 0, 1);
    timesLayout->addWidget(new QLabel("End Time", times), 1, 0);
    timesLayout->addWidget(m_ui.end, 1, 1);
    timesLayout->addWidget(m_ui.nextDay, 1, 2);
    auto* days = new QHBoxLayout;
    for (int day = 0; day < 7; ++day) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(kWeekdays[day], times), 0, Qt::AlignHCenter);
        m_ui.weekdays[day] = new QCheckBox(times);
        column->addWidget(m_ui.weekdays[day], 0, Qt::AlignHCenter);
        days->addLayout(column);
    }
    timesLayout->addLayout(days, 2, 0, 1, 3);

    auto* sms = new QGroupBox("Send SMS to Authorised Phone Numbers", area);
    auto* smsLayout = new QVBoxLayout(sms);
    auto* smsGroup = new QButtonGroup(this);
    for (int choice = 0; choice < 3; ++choice) {
        m_ui.sms[choice] = new QRadioButton(kSmsChoices[choice], sms);
        smsGroup->addButton(m_ui.sms[choice], choice);
        smsLayout->addWidget(m_ui.sms[choice]);
    }
    timesLayout->addWidget(sms, 3, 0, 1, 3);

    layout->addWidget(attributes);
    layout->addWidget(times);
    layout->addStretch(1);
    return area;
}

// Runs once, from the constructor, and needs the controls made by Build. Later changes to the
// symbol go through ShowSymbol alone.
void CUserPlaceDialog::ShowFields()
{
    m_ui.mapLabel->setText(ToQt(m_fields.mapLabel));
    m_ui.reportLabel->setText(ToQt(m_fields.reportLabel));
    m_ui.useAsAddress->setChecked(m_fields.useAsAddress);
    m_ui.addressRadius->setText(ToQt(m_fields.addressRadius));
    m_ui.useAsGeofence->setChecked(m_fields.useAsGeofence);
    m_ui.geofenceRadius->setText(ToQt(m_fields.geofenceRadius));
    // A stored value outside 0..3 would index past the array. In that case no radio is checked,
    // and ReadFields keeps the stored value because it starts from a copy of m_fields.
    if (m_fields.enterLeave >= 0 && m_fields.enterLeave < 4) m_ui.enterLeave[m_fields.enterLeave]->setChecked(true);
    m_ui.start->setTime(TimeOfMinutes(m_fields.startMinutes));
    m_ui.end->setTime(TimeOfMinutes(m_fields.endMinutes));
    for (int day = 0; day < 7; ++day) m_ui.weekdays[day]->setChecked(m_fields.weekdays[day]);
    m_ui.firstActivation->setChecked(m_fields.firstActivation);
    m_ui.threshold->setText(ToQt(m_fields.threshold));
    // Needs no range check, because FromPlace yields only the three ESmsRadio values.
    m_ui.sms[m_fields.smsRadio]->setChecked(true);
    m_ui.colour->SetColor(m_fields.symbolColour);
    ShowSymbol();
}

// Returns a fresh copy and leaves m_fields untouched, so it can run at any moment, even with a
// half-typed radius: the number boxes stay text until CUserPlaceEditor::Check parses them.
SUserPlaceFields CUserPlaceDialog::ReadFields() const
{
    SUserPlaceFields fields = m_fields;  // symbol and colour are kept as chosen
    fields.mapLabel = FromQt(m_ui.mapLabel->text());
    fields.reportLabel = FromQt(m_ui.reportLabel->text());
    fields.useAsAddress = m_ui.useAsAddress->isChecked();
    fields.addressRadius = FromQt(m_ui.addressRadius->text());
    fields.useAsGeofence = m_ui.useAsGeofence->isChecked();
    fields.geofenceRadius = FromQt(m_ui.geofenceRadius->text());
    // With no radio checked, the value copied from m_fields stays.
    for (int kind = 0; kind < 4; ++kind) {
        if (m_ui.enterLeave[kind]->isChecked()) fields.enterLeave = kind;
    }
    fields.startMinutes = MinutesOf(m_ui.start->time());
    fields.endMinutes = MinutesOf(m_ui.end->time());
    for (int day = 0; day < 7; ++day) fields.weekdays[day] = m_ui.weekdays[day]->isChecked();
    fields.firstActivation = m_ui.firstActivation->isChecked();
    fields.threshold = FromQt(m_ui.threshold->text());
    for (int choice = 0; choice < 3; ++choice) {
        if (m_ui.sms[choice]->isChecked()) fields.smsRadio = choice;
    }
    return fields;
}

// Works from the controls and not from m_fields, which lags behind them until OK. Disabling a box
// does not clear it: its text is still read, and Check still requires it to be a number.
void CUserPlaceDialog::ApplyEnabling()
{
    const CUserPlaceEditor::Enabling enabling = CUserPlaceEditor::Enable(ReadFields());
    for (QRadioButton* radio : m_ui.enterLeave) radio->setEnabled(enabling.enterLeave);
    m_ui.geofenceRadius->setEnabled(enabling.geofenceRadius);
    m_ui.expander->setEnabled(enabling.expander);
    m_ui.addressRadius->setEnabled(enabling.addressRadius);
    m_ui.nextDay->setVisible(enabling.nextDay);
}

void CUserPlaceDialog::ShowSymbol()
{
    QPalette palette = m_ui.symbolDisplay->palette();
    // Gives the label the dialog's own background, so the symbol is previewed on the same colour
    // as its surroundings.
    palette.setColor(QPalette::Window, this->palette().color(QPalette::Window));
    m_ui.symbolDisplay->setPalette(palette);
    m_ui.symbolDisplay->setPixmap(placeart::DrawSymbol(
        m_fields.symbolChar, platform::ui::ColorFromColorRef(m_fields.symbolColour), kSymbolDisplaySize));
}

// Serves both the constructor and the expander button, so it sets the button's state itself
// instead of assuming that a click has done so.
void CUserPlaceDialog::SetExpanded(bool expanded)
{
    m_expanded = expanded;
    // Without the blocker, setChecked would emit toggled and call this method again from within
    // itself.
    const QSignalBlocker quiet(m_ui.expander);
    m_ui.expander->setChecked(expanded);
    m_ui.expander->setText(expanded ? "<<" : ">>");
    // Taken before the marker is shown or hidden, so that a layout change cannot alter the height
    // that is passed to resize.
    const int keptHeight = height();
    m_ui.marker->setVisible(expanded);
    resize(expanded ? m_fullWidth : m_collapsedWidth, keptHeight);
}

void CUserPlaceDialog::ToggleSymbolList()
{
    if (m_ui.symbols->isVisible()) {
        m_ui.symbols->hide();
        return;
    }
    // The list lies over the dialog below the Change button, as a drop-down would.
    const QPoint below = m_ui.change->mapTo(this, QPoint(0, m_ui.change->height()));
    // Moves the list up when it would reach past the bottom edge: in a dialog 400 high with a list
    // 168 high, y is at most 232.
    m_ui.symbols->move(below.x(), std::min(below.y(), height() - m_ui.symbols->height()));
    m_ui.symbols->show();
    m_ui.symbols->raise();
    // The list must hold the focus, or no FocusOut event would come to close it.
    m_ui.symbols->setFocus();
}

void CUserPlaceDialog::ChooseSymbol(int index)
{
    // The index comes from a public method as well as from the list's items, so it is checked
    // before it selects a symbol.
    if (index < 0 || index >= placeart::kSymbolCount) return;
    // Only the editor's copy changes here; the place gets the new symbol in accept.
    m_fields.symbolChar = NOrbelGlobals::GetPlaceSymbols(index);
    ShowSymbol();
    m_ui.symbols->hide();
    m_ui.mapLabel->setFocus();
}

// Closes the symbol list as soon as the focus goes elsewhere, as a drop-down does. The event is
// passed on to QDialog in every case, so the list's own focus handling still runs.
bool CUserPlaceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui.symbols && event->type() == QEvent::FocusOut) m_ui.symbols->hide();
    return QDialog::eventFilter(watched, event);
}

// Replaces QDialog's accept, which is reached only when the checks pass. On a refusal the method
// returns early, so the dialog stays open with the typed values and neither m_fields nor the place
// has changed.
void CUserPlaceDialog::accept()
{
    const SUserPlaceFields fields = ReadFields();
    if (const std::optional<std::string> refused = CUserPlaceEditor::Check(fields)) {
        settingsdlg::Tell(*refused, platform::MessageIcon::Warning);
        return;
    }
    // From here on, the label getters return the accepted texts; until now they gave the texts the
    // dialog opened with.
    m_fields = fields;
    CUserPlaceEditor::WriteTo(m_fields, *m_place);
    QDialog::accept();
}
