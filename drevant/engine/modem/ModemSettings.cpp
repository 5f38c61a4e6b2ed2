/*
 * Builds, stores, edits and compares the settings of one modem. Serialize writes and reads the
 * same eight values in one fixed order, so its two branches have to be changed together. In the
 * archive, numbers and flags shrink to single bytes, while the rest of the class works on plain
 * int and bool members. The inUse flag takes part in the comparison but stays out of the archive.
 */
#include "drevant/engine/modem/ModemSettings.h"

#include "platform/archive/Archive.h"

#include <cstdint>
#include <utility>

namespace drevant {

IMPLEMENT_SERIAL(CBaseModemInfo, CObject, 1)

namespace {

std::uint8_t FlagByte(bool flag) { return flag ? 1 : 0; }

bool ReadFlag(CArchive& ar)
{
    std::uint8_t byte = 0;
    ar >> byte;
    return byte == 1;
}

}  // namespace

CBaseModemInfo::CBaseModemInfo(std::string identifier_, std::string number, int port_, int row_, bool outgoing,
                               bool lowPriority, bool emergency)
    : identifier(std::move(identifier_)),
      ownNumber(std::move(number)),
      port(port_),
      row(row_),
      makesOutgoingCalls(outgoing),
      lowPriorityCallBack(lowPriority),
      emergencyCallBack(emergency)
{
}

CBaseModemInfo CBaseModemInfo::NoSettings()
{
    // A default-built object has one role switched on, the outgoing calls, so clearing that one
    // leaves none; port and row keep 255.
    CBaseModemInfo none;
    none.makesOutgoingCalls = false;
    return none;
}

void CBaseModemInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The cast keeps the low eight bits: 255 survives as it is, whereas 256 would be read back
        // as 0.
        ar << identifier << ownNumber << static_cast<std::uint8_t>(port) << static_cast<std::uint8_t>(row)
           << FlagByte(makesOutgoingCalls) << FlagByte(lowPriorityCallBack) << FlagByte(emergencyCallBack)
           << FlagByte(active);
        return;
    }
    std::uint8_t portByte = 0, rowByte = 0;
    ar >> identifier >> ownNumber >> portByte >> rowByte;
    port = portByte;
    row = rowByte;
    makesOutgoingCalls = ReadFlag(ar);
    lowPriorityCallBack = ReadFlag(ar);
    emergencyCallBack = ReadFlag(ar);
    active = ReadFlag(ar);
}

void CBaseModemInfo::InitialisePropertiesDialog(std::string& identifierOut, std::string& numberOut, bool& outgoing,
                                                bool& lowPriority, bool& emergency, int& portOut) const
{
    identifierOut = identifier;
    numberOut = ownNumber;
    outgoing = makesOutgoingCalls;
    lowPriority = lowPriorityCallBack;
    emergency = emergencyCallBack;
    portOut = port;
}

// Takes no port, although InitialisePropertiesDialog hands one out: the dialog can show the port
// but not move the modem to another.
void CBaseModemInfo::SetPropertiesDialogSettings(const std::string& newIdentifier, const std::string& newNumber,
                                                 bool outgoing, bool lowPriority, bool emergency)
{
    identifier = newIdentifier;
    ownNumber = newNumber;
    makesOutgoingCalls = outgoing;
    lowPriorityCallBack = lowPriority;
    emergencyCallBack = emergency;
}

bool CBaseModemInfo::operator==(const CBaseModemInfo& other) const
{
    return identifier == other.identifier && ownNumber == other.ownNumber && port == other.port &&
           row == other.row && makesOutgoingCalls == other.makesOutgoingCalls &&
           lowPriorityCallBack == other.lowPriorityCallBack && emergencyCallBack == other.emergencyCallBack &&
           active == other.active && inUse == other.inUse;
}

}  // namespace drevant
