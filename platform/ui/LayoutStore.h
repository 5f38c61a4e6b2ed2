// Window placements and list column layouts kept in the registry store.
//
// Layout keys are given as the windows name them ("Layout\CallNotification-
// Dialog"), relative to the application's profile key in the current user's
// hive. Each layout is one binary value under its key: what Qt's
// saveGeometry or QHeaderView::saveState produced.
//
// Invariants:
// - Nothing goes through QSettings; the registry store is the only place.
// - A missing or empty value loads as nullopt, so a first start keeps the
//   window's own defaults.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace platform::ui {

// The profile key of the application ("Software\<maker>\<title>"), under
// which the "Layout\..." keys lie. The program may set another one.
std::string ProfileKey();
void SetProfileKey(std::string key);

std::optional<QByteArray> LoadLayout(const std::string& layoutKey, const std::string& valueName);
// True when the value is on the disk.
bool SaveLayout(const std::string& layoutKey, const std::string& valueName, const QByteArray& data);

}  // namespace platform::ui
