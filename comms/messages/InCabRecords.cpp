/*
 * Fixes the byte size of the in-cab raw layouts at compile time and names the eight record classes
 * to the message registry through one static object.
 */
#include "comms/messages/InCabRecords.h"

#include "comms/messages/MessageRegistry.h"

// 10 bytes up to and including the PIN, 8 of own fields, 12 of tail.
static_assert(sizeof(SInCabRaw<SInCabPinFields>) == 30);
static_assert(sizeof(SInCabRaw<SInCabDeliveryFields>) == 36);
static_assert(sizeof(SInCabRaw<SInCabLoadFields>) == 32);
static_assert(sizeof(SInCabRaw<SInCabFuelFields>) == 26);
// The reserved count fills each trip form to 48: here 10 + 14 + 4 + 8 + 12.
static_assert(sizeof(SInCabRaw<SInCabTripFields<SInCabDeliveryFields, 8>>) == 48);
static_assert(sizeof(SInCabRaw<SInCabTripFields<SInCabLoadFields, 12>>) == 48);
static_assert(sizeof(SInCabRaw<SInCabTripFields<SInCabFuelFields, 18>>) == 48);

namespace {

const CMessageClassRegistrations<CGsmDownloadLogin, CGsmDownloadLogout, CGsmDownloadTankroDelivery,
                                 CGsmDownloadTankroLoad, CGsmDownloadTankroFuel, CGsmDownloadTankroDelivery_v2,
                                 CGsmDownloadTankroLoad_v2, CGsmDownloadTankroFuel_v2>
    s_registrations;

}  // namespace
