// The unit editor's radio page: a TDMA base unit on a serial port, or a
// remote unit with its remote id, reached through one of the fleet's base
// units.
//
// Invariants:
// - The port list is "COMn" for every serial port present, then
//   "Disabled"; a stored port no longer present selects the first entry.
// - The base unit list is the fleet's TDMA base units (this unit left out),
//   then "< unspecified >", which is selected when the stored one is absent.
// - Switching to "Remote Unit" proposes the remote id 1 in place of 0.
#pragma once

#include "lumvex/dialogs/units/editor/pages/EditUnitSubDialog.h"

class QGroupBox;
class QComboBox;
class QRadioButton;

namespace platform::ui {
class CGorvNumericEdit;
}  // namespace platform::ui

class CEditUnitRadioCommsSubDialog : public CEditUnitSubDialog {
public:
    void UpdateControls(bool exchange) override;
    // Copies the three texts into the values while the window exists.
    void CopyControlTexts();
    void OnModeClicked(bool baseUnit);

    QComboBox* PortList() const { return m_port; }
    QComboBox* BaseUnitList() const { return m_baseUnit; }
    QRadioButton* BaseUnitButton() const { return m_base; }
    QRadioButton* RemoteUnitButton() const { return m_remote; }
    QWidget* RemoteIdEdit() const;
    QGroupBox* UnitTypeGroup() const { return m_unitGroup; }

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool show) override;
    bool DoDataExchange(bool save) override;

private:
    void ApplyMode(bool baseUnit);

    QRadioButton* m_ownProtocol = nullptr;
    QRadioButton* m_tdma = nullptr;
    QRadioButton* m_base = nullptr;
    QRadioButton* m_remote = nullptr;
    QComboBox* m_port = nullptr;
    QComboBox* m_baseUnit = nullptr;
    platform::ui::CGorvNumericEdit* m_remoteId = nullptr;
    QComboBox* m_nmeaPort = nullptr;
    QGroupBox* m_protocolGroup = nullptr;
    QGroupBox* m_unitGroup = nullptr;
    QGroupBox* m_nmeaGroup = nullptr;
    bool m_baseMode = true;
};
