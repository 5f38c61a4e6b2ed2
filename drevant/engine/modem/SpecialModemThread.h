// A modem thread whose every call performs one maintenance action on the
// unit called (a remote reset, a spot location, a fuel flow meter set-up,
// writing or reading the unit's parameters) instead of the normal session.
// The mode is fixed when the thread is created; a unit created under one of
// the special identifiers switches the modem collection into that mode.
//
// Invariants:
// - The special identifiers are compared exactly (letter case included).
// - A unit that does not acknowledge the action ends the call with 5.
#pragma once

#include "drevant/engine/modem/BaseGSMThread.h"

#include <array>
#include <vector>

namespace drevant {

class CSpecialModemThread : public CBaseGSMThread {
public:
    enum eSpecialModemModes : unsigned {
        eRestoreOrbel = 0, eIgnitionReset, eFactoryReset, eMaintenanceReset, eSpotLocation, eFuelMeterSetup,
        eSetTrovexParams, eGetTrovexParams, eNotSpecial = 999,
    };
    static const std::array<const char*, 8> s_SpecialModemVehicleIds;

    CSpecialModemThread(const CBaseModemInfo& info, ModemQueues queues, IModemBackEnd* backEnd,
                        CResourceCollection* resources, bool binaryTransfer, unsigned mode);
    // Stops the machine while this thread's own states and members still exist.
    ~CSpecialModemThread() override;

    static eSpecialModemModes LookupEnumForSpecialVehicleId(const std::string& id);
    static void GetSpecialVehicleNames(const std::vector<std::string>& names, std::vector<std::string>& special);

    unsigned GetMode() const { return m_mode; }
    std::uint32_t GetActionParameter() const { return m_parameter; }

protected:
    void DialNumber() override;
    void ReceiveCallBackInit() override;
    void SendUploadInit() override;
    void ReceiveDownloadHdr() override;
    void ReceiveDownloadMsg() override;

private:
    unsigned m_mode;
    std::uint32_t m_parameter = 0;
    std::string m_registration;
};

}  // namespace drevant
