// Every unit of the fleet, keyed by unique id.
//
// The one place where units are validated (unique ids, unique call numbers,
// radio ids and ports, temperature limits), found by id, call number or
// radio port, and where the fleet tree is summarised. The fleet document
// archives it; on every save it writes the fleet list "FleetInfo.txt".
//
// Threads: the engine reads the collection on its threads while the unit
// editor changes it on the user-interface thread. Locking and walks are
// those of TNamedCollection (NamedCollection.h): pointers (GetVehicleWithId,
// the walks) are for the user-interface thread; other threads take copies
// (GetVehicleCopyWithId, ForEachVehicle) or change a unit in place under the
// lock (WithVehicle). Messages to the engine (0x820D) are sent only after
// the lock is released.
//
// Invariants:
// - Every unit held passed validation when it was added or replaced; a
//   refused unit is deleted and the stored one kept.
// - Lookups by id are exact; the id-in-use check ignores case.
// - The index (VehicleIndex.h) holds every unit stored, as stored: each
//   add, replacement, change in place (WithVehicle), removal and assignment
//   updates it under the lock, so the checks and the look-up by number cost
//   about constant time however large the fleet (a change in place that
//   left the unit's id and numbers as indexed, such as a move to another
//   group, is not indexed again). A unit's numbers change only through
//   UpdateVehicle or WithVehicle.
//
// Archive record (class "CVehicleCollection", schema 1): DWORD count, then
// the units as CVehicle objects. Reading passes each through AddVehicle; a
// refused unit is dropped with a log line naming it and the reason.
#pragma once

#include "comms/fleet/NamedCollection.h"
#include "comms/fleet/Vehicle.h"
#include "comms/fleet/VehicleIndex.h"
#include "platform/archive/Object.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLogScheduleCollection;

class CVehicleCollection : public CObject, public TNamedCollection<CVehicle> {
    DECLARE_SERIAL(CVehicleCollection)

public:
    using POSITION = Position;
    enum eVehicleError : int {
        eAcceptable = 0,
        eIdInUse = 1,
        eDataNumberInUse = 2,
        eRemoteTdmaIdInUse = 3,
        eComPortInUse = 4,
        eIdEmpty = 5,
        eDataNumberInvalid = 6,
        eMinimumAboveMaximum = 7,
        eBenefonVoiceNumberInvalid = 8,
        eVoiceNumberInUse = 9,
    };
    enum E_PhoneNumberType : int { eDataCallNumber = 0, eVoiceCallNumber = 1 };
    static constexpr std::uint16_t s_wSchema = 1;
    static constexpr const char* s_szFleetFileName = "FleetInfo.txt";
    // The folder of the fleet list when none is given.
    static constexpr const char* s_szDefaultFleetFolder = "UnitDatabase\\";

    CVehicleCollection() = default;
    CVehicleCollection(const CVehicleCollection& other);
    CVehicleCollection& operator=(const CVehicleCollection& other);
    ~CVehicleCollection() override = default;

    // ---- membership: the pointer is null afterwards in every case ----
    bool AddVehicle(std::unique_ptr<CVehicle>& unit);
    // Replaces the unit stored under the same id. A unit that fails
    // validation is refused (logged and shown); the stored one stays.
    bool UpdateVehicle(std::unique_ptr<CVehicle>& unit);
    bool RemoveVehicle(const std::string& id) { return Remove(id); }
    void RemoveAllVehicles() { RemoveAll(); }
    eVehicleError ValidateVehicle(const CVehicle* unit, bool checkId, std::string& text) const;
    static std::string GetErrorText(eVehicleError error);

    // ---- lookups ----
    CVehicle* GetVehicleWithId(const std::string& id) const { return Find(id); }
    std::unique_ptr<CVehicle> GetVehicleCopyWithId(const std::string& id) const { return FindCopy(id); }
    // The unit whose cleaned data or voice number equals the cleaned number;
    // failing that, the one unit whose number ends in the same 8 characters
    // (none when several do).
    CVehicle* GetVehicleWithPhoneNumber(const std::string& number) const;
    std::string GetVehicleIdWithPhoneNumber(const std::string& number) const;
    int GetVehicleCount() const { return Count(); }
    CVehicle* GetFirstVehicle(POSITION& position) const { return First(position); }
    CVehicle* GetNextVehicle(POSITION& position) const { return Next(position); }
    void ForEachVehicle(const std::function<bool(const CVehicle&)>& visit) const { ForEach(visit); }
    // Runs change on the unit under the collection's lock; false when there
    // is no such unit. change must not call back into the collection.
    bool WithVehicle(const std::string& id, const std::function<void(CVehicle&)>& change);
    std::string GetScheduleForVehicle(const std::string& id) const;

    bool IsUnitCalledAsPrimary(const std::string& id) const { return Is(id, &CVehicle::IsUnitCalledAsPrimary); }
    bool IsUnitCalledAsSecondary(const std::string& id) const { return Is(id, &CVehicle::IsUnitCalledAsSecondary); }
    bool IsUnitCallable(const std::string& id) const { return Is(id, &CVehicle::IsUnitCallable); }
    bool IsABenefonUnit(const std::string& id) const { return Is(id, &CVehicle::IsABenefonUnit); }
    bool IsATrackBoxUnit(const std::string& id) const { return Is(id, &CVehicle::IsATrackBoxUnit); }
    bool IsAFalcomSteppUnit(const std::string& id) const { return Is(id, &CVehicle::IsAFalcomSteppUnit); }
    bool IsATrovexUnit(const std::string& id) const { return Is(id, &CVehicle::IsATrovexUnit); }
    bool IsAnFMBaseUnit(const std::string& id) const { return Is(id, &CVehicle::IsAnFMBaseUnit); }
    bool IsAnFMRemoteUnit(const std::string& id) const { return Is(id, &CVehicle::IsAnFMRemoteUnit); }
    bool IsATDMABaseUnit(const std::string& id) const { return Is(id, &CVehicle::IsATDMABaseUnit); }
    bool IsATDMARemoteUnit(const std::string& id) const { return Is(id, &CVehicle::IsATDMARemoteUnit); }
    bool IsATrailerUnit(const std::string& id) const { return Is(id, &CVehicle::IsATrailerUnit); }

    // ---- lists of unit ids; each returns the number filled ----
    int GetAllVehicleNames(std::vector<std::string>& ids) const;
    // The array keeps one element per unit; those after the last filled
    // are empty.
    int GetVehiclesInThisSchedule(const std::string& schedule, std::vector<std::string>& ids) const;
    int GetBaseUnitVehicles(std::vector<std::string>& ids) const;
    // The array is cut to the number filled.
    int GetVehiclesInThisFleet(const std::string& fleet, std::vector<std::string>& ids) const;
    int GetTDMABaseUnitVehicles(std::vector<std::string>& ids) const;

    // ---- radio ports: ids indexed by remote unit id ----
    // Empties every element, then stores each remote of the first base unit
    // on the port at the index of its remote unit id (a remote whose id lies
    // beyond the array is logged and left out). False when no base unit of
    // the kind uses the port.
    bool GetAllVehicleIdsForComPort(const std::string& port, std::vector<std::string>& ids) const;
    bool GetAllTDMAVehicleIdsForComPort(const std::string& port, std::vector<std::string>& ids) const;
    void ClearAllEchoPortIds();

    // ---- renames and fleets ----
    void NotifyScheduleNameChange(const std::string& oldName, const std::string& newName);
    void NotifyFleetNameChange(const std::string& oldName, const std::string& newName);
    bool IsThisFleetNameReferenced(const std::string& name) const;
    // Each fleet name of each unit followed by the unit id, sorted byte-wise.
    void ExtractFleetAliases(std::vector<std::string>& aliases) const;
    // Every fleet name, sorted byte-wise, without repeats.
    void ExtractFleetDirectories(std::vector<std::string>& directories) const;
    std::string GetTopFleetName() const;
    // Each unit's logging interval from its schedule: 60 s without one, the
    // schedule's, 1 for a schedule's 0. Changes are told to the engine.
    void InitialiseUnitLoggingIntervalsFromSchedule(const CLogScheduleCollection& schedules);

    // ---- archive and file ----
    void Serialize(CArchive& ar) override;
    // Writes "FleetInfo.txt" (the fleet aliases, one a line, CR LF) into the
    // folder, replacing the file whole; an empty folder is the data root's
    // "UnitDatabase". False when it cannot be written.
    bool SaveFleetTreeToFile(const std::filesystem::path& folder) const;

private:
    void ItemRemoved(const std::string& id) override { m_index.Remove(id); }
    void ItemsReplaced() override;
    // The units taken bring their index along (they were indexed as read).
    void ItemsTaken(TNamedCollection& other) override;
    bool Is(const std::string& id, bool (CVehicle::*predicate)() const) const;
    // Whether the number, cleaned, is a number of a unit other than the one
    // with this id. The caller holds the lock.
    bool IsNumberOfAnother(const std::string& number, const std::string& id) const;
    // The caller holds the lock.
    eVehicleError IsVehicleAcceptable(const CVehicle& unit, bool checkId) const;
    // AddVehicle, answering why a unit was refused (checked once).
    eVehicleError AddAcceptableVehicle(std::unique_ptr<CVehicle>& unit);
    const CVehicle* FindByPhoneNumber(const std::string& number) const;
    bool FillRemotesOfPort(const std::string& port, bool tdma, std::vector<std::string>& ids) const;
    int FillIds(const std::function<bool(const CVehicle&)>& match, std::vector<std::string>& ids) const;

    CVehicleIndex m_index;  // guarded by m_mutex
};
