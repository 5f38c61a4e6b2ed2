// The tote commands' dialogs as Qt windows: the choose-strings dialog, the
// tracking dialog and the geofence chooser, each modal for one command.
#pragma once

#include "lumvex/views/tote/ToteCommands.h"

class QWidget;

class CToteDialogs : public tote::IToteDialogs {
public:
    explicit CToteDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    bool ChooseStrings(std::vector<std::string>& labels, bool tickAll, const std::string& caption,
                       const std::string& prompt, const std::string& preselect) override;
    std::optional<tote::TrackingChoice> Tracking(int maxMessages) override;
    std::optional<tote::GeofenceChoice> ChooseGeofence(CGeofenceUpload& offer, CGeofenceUpload& choice) override;

private:
    QWidget* m_parent;
};
