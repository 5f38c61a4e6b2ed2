/*
 * Puts the shared accuracy controls into a dialog with a run and a cancel button; the setters
 * write m_values and then have the controls show them, and accept() has the controls read back
 * what the user entered.
 */
#include "lumvex/dialogs/reports/DruskReportDialog.h"

#include "lumvex/dialogs/reports/pages/DruskAccuracyControls.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CDRUSKReportDialog::CDRUSKReportDialog(QWidget* parent, const std::string& applicationName) : QDialog(parent)
{
    setWindowTitle(QString::fromStdString(applicationName + " DRUSK Report Settings"));
    auto* layout = new QVBoxLayout(this);
    m_controls = new reportpages::CDruskAccuracyControls(m_values, reportpages::CDruskAccuracyControls::kDialogTexts);
    layout->addWidget(m_controls);
    auto* buttons = new QDialogButtonBox;
    auto* run = buttons->addButton("Run DRUSK Report", QDialogButtonBox::AcceptRole);
    run->setDefault(true);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDRUSKReportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDRUSKReportDialog::reject);
}

void CDRUSKReportDialog::SetGeoReferencing(bool on)
{
    m_values.geoReferencing = on;
    // The controls do not follow m_values by themselves, so a setter has to refresh them after its
    // change.
    m_controls->ShowValues();
}

void CDRUSKReportDialog::SetHighAccuracy(bool high)
{
    m_values.SetHighAccuracy(high);
    m_controls->ShowValues();
}

void CDRUSKReportDialog::SetMeters(int metres)
{
    m_values.metres = metres;
    m_controls->ShowValues();
}

void CDRUSKReportDialog::accept()
{
    // When the controls refuse the entry the base accept() is not reached, so the dialog stays
    // open for a correction.
    if (!m_controls->ReadValues()) return;
    QDialog::accept();
}
