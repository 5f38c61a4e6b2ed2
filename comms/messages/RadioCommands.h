// The commands the office sends to a radio base unit.
//
//   CRadioHostInit       320, radio type 0x1000, 16 bytes: initialises the
//                        base unit; every remote unit enabled by default
//   CRadioHostUtility    321, radio type 0x4000, 16 bytes: utility command
//   CRadioHostShortComm  322, radio type 0x2000, 16 bytes: a command word
//                        passed on to remote units (the red LED)
//   CRadioHostLongComm   323, radio type 0x3000, 64 bytes: 48 bytes of
//                        command data passed on to remote units
//
// Every command names the remote units (0-47) it concerns in one mask: a
// uint32 at offset 8 (bit n = unit n, units 0-31) and a uint16 at offset 12
// (bit n - 32, units 32-47). TRadioRemoteMask works on that mask for every
// command class alike.
//
// To send a command: build it, set its mask and command fields, call
// UpdateCheckSum, then write the GetSize() bytes of
// EncodeMessageForCommOutput to the base unit's port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "comms/messages/MessageClassTable.h"
#include "comms/messages/RadioFrame.h"
#include "comms/messages/RecordImpl.h"

#pragma pack(push, 1)
// Initialisation and utility commands.
struct RADIO_HOST_COMMAND {
    std::uint16_t sync;
    std::uint16_t type;
    std::uint32_t reserved;
    std::uint32_t remoteUnitsLow;   // units 0-31
    std::uint16_t remoteUnitsHigh;  // units 32-47
    std::uint16_t checksum;
};

struct RADIO_HOST_SHORT_COMM {
    std::uint16_t sync;
    std::uint16_t type;
    std::uint16_t reserved;
    std::uint16_t command;  // ERedLedCommand
    std::uint32_t remoteUnitsLow;
    std::uint16_t remoteUnitsHigh;
    std::uint16_t checksum;
};

struct RADIO_HOST_LONG_COMM {
    std::uint16_t sync;
    std::uint16_t type;
    std::uint32_t reserved;
    std::uint32_t remoteUnitsLow;
    std::uint16_t remoteUnitsHigh;
    std::uint8_t data[48];
    std::uint16_t checksum;
};
#pragma pack(pop)

// The remote-unit mask of command class T (a mixin of T itself).
template <class T>
class TRadioRemoteMask {
public:
    static constexpr std::size_t kMaskLowOffset = 8;
    static constexpr std::size_t kMaskHighOffset = 12;

    virtual ~TRadioRemoteMask() = default;

    // The command that holds this mask; none in the template itself.
    virtual T* GetMsg() { return nullptr; }

    // False, and nothing changed, for a unit of 48 or more.
    bool EnableARemoteUnit(std::uint16_t unit) { return Change(unit, &CMessage::AddToRemoteUnitMask); }
    bool DisableARemoteUnit(std::uint16_t unit) { return Change(unit, &CMessage::RemoveFromRemoteUnitMask); }
    void EnableAllRemoteUnits() { SetAll(0xFFFFFFFFu, 0xFFFFu); }
    void DisableAllRemoteUnits() { SetAll(0, 0); }

private:
    using MaskChange = bool (*)(int, std::uint32_t&, std::uint16_t&);

    template <class Raw>
    static constexpr bool MaskInPlace() {
        return offsetof(Raw, remoteUnitsLow) == kMaskLowOffset && offsetof(Raw, remoteUnitsHigh) == kMaskHighOffset;
    }

    bool Change(std::uint16_t unit, MaskChange change) {
        T* message = GetMsg();
        if (message == nullptr) {
            return false;
        }
        auto& raw = message->GetRaw();
        static_assert(MaskInPlace<std::remove_reference_t<decltype(raw)>>());
        std::uint32_t low = raw.remoteUnitsLow;
        std::uint16_t high = raw.remoteUnitsHigh;
        if (!change(unit, low, high)) {
            return false;
        }
        raw.remoteUnitsLow = low;
        raw.remoteUnitsHigh = high;
        return true;
    }

    void SetAll(std::uint32_t low, std::uint16_t high) {
        if (T* message = GetMsg()) {
            message->GetRaw().remoteUnitsLow = low;
            message->GetRaw().remoteUnitsHigh = high;
        }
    }
};

// What every command class has: its record and its mask, and the class name
// as its debug text.
template <class Derived, class Base, class Raw, std::uint16_t ClassId>
class CRadioCommand : public CRecordImpl<Derived, Base, Raw, ClassId>, public TRadioRemoteMask<Derived> {
public:
    Derived* GetMsg() override { return static_cast<Derived*>(this); }
    std::string FormatDebugData() const override {
        return std::string(MessageClassTable::FindByClassId(ClassId)->name);
    }
};

class CRadioHostInit : public CRadioCommand<CRadioHostInit, CRadioOutBaseMs, RADIO_HOST_COMMAND, 320> {
public:
    static void SetTemplateFields(RADIO_HOST_COMMAND& raw) {
        raw.remoteUnitsLow = 0xFFFFFFFFu;
        raw.remoteUnitsHigh = 0xFFFFu;
    }

    CRadioHostInit() = default;
    // One character per remote unit 0-47: '0' disables the unit, any other
    // character leaves it enabled. A text of any length but 48 (or none)
    // leaves every unit enabled.
    explicit CRadioHostInit(const char* mask);
};

class CRadioHostUtility : public CRadioCommand<CRadioHostUtility, CRadioOutBaseMs, RADIO_HOST_COMMAND, 321> {
public:
    static void SetTemplateFields(RADIO_HOST_COMMAND& raw) {
        raw.remoteUnitsHigh = 0xFFFFu;
        raw.checksum = 0;
    }
};

class CRadioHostShortComm
    : public CRadioCommand<CRadioHostShortComm, CRadioOutRemoteMs, RADIO_HOST_SHORT_COMM, 322> {
public:
    enum ERedLedCommand : std::uint16_t {
        eRedLedOn = 1,
        eRedLedFlashFast = 2,
        eRedLedFlashSlow = 4,
        eRedLedOff = 8,
    };

    void SetCommandToRedLedOn() { m_raw.command = eRedLedOn; }
    void SetCommandToRedLedFlashFast() { m_raw.command = eRedLedFlashFast; }
    void SetCommandToRedLedFlashSlow() { m_raw.command = eRedLedFlashSlow; }
    void SetCommandToRedLedOff() { m_raw.command = eRedLedOff; }
};

class CRadioHostLongComm : public CRadioCommand<CRadioHostLongComm, CRadioOutRemoteMs, RADIO_HOST_LONG_COMM, 323> {};
