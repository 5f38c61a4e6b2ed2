// The tote as the program runs it: the board's model over the fleet
// document, the engine's scheduler (looked up at each use: it exists only
// once the engine runs), the back end and the main frame, with its commands
// and dialogs and its receiver on the back end's relay. The model and the
// receiver live as long as the program, whether or not the board is shown.
#pragma once

#include "drevant/facade/relay/WindowMessageRelay.h"
#include "lumvex/dialogs/tote/ToteDialogs.h"
#include "lumvex/views/tote/ToteWindow.h"

#include <functional>
#include <memory>

namespace drevant {
class CDrevant;
class COrbelDoc;
}

namespace kovra {

class CMainFrame;

class CToteParts {
public:
    using MainWindow = std::function<platform::IDispatcher*()>;

    // mainWindow: the frame's dispatcher when there is one (the board is
    // made before the frame that shows it); gotoOnMap: the main map's unit
    // finder (may be empty).
    CToteParts(drevant::CDrevant& facade, drevant::COrbelDoc& document, MainWindow mainWindow,
               std::function<void(const std::string&, bool)> gotoOnMap);
    ~CToteParts();

    QWidget* CreateWindow(QWidget* parent);
    // The frame's unit and group commands (menus, toolbar, keys) reach the
    // tote's commands while the tote is the view shown.
    void BindCommands(CMainFrame& frame);
    CSuperToteView& View() { return *m_view; }

private:
    class Document;
    class Scheduler;
    class Host;

    drevant::CDrevant& m_facade;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<Host> m_host;
    CToteDialogs m_dialogs;
    std::unique_ptr<CSuperToteView> m_view;
    std::unique_ptr<CToteCommands> m_commands;
    std::unique_ptr<CToteRelayReceiver> m_receiver;
    std::unique_ptr<drevant::CWindowRelaySlot> m_slot;
};

}  // namespace kovra
