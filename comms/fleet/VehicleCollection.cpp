/*
 * Holds the fleet's units by id and keeps a second index of ids and phone numbers in step with
 * them. A unit comes in through adding, replacing or reading an archive, is checked against the
 * units already stored, and only then goes into the index and the map under one exclusive lock.
 * Look-ups and lists take the shared lock and mostly hand out copied ids. Private helpers such as
 * the validation and the number search take no lock themselves and rely on their callers. Message
 * boxes and engine notifications wait until the lock is released.
 */
#include "comms/fleet/VehicleCollection.h"

#include "comms/fleet/LogScheduleCollection.h"
#include "comms/messages/PhoneGlobals.h"
#include "platform/archive/Archive.h"
#include "platform/dispatch/UserServices.h"
#include "platform/files/WholeFile.h"
#include "platform/paths/DataPaths.h"
#include "shared/log/Log.h"

#include <algorithm>
#include <cctype>

IMPLEMENT_SERIAL(CVehicleCollection, CObject, CVehicleCollection::s_wSchema)

namespace {

// Compared with the length of the number as entered, not of its cleaned form.
constexpr std::size_t kMinimumNumberLength = 3;
constexpr int kFourSensorDeviceSensors = 4;
constexpr std::uint16_t kDefaultLoggingInterval = 60;
constexpr std::uint16_t kShortestLoggingInterval = 1;
// Looked for anywhere in the port text and with case respected, so "COM3" counts and "com3" does
// not.
constexpr const char* kComPortMark = "COM";

// clang-format off
constexpr const char* kErrorTexts[] = {
    "",
    "Error: Unit Id is in use by another unit.",
    "Error: Data Call Number is in use by another unit.",
    "Error: Remote TDMA Unit Id number is in use by another vehicle on this base unit.",
    "Error: COM port is in use by another base unit.",
    "Error: Unit Identifier cannot be empty.",
    "Error: Unit Data Call Number must be a valid phone number.",
    "Error: Unit has a minimum temperature higher than a maximum.",
    "Error: Benefon Unit must have valid voice phone number",
    "Error: Voice Call Number is in use by another unit",
};
// clang-format on

bool HasMinimumAboveMaximum(const CVehicle& unit)
{
    // One sensor with crossed limits is enough to refuse the unit. Equal limits pass: minimum 5
    // with maximum 5 is accepted, minimum 6 with maximum 5 is not.
    for (int n = 0; n < kFourSensorDeviceSensors; ++n) {
        const CTemperatureSensorData* sensor = unit.GetSensor(n);
        if (sensor->GetMinimumAlarmTemperature() > sensor->GetMaximumAlarmTemperature()) return true;
    }
    return false;
}

}  // namespace

std::string CVehicleCollection::GetErrorText(eVehicleError error)
{
    // The error's value is the index into the table, so the texts must stay in the order of the
    // enum: eRemoteTdmaIdInUse is 3 and picks the fourth text. A value outside the table gives the
    // same empty text as eAcceptable.
    const int index = static_cast<int>(error);
    return index >= 0 && index < static_cast<int>(std::size(kErrorTexts)) ? kErrorTexts[index] : "";
}

// ---- validation ----

CVehicleCollection::eVehicleError CVehicleCollection::IsVehicleAcceptable(const CVehicle& unit, bool checkId) const
{
    // The checks run in this order and the first failure is the answer, so a unit with several
    // mistakes reports one at a time. The id also serves to leave the unit's own stored version
    // out of the comparisons below, which is what lets a unit be replaced without clashing with
    // itself.
    const std::string& id = unit.GetUniqueId();
    if (checkId) {
        // Skipped for a replacement, whose id is in the index already and would be refused as in
        // use. eIdEmpty stands for three cases here: an empty id, a unit that is not valid, and an
        // id that is not a legal name.
        if (id.empty() || !unit.IsValid() || !CVehicle::IsVehicleNameLegal(id)) return eIdEmpty;
        if (m_index.HasIdIgnoringCase(id)) return eIdInUse;
    }
    const bool ownUnit = unit.IsATrovexUnit();
    if (ownUnit && (unit.GetDataPhoneNumber().size() < kMinimumNumberLength ||
                    unit.GetDataPhoneNumber() == CVehicle::s_szInvalidNumber)) {
        return eDataNumberInvalid;
    }
    if (unit.IsABenefonUnit() && unit.GetVoicePhoneNumber().size() < kMinimumNumberLength) {
        return eBenefonVoiceNumberInvalid;
    }
    // Other kinds of unit may repeat a number without being refused. The index is asked about data
    // and voice numbers alike, so a data number that is another unit's voice number also counts as
    // in use.
    if (ownUnit || unit.IsABenefonUnit()) {
        if (IsNumberOfAnother(unit.GetDataPhoneNumber(), id)) return eDataNumberInUse;
        if (IsNumberOfAnother(unit.GetVoicePhoneNumber(), id)) return eVoiceNumberInUse;
    }
    if (ownUnit && unit.GetTemperatureSensorType() == CVehicle::eFourSensorDevice && HasMinimumAboveMaximum(unit)) {
        return eMinimumAboveMaximum;
    }
    // A remote id has to be unique only among the remotes of one base: id 5 on two different bases
    // is accepted, id 5 twice on the same base is not. Remotes with no base chosen yet are left
    // out, or they would all clash with each other.
    if (unit.IsATDMARemoteUnit() && unit.GetBaseUnitId() != CVehicle::s_szUnspecified) {
        for (const auto& [otherId, other] : m_items) {
            if (otherId != id && other->IsATDMARemoteUnit() && other->GetBaseUnitId() == unit.GetBaseUnitId() &&
                other->GetRemoteUnitId() == unit.GetRemoteUnitId()) {
                return eRemoteTdmaIdInUse;
            }
        }
    }
    // The port is compared with that of every other unit, whatever its kind. Ports without the
    // mark are not compared at all, so several bases may share one.
    if (unit.IsATDMABaseUnit() && unit.GetBaseUnitPortId().find(kComPortMark) != std::string::npos) {
        for (const auto& [otherId, other] : m_items) {
            if (otherId != id && other->GetBaseUnitPortId() == unit.GetBaseUnitPortId()) return eComPortInUse;
        }
    }
    return eAcceptable;
}

bool CVehicleCollection::IsNumberOfAnother(const std::string& number, const std::string& id) const
{
    if (number.empty()) return false;
    const std::string clean = NPhoneGlobals::CleanPhoneNumber(number);
    // A number with nothing left after cleaning belongs to nobody, so units without a usable
    // number do not clash with each other.
    if (clean.empty()) return false;
    const std::vector<std::string>& users = m_index.IdsWithNumber(clean);
    return std::any_of(users.begin(), users.end(), [&id](const std::string& user) { return user != id; });
}

CVehicleCollection::eVehicleError CVehicleCollection::ValidateVehicle(const CVehicle* unit, bool checkId,
                                                                      std::string& text) const
{
    // A null unit keeps this starting value and is answered as eIdEmpty. The answer holds only
    // while the lock does, which is why adding and updating validate again under their own
    // exclusive lock.
    eVehicleError error = eIdEmpty;
    if (unit != nullptr) {
        std::shared_lock lock(m_mutex);
        error = IsVehicleAcceptable(*unit, checkId);
    }
    text = GetErrorText(error);
    return error;
}

// ---- membership ----

CVehicleCollection::CVehicleCollection(const CVehicleCollection& other) : CObject(other), TNamedCollection(other)
{
    // While the base class is being constructed, a virtual call cannot reach this class's
    // override, so the index has to be built here once the units have been copied.
    ItemsReplaced();  // not yet shared: no lock needed
}

CVehicleCollection& CVehicleCollection::operator=(const CVehicleCollection& other)
{
    CObject::operator=(other);
    TNamedCollection::operator=(other);  // re-indexes through ItemsReplaced
    return *this;
}

void CVehicleCollection::ItemsReplaced()
{
    m_index.Clear();
    for (const auto& entry : m_items) m_index.Add(*entry.second);
}

void CVehicleCollection::ItemsTaken(TNamedCollection& other)
{
    auto* units = dynamic_cast<CVehicleCollection*>(&other);
    if (units == nullptr) {
        TNamedCollection::ItemsTaken(other);
        return;
    }
    // The units have moved over unchanged, so their index can move as well and nothing is indexed
    // again. A moved-from index may be left in any valid state, hence the Clear, which makes the
    // other collection's index match its lack of units.
    m_index = std::move(units->m_index);
    units->m_index.Clear();
}

bool CVehicleCollection::AddVehicle(std::unique_ptr<CVehicle>& unit)
{
    return AddAcceptableVehicle(unit) == eAcceptable;
}

CVehicleCollection::eVehicleError CVehicleCollection::AddAcceptableVehicle(std::unique_ptr<CVehicle>& unit)
{
    // Taken before any check, so the caller's pointer is null even on refusal. Being declared
    // before the lock, a refused unit is destroyed after the lock is released.
    std::unique_ptr<CVehicle> taken = std::move(unit);
    if (!taken) return eIdEmpty;
    std::unique_lock lock(m_mutex);
    const eVehicleError error = IsVehicleAcceptable(*taken, true);
    if (error != eAcceptable) return error;
    const std::string id = taken->GetUniqueId();
    // Has to come before the next line, which moves the unit away and leaves the pointer null.
    m_index.Add(*taken);
    m_items.emplace(id, std::move(taken));
    return eAcceptable;
}

bool CVehicleCollection::UpdateVehicle(std::unique_ptr<CVehicle>& unit)
{
    std::unique_ptr<CVehicle> taken = std::move(unit);
    if (!taken) return false;
    eVehicleError error = eAcceptable;
    {
        std::unique_lock lock(m_mutex);
        const auto stored = m_items.find(taken->GetUniqueId());
        // An unknown id returns quietly; only a unit that fails validation is logged and shown.
        if (stored == m_items.end()) return false;
        error = IsVehicleAcceptable(*taken, false);
        if (error == eAcceptable) {
            stored->second.swap(taken);  // the old unit goes with taken, after the lock
            // The id is indexed already and nothing removes it first, so this relies on Add
            // replacing the entries of the same id.
            m_index.Add(*stored->second);
            return true;
        }
    }
    // Reached with the lock released, so other threads can go on using the collection while the
    // message box waits for the user.
    const std::string text = "Serious Error: Failed to validate vehicle\n" + GetErrorText(error);
    CLog::AddToLog(CLog::Error, "CVehicleCollection::UpdateVehicle() %s", text.c_str());
    platform::UserServices().MessageBox("", text, platform::MessageIcon::Error, platform::MessageButtons::Ok);
    return false;
}

// ---- lookups ----

const CVehicle* CVehicleCollection::FindByPhoneNumber(const std::string& number) const
{
    // Takes no lock: both callers hold the shared one. An exact match is tried first, so a unit
    // whose full number matches wins over units that share only its ending.
    const std::string clean = NPhoneGlobals::CleanPhoneNumber(number);
    if (clean.empty()) return nullptr;
    const std::vector<std::string>& users = m_index.IdsWithNumber(clean);
    if (!users.empty()) {
        // The first by id, as a walk of the units would find it.
        const auto found = m_items.find(*std::min_element(users.begin(), users.end()));
        if (found != m_items.end()) return found->second.get();
    }
    // Else by the last digits, when exactly one unit has a number ending so.
    const std::vector<std::string>& byTail = m_index.IdsWithTailOf(clean);
    if (byTail.size() != 1) return nullptr;
    const auto found = m_items.find(byTail.front());
    return found == m_items.end() ? nullptr : found->second.get();
}

CVehicle* CVehicleCollection::GetVehicleWithPhoneNumber(const std::string& number) const
{
    std::shared_lock lock(m_mutex);
    return const_cast<CVehicle*>(FindByPhoneNumber(number));
}

std::string CVehicleCollection::GetVehicleIdWithPhoneNumber(const std::string& number) const
{
    std::shared_lock lock(m_mutex);
    const CVehicle* unit = FindByPhoneNumber(number);
    // The id is copied while the lock is held, so unlike the pointer from
    // GetVehicleWithPhoneNumber it stays usable if the unit is later replaced or removed.
    return unit == nullptr ? std::string() : unit->GetUniqueId();
}

bool CVehicleCollection::WithVehicle(const std::string& id, const std::function<void(CVehicle&)>& change)
{
    std::unique_lock lock(m_mutex);
    const auto found = m_items.find(id);
    if (found == m_items.end()) return false;
    // The keys must be taken before the change, which works on the stored unit itself and leaves
    // no old version to compare with.
    const CVehicleIndex::Keys before = CVehicleIndex::KeysOf(*found->second);
    change(*found->second);
    if (!(CVehicleIndex::KeysOf(*found->second) == before)) m_index.Add(*found->second);
    return true;
}

std::string CVehicleCollection::GetScheduleForVehicle(const std::string& id) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_items.find(id);
    return found == m_items.end() ? std::string() : found->second->GetLogScheduleName();
}

bool CVehicleCollection::Is(const std::string& id, bool (CVehicle::*predicate)() const) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_items.find(id);
    // An unknown id answers false, which a caller cannot tell from a unit that fails the test.
    return found != m_items.end() && (found->second.get()->*predicate)();
}

// ---- lists ----

int CVehicleCollection::FillIds(const std::function<bool(const CVehicle&)>& match,
                                std::vector<std::string>& ids) const
{
    std::shared_lock lock(m_mutex);
    // Sized for the case that every unit matches, then filled from the front. With five units of
    // which two match, the array has five elements, the last three empty, and the answer is 2. The
    // match function runs under the lock, so it must not call back into the collection.
    ids.assign(m_items.size(), std::string());
    int filled = 0;
    for (const auto& [id, unit] : m_items) {
        if (match(*unit)) ids[filled++] = id;
    }
    return filled;
}

int CVehicleCollection::GetAllVehicleNames(std::vector<std::string>& ids) const
{
    return FillIds([](const CVehicle&) { return true; }, ids);
}

int CVehicleCollection::GetVehiclesInThisSchedule(const std::string& schedule, std::vector<std::string>& ids) const
{
    return FillIds([&schedule](const CVehicle& unit) { return unit.GetLogScheduleName() == schedule; }, ids);
}

int CVehicleCollection::GetBaseUnitVehicles(std::vector<std::string>& ids) const
{
    return FillIds([](const CVehicle& unit) { return unit.IsAnFMBaseUnit(); }, ids);
}

int CVehicleCollection::GetVehiclesInThisFleet(const std::string& fleet, std::vector<std::string>& ids) const
{
    const int filled = FillIds([&fleet](const CVehicle& unit) { return unit.IsThisFleetNameReferenced(fleet); }, ids);
    ids.resize(filled);
    return filled;
}

int CVehicleCollection::GetTDMABaseUnitVehicles(std::vector<std::string>& ids) const
{
    const int filled = FillIds([](const CVehicle& unit) { return unit.IsATDMABaseUnit(); }, ids);
    ids.resize(filled);
    return filled;
}

// ---- radio ports ----

bool CVehicleCollection::FillRemotesOfPort(const std::string& port, bool tdma, std::vector<std::string>& ids) const
{
    // The caller's array sets the range of remote ids accepted. It is emptied before the base is
    // looked for, so it is blank when the answer is false.
    std::fill(ids.begin(), ids.end(), std::string());
    std::shared_lock lock(m_mutex);
    const CVehicle* base = nullptr;
    for (const auto& entry : m_items) {
        const CVehicle& unit = *entry.second;
        if ((tdma ? unit.IsATDMABaseUnit() : unit.IsAnFMBaseUnit()) && unit.GetBaseUnitPortId() == port) {
            base = &unit;
            break;
        }
    }
    if (base == nullptr) return false;
    for (const auto& [id, unit] : m_items) {
        if (!(tdma ? unit->IsATDMARemoteUnit() : unit->IsAnFMRemoteUnit()) ||
            unit->GetBaseUnitId() != base->GetUniqueId()) {
            continue;
        }
        // With an array of 10, remote id 9 is stored in the last element and id 10 is logged and
        // passed over. If two remotes have the same id, the later one in the walk stays.
        if (unit->GetRemoteUnitId() >= ids.size()) {
            CLog::AddToLog(CLog::Warning,
                           "CVehicleCollection::GetAllVehicleIdsForComPort() Vehicle=%s remote id %u beyond %zu",
                           id.c_str(), unit->GetRemoteUnitId(), ids.size());
            continue;
        }
        ids[unit->GetRemoteUnitId()] = id;
    }
    return true;
}

bool CVehicleCollection::GetAllVehicleIdsForComPort(const std::string& port, std::vector<std::string>& ids) const
{
    return FillRemotesOfPort(port, false, ids);
}

bool CVehicleCollection::GetAllTDMAVehicleIdsForComPort(const std::string& port, std::vector<std::string>& ids) const
{
    return FillRemotesOfPort(port, true, ids);
}

void CVehicleCollection::ClearAllEchoPortIds()
{
    std::unique_lock lock(m_mutex);
    // The echo port is neither an id nor a phone number, so the index needs no update here.
    for (auto& entry : m_items) entry.second->SetEchoPort("");
}

// ---- renames and fleets ----

void CVehicleCollection::NotifyScheduleNameChange(const std::string& oldName, const std::string& newName)
{
    std::unique_lock lock(m_mutex);
    for (auto& entry : m_items) entry.second->NotifyScheduleNameChange(oldName, newName);
}

void CVehicleCollection::NotifyFleetNameChange(const std::string& oldName, const std::string& newName)
{
    std::unique_lock lock(m_mutex);
    for (auto& entry : m_items) entry.second->NotifyFleetNameChange(oldName, newName);
}

bool CVehicleCollection::IsThisFleetNameReferenced(const std::string& name) const
{
    std::shared_lock lock(m_mutex);
    return std::any_of(m_items.begin(), m_items.end(),
                       [&name](const auto& entry) { return entry.second->IsThisFleetNameReferenced(name); });
}

void CVehicleCollection::ExtractFleetAliases(std::vector<std::string>& aliases) const
{
    aliases.clear();
    {
        std::shared_lock lock(m_mutex);
        for (const auto& [id, unit] : m_items) {
            // Name and id are joined with nothing between them, so any separator has to be part of
            // the fleet name. A unit in two fleets gives two aliases, a unit in none gives none.
            for (const std::string& fleet : unit->GetAllFleetNames()) aliases.push_back(fleet + id);
        }
    }
    std::sort(aliases.begin(), aliases.end());
}

void CVehicleCollection::ExtractFleetDirectories(std::vector<std::string>& directories) const
{
    directories.clear();
    {
        std::shared_lock lock(m_mutex);
        for (const auto& entry : m_items) {
            const auto& fleets = entry.second->GetAllFleetNames();
            directories.insert(directories.end(), fleets.begin(), fleets.end());
        }
    }
    std::sort(directories.begin(), directories.end());
    // Drops only neighbouring repeats, so it depends on the sort before it.
    directories.erase(std::unique(directories.begin(), directories.end()), directories.end());
}

std::string CVehicleCollection::GetTopFleetName() const
{
    std::vector<std::string> directories;
    ExtractFleetDirectories(directories);
    if (directories.empty()) return {};
    std::string top = directories.front();
    // Takes the first name in byte order, cuts it after its first colon and removes the slashes:
    // "/North:/East:" becomes "/North:" and then "North:". The search starts at 1, so a colon in
    // first place does not end the name. A name without a later colon is kept whole, less its
    // slashes.
    const std::size_t colon = top.find(':', 1);
    if (colon != std::string::npos) top.resize(colon + 1);
    top.erase(std::remove(top.begin(), top.end(), '/'), top.end());
    return top;
}

void CVehicleCollection::InitialiseUnitLoggingIntervalsFromSchedule(const CLogScheduleCollection& schedules)
{
    std::vector<std::string> changed;
    {
        std::unique_lock lock(m_mutex);
        for (auto& [id, unit] : m_items) {
            const CLogSchedule* schedule = unit->GetSchedule(schedules);
            std::uint16_t interval = schedule == nullptr ? kDefaultLoggingInterval : schedule->GetLoggingInterval();
            if (interval == 0) interval = kShortestLoggingInterval;
            // Only units for which the store reports true are collected. Their ids are copied, so
            // the notifications after the lock touch no unit.
            if (unit->StoreLoggingInterval(interval)) changed.push_back(id);
        }
    }
    for (const std::string& id : changed) CVehicle::NotifyResourceConfigChange(id);
}

// ---- archive and file ----

void CVehicleCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        std::shared_lock lock(m_mutex);
        ar << static_cast<std::uint32_t>(m_items.size());
        for (const auto& entry : m_items) {
            const CVehicle& unit = *entry.second;
            // Tests for exactly CVehicle, so a unit of a derived class takes the other branch.
            // There the copy cuts it down to its CVehicle part, and it is written under that class
            // with the full current record.
            if (unit.GetRuntimeClass() == RUNTIME_CLASS(CVehicle)) {
                ar.WriteObject(&unit);
            } else {
                const CVehicle plain(unit);  // every setting kept; the old record could hold only a few
                ar.WriteObject(&plain);
            }
        }
        return;
    }
    // No lock is held here, because AddAcceptableVehicle takes the exclusive one for each unit. An
    // empty text means the unit was accepted. Each is checked against those added before it, so of
    // two with the same id the earlier in the record stays.
    ReadItems(ar, "CVehicleCollection::Serialize()", "Vehicle", [](const CVehicle& unit) { return unit.GetUniqueId(); },
              [this](std::unique_ptr<CVehicle>& unit) {
                  const eVehicleError error = AddAcceptableVehicle(unit);
                  return error == eAcceptable ? std::string() : GetErrorText(error);
              });
}

bool CVehicleCollection::SaveFleetTreeToFile(const std::filesystem::path& folder) const
{
    const std::filesystem::path directory = folder.empty() ? platform::DataPath(s_szDefaultFleetFolder) : folder;
    std::vector<std::string> aliases;
    // The aliases are copied under the lock inside this call, so the slower file work below holds
    // up no other thread.
    ExtractFleetAliases(aliases);
    std::string text;
    for (const std::string& alias : aliases) text += alias + "\r\n";
    const std::filesystem::path path = directory / s_szFleetFileName;
    // With an empty directory the path would be the bare file name, which resolves against the
    // current directory, so that case fails before anything is written.
    if (directory.empty() || !platform::WriteFileAtomically(path, text)) {
        CLog::AddToLog(CLog::Error, "CVehicleCollection::SaveFleetTreeToFile() Cannot write %s", path.c_str());
        return false;
    }
    return true;
}
