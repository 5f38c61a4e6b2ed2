/*
 * Builds a page's controls and moves values between them and the page's copies through a list of
 * bindings. Each control maker registers a closure that holds its widget and a reference to the
 * copy, and DoDataExchange runs these closures in either direction. The referenced copies must
 * therefore live as long as the page's bindings. The up and down arrows work on the edit's text
 * alone, so a step reaches the copy only at the next saving exchange.
 */
#include "lumvex/dialogs/settings/preferences/PrefsPage.h"

#include "lumvex/dialogs/settings/SettingsMessages.h"
#include "platform/ui/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <climits>

using platform::ui::FromQt;
using platform::ui::ToQt;

CPrefsPage::CPrefsPage(COrbelPrefs& prefs, QWidget* parent) : CZelkPrefsSubDlg(parent), m_prefs(prefs) {}

bool CPrefsPage::OnInitDialog()
{
    // The order matters: the exchange can only fill controls whose bindings exist, and
    // OnControlsLoaded relies on the controls already showing their values.
    BuildControls();
    DoDataExchange(false);
    OnControlsLoaded();
    return true;
}

bool CPrefsPage::DoDataExchange(bool saveAndValidate)
{
    for (Bound& bound : m_bindings) {
        std::string message;
        // Stopping at the first refusal leaves the copies of earlier bindings updated and later
        // ones as they were. The preferences themselves are not touched here.
        if (!bound.binding(saveAndValidate, message)) {
            settingsdlg::Tell(message, platform::MessageIcon::Warning);
            bound.control->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(bound.control)) edit->selectAll();
            return false;
        }
    }
    return true;
}

void CPrefsPage::Bind(QWidget* control, Binding binding) { m_bindings.push_back({control, std::move(binding)}); }

QWidget* CPrefsPage::WithSpin(QLineEdit* edit, int spinId, prefsdlg::SRange spin)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The row belongs to the holder, so adding the edit makes it the holder's child and the two
    // are destroyed together.
    row->addWidget(edit);
    const auto step = [edit, spin](int by) {
        std::string ignored;
        // Reading with the full int range lets a number outside the spin range through to be
        // clamped, and text that is no number counts as the low end. With a range of 1 to 10, "50"
        // steps down to 9 and stays at 10 on a step up, while "abc" steps up to 2.
        const int now = prefsdlg::ReadInteger(FromQt(edit->text()), {INT_MIN, INT_MAX}, ignored).value_or(spin.low);
        edit->setText(QString::number(std::clamp(std::clamp(now, spin.low, spin.high) + by, spin.low, spin.high)));
    };
    auto* arrows = new QWidget(holder);
    arrows->setObjectName(QString::number(spinId));
    auto* column = new QVBoxLayout(arrows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const auto& [arrow, by] : {std::pair {Qt::UpArrow, 1}, std::pair {Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(arrows);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        button->setObjectName(by > 0 ? QStringLiteral("up") : QStringLiteral("down"));
        // The step is copied into delta because C++17 lambdas cannot capture a structured binding
        // by name. With the holder as context, the connection ends when the holder and its edit
        // go.
        QObject::connect(button, &QToolButton::clicked, holder, [step, delta = by] { step(delta); });
        column->addWidget(button);
    }
    row->addWidget(arrows);
    return holder;
}

QWidget* CPrefsPage::Number(int id, int spinId, int& value, prefsdlg::SRange range)
{
    return WithSpin(NumberEdit(id, value, range), spinId, range);
}

QLineEdit* CPrefsPage::NumberEdit(int id, int& value, prefsdlg::SRange range)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    edit->setMaximumWidth(70);
    Bind(edit, [edit, &value, range](bool save, std::string& message) {
        if (!save) {
            edit->setText(QString::number(value));
            return true;
        }
        const std::optional<int> read = prefsdlg::ReadInteger(FromQt(edit->text()), range, message);
        // A refused text leaves the copy at its previous value, and the message set by ReadInteger
        // travels back to DoDataExchange.
        if (read) value = *read;
        return read.has_value();
    });
    return edit;
}

QWidget* CPrefsPage::Unsigned(int id, int spinId, int& value, prefsdlg::SRange spin)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    edit->setMaximumWidth(50);
    // The spin range is not captured here, so it limits the arrows only: a typed number above it
    // is still accepted on saving.
    Bind(edit, [edit, &value](bool save, std::string& message) {
        if (!save) {
            edit->setText(QString::number(value));
            return true;
        }
        const std::optional<int> read = prefsdlg::ReadUnsigned(FromQt(edit->text()), message);
        if (read) value = *read;
        return read.has_value();
    });
    return WithSpin(edit, spinId, spin);
}

QCheckBox* CPrefsPage::Check(int id, const char* text, bool& value)
{
    auto* box = new QCheckBox(ToQt(text));
    box->setObjectName(QString::number(id));
    Bind(box, [box, &value](bool save, std::string&) {
        if (save) {
            value = box->isChecked();
        } else {
            box->setChecked(value);
        }
        return true;
    });
    return box;
}

std::vector<QRadioButton*> CPrefsPage::Radios(const std::vector<int>& ids, const std::vector<std::string>& texts,
                                               int& value)
{
    auto* group = new QButtonGroup(this);
    std::vector<QRadioButton*> buttons;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* button = new QRadioButton(ToQt(texts[i]));
        button->setObjectName(QString::number(ids[i]));
        // The button's position serves as its group id, which lets checkedId() be stored directly
        // as the value.
        group->addButton(button, static_cast<int>(i));
        buttons.push_back(button);
    }
    // One binding serves the whole group and hangs on the first button, so ids must not be empty,
    // and texts needs an entry for each id.
    Bind(buttons.front(), [group, &value](bool save, std::string&) {
        if (save) {
            // A stored value that no button stands for stays as it was.
            if (group->checkedId() >= 0) value = group->checkedId();
        } else if (QAbstractButton* button = group->button(value)) {
            button->setChecked(true);
        }
        return true;
    });
    return buttons;
}

QLineEdit* CPrefsPage::Text(int id, std::string& value, int maxCharacters)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    // Zero means that no limit is set here, leaving the edit at Qt's own default length.
    if (maxCharacters > 0) edit->setMaxLength(maxCharacters);
    Bind(edit, [edit, &value](bool save, std::string&) {
        if (save) {
            value = FromQt(edit->text());
        } else {
            edit->setText(ToQt(value));
        }
        return true;
    });
    return edit;
}

QGroupBox* CPrefsPage::Group(const char* title) { return new QGroupBox(ToQt(title)); }
