// Fuzz target: bytes of a fleet document's unit and schedule collections,
// of every schema. The input is read as a unit collection and as a schedule
// collection; what was read is then used as the engine and the editors use
// it (look-ups, fleet summaries, next call times, copies) and written and
// read back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comms/fleet/LogScheduleCollection.h"
#include "comms/fleet/VehicleCollection.h"
#include "platform/archive/Archive.h"
#include "shared/log/Log.h"

namespace {

template <class Collection>
bool Read(const std::vector<std::uint8_t>& input, Collection& collection)
{
    CArchive archive(input);
    try {
        collection.Serialize(archive);
    } catch (const CArchiveException&) {
        return false;
    }
    return true;
}

template <class Collection>
void WriteAndReadBack(const Collection& collection)
{
    CArchive out;
    const_cast<Collection&>(collection).Serialize(out);
    Collection back;
    if (!Read(out.GetBytes(), back)) __builtin_trap();  // what was written must read
}

void Use(const CVehicleCollection& units)
{
    std::vector<std::string> texts;
    units.ExtractFleetAliases(texts);
    (void)units.GetTopFleetName();
    std::vector<std::string> ports(100);
    units.ForEachVehicle([&](const CVehicle& unit) {
        (void)unit.GetUnitTypeShortDescription();
        (void)unit.GetDialPhoneNumber();
        (void)units.GetVehicleWithPhoneNumber(unit.GetDataPhoneNumber());
        (void)units.GetAllVehicleIdsForComPort(unit.GetBaseUnitPortId(), ports);
        (void)units.GetAllTDMAVehicleIdsForComPort(unit.GetBaseUnitPortId(), ports);
        return true;
    });
    const CVehicleCollection copy(units);
    WriteAndReadBack(copy);
}

void Use(const CLogScheduleCollection& schedules)
{
    schedules.ForEachSchedule([](const CLogSchedule& schedule) {
        (void)schedule.GetNextCallTimeFromDateTime(COleDateTime(2006, 6, 5, 12, 0, 0));
        (void)schedule.GetOneCalls().GetCount();
        return true;
    });
    WriteAndReadBack(CLogScheduleCollection(schedules));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        CLog::SetLogFileName("/dev/null");
        return true;
    }();
    (void)quiet;
    const std::vector<std::uint8_t> input(data, data + size);

    CVehicleCollection units;
    if (Read(input, units)) Use(units);
    CLogScheduleCollection schedules;
    if (Read(input, schedules)) Use(schedules);
    return 0;
}
