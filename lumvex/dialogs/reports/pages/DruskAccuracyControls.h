// The address options of the emissions (DRUSK) report: the convert box, the
// accuracy frame with its two radios and the metres edit. The report
// centre's emissions page and the DRUSK settings dialog both show them,
// each with its own texts and metres range.
//
// Invariants: the frame, its texts and radios follow the convert box; the
// metres edit is enabled only with the box ticked and the second radio
// chosen. A metres value outside the range is refused with the standard
// range message and never stored.
#pragma once

#include "lumvex/dialogs/reports/ReportPageValues.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace reportpages {

class CDruskAccuracyControls : public QWidget {
public:
    struct Texts {
        const char* convert;
        const char* frame;
        const char* highest;
        const char* within;
        const char* metres;
        int minimum;
        int maximum;
    };
    static const Texts kPageTexts;    // the report centre's page, 0-99
    static const Texts kDialogTexts;  // the settings dialog, 1-99

    CDruskAccuracyControls(CDruskValues& values, const Texts& texts, QWidget* parent = nullptr);

    void ShowValues();  // the values into the controls
    // The controls into the values; false (with the range message) when the
    // metres are out of range.
    bool ReadValues();

    QCheckBox* Convert() const { return m_convert; }
    QRadioButton* HighestRadio() const { return m_highest; }
    QRadioButton* MetresRadio() const { return m_metresRadio; }
    QLineEdit* MetresEdit() const { return m_metres; }
    QGroupBox* Frame() const { return m_frame; }

private:
    void UpdateEnabled();

    CDruskValues& m_values;
    const Texts& m_texts;
    QCheckBox* m_convert;
    QGroupBox* m_frame;
    QRadioButton* m_highest;
    QRadioButton* m_metresRadio;
    QLineEdit* m_metres;
    QLabel* m_within;
    QLabel* m_metresLabel;
};

}  // namespace reportpages
