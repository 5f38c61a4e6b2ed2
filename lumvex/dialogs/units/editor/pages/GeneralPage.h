// The unit editor's general page: the identifier (editable only while the
// unit is new), GSM or radio communications, the trailer tick, and the
// unit's map symbol and colour, drawn with the map's icon set.
//
// Invariants:
// - The symbol list holds the vehicle symbols in their order, each drawn
//   in the unit's colour; it is hidden until "Change" is pressed.
// - Hiding the page of a new unit titles the editor "New Unit: " and the
//   identifier typed so far.
#pragma once

#include "lumvex/dialogs/units/editor/pages/EditUnitSubDialog.h"
#include "platform/ui/QtText.h"

#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class CStrictEdit;
class CXTColorPicker;
}  // namespace platform::ui

// The unit's symbol, drawn in its colour on the window colour.
class CUnitSymbolView : public QWidget {
public:
    explicit CUnitSymbolView(QWidget* parent = nullptr);
    void SetSymbol(char symbol, COLORREF colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char m_symbol = 'D';
    COLORREF m_colour = 0;
};

class CEditUnitGeneralSubDialog : public CEditUnitSubDialog {
public:
    static constexpr int kMaxIdentifier = 100;
    static constexpr int kSymbolPixels = 30;

    void UpdateControls(bool exchange) override;

    // The symbol list's reactions, as the user drives them.
    void OnChooseVehicleSymbolButton();
    void OnSelchangeVehicleSymbolList(int row);
    void OnColourChosen(COLORREF colour);

    bool IsSymbolListVisible() const;
    QWidget* IdentifierEdit() const;
    QRadioButton* RadioChoice() const { return m_radio; }
    QRadioButton* GsmChoice() const { return m_gsm; }

protected:
    bool OnInitDialog() override;
    // Hides the symbol list when it loses the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnShowWindow(bool show) override;
    bool DoDataExchange(bool save) override;

private:
    void ReadControls();

    platform::ui::CStrictEdit* m_identifier = nullptr;
    QCheckBox* m_trailer = nullptr;
    QRadioButton* m_gsm = nullptr;
    QRadioButton* m_radio = nullptr;
    CUnitSymbolView* m_symbol = nullptr;
    QPushButton* m_change = nullptr;
    platform::ui::CXTColorPicker* m_colour = nullptr;
    QListWidget* m_symbols = nullptr;
};
