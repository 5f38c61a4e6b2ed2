// "tote": the fleet status board over a generated fleet (1,000 units in 50
// groups unless --units says otherwise) with the engine's reports playing
// into it: calls queued, started and ended, next calls, fixes and in-cab
// messages.
#include "lumvex/dialogs/tote/ToteDialogs.h"
#include "lumvex/views/tote/ToteWindow.h"
#include "tools/windowdemo/DemoRegistry.h"
#include "tools/windowdemo/windows/ToteDemoData.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultUnits = 1000;
constexpr int kFeedMs = 100;
constexpr int kReportsPerTick = 40;

class ToteDemo : public QWidget {
public:
    explicit ToteDemo(int units) : m_units(units), m_fleet(units), m_commands(m_fleet.view, m_dialogs)
    {
        m_fleet.Rebuild();
        for (int n = 0; n < units; ++n) {  // a first round of calls so every row has news
            m_fleet.Feed(n, 2 + (n % 4 == 0 ? 4 : 0));
            m_fleet.Feed(n, 3);
            if (n % 3 == 0) {
                m_fleet.Feed(n, 4);  // a position
            }
            if (n % 7 == 0) {
                m_fleet.Feed(n, 5);  // an unread in-cab message
            }
        }
        m_fleet.Feed(0, 0);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new CToteWindow(m_fleet.view, m_commands, this));
        resize(1100, 600);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            for (int i = 0; i < kReportsPerTick; ++i, ++m_next) {
                m_fleet.Feed(1 + m_next % (m_units - 1), m_next / (m_units - 1));
            }
        });
        timer->start(kFeedMs);
    }

private:
    int m_units;
    int m_next = 0;
    totedemo::Fleet m_fleet;
    CToteDialogs m_dialogs;
    CToteCommands m_commands;
};

}  // namespace

KOVRA_DEMO_WINDOW("tote", [](const windowdemo::DemoOptions& options) -> QWidget* {
    return new ToteDemo(options.units > 20 ? options.units : kDefaultUnits);
});
