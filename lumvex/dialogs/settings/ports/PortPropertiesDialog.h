// The properties of one modem port: its identifier, the modem's own data
// number and which calls it may carry. Works on the caller's modem settings
// and writes them only when OK passes the checks (CPortProperties).
//
// After a click on a permit that leaves none ticked, the permit is ticked
// again with a message. On a land line the incoming permits are cleared
// and disabled, and their group says so.
#pragma once

#include "lumvex/dialogs/settings/ports/PortProperties.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CPortPropertiesDialog : public QDialog {
public:
    // `modem` is not owned; it is written on OK only.
    CPortPropertiesDialog(drevant::CBaseModemInfo* modem, bool landLine, QWidget* parent = nullptr);

    struct Controls {
        QLineEdit* identifier = nullptr;  // 8401
        QLineEdit* dataNumber = nullptr;  // 8402
        QLineEdit* device = nullptr;      // the device behind the port's name
        QCheckBox* permits[SPortSettings::ePermitCount] = {};  // 8404, 8405, 8403
        QGroupBox* incoming = nullptr;    // 8406
        QPushButton* ok = nullptr;
        QPushButton* cancel = nullptr;
    };
    const Controls& GetControls() const { return m_ui; }

    void accept() override;  // OK

private:
    void OnPermitClicked(SPortSettings::EPermit permit);
    void ReadControls();

    drevant::CBaseModemInfo* m_modem;
    SPortSettings m_settings;
    Controls m_ui;
};
