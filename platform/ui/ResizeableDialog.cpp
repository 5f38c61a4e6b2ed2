/*
 * Keeps a dialog's geometry in the layout store under the key given to AutoLoadPlacement; until
 * that call, the saves made on hiding, closing and destruction write nothing.
 */
#include "platform/ui/ResizeableDialog.h"

#include "platform/ui/LayoutStore.h"

#include <QCloseEvent>
#include <QHideEvent>

namespace platform::ui {

namespace {
constexpr const char* kPlacementValue = "Placement";
}

CXTResizeDialog::CXTResizeDialog(QWidget* parent) : QDialog(parent)
{
    setSizeGripEnabled(true);
}

CResizeableDialog::CResizeableDialog(QWidget* parent) : CXTResizeDialog(parent) {}

CResizeableDialog::~CResizeableDialog()
{
    // Once this destructor ends, a hide by the base class no longer reaches the hideEvent below,
    // so a visible dialog is saved now.
    if (isVisible()) {
        SavePlacement();
    }
}

bool CResizeableDialog::AutoLoadPlacement(const std::string& key)
{
    // Kept even when nothing was saved yet, so that the first hide creates the entry.
    m_placementKey = key;
    const auto saved = LoadLayout(key, kPlacementValue);
    return saved && restoreGeometry(*saved);
}

bool CResizeableDialog::SavePlacement()
{
    return !m_placementKey.empty() && SaveLayout(m_placementKey, kPlacementValue, saveGeometry());
}

void CResizeableDialog::SetVisibility(int showCommand)
{
    switch (showCommand) {
    case SW_HIDE:
        hide();
        break;
    case SW_SHOWMINIMIZED:
        showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        showMaximized();
        break;
    default:
        // show() alone would leave a minimised window minimised.
        if (isMinimized()) {
            showNormal();
        } else {
            show();
        }
        raise();
        break;
    }
}

void CResizeableDialog::SetInitialVisibility(bool visible)
{
    m_initiallyVisible = visible;
    if (!visible) {
        hide();
    }
}

void CResizeableDialog::hideEvent(QHideEvent* event)
{
    // Spontaneous hides come from the window system, as when minimising; only the program's own
    // are saved.
    if (!event->spontaneous()) {
        SavePlacement();
    }
    CXTResizeDialog::hideEvent(event);
}

void CResizeableDialog::closeEvent(QCloseEvent* event)
{
    SavePlacement();
    CXTResizeDialog::closeEvent(event);
}

}  // namespace platform::ui
