// "port-properties": the properties of a modem never set up on COM3;
// "port-properties-landline": a configured modem on COM2 on a land line,
// its incoming permits greyed.
#include "lumvex/dialogs/settings/ports/PortPropertiesDialog.h"
#include "tools/windowdemo/DemoRegistry.h"

#include <QObject>

namespace {

class ModemHolder : public QObject {
public:
    explicit ModemHolder(drevant::CBaseModemInfo info) : modem(std::move(info)) {}
    drevant::CBaseModemInfo modem;
};

QWidget* MakePortDialog(drevant::CBaseModemInfo info, bool landLine)
{
    auto* holder = new ModemHolder(std::move(info));
    auto* dialog = new CPortPropertiesDialog(&holder->modem, landLine);
    holder->setParent(dialog);
    return dialog;
}

}  // namespace

KOVRA_DEMO_WINDOW("port-properties", [](const windowdemo::DemoOptions&) {
    return MakePortDialog(drevant::CBaseModemInfo(drevant::CBaseModemInfo::kNoIdentifier, "", 3, 0, true, false, false),
                          false);
});

KOVRA_DEMO_WINDOW("port-properties-landline", [](const windowdemo::DemoOptions&) {
    return MakePortDialog(drevant::CBaseModemInfo("Office line", "01632 960123", 2, 1, true, true, true), true);
});
