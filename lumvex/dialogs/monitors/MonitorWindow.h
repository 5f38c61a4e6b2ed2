// What every call and modem monitor window shares: a resizeable window
// whose placement is kept under its "Layout\..." key, which starts hidden,
// and which Escape and the close box only hide (the window object lives as
// long as the main frame).
#pragma once

#include "platform/ui/ResizeableDialog.h"

#include <QCloseEvent>

#include <string>

namespace monitors {

class CMonitorWindow : public platform::ui::CResizeableDialog {
public:
    CMonitorWindow(const char* caption, const std::string& placementKey, QSize initialSize, QWidget* parent)
        : CResizeableDialog(parent)
    {
        setWindowTitle(QString::fromUtf8(caption));
        resize(initialSize);
        setModal(false);
        SetInitialVisibility(false);
        AutoLoadPlacement(placementKey);
    }

    void reject() override { SetVisibility(platform::ui::SW_HIDE); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        SetVisibility(platform::ui::SW_HIDE);
    }
};

}  // namespace monitors
