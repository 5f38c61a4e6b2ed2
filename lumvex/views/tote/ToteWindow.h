// The tote as windows: the receiver of the tote's relay slot, which hands
// the engine's reports to the tote model on the user-interface thread, and
// the window that draws the model's grid through the tree-structured grid
// control, with its tick boxes, drags and context menus.
//
// The program keeps the model and the receiver for its whole run (the model
// stores positions and call reports for the engine); the window may come and
// go with the main frame.
//
// Invariants:
// - The receiver keeps only the tote's numbers; a send from the
//   user-interface thread is handled at once, one from another thread waits
//   for the user-interface thread, a post returns at once.
// - The grid's column layout is kept under "Layout\ToteView\MainList".
#pragma once

#include "lumvex/views/tote/ToteCommands.h"
#include "platform/ui/SuperGridCtrl.h"

#include <QObject>
#include <QWidget>

class CToteRelayReceiver : public QObject, public platform::IDispatcher {
public:
    explicit CToteRelayReceiver(CSuperToteView& view, QObject* parent = nullptr) : QObject(parent), m_view(view) {}

    void Post(platform::AppMessage message) override;
    intptr_t Send(platform::AppMessage message) override;

private:
    CSuperToteView& m_view;
};

class CToteWindow : public QWidget {
public:
    static constexpr const char* s_szLayoutKey = "Layout\\ToteView\\MainList";

    CToteWindow(CSuperToteView& view, CToteCommands& commands, QWidget* parent = nullptr);

    platform::ui::CSuperGridCtrl& Grid() { return *m_grid; }
    // The context menu of the selection as the window shows it (null: none).
    class QMenu* BuildContextMenu(QWidget* parent);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CSuperToteView& m_view;
    CToteCommands& m_commands;
    platform::ui::CSuperGridCtrl* m_grid;
};
