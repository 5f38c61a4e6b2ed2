/*
 * Shows how unit reports are calculated and which reports are selected. The report boxes come from
 * the kReportChoices table and are sorted into two groups by its specialist flag. Values are read
 * into m_values on construction and written back by UpdatePrefs.
 */
#include "lumvex/dialogs/settings/preferences/pages/ReportsPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using prefsdlg::SReportsPrefs;

// Entry i belongs to kReportChoices[i] and m_values.reports[i]. The ids are not in numerical
// order; sorting them would attach boxes to the wrong ids.
const std::array<int, 24> CPrefsSubDialogReports::kReportIds {8702, 8717, 8698, 8714, 8701, 8715, 8710, 8697,
                                                               8718, 8692, 8693, 8695, 8711, 8712, 8709, 8719,
                                                               8713, 8699, 8707, 8696, 8703, 8700, 8694, 8716};

CPrefsSubDialogReports::CPrefsSubDialogReports(COrbelPrefs& prefs, QWidget* parent) : CPrefsPage(prefs, parent)
{
    InitReportsPrefs();
}

void CPrefsSubDialogReports::InitReportsPrefs() { m_values = SReportsPrefs::Read(m_prefs); }

void CPrefsSubDialogReports::UpdateReportsPrefs() { m_values.Write(m_prefs); }

void CPrefsSubDialogReports::BuildControls()
{
    auto* calculations = Group("Unit Report Calculations");
    auto* calcGrid = new QGridLayout(calculations);
    auto* stopLabel = new QLabel("Minutes to detect unit Stopped for all journey based reports");
    stopLabel->setWordWrap(true);
    calcGrid->addWidget(stopLabel, 0, 0);
    calcGrid->addWidget(Number(8705, 8706, m_values.stopMinutes, SReportsPrefs::kStopMinutes), 0, 1);
    calcGrid->addWidget(new QLabel("Distance calculation method"), 1, 0);
    auto* methods = new QHBoxLayout;
    for (QRadioButton* radio : Radios({8704, 8708}, {"GPS Plus", "Odometer"}, m_values.distanceMethod))
        methods->addWidget(radio);
    calcGrid->addLayout(methods, 1, 1);
    calcGrid->setColumnStretch(0, 1);

    // Index 0 is the standard group and 1 the specialist one, here and in the two arrays that
    // follow.
    QGroupBox* groups[2] = {Group("Standard Report Selection"), Group("Specialist Report Selection")};
    QGridLayout* groupGrids[2] = {new QGridLayout(groups[0]), new QGridLayout(groups[1])};
    // Each group counts its own boxes, because i runs over both groups and would leave gaps in the
    // grids.
    int placed[2] = {0, 0};
    for (std::size_t i = 0; i < prefsdlg::kReportChoices.size(); ++i) {
        const int group = prefsdlg::kReportChoices[i].specialist ? 1 : 0;
        // Two boxes to a row: a group's first three go to (0, 0), (0, 1) and (1, 0).
        groupGrids[group]->addWidget(Check(kReportIds[i], prefsdlg::kReportChoices[i].text, m_values.reports[i]),
                                     placed[group] / 2, placed[group] % 2);
        ++placed[group];
    }

    auto* column = new QVBoxLayout(this);
    column->addWidget(calculations);
    column->addWidget(groups[0]);
    column->addWidget(groups[1]);
    column->addStretch(1);
}
