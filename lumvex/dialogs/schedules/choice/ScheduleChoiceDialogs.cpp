/*
 * Builds two dialogs that store an answer for the caller to read once they close. Each starts with
 * the answer that stands when the user leaves without pressing a choice button: the default
 * schedule in the first, cancel in the second. A choice button records its number and then
 * accepts, so the answer is in place before the dialog ends. The second dialog also follows the
 * list's current entry and keeps its name beside the choice.
 */
#include "lumvex/dialogs/schedules/choice/ScheduleChoiceDialogs.h"

#include "platform/ui/QtText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent owns the label, so callers add it to a layout and never delete it.
QLabel* Text(const char* text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

CDefaultScheduleDialog::CDefaultScheduleDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Default Schedule Applies");
    auto* main = new QVBoxLayout(this);
    for (const char* line : {"This unit uses the 'Default' schedule which may not be edited.",
                             "The 'Default' schedule has no automatic calling and a logging rate of one location "
                             "per minute.",
                             "You may: ", "1.  Continue using the default schedule.",
                             "2.  Choose an existing schedule.", "3.  Create a new schedule."})
        main->addWidget(Text(line, this));
    // A button's place here is also its EChoice value, so the texts must stay in the enum's order:
    // "&Pick Schedule" at index 1 answers ePickSchedule.
    static const char* const kTexts[3] = {"Use &Default", "&Pick Schedule", "&New Schedule"};
    auto* row = new QHBoxLayout;
    for (int choice = 0; choice < 3; ++choice) {
        m_buttons[choice] = new QPushButton(kTexts[choice], this);
        row->addWidget(m_buttons[choice]);
        // The loop variable is captured by value, because the click comes long after the loop has
        // ended.
        connect(m_buttons[choice], &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            accept();
        });
    }
    m_buttons[eUseDefault]->setDefault(true);
    main->addLayout(row);
}

CSelectScheduleDialog::CSelectScheduleDialog(const std::vector<std::string>& names,
                                             const std::string& applicationName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(platform::ui::ToQt(applicationName));
    m_list = new QListWidget(this);
    // Sorting puts the names in text order, so a row in the list is no index into names; the
    // choice is carried by name instead.
    m_list->setSortingEnabled(true);
    for (const std::string& name : names) m_list->addItem(platform::ui::ToQt(name));
    m_applySelected = new QPushButton("Apply Selected Schedule", this);
    m_applySelected->setEnabled(false);
    m_newSchedule = new QPushButton("New Schedule", this);
    m_applyDefault = new QPushButton("Apply Default Schedule", this);
    auto* cancel = new QPushButton("Cancel", this);

    auto* steps = new QVBoxLayout;
    for (const char* line : {"You may: ", "1. Select an existing call schedule", "or", "2. Define a new schedule",
                             "or", "3. Use the default schedule"})
        steps->addWidget(Text(line, this));
    steps->addStretch(1);

    auto* existing = new QGroupBox("1. Existing Call Schedules", this);
    auto* existingLayout = new QVBoxLayout(existing);
    existingLayout->addWidget(m_list);
    existingLayout->addWidget(m_applySelected);
    auto* define = new QGroupBox("2. Define a new schedule", this);
    (new QVBoxLayout(define))->addWidget(m_newSchedule);
    auto* useDefault = new QGroupBox("3. Use the default schedule", this);
    auto* defaultLayout = new QVBoxLayout(useDefault);
    defaultLayout->addWidget(m_applyDefault);
    defaultLayout->addWidget(Text("(no auto calls, 1 minute grid)", this));
    auto* groups = new QVBoxLayout;
    groups->addWidget(existing, 1);
    groups->addWidget(define);
    groups->addWidget(useDefault);
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addStretch(1);
    cancelRow->addWidget(cancel);
    groups->addLayout(cancelRow);
    auto* main = new QHBoxLayout(this);
    main->addLayout(steps);
    main->addLayout(groups, 1);

    // Connected after the list is filled, so filling it cannot set a name. An empty text, as when
    // no entry is current, disables the button again, so eApplySelected is reached only with a
    // name.
    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        m_selectedName = platform::ui::FromQt(text);
        m_applySelected->setEnabled(!m_selectedName.empty());
    });
    connect(m_applySelected, &QPushButton::clicked, this, [this] { End(eApplySelected); });
    connect(m_newSchedule, &QPushButton::clicked, this, [this] { End(eNewSchedule); });
    connect(m_applyDefault, &QPushButton::clicked, this, [this] {
        // The default answers with an empty name even if an entry was highlighted. New Schedule
        // and Cancel leave the name as it stands, so callers should read the choice first.
        m_selectedName.clear();
        End(eApplyDefault);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Shared end of the three choice buttons. Cancel goes to reject instead and leaves m_choice at
// eCancel.
void CSelectScheduleDialog::End(EChoice choice)
{
    m_choice = choice;
    accept();
}
