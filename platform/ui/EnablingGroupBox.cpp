/*
 * Switches the controls that lie inside a group box by position, not by parentage. SetEnableAll
 * puts the box's rectangle into the coordinates of its window, and SwitchControls then walks down
 * from that window, asking IsContainer at each widget whether to search it or to switch it as one
 * control.
 */
#include "platform/ui/EnablingGroupBox.h"

#include <QAbstractScrollArea>
#include <QDialogButtonBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

namespace platform::ui {

namespace {

// A child that is a window of its own, such as a dialog parented here, does not make the widget a
// container.
bool HasChildWidgets(const QWidget* widget)
{
    for (const QObject* child : widget->children()) {
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow()) {
            return true;
        }
    }
    return false;
}

void SwitchControls(QWidget* container, const QWidget* root, const QRect& area, const QWidget* box, bool enable)
{
    for (QObject* child : container->children()) {
        if (!child->isWidgetType()) {
            continue;
        }
        auto* widget = static_cast<QWidget*>(child);
        if (widget->isWindow()) {
            continue;
        }
        if (widget == box || CEnablingGroupBoxStatic::IsContainer(widget)) {
            SwitchControls(widget, root, area, box, enable);
            continue;
        }
        // Both rectangles are in root coordinates, however deep the control is nested. With an
        // area 100 wide from x 10, a control 20 wide at x 100 ends at 119, past 109, and keeps its
        // state.
        const QRect rect(widget->mapTo(root, QPoint(0, 0)), widget->size());
        if (area.contains(rect)) {
            widget->setEnabled(enable);
        }
    }
}

}  // namespace

CEnablingGroupBoxStatic::CEnablingGroupBoxStatic(QWidget* parent) : CEnablingGroupBoxStatic(QString(), parent) {}

CEnablingGroupBoxStatic::CEnablingGroupBoxStatic(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
}

bool CEnablingGroupBoxStatic::IsContainer(const QWidget* widget)
{
    // QScrollArea derives from QAbstractScrollArea, so it has to be recognised before the test
    // below turns that base away.
    if (qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QTabWidget*>(widget) ||
        qobject_cast<const QStackedWidget*>(widget) || qobject_cast<const QSplitter*>(widget) ||
        qobject_cast<const QDialogButtonBox*>(widget) || qobject_cast<const QScrollArea*>(widget)) {
        return true;
    }
    if (qobject_cast<const QAbstractScrollArea*>(widget)) {
        return false;  // lists, trees, text views: controls with inner parts
    }
    // The exact class name is compared because a cast to QWidget or QFrame would also accept
    // buttons, labels and other subclasses.
    const char* name = widget->metaObject()->className();
    const bool plain = qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0 ||
                       qstrcmp(name, "QDialog") == 0;
    return plain && HasChildWidgets(widget);
}

void CEnablingGroupBoxStatic::SetEnableAll(bool enable)
{
    QWidget* root = window();
    const QRect area(mapTo(root, QPoint(0, 0)), size());
    SwitchControls(root, root, area, this, enable);
}

}  // namespace platform::ui
