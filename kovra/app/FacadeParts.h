// The user-interface facade as the program runs it: the facade's operations
// over the back end, the document and the program's dialogs, with the
// dialogs other windows provide (the message composer, the report viewer),
// the report runner of the back end, the main map's answers to its
// questions about positions, and the message view, which shows a unit's
// last unread message for it.
//
// Invariants: made once the frame and its views exist; the frame routes its
// facade numbers and commands to Operations() while this object lives.
#pragma once

#include "lumvex/facade/FacadeOperations.h"

#include <memory>

class CMainMapWindow;
class QWidget;
namespace messageview {
class CMessageView;
}
namespace drevant {
class COrbelDoc;
}
namespace lumvex {
class CDrevantScheduleListBackEnd;
class CDrevantUnitListBackEnd;
class CProgramFacade;
}

namespace kovra {

class CMainFrame;

class CFacadeParts {
public:
    // `mainMap` and `messages` may be null (no such view).
    CFacadeParts(drevant::COrbelDoc& document, QWidget* mainWindow, CMainMapWindow* mainMap,
                 messageview::CMessageView* messages);
    ~CFacadeParts();

    lumvex::IFacadeOperations& Operations();
    // The Messaging menu's dialogs over the document: the preset messages
    // to send, the driver presets and the pending messages.
    void BindMessagingCommands(CMainFrame& frame);
    // The Group menu's lists over the document: the units (42007) and the
    // call schedules (42006), each modal over the main window.
    void BindListCommands(CMainFrame& frame);

private:
    class ComposerHost;
    class MainMapQueries;
    class MessageViewDetails;

    std::unique_ptr<ComposerHost> m_composerHost;
    // The lists' back ends for edits that start elsewhere (the facade's).
    std::unique_ptr<lumvex::CDrevantUnitListBackEnd> m_unitBackEnd;
    std::unique_ptr<lumvex::CDrevantScheduleListBackEnd> m_scheduleBackEnd;
    std::unique_ptr<MainMapQueries> m_mapQueries;
    std::unique_ptr<MessageViewDetails> m_messageDetails;
    std::unique_ptr<lumvex::CProgramFacade> m_facade;
    drevant::COrbelDoc& m_document;
    QWidget* m_mainWindow;
};

}  // namespace kovra
