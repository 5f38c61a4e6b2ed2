/*
 * Names the pad record classes as template arguments of one static object, whose construction at
 * program start is all that happens here. No function calls into this code, so the object file
 * must be linked in explicitly when it sits in a static library.
 */
#include "comms/messages/PadRecords.h"

#include "comms/messages/MessageRegistry.h"

namespace {

// The order of construction across source files is not defined, so other static constructors
// cannot rely on this object existing yet.
const CMessageClassRegistrations<
    CGsmDownloadFixPad, CGsmDownloadNoFixPad, CGsmDownloadTankroPinPad, CGsmDownloadTankroDeliveryPad,
    CGsmDownloadTankroFuelPad, CGsmDownloadCannedMessagePad, CGsmDownloadTankroLoadPad, CGsmDownloadCallBackPad,
    CGsmDownloadQuickFixPad, CGsmDownloadTrailerTagPad, CGsmDownloadIgnitionPad, CGsmDownloadTankroDelivery_v2Pad,
    CGsmDownloadTankroFuel_v2Pad, CGsmDownloadTankroLoad_v2Pad, CGsmDownloadNotPermittedPad, CGsmDownloadRTEventsPad,
    CGsmDownloadCanGearUsagePad, CGsmDownloadCanRevBandPad, CGsmDownloadJourneyStatsPad,
    CGsmDownloadDRUSKEmissionsPad, CGsmInvalidDateTimePad, CGsmDownloadUnknownPad, CGsmDownloadDRUSKVehiclePad,
    CGsmDownloadTemperaturePad, CGsmDownloadJourneyStats2Pad, CGsmDownloadSpeedingPad>
    s_padRegistrations;

}  // namespace
