/*
 * Builds the unit choices from tables: kMeasurementGroups gives titles and texts, kRadioIds the
 * ids, and m_values.choices the selections. The index g joins them, so the three must keep the
 * same order.
 */
#include "lumvex/dialogs/settings/preferences/pages/MeasurementPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

const std::array<std::array<int, 3>, 6> CPrefsSubDialogMeasurement::kRadioIds {{
    {8766, 8767, 8768},
    {8769, 8770, 8771},
    {8772, 8773, 8778},
    {8774, 8775, 0},
    {8779, 8780, 8781},
    {8776, 8777, 0},
}};

CPrefsSubDialogMeasurement::CPrefsSubDialogMeasurement(COrbelPrefs& prefs, QWidget* parent)
    : CPrefsPage(prefs, parent)
{
    InitMeasurementPrefs();
}

void CPrefsSubDialogMeasurement::InitMeasurementPrefs() { m_values = prefsdlg::SMeasurementPrefs::Read(m_prefs); }

void CPrefsSubDialogMeasurement::UpdateMeasurementPrefs() { m_values.Write(m_prefs); }

void CPrefsSubDialogMeasurement::BuildControls()
{
    auto* grid = new QGridLayout(this);
    for (std::size_t g = 0; g < prefsdlg::kMeasurementGroups.size(); ++g) {
        const prefsdlg::SMeasurementGroup& group = prefsdlg::kMeasurementGroups[g];
        std::vector<int> ids;
        std::vector<std::string> texts;
        // Count() must stop before a 0 in the id row, which is no button, and may not exceed 3,
        // the row's width.
        for (int i = 0; i < group.Count(); ++i) {
            ids.push_back(kRadioIds[g][static_cast<std::size_t>(i)]);
            texts.emplace_back(group.texts[static_cast<std::size_t>(i)]);
        }
        auto* box = Group(group.title);
        auto* column = new QVBoxLayout(box);
        for (QRadioButton* radio : Radios(ids, texts, m_values.choices[g])) column->addWidget(radio);
        column->addStretch(1);
        // Fills two columns row by row: g = 3 lands in row 1, column 1. Six groups use rows 0 to
        // 2, leaving row 3 to stretch.
        grid->addWidget(box, static_cast<int>(g) / 2, static_cast<int>(g) % 2);
    }
    grid->setRowStretch(3, 1);
}
