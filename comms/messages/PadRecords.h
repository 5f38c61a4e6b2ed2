// Pad records: the filler behind a downloaded record in its log slot.
//
// In the holding-area and weekly log files every downloaded record takes one
// slot of 258 bytes (the stored size of the bad-record placeholder): its
// stored record, then the stored form of a pad that fills the rest. The pads
// carry no data; their last byte carries the radix of the record they pad.
// The pad classes differ only in class id, wire type and size, which all come
// from the class table, so one template makes all 26.
//
// Invariants:
// - 2 + record size + 2 + pad size == 258 for every record and its pad.
// - Template: "$$", wire type, 0xFFFF at offset 4, zeros, checksum
//   placeholder 0xFFFF, 0x0A, 0x0D.
#pragma once

#include "comms/messages/GsmMessage.h"
#include "comms/messages/RecordImpl.h"

#pragma pack(push, 1)
template <std::size_t Size>
struct SGsmPadRaw {
    SGsmHead head;
    std::uint16_t marker;  // 0xFFFF
    std::uint8_t filler[Size - sizeof(SGsmHead) - sizeof(std::uint16_t) - sizeof(SGsmTail)];
    SGsmTail tail;
};
#pragma pack(pop)

template <std::uint16_t ClassId>
class TGsmPad final : public CRecordImpl<TGsmPad<ClassId>, CGsmPadMsg,
                                         SGsmPadRaw<MessageClassTable::SizeOf(ClassId)>, ClassId> {
    using Impl = CRecordImpl<TGsmPad<ClassId>, CGsmPadMsg, SGsmPadRaw<MessageClassTable::SizeOf(ClassId)>, ClassId>;
    friend Impl;

public:
    std::string FormatDebugData() const override {
        return std::string(MessageClassTable::FindByClassId(ClassId)->name);
    }

protected:
    static void SetTemplateFields(typename Impl::RawRecord& raw) { raw.marker = 0xFFFF; }
};

using CGsmDownloadFixPad = TGsmPad<451>;
using CGsmDownloadNoFixPad = TGsmPad<452>;
using CGsmDownloadTankroPinPad = TGsmPad<453>;
using CGsmDownloadTankroDeliveryPad = TGsmPad<454>;
using CGsmDownloadTankroFuelPad = TGsmPad<455>;
using CGsmDownloadCannedMessagePad = TGsmPad<456>;
using CGsmDownloadTankroLoadPad = TGsmPad<457>;
using CGsmDownloadCallBackPad = TGsmPad<458>;
using CGsmDownloadQuickFixPad = TGsmPad<459>;
using CGsmDownloadTrailerTagPad = TGsmPad<460>;
using CGsmDownloadIgnitionPad = TGsmPad<461>;
using CGsmDownloadTankroDelivery_v2Pad = TGsmPad<462>;
using CGsmDownloadTankroFuel_v2Pad = TGsmPad<463>;
using CGsmDownloadTankroLoad_v2Pad = TGsmPad<464>;
using CGsmDownloadNotPermittedPad = TGsmPad<465>;
using CGsmDownloadRTEventsPad = TGsmPad<466>;
using CGsmDownloadCanGearUsagePad = TGsmPad<467>;
using CGsmDownloadCanRevBandPad = TGsmPad<468>;
using CGsmDownloadJourneyStatsPad = TGsmPad<469>;
using CGsmDownloadDRUSKEmissionsPad = TGsmPad<470>;
using CGsmInvalidDateTimePad = TGsmPad<471>;
using CGsmDownloadUnknownPad = TGsmPad<472>;
using CGsmDownloadDRUSKVehiclePad = TGsmPad<473>;
using CGsmDownloadTemperaturePad = TGsmPad<474>;
using CGsmDownloadJourneyStats2Pad = TGsmPad<475>;
using CGsmDownloadSpeedingPad = TGsmPad<476>;

namespace MessageClassTable::detail {
constexpr bool PadsFillTheirSlots() {
    for (const MessageClassInfo& row : kRows) {
        if (row.padClassId != 0 && 2 + row.size + 2 + SizeOf(row.padClassId) != kLogSlotSize) {
            return false;
        }
    }
    return true;
}
static_assert(PadsFillTheirSlots(), "a record and its pad must fill one log slot");
}  // namespace MessageClassTable::detail
