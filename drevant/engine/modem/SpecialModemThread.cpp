// The special actions of a special-mode modem thread.
#include "drevant/engine/modem/SpecialModemThread.h"

#include "comms/messages/FixRecords.h"
#include "comms/messages/ParameterRecords.h"
#include "comms/messages/SessionRecords.h"

namespace drevant {
namespace {

constexpr int kHeaderNotReceived = 5;
constexpr int kCallOk = 13;
constexpr std::uint16_t kRealTimeFixClass = 420;

}  // namespace

// The order must match eSpecialModemModes, because the lookup casts the index to the mode:
// "___SpotLocation" is at index 4, which is eSpotLocation.
const std::array<const char*, 8> CSpecialModemThread::s_SpecialModemVehicleIds = {
    "___RestoreOrbel",    "___IgnitionReset",  "___FactoryReset",     "___MaintenanceReset",
    "___SpotLocation",    "___FuelMeterSetup", "___SetTrovexParams",  "___GetTrovexParams",
};

CSpecialModemThread::CSpecialModemThread(const CBaseModemInfo& info, ModemQueues queues, IModemBackEnd* backEnd,
                                         CResourceCollection* resources, bool binaryTransfer, unsigned mode)
    : CBaseGSMThread(info, queues, backEnd, resources, binaryTransfer), m_mode(mode)
{
    // The meter type is asked for once, while the thread object is being built, and then serves
    // every call; without a back end it is 15.
    if (m_mode == eFuelMeterSetup)
        m_parameter = static_cast<std::uint32_t>(m_backEnd ? m_backEnd->AskFuelFlowMeterType() : 15);
}

CSpecialModemThread::~CSpecialModemThread()
{
    TerminateThread();
    Join();
}

CSpecialModemThread::eSpecialModemModes CSpecialModemThread::LookupEnumForSpecialVehicleId(const std::string& id)
{
    for (std::size_t i = 0; i < s_SpecialModemVehicleIds.size(); ++i)
        if (id == s_SpecialModemVehicleIds[i]) return static_cast<eSpecialModemModes>(i);
    return eNotSpecial;
}

// Keeps the order and any duplicates of names. The two vectors must be different objects, since
// special is emptied before names is read.
void CSpecialModemThread::GetSpecialVehicleNames(const std::vector<std::string>& names,
                                                 std::vector<std::string>& special)
{
    special.clear();
    for (const auto& name : names)
        if (LookupEnumForSpecialVehicleId(name) != eNotSpecial) special.push_back(name);
}

// The registration and flags are asked for before dialling, so that SendUploadInit finds them
// ready once the call is up. They are asked for again at each dial, and without a back end a
// default answer is used.
void CSpecialModemThread::DialNumber()
{
    if (m_mode == eSetTrovexParams) {
        const std::string caption = m_request->GetId() + " (" + m_request->GetDataPhoneNumber() + ")";
        const RegistrationAnswer answer = m_backEnd ? m_backEnd->AskRegistration(caption) : RegistrationAnswer{};
        m_parameter = answer.flags;
        m_registration = answer.registration;
    }
    CModemThread::DialNumber();
}

// Sends the one record that names the action and picks the state that matches the unit's reply. A
// spot location waits for a fix and a parameter read for two parameter records, each before the
// acknowledgement; the other actions wait for the acknowledgement directly.
void CSpecialModemThread::SendUploadInit()
{
    m_radix = static_cast<eSeqNumberRadix>(0);
    CGsmSpecialInit init;
    init.SetToDefault();
    EState next = eReceiveDownloadHdr;
    switch (m_mode) {
        case eFactoryReset: init.SetActionToSuperReset(); break;
        case eMaintenanceReset: init.SetActionToPrepareForCodeUpload(); break;
        case eSpotLocation:
            init.SetActionToSpotLocation();
            next = eReceiveDownloadMsg;
            break;
        case eFuelMeterSetup: init.SetActionToFuelFlowMeterInitialise(static_cast<int>(m_parameter)); break;
        case eSetTrovexParams:
            // Only the low eight bits of the flags are sent: 0x102 would go out as 0x02.
            init.SetActionToSetTrovexParams(m_registration, static_cast<std::uint8_t>(m_parameter));
            break;
        case eGetTrovexParams:
            init.SetActionToGetTrovexParams();
            next = eReceiveCallBackInit;
            break;
        // Takes eRestoreOrbel, eIgnitionReset and any mode number without a case of its own.
        default: init.SetActionToStandardReset(); break;
    }
    SendRecord(init);
    SetState(next);
}

void CSpecialModemThread::ReceiveCallBackInit()
{
    MessagePtr params = ReceiveRecord();
    // The second record is read only when the first is of the expected type, so a wrong or absent
    // first record ends the call without another wait.
    MessagePtr modem = params && params->GetThisMessageType() == CGsmTrovexParams::kClassId ? ReceiveRecord() : nullptr;
    if (!modem || modem->GetThisMessageType() != CGsmModemParams::kClassId) return Fail(kHeaderNotReceived);
    SetState(eReceiveDownloadHdr);
}

void CSpecialModemThread::ReceiveDownloadMsg()
{
    MessagePtr record = ReceiveRecord();
    if (!record || record->GetThisMessageType() != kRealTimeFixClass) return Fail(kHeaderNotReceived);
    ProcessInRealTime(*record);
    SetState(eReceiveDownloadHdr);
}

void CSpecialModemThread::ReceiveDownloadHdr()
{
    MessagePtr record = ReceiveRecord();
    // Fail ends the call for both outcomes here: an acknowledgement gives 13, anything else,
    // including no record, gives 5.
    Fail(record && record->GetThisMessageType() == CGsmSpecialAck::kClassId ? kCallOk : kHeaderNotReceived);
}

}  // namespace drevant
