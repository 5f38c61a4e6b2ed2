// The settings of one modem as the modem collection keeps them and the
// document stores them: its identifier and own telephone number, its COM
// port and row in the modem table, its roles (taking call requests,
// answering low-priority call-backs, answering emergency calls) and whether
// it is active.
//
// Archive record (class "CBaseModemInfo", schema 1): identifier and number
// as archive strings, then one byte each for the port, the row, the three
// roles and the active flag (roles and flag: 1 true, anything else false).
// Whether another part of the system has the port open is not stored.
//
// Invariants:
// - Port and row 255 mean "none"; settings are initialised only when both
//   are set.
// - A default-built object takes call requests: a modem thread given bare
//   settings works as an outgoing modem. NoSettings() is the empty form the
//   modem table shows for a port without a modem (no role at all).
#pragma once

#include "platform/archive/Object.h"

#include <string>

namespace drevant {

class CBaseModemInfo : public CObject {
    DECLARE_SERIAL(CBaseModemInfo)

public:
    static constexpr int kNone = 255;
    static constexpr const char* kNoIdentifier = "___NOID___";

    CBaseModemInfo() = default;
    CBaseModemInfo(std::string identifier, std::string number, int port, int row, bool outgoing,
                   bool lowPriority, bool emergency);
    CBaseModemInfo(const CBaseModemInfo&) = default;
    CBaseModemInfo& operator=(const CBaseModemInfo&) = default;

    // Port and row none, no role.
    static CBaseModemInfo NoSettings();

    void Serialize(CArchive& ar) override;

    bool IsInitialised() const { return port != kNone && row != kNone; }
    std::string GetComName() const { return "COM" + std::to_string(port); }
    std::string PortName() const { return GetComName(); }
    int GetComPortNumber() const { return port; }
    void SetComRowLookUp(int newRow) { row = newRow; }
    void SetModemActive(int isActive) { active = isActive != 0; }
    bool IsModemActive() const { return active; }
    bool HasAnyRole() const { return makesOutgoingCalls || lowPriorityCallBack || emergencyCallBack; }

    // The five values the properties dialog edits.
    void InitialisePropertiesDialog(std::string& identifierOut, std::string& numberOut, bool& outgoing,
                                    bool& lowPriority, bool& emergency, int& portOut) const;
    void SetPropertiesDialogSettings(const std::string& newIdentifier, const std::string& newNumber, bool outgoing,
                                     bool lowPriority, bool emergency);

    bool operator==(const CBaseModemInfo& other) const;

    std::string identifier;
    std::string ownNumber;       // the modem's own telephone number; may be empty
    int port = kNone;            // COM port number
    int row = kNone;             // row of the port in the collection's port table
    bool makesOutgoingCalls = true;
    bool lowPriorityCallBack = false;
    bool emergencyCallBack = false;
    bool active = true;
    bool inUse = false;          // another part of the system has the port open
};

}  // namespace drevant
