// The diagnostic view: a scrolling list of what the modems and the
// communication threads report, in a fixed-pitch font with odd rows in blue,
// over the window-free diagnostic lines. Lines come from the relay's 0x8104
// (any thread); the view also writes them to the diagnostic log when asked,
// copies its content as aligned text, and offers "Call Unit Now".
#pragma once

#include "lumvex/views/diagnostic/DiagnosticLines.h"
#include "platform/dispatch/Dispatcher.h"

#include <QTreeWidget>

#include <functional>
#include <memory>

class QAction;
namespace drevant {
class CWindowMessageRelay;
class CWindowRelaySlot;
}

namespace lumvex::diagnostic {

struct DiagnosticViewOptions {
    bool timeColumn = false;         // TimeOnDiagnosticsScreen
    bool autoScroll = false;         // DevOnlyAutoScrollDiagnosticsScreen
    std::string logPath;             // the diagnostic log; empty: no log
    std::function<std::string()> lastCalledUnit;  // empty when none
    std::function<void()> callUnitNow;            // posts 0x8200
};

class DiagnosticView final : public QTreeWidget {
public:
    explicit DiagnosticView(DiagnosticViewOptions options, QWidget* parent = nullptr);
    ~DiagnosticView() override;

    void ListenTo(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay);

    void AddLine(const std::string& text, int level);
    // The whole list as aligned text, also put on the clipboard.
    std::string Copy();
    QAction* CallUnitNowAction() const { return m_callUnitNow; }
    // Enables "Call Unit Now" while a unit was called.
    void UpdateCallUnitNow();
    const CDiagnosticLines& Lines() const { return m_lines; }

    static QIcon Image(int image);

private:
    DiagnosticViewOptions m_options;
    CDiagnosticLines m_lines;
    CDiagLog m_log;
    QAction* m_callUnitNow;
    drevant::CWindowMessageRelay* m_relay = nullptr;
    std::unique_ptr<platform::IDispatcher> m_receiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_slot;
};

}  // namespace lumvex::diagnostic
