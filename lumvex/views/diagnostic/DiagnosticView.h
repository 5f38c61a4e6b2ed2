// The diagnostic view: a scrolling list of what the modems and the
// communication threads report, in a fixed-pitch font with odd rows in blue,
// over the batched diagnostic model. Lines come from the relay's 0x8104
// (any thread) at any rate; the view writes each to the diagnostic log when
// asked (the file is flushed with each batch), copies its content as
// aligned text, and offers "Call Unit Now".
#pragma once

#include "lumvex/views/diagnostic/DiagnosticModel.h"
#include "platform/dispatch/Dispatcher.h"

#include <QTreeView>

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

class DiagnosticView final : public QTreeView {
public:
    explicit DiagnosticView(DiagnosticViewOptions options, QWidget* parent = nullptr);
    ~DiagnosticView() override;

    void ListenTo(platform::IUserInterfaceThread& ui, drevant::CWindowMessageRelay& relay);

    // Queues the line for the next batch and writes it to the log.
    void AddLine(const std::string& text, int level);
    // Shows every queued line now and flushes the log.
    void Flush();
    // The whole list as aligned text, also put on the clipboard.
    std::string Copy();
    QAction* CallUnitNowAction() const { return m_callUnitNow; }
    // Enables "Call Unit Now" while a unit was called.
    void UpdateCallUnitNow();
    // The lines shown, without those still queued.
    const CDiagnosticLines& Lines() const { return m_model.Lines(); }

    static QIcon Image(int image) { return DiagnosticModel::Image(image); }

private:
    int LastColumn() const;
    void BeforeRowsChange();
    void AfterRowsChange();

    DiagnosticViewOptions m_options;
    DiagnosticModel m_model;
    bool m_scrollAfterBatch = false;
    CDiagLog m_log;
    QAction* m_callUnitNow;
    drevant::CWindowMessageRelay* m_relay = nullptr;
    std::unique_ptr<platform::IDispatcher> m_receiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_slot;
};

}  // namespace lumvex::diagnostic
