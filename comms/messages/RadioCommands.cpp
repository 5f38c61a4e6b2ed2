/*
 * Registers the radio host commands and builds the initialise command from a text with one
 * character per remote unit.
 */
#include "comms/messages/RadioCommands.h"

#include <cstring>

#include "comms/messages/MessageRegistry.h"

namespace {

const CMessageClassRegistrations<CRadioHostInit, CRadioHostUtility, CRadioHostShortComm, CRadioHostLongComm>
    s_registrations;

constexpr char kUnitDisabled = '0';

}  // namespace

CRadioHostInit::CRadioHostInit(const char* mask) {
    // Looking at no more than 49 characters is enough to tell a longer text from one of 48.
    if (mask == nullptr || strnlen(mask, kRemoteUnitCount + 1) != static_cast<std::size_t>(kRemoteUnitCount)) {
        return;
    }
    for (std::uint16_t unit = 0; unit < kRemoteUnitCount; ++unit) {
        if (mask[unit] == kUnitDisabled) {
            DisableARemoteUnit(unit);
        }
    }
}
