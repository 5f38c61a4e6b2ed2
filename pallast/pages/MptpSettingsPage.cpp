/*
 * Turns a page specification into a scrolling form of Qt widgets and moves values between those
 * widgets, the held values in m_model and a unit. OnInitDialog builds the boxes, then the controls
 * inside their grids, and then fills them from the held values. DoDataExchange carries edits,
 * check boxes and pickers in both directions; combos go through Select and Selected and report a
 * user's choice at once. Boxes and controls are found by id in maps filled while building. Enable
 * flags are applied only after the layout is settled, because boxes act on what lies in their
 * rectangles.
 */
#include "pallast/pages/MptpSettingsPage.h"

#include "pallast/tool/MptpDisplayMessageBox.h"
#include "platform/dispatch/UserServices.h"
#include "platform/ui/Edits.h"
#include "platform/ui/EnablingGroupBox.h"
#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

using platform::ui::CEnablingGroupBoxStatic;
using platform::ui::CRuleEdit;
using platform::ui::FromQt;
using platform::ui::ToQt;

namespace {

// What a phone-number box refuses before it is switched to phone numbers.
constexpr const char* kPhoneRefused = "%'*\"+?><:\\";
constexpr int kBoxSpacing = 4;
constexpr QMargins kBoxMargins{8, 18, 8, 8};
// Used when a combo's specification gives no width of its own.
constexpr int kComboCharacters = 14;
constexpr int kEditPadding = 12;  // an edit box's frame and margins
// A reference voltage box: at most two whole digits and one decimal.
constexpr int kVoltageWholeDigits = 9;
constexpr int kVoltageDecimals = 4;
constexpr const char* kVoltageMask = "##.#";

// A value whose status is not valid is shown as 30 December 1899, midnight, the zero point of OLE
// dates.
QDateTime ToPicker(const COleDateTime& value)
{
    if (value.GetStatus() != COleDateTime::valid) return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return QDateTime(QDate(value.GetYear(), value.GetMonth(), value.GetDay()),
                     QTime(value.GetHour(), value.GetMinute(), value.GetSecond()));
}

// A picker shows one half of a date-time; the other half stays as held.
COleDateTime FromPicker(EMptpControl kind, const QDateTime& shown, const COleDateTime& held)
{
    // With 5 March 14:30 held, a date picker showing 6 March gives 6 March 14:30, and a time
    // picker showing 09:00 gives 5 March 09:00. If the held value is not valid, the other half
    // comes from ToPicker's substitute.
    const QDateTime base = ToPicker(held);
    const QDate date = kind == EMptpControl::date ? shown.date() : base.date();
    const QTime time = kind == EMptpControl::time ? shown.time() : base.time();
    return COleDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

void MakeMarker(CEnablingGroupBoxStatic* box, int id)
{
    const QString name = QStringLiteral("box%1").arg(id);
    box->setObjectName(name);
    box->setFlat(true);
    // The selector names this one box. Without the name the style would pass down to group boxes
    // nested inside it and take away their frames too.
    box->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: 0px; margin: 0px; padding: 0px; }").arg(name));
}

// A wrapping label may be as narrow as its longest word; left to itself it
// asks the layout for room for a whole line.
int LongestWordWidth(const QLabel& label)
{
    int widest = 0;
    // Words 30 and 52 pixels wide give 54 with the slack added below; an empty text gives 2.
    for (const QString& word : label.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, label.fontMetrics().horizontalAdvance(word));
    return widest + 2;
}

// Sets every layout of the widget's tree to the widgets' current sizes.
void LayOutNow(QWidget* widget)
{
    // The parent is laid out before its children are visited, since each child's own layout works
    // from the size it has just been given.
    if (QLayout* layout = widget->layout()) {
        layout->activate();
        layout->setGeometry(widget->rect());
    }
    // Child windows are left out: their geometry does not depend on this widget's layout.
    for (QObject* child : widget->children())
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()) LayOutNow(static_cast<QWidget*>(child));
}

}  // namespace

// Makes no widgets. Until OnInitDialog runs, the maps are empty and both Control and Box return
// null.
CMptpSettingsPage::CMptpSettingsPage(const MptpPageSpec& spec, QWidget* parent)
    : CZelkPrefsSubDlg(parent), m_model(spec), m_state(MptpPageState(spec.caption))
{
}

CMptpSettingsPage::~CMptpSettingsPage()
{
    // A page that never got its window leaves the shown flag untouched.
    if (IsCreated()) m_state.SetShown(false);
}

// Gives the model access to the widgets only while the page is created and marked as shown;
// otherwise Load and Store are passed null.
IMptpPageControls* CMptpSettingsPage::Window()
{
    return m_state.IsShown() && IsCreated() ? this : nullptr;
}

void CMptpSettingsPage::LoadFromUnit(const CMptpBenefonUnit& unit)
{
    // Runs before the load, so at this call m_model still has the values from before the new unit.
    OnFill(unit);
    m_model.Load(unit.GetInfo(), Window());
}

void CMptpSettingsPage::StoreToUnit(CMptpBenefonUnit& unit)
{
    m_model.Store(unit.GetInfo(), Window());
}

// Returns the control itself, never the holder that MakeSpin or WithUnit puts around it. Static
// labels are not registered, so their ids give null.
QWidget* CMptpSettingsPage::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

CEnablingGroupBoxStatic* CMptpSettingsPage::Box(int id) const
{
    const auto found = m_boxes.find(id);
    return found != m_boxes.end() ? found->second : nullptr;
}

// Finds the grid that contents of a box go into; 0 stands for the page box. An overlay has no
// layout, so the search climbs until it meets a box that has one: an overlay inside an overlay on
// the page ends at the page grid. The final lookup throws if that box has not been built yet.
QGridLayout* CMptpSettingsPage::GridOf(int box) const
{
    if (box == 0) box = Spec().pageBox;
    for (auto overlay = m_overlayParent.find(box); overlay != m_overlayParent.end();
         overlay = m_overlayParent.find(box))
        box = overlay->second == 0 ? Spec().pageBox : overlay->second;
    return static_cast<QGridLayout*>(m_boxes.at(box)->layout());
}

bool CMptpSettingsPage::OnInitDialog()
{
    // The order matters: controls need the grids of the boxes, and the exchange needs the
    // controls.
    BuildBoxes();
    BuildControls();
    DoDataExchange(false);
    // The exchange passes over combos, so their held numbers are selected here.
    for (const MptpControlSpec& control : Spec().controls)
        if (control.kind == EMptpControl::combo) Select(control.id, m_model.Held().Int(control.id));
    return true;
}

void CMptpSettingsPage::BuildBoxes()
{
    // A page taller than the dialog's frame scrolls.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    outer->addWidget(m_scroll);
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new CEnablingGroupBoxStatic(ToQt(Spec().pageBoxCaption), m_content);
    auto* pageGrid = new QGridLayout(page);
    pageGrid->setSpacing(kBoxSpacing);
    pageGrid->setContentsMargins(kBoxMargins);
    // Without a caption the page box becomes an invisible container, with neither frame nor
    // margins.
    if (Spec().pageBoxCaption.empty()) {
        MakeMarker(page, Spec().pageBox);
        pageGrid->setContentsMargins(0, 0, 0, 0);
    }
    column->addWidget(page);
    // Takes up spare height, so that a short page stays at the top instead of being stretched.
    column->addStretch(1);
    // The scroll area takes ownership of the content here. Qt requires the content's layout to be
    // in place before this call.
    m_scroll->setWidget(m_content);
    // Must be registered before the loop, because boxes with parent 0 resolve to this entry.
    m_boxes[Spec().pageBox] = page;

    // Works in list order, so a parent has to appear before the boxes that name it.
    for (const MptpBoxSpec& spec : Spec().boxes) {
        QGridLayout* parentGrid = GridOf(spec.parent);
        // An overlay lies over cells of its parent's grid and gets no grid itself. Controls that
        // name it are placed in the parent's grid, and the overlay serves as a rectangle for
        // switching them on and off.
        if (spec.overlay) {
            auto* box = new CEnablingGroupBoxStatic(parentGrid->parentWidget());
            MakeMarker(box, spec.id);
            parentGrid->addWidget(box, spec.place.line, 2 * spec.place.column, spec.place.lines, 2 * spec.place.span);
            m_boxes[spec.id] = box;
            m_overlayParent[spec.id] = spec.parent;
            continue;
        }
        auto* box = new CEnablingGroupBoxStatic(ToQt(spec.caption), parentGrid->parentWidget());
        auto* grid = new QGridLayout(box);
        grid->setSpacing(kBoxSpacing);
        grid->setContentsMargins(kBoxMargins);
        if (spec.marker) {
            MakeMarker(box, spec.id);
            grid->setContentsMargins(0, 0, 0, 0);
        }
        // Columns are doubled because each column of the specification is a pair in the grid, one
        // for labels and one for controls: column 1 with span 1 takes grid columns 2 and 3.
        parentGrid->addWidget(box, spec.place.line, 2 * spec.place.column, spec.place.lines, 2 * spec.place.span);
        m_boxes[spec.id] = box;
    }
}

void CMptpSettingsPage::BuildControls()
{
    for (const MptpControlSpec& control : Spec().controls) {
        QGridLayout* grid = GridOf(control.box);
        // A label goes into the even grid column and its control into the next one. Column 1 with
        // span 2 puts the label in grid column 2 and the control in 3 to 5, hence the span of 2 *
        // 2 - 1 = 3.
        const int column = 2 * control.place.column;
        const int line = control.place.line;
        const int lines = control.place.lines;
        // Static texts, and check boxes without a label of their own, stand
        // in the control column like the controls of a table.
        if (control.kind == EMptpControl::label) {
            auto* label = new QLabel(ToQt(control.label), grid->parentWidget());
            label->setWordWrap(true);
            label->setMinimumWidth(LongestWordWidth(*label));
            grid->addWidget(label, line, column + 1, lines, 2 * control.place.span - 1);
            continue;
        }
        QWidget* widget = MakeControl(control);
        // From here on, widget is the control that holds the value and shown is what goes into the
        // grid. The arrows are added before the unit, so the unit text ends up to the right of
        // both.
        QWidget* shown = control.edit == EMptpEdit::spin ? MakeSpin(control, widget) : widget;
        if (!control.unit.empty()) shown = WithUnit(control, shown);
        // The width is set on the inner control, leaving arrows and unit their own room. Five
        // characters at 7 pixels each give 35 + 12 = 47. Combos get their width in MakeControl.
        if (control.characters > 0 && control.kind != EMptpControl::combo) {
            const int width = widget->fontMetrics().horizontalAdvance(QString(control.characters, QLatin1Char('0'))) +
                              kEditPadding;
            widget->setFixedWidth(width);
        }
        if (control.kind == EMptpControl::check && control.label.empty()) {
            grid->addWidget(shown, line, column + 1, lines, 2 * control.place.span - 1);
        } else if (control.kind == EMptpControl::check) {
            grid->addWidget(shown, line, column, lines, 2 * control.place.span);  // the box carries its label
        } else {
            if (!control.label.empty()) {
                auto* label = new QLabel(ToQt(control.label), grid->parentWidget());
                label->setWordWrap(true);
                grid->addWidget(label, line, column, lines, 1);
            }
            grid->addWidget(shown, line, column + 1, lines, 2 * control.place.span - 1);
        }
        // Registers the inner control, because the exchange casts it to its concrete type and a
        // holder would break that cast.
        m_controls[control.id] = widget;
        // Only line edits are watched for losing focus; the map leads from the watched object back
        // to its id.
        if (qobject_cast<QLineEdit*>(widget) != nullptr) {
            m_editIds[widget] = control.id;
            widget->installEventFilter(this);
        }
    }
}

// Creates check boxes, pickers and combos directly; the remaining kinds leave the switch and get
// an edit box chosen by control.edit.
QWidget* CMptpSettingsPage::MakeControl(const MptpControlSpec& control)
{
    QWidget* parent = GridOf(control.box)->parentWidget();
    switch (control.kind) {
    case EMptpControl::check:
        return new QCheckBox(ToQt(control.label), parent);
    case EMptpControl::date: {
        auto* picker = new QDateEdit(parent);
        // QDateEdit on its own starts in 1752, while OLE dates reach back to the year 100. Without
        // this an older held date would be moved to the picker's minimum.
        picker->setMinimumDate(QDate(100, 1, 1));
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return picker;
    }
    case EMptpControl::time: {
        auto* picker = new QTimeEdit(parent);
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return picker;
    }
    case EMptpControl::combo: {
        auto* combo = new QComboBox(parent);
        // Narrow in the page; the list shows the entries whole.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(control.characters > 0 ? control.characters : kComboCharacters);
        // Each entry carries its position as data, and that number is what a choice reports:
        // picking the second entry gives 1. The blank entry comes last and carries the number from
        // BlankValue.
        for (std::size_t i = 0; i < control.entries.size(); ++i)
            combo->addItem(ToQt(control.entries[i]), static_cast<int>(i));
        if (control.blank) combo->addItem(ToQt(std::string(kMptpBlankEntry)), MptpPageSpec::BlankValue(control));
        // Qt selects the first item added to an empty combo; this clears it, so nothing appears
        // chosen until Select runs.
        combo->setCurrentIndex(-1);
        const int id = control.id;
        // The activated signal comes only from the user's choice, not from setCurrentIndex, so
        // Select does not set off OnSelectionChange.
        QObject::connect(combo, &QComboBox::activated, this,
                         [this, combo, id](int index) { OnSelectionChange(id, combo->itemData(index).toInt()); });
        return combo;
    }
    case EMptpControl::number:
    case EMptpControl::text:
    case EMptpControl::decimal:
    case EMptpControl::label:
        break;
    }
    return MakeEdit(control);
}

QWidget* CMptpSettingsPage::MakeEdit(const MptpControlSpec& control)
{
    QWidget* parent = GridOf(control.box)->parentWidget();
    switch (control.edit) {
    case EMptpEdit::phone: {
        auto* edit = new platform::ui::CValidatingAlphanumericEdit(0, kPhoneRefused, parent);
        edit->SetMaxCharacters(control.maxCharacters);
        edit->SetPhoneCharacters();
        return edit;
    }
    case EMptpEdit::digits:
    case EMptpEdit::secret: {
        auto* edit = new platform::ui::CStrictEdit(parent);
        edit->SetValid('0', '9');
        edit->SetMaxCharacters(control.maxCharacters);
        // Masks only the display; text() still returns the typed digits to Take.
        if (control.edit == EMptpEdit::secret) edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    case EMptpEdit::readOnly:
    case EMptpEdit::disabled: {
        auto* edit = new QLineEdit(parent);
        edit->setReadOnly(true);
        // Both kinds refuse typing, but only the disabled one is greyed as well. ApplyEnableFlags
        // has to repeat that greying.
        edit->setEnabled(control.edit != EMptpEdit::disabled);
        return edit;
    }
    case EMptpEdit::voltage: {
        auto* edit = new platform::ui::CGorvNumericEdit(kVoltageWholeDigits, kVoltageDecimals, parent);
        edit->AllowNegative(false);
        edit->SetMask(kVoltageMask);
        return edit;
    }
    // A spin box starts as a plain edit; MakeSpin adds the arrows afterwards.
    case EMptpEdit::plain:
    case EMptpEdit::spin:
        break;
    }
    auto* edit = new platform::ui::CStrictEdit(parent);
    edit->SetMaxCharacters(control.maxCharacters);
    return edit;
}

// A control with its unit written to its right.
QWidget* CMptpSettingsPage::WithUnit(const MptpControlSpec& control, QWidget* widget)
{
    // The holder takes over the control's parent, so this has to be read before the control is
    // moved into the holder.
    auto* holder = new QWidget(widget->parentWidget());
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    widget->setParent(holder);
    row->addWidget(widget, 1);
    row->addWidget(new QLabel(ToQt(control.unit), holder));
    return holder;
}

bool CMptpSettingsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus taken by another window (a message box, a menu) is not the
        // user leaving the box.
        const auto found = m_editIds.find(watched);
        if (found != m_editIds.end() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            OnEditLeft(found->second);
    }
    // The event is passed on in every case, so the edit box still does its own handling of the
    // focus change.
    return CZelkPrefsSubDlg::eventFilter(watched, event);
}

// The up-down control: steps the number in its edit box within its range;
// the box itself can be typed into freely.
QWidget* CMptpSettingsPage::MakeSpin(const MptpControlSpec& control, QWidget* edit)
{
    auto* holder = new QWidget(edit->parentWidget());
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit->setParent(holder);
    row->addWidget(edit);
    // The cast relies on spin being given only to control kinds for which MakeControl returns a
    // line edit.
    auto* line = static_cast<QLineEdit*>(edit);
    const auto step = [line, min = control.spinMin, max = control.spinMax](int by) {
        // Text that is no whole number counts as the minimum, and a number outside the range is
        // pulled in before stepping. With a range of 1 to 10, unreadable text and Up give 2, while
        // 12 gives 10 on Up and 9 on Down.
        const std::optional<std::int32_t> now = MptpParseWholeNumber(FromQt(line->text()));
        const std::int32_t from = std::clamp(now.value_or(min), min, max);
        line->setText(QString::number(std::clamp(from + by, min, max)));
    };
    for (const auto& [arrow, by] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(holder);
        button->setArrowType(arrow);
        // Holding an arrow down keeps stepping.
        button->setAutoRepeat(true);
        button->setObjectName(by > 0 ? QStringLiteral("up") : QStringLiteral("down"));
        QObject::connect(button, &QToolButton::clicked, holder, [step, delta = by] { step(delta); });
        row->addWidget(button);
    }
    return holder;
}

void CMptpSettingsPage::Select(int combo, std::int32_t value)
{
    auto* box = qobject_cast<QComboBox*>(Control(combo));
    if (box == nullptr) return;
    // The value is used as a position. With two entries 0 and 1 select one, while -1 or 2 leaves
    // the combo empty.
    box->setCurrentIndex(value >= 0 && value < box->count() ? value : -1);
}

// Returns the data of the chosen entry, or -1 if nothing is chosen or the id does not belong to a
// combo.
std::int32_t CMptpSettingsPage::Selected(int combo) const
{
    auto* box = qobject_cast<QComboBox*>(Control(combo));
    if (box == nullptr || box->currentIndex() < 0) return -1;
    return box->itemData(box->currentIndex()).toInt();
}

// Goes through the controls in specification order. Saving stops at the first refused value and
// returns false; controls before it have already been written to the held values.
bool CMptpSettingsPage::DoDataExchange(bool saveAndValidate)
{
    if (m_controls.empty()) return true;  // no window yet
    for (const MptpControlSpec& control : Spec().controls) {
        if (control.kind == EMptpControl::combo || control.kind == EMptpControl::label) continue;
        if (!saveAndValidate) {
            Put(control);
        } else if (!Take(control)) {
            return false;
        }
    }
    return true;
}

void CMptpSettingsPage::Put(const MptpControlSpec& control)
{
    QWidget* widget = Control(control.id);
    CMptpHeldValues& held = m_model.Held();
    switch (control.kind) {
    case EMptpControl::check:
        // Only an exact 1 ticks the box.
        static_cast<QCheckBox*>(widget)->setChecked(held.Int(control.id) == 1);
        return;
    case EMptpControl::date:
    case EMptpControl::time: {
        auto* picker = static_cast<QDateTimeEdit*>(widget);
        picker->setDateTime(ToPicker(held.Date(control.id)));
        // Read back from the picker instead of kept from the held value, since the picker may
        // adjust what it is given. Take compares against this to tell whether the user changed
        // anything.
        m_pickerGiven[control.id] = picker->dateTime();
        return;
    }
    case EMptpControl::number:
    case EMptpControl::text:
    case EMptpControl::decimal: {
        // The typing limit never cuts a longer value held: it shows whole,
        // and the exchange's own check decides about it.
        auto* line = static_cast<QLineEdit*>(widget);
        const QString text = ToQt(held.TextOf(control));
        // With a limit of 5 and 8 characters held, the limit becomes 8. It has to be set before
        // the text, because QLineEdit cuts text to the limit in force.
        if (control.maxCharacters > 0) line->setMaxLength(std::max<int>(control.maxCharacters, text.size()));
        line->setText(text);
        return;
    }
    case EMptpControl::combo:
    case EMptpControl::label:
        return;
    }
}

bool CMptpSettingsPage::Take(const MptpControlSpec& control)
{
    QWidget* widget = Control(control.id);
    CMptpHeldValues& held = m_model.Held();
    switch (control.kind) {
    case EMptpControl::check:
        held.SetInt(control.id, static_cast<QCheckBox*>(widget)->isChecked() ? 1 : 0);
        return true;
    case EMptpControl::date:
    case EMptpControl::time: {
        const QDateTime shown = static_cast<QDateTimeEdit*>(widget)->dateTime();
        const auto given = m_pickerGiven.find(control.id);
        // An untouched picker writes nothing. A held date that is not valid therefore stays as it
        // was and is not replaced by the 1899 date shown for it.
        if (given == m_pickerGiven.end() || given->second != shown)
            held.SetDate(control.id, FromPicker(control.kind, shown, held.Date(control.id)));
        return true;
    }
    case EMptpControl::number:
    case EMptpControl::text:
    case EMptpControl::decimal: {
        // The result is empty when the value was accepted; otherwise it is the message to show.
        const std::optional<std::string> refused = held.Take(control, FromQt(static_cast<QLineEdit*>(widget)->text()));
        if (!refused) return true;
        platform::UserServices().MessageBox(std::string(CMptpDisplayMessageBox::kTitle), *refused,
                                            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        // Comes after the message box has closed, so the cursor returns to the refused box.
        widget->setFocus();
        return false;
    }
    case EMptpControl::combo:
    case EMptpControl::label:
        return true;
    }
    return true;
}

void CMptpSettingsPage::OnShowWindow(bool /*show*/)
{
    // The flags are applied first; once SetShown has run, Window starts handing this page to the
    // model.
    ApplyEnableFlags();
    m_state.SetShown(true);
}

// Gives the widgets their real positions without waiting for Qt's next layout pass, because
// switching boxes by rectangle would otherwise work from outdated geometry.
void CMptpSettingsPage::SettleGeometry()
{
    // Applies the style first, since its fonts and margins affect the size hints used next.
    m_content->ensurePolished();
    // Takes the larger value in each direction: a 400 by 300 viewport and a 380 by 520 minimum
    // give 400 by 520.
    m_content->resize(m_scroll->viewport()->size().expandedTo(m_content->minimumSizeHint()));
    LayOutNow(m_content);
}

void CMptpSettingsPage::ApplyEnableFlags()
{
    // Before the boxes are built there is no content widget or scroll area for SettleGeometry to
    // work on.
    if (m_boxes.empty()) return;
    SettleGeometry();
    // Ids for which this page has no box are skipped.
    for (const auto& [id, enable] : m_state.BoxesToApply())
        if (CEnablingGroupBoxStatic* box = Box(id)) box->SetEnableAll(enable);
    // A box switches whatever lies in its rectangle, also controls of the
    // pages hidden behind this one: greyed controls are greyed again here.
    for (const MptpControlSpec& control : Spec().controls)
        if (control.edit == EMptpEdit::disabled) Control(control.id)->setEnabled(false);
}
