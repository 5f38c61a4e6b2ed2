/*
 * Gives journey figures only for ignition-off records, with fallbacks for others.
 */
#include "comms/messages/DownloadIgnition.h"

double CDownloadIgnition::GetDistanceInKm() { return IsIgnitionOff() ? m_dDistanceKm : 0.0; }

double CDownloadIgnition::GetGPSMaxSpeedInKph() { return IsIgnitionOff() ? m_dGPSMaxSpeedKph : kUnknown; }
