/*
 * Keeps the choices as checkable actions in the button's own menu, with no separate list. An index
 * is a position in the menu's action list, and the tick is the action's checked state.
 */
#include "platform/ui/ChoiceWindowBtn.h"

#include "platform/ui/QtText.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace platform::ui {

namespace {
// A menu whose checkable entries toggle without closing it.
class StayOpenMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    // Toggling without calling the base handler is what keeps the menu open. It emits toggled but
    // not triggered. Releases elsewhere, or on disabled or plain entries, take QMenu's normal
    // path.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QAction* action = activeAction();
        if (action != nullptr && action->isCheckable() && action->isEnabled()) {
            action->toggle();
            return;
        }
        QMenu::mouseReleaseEvent(event);
    }
};
}  // namespace

// setMenu does not take ownership; the menu is deleted with the button because it is its child.
CChoiceWindowBtn::CChoiceWindowBtn(const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_menu(new StayOpenMenu(this))
{
    setMenu(m_menu);
}

void CChoiceWindowBtn::AddChoice(const std::string& text, bool checked)
{
    QAction* action = m_menu->addAction(ToQt(text));
    action->setCheckable(true);
    action->setChecked(checked);
}

void CChoiceWindowBtn::Reset()
{
    m_menu->clear();
}

int CChoiceWindowBtn::GetItemCount() const
{
    return static_cast<int>(m_menu->actions().size());
}

bool CChoiceWindowBtn::GetCheck(int index) const
{
    const auto actions = m_menu->actions();
    return index >= 0 && index < actions.size() && actions[index]->isChecked();
}

void CChoiceWindowBtn::SetCheck(int index, bool checked)
{
    const auto actions = m_menu->actions();
    if (index >= 0 && index < actions.size()) actions[index]->setChecked(checked);
}

}  // namespace platform::ui
