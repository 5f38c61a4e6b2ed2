// "modems": the modem status window over four ports, modems on COM1 and
// COM2 (the second dialling and downloading by script), COM3 ticked while
// its unplugged modem is awaited, COM4 held by another program.
#include "lumvex/dialogs/monitors/modems/ModemStatusDialog.h"
#include "tools/windowdemo/windows/MonitorDemoData.h"

namespace {

struct ModemBackdrop : monitordemo::Backdrop {
    monitordemo::DemoModemTable table;
};

void PostState(drevant::CWindowMessageRelay& relay, int row, int state)
{
    relay.Send(platform::MakeMessage<platform::WM_APP_MODEM_STATE>(monitordemo::DemoStateContext(row), 0,
                                                                   (row << 16) | state));
}

}  // namespace

namespace {

QWidget* MakeModems(const windowdemo::DemoOptions&)
{
    auto* backdrop = new ModemBackdrop;
    auto* window = new monitors::CModemStatusDialog(
        backdrop->table, backdrop->ui, backdrop->relay, backdrop->user,
        [](drevant::CBaseModemInfo&, bool) { return false; }, nullptr, nullptr, monitors::ModemInactiveEvents {});
    backdrop->setParent(window);
    drevant::CBaseModemInfo held("", "", 4, 3, true, false, false);
    held.inUse = true;
    window->Model().OnPortInUse(held);
    PostState(backdrop->relay, 0, 1);
    PostState(backdrop->relay, 0, 2);
    PostState(backdrop->relay, 1, 1);
    PostState(backdrop->relay, 1, 6);
    static constexpr int kCall[] = {6, 7, 10, 14, 9, 9, 9, 37, 39, 2};
    auto step = std::make_shared<int>(0);
    monitordemo::Script(window, 600, [backdrop, step] {
        const int state = kCall[*step % std::size(kCall)];
        PostState(backdrop->relay, 1, state);
        if (state == 9) {
            backdrop->relay.Send(platform::MakeMessage<platform::WM_APP_MODEM_MESSAGE_COUNT>(1, 20 * (*step % 10)));
        }
        ++*step;
    });
    window->resize(480, 170);
    return window;
}

}  // namespace

KOVRA_DEMO_WINDOW("modems", MakeModems);
