/*
 * Builds the address conversion controls for the emissions report and keeps them in step with a
 * CDruskValues object. ShowValues copies the values into the controls; user actions go the other
 * way through ReadValues, after which UpdateEnabled derives from the values which controls can be
 * used. The wording and the accepted range of metres come from the text set given to the
 * constructor.
 */
#include "lumvex/dialogs/reports/pages/DruskAccuracyControls.h"

#include "lumvex/dialogs/settings/SettingsMessages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reportpages {

// The last two numbers are the lowest and highest metres accepted. The page allows 0, while the
// dialog set below starts at 1.
const CDruskAccuracyControls::Texts CDruskAccuracyControls::kPageTexts = {
    "Convert locations to Address and Postcode", "Address Accuracy", "Highest Possible (convert all locations)",
    "within", "metres", 0, 99};
const CDruskAccuracyControls::Texts CDruskAccuracyControls::kDialogTexts = {
    "Convert locations to Address and Postcode", "Address-Accuracy", "Highest possible (convert all locations)",
    "within", "meters", 1, 99};

namespace {
constexpr const char* kNote = "(This may take a few minutes)";
constexpr const char* kSecondRadio = "Do not convert following position if ";
}  // namespace

CDruskAccuracyControls::CDruskAccuracyControls(CDruskValues& values, const Texts& texts, QWidget* parent)
    : QWidget(parent), m_values(values), m_texts(texts)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_convert = new QCheckBox(texts.convert);
    layout->addWidget(m_convert);
    auto* note = new QLabel(kNote);
    note->setContentsMargins(20, 0, 0, 0);
    layout->addWidget(note);
    m_frame = new QGroupBox(texts.frame);
    auto* grid = new QGridLayout(m_frame);
    m_highest = new QRadioButton(texts.highest);
    m_metresRadio = new QRadioButton(kSecondRadio);
    m_within = new QLabel(texts.within);
    m_metres = new QLineEdit;
    // The validator only limits typing; the real range is checked in ReadValues. 120 can therefore
    // be typed but is refused against a maximum of 99.
    m_metres->setValidator(new QIntValidator(0, 999, m_metres));
    m_metres->setMaximumWidth(40);
    m_metresLabel = new QLabel(texts.metres);
    grid->addWidget(m_highest, 0, 0, 1, 4);
    grid->addWidget(m_metresRadio, 1, 0, 1, 4);
    grid->addWidget(m_within, 2, 0, Qt::AlignRight);
    grid->addWidget(m_metres, 2, 1);
    grid->addWidget(m_metresLabel, 2, 2);
    grid->setColumnStretch(3, 1);
    layout->addWidget(m_frame);
    layout->addStretch();

    // The clicked and textEdited signals come from the user only, not from setChecked or setText.
    // With toggled or textChanged, ShowValues would read half-updated controls back into the
    // values. ReadValues must run first because UpdateEnabled looks at the values, not at the
    // controls.
    connect(m_convert, &QCheckBox::clicked, this, [this] { ReadValues(); UpdateEnabled(); });
    connect(m_highest, &QRadioButton::clicked, this, [this] { ReadValues(); UpdateEnabled(); });
    connect(m_metresRadio, &QRadioButton::clicked, this, [this] { ReadValues(); UpdateEnabled(); });
    // The number of metres does not affect which controls are enabled, so no update follows.
    connect(m_metres, &QLineEdit::textEdited, this, [this] { ReadValues(); });
    ShowValues();
}

void CDruskAccuracyControls::ShowValues()
{
    m_convert->setChecked(m_values.geoReferencing);
    // Both radios sit in the same group box, so Qt keeps them exclusive and checking one clears
    // the other.
    m_highest->setChecked(m_values.radio == 0);
    m_metresRadio->setChecked(m_values.radio == 1);
    m_metres->setText(QString::number(m_values.metres));
    UpdateEnabled();
}

bool CDruskAccuracyControls::ReadValues()
{
    // The box and the radio are stored before the metres are checked, so they change even when the
    // result is false. The controls can then still be enabled correctly after a refused number.
    m_values.geoReferencing = m_convert->isChecked();
    m_values.radio = m_metresRadio->isChecked() ? 1 : 0;
    bool number = false;
    const int metres = m_metres->text().toInt(&number);
    // Empty text fails the conversion and is refused like a number out of range. The user is told
    // the range, and the values keep the last accepted metres.
    if (!number || metres < m_texts.minimum || metres > m_texts.maximum) {
        settingsdlg::Tell("Please enter an integer between " + std::to_string(m_texts.minimum) + " and " +
                                 std::to_string(m_texts.maximum) + ".");
        return false;
    }
    m_values.metres = metres;
    return true;
}

void CDruskAccuracyControls::UpdateEnabled()
{
    const bool on = m_values.AccuracyGroupEnabled();
    // The casts give the list one common element type, which the loop needs to deduce it.
    for (QWidget* control : {static_cast<QWidget*>(m_frame), static_cast<QWidget*>(m_highest),
                             static_cast<QWidget*>(m_metresRadio), static_cast<QWidget*>(m_within),
                             static_cast<QWidget*>(m_metresLabel)}) {
        control->setEnabled(on);
    }
    // The edit has a stricter rule than the rest: conversion must be on and the metres radio
    // chosen.
    m_metres->setEnabled(m_values.MetresEditEnabled());
}

}  // namespace reportpages
