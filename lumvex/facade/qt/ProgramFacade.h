// The facade as the running program sets it up: CLumvex over CDrevant, the
// program's Qt dialogs, the window user services and the log database's
// extraction. The main frame makes one after the back end has started,
// hands Operations() to its message routing and sets the views with
// CLumvex::SetMainMapView / SetMessageView. Destroying it leaves the
// facade unconfigured (every operation then does nothing).
#pragma once

#include "lumvex/facade/Lumvex.h"
#include "lumvex/facade/extraction/DocumentExtractionSource.h"
#include "lumvex/facade/qt/DrevantFacadeBackEnd.h"
#include "lumvex/facade/qt/QtFacadeDialogs.h"

class QWidget;

namespace lumvex {

class CProgramFacade {
public:
    explicit CProgramFacade(QWidget* mainWindow, QtFacadeDialogs::Collaborators collaborators = {});
    ~CProgramFacade();
    CProgramFacade(const CProgramFacade&) = delete;
    CProgramFacade& operator=(const CProgramFacade&) = delete;

    DrevantFacadeBackEnd& BackEnd() { return m_backEnd; }
    IFacadeOperations& Operations() { return *CLumvex::GetInstance(); }

private:
    DrevantFacadeBackEnd m_backEnd;
    QtFacadeDialogs m_dialogs;
    CDocumentExtractionSource m_extraction;
};

}  // namespace lumvex
