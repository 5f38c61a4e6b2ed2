/*
 * Points the shared CLumvex at this object's own members, and clears that configuration again
 * before those members are destroyed.
 */
#include "lumvex/facade/qt/ProgramFacade.h"

namespace lumvex {

CProgramFacade::CProgramFacade(QWidget* mainWindow, QtFacadeDialogs::Collaborators collaborators)
    : m_dialogs(m_backEnd, std::move(collaborators), mainWindow), m_extraction(m_backEnd)
{
    CLumvex::GetInstance()->Configure({&m_backEnd, &m_dialogs, nullptr, &m_extraction});
}

CProgramFacade::~CProgramFacade() { CLumvex::GetInstance()->Configure({}); }

}  // namespace lumvex
