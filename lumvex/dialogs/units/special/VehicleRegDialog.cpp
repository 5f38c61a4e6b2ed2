/*
 * Collects a registration text and a fuel meter type, the latter through a nested dialog that
 * m_askFuelMeter runs and a caller can replace. OnSetFuelMeter turns its answer into a valid index
 * or kNotSet, and the getters rely on that.
 */
#include "lumvex/dialogs/units/special/VehicleRegDialog.h"

#include "platform/ui/QtText.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An empty optional keeps a cancelled dialog apart from index 0, which is a real choice.
std::optional<int> RunFuelMeterDialog(QWidget* parent)
{
    CFuelMeterSetupDialog dialog(StandardFuelMeterTypes(), parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.GetChosenIndex();
}

// The layout moves content and extra into the group box, which owns them from then on, whatever
// parent they were created with.
QGroupBox* Group(const char* title, QWidget* content, QWidget* parent, QWidget* extra = nullptr)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(content, 1);
    if (extra) layout->addWidget(extra);
    return group;
}

}  // namespace

CVehicleRegDialog::CVehicleRegDialog(const std::string& unitId, QWidget* parent)
    : QDialog(parent), m_askFuelMeter(RunFuelMeterDialog)
{
    setWindowTitle("Set Trovex Parameters");
    m_registration = new QLineEdit(this);
    m_registration->setMaxLength(kMaxRegistration);
    m_fuelMeter = new QLabel("Not Set", this);
    m_setFuelMeter = new QPushButton("Set Fuel Meter", this);
    auto* ok = new QPushButton("OK", this);
    // Without an explicit default, Enter in the text field could press Set Fuel Meter, an
    // auto-default button created earlier.
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group("Calling", new QLabel(platform::ui::ToQt(unitId), this), this));
    layout->addWidget(Group("Unit Registration Number", m_registration, this));
    layout->addWidget(Group("Fuel Meter", m_fuelMeter, this, m_setFuelMeter));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_setFuelMeter, &QPushButton::clicked, this, [this] { OnSetFuelMeter(); });
}

void CVehicleRegDialog::OnSetFuelMeter()
{
    const std::optional<int> chosen = m_askFuelMeter(this);
    // The range check protects the lookup in GetFuelMeterText. With four names, 3 is kept while 4
    // or -1 becomes kNotSet.
    const bool known = chosen && *chosen >= 0 && *chosen < static_cast<int>(m_types.names.size());
    m_fuelMeterType = known ? *chosen : kNotSet;
    m_fuelMeter->setText(platform::ui::ToQt(GetFuelMeterText()));
}

void CVehicleRegDialog::closeEvent(QCloseEvent* event)
{
    // Spontaneous events come from the window system, others from a close() in the program.
    // QDialog's own handler is not called: it goes through reject, which does nothing here, and
    // would then refuse the program's close too.
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}

std::string CVehicleRegDialog::GetRegistration() const { return platform::ui::FromQt(m_registration->text()); }

std::string CVehicleRegDialog::GetFuelMeterText() const
{
    if (m_fuelMeterType == kNotSet) return "Not Set";
    return m_types.names[static_cast<std::size_t>(m_fuelMeterType)];
}
