// "Units": how the units look on the map: the global symbol size and the
// three labels (primary and secondary real-time labels, tracked label),
// each with its size, Bold, Italic and text and background colours.
//
// Every group has a sample. A sample's font is rebuilt when its size text
// changes or (labels) Bold or Italic is clicked, and only while the size
// text reads as a number above 0; otherwise it keeps its font. Label
// samples draw "  Label Text  " in their text colour on their background
// colour and follow each colour choice at once; the symbol sample draws
// the unit symbol "D" in black.
#pragma once

#include "lumvex/dialogs/settings/preferences/PrefsPage.h"
#include "lumvex/views/ColorCtrl.h"
#include "lumvex/views/FontCtrl.h"

#include <QLabel>

#include <array>

namespace platform::ui {
class CXTColorPicker;
}

// The symbol sample: the unit symbol in the map's symbol font, in black.
class CSymbolSample : public QWidget {
public:
    static constexpr const char* kFont = "VuvAroVarazar";
    static constexpr char kSymbol = 'D';

    explicit CSymbolSample(QWidget* parent = nullptr);
    void SetHeight(int height);  // negated character height in pixels
    int Height() const { return m_height; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_height = -24;
};

using CLabelSample = CFontCtrl<CColorCtrl<QLabel>>;

class CPrefsSubDialogVehicle : public CPrefsPage {
public:
    static constexpr const char* kLabelSampleText = "  Label Text  ";
    static constexpr const char* kLabelFont = "Arial";
    static constexpr int kBoldWeight = 900;
    static constexpr int kNormalWeight = 400;

    explicit CPrefsSubDialogVehicle(COrbelPrefs& prefs, QWidget* parent = nullptr);

    void InitVehiclePrefs();
    void UpdateVehiclePrefs();
    void UpdatePrefs() override { UpdateVehiclePrefs(); }
    const prefsdlg::SVehiclePrefs& Values() const { return m_values; }

    CLabelSample* LabelSample(int label) const { return m_samples[static_cast<std::size_t>(label)]; }
    CSymbolSample* SymbolSample() const { return m_symbolSample; }
    platform::ui::CXTColorPicker* Picker(int label, bool background) const;

protected:
    void BuildControls() override;
    void OnControlsLoaded() override;

private:
    struct SLabelControls;
    QWidget* LabelGroup(int label);
    void RebuildLabelFont(int label);
    void RebuildSymbolFont();
    void PaintLabel(int label);

    prefsdlg::SVehiclePrefs m_values;
    std::array<CLabelSample*, prefsdlg::SVehiclePrefs::eLabelCount> m_samples {};
    std::array<std::array<platform::ui::CXTColorPicker*, 2>, prefsdlg::SVehiclePrefs::eLabelCount> m_pickers {};
    CSymbolSample* m_symbolSample = nullptr;
};
