/*
 * Finds units by id ignoring case, by full cleaned number and by number tail, through maps that
 * have to agree with each other. Add fills them from the unit, and m_numbersOf keeps what was
 * filed so that Remove can undo it from the id alone. The look-ups return references into the
 * maps, so a result may change or vanish at the next Add, Remove or Clear.
 */
#include "comms/fleet/VehicleIndex.h"

#include "comms/fleet/Vehicle.h"
#include "comms/messages/PhoneGlobals.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kNumberTailLength = 8;

}  // namespace

std::string CVehicleIndex::FoldedId(const std::string& id)
{
    std::string folded = id;
    for (char& c : folded) {
        // toupper is undefined for negative values other than EOF, which a signed char above 127
        // would give without the cast.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return folded;
}

std::string CVehicleIndex::Tail(const std::string& cleanNumber)
{
    // 0123456789 gives 23456789. The size test also keeps the subtraction from wrapping below
    // zero.
    return cleanNumber.size() <= kNumberTailLength ? cleanNumber
                                                   : cleanNumber.substr(cleanNumber.size() - kNumberTailLength);
}

std::vector<std::string> CVehicleIndex::CleanNumbersOf(const CVehicle& unit)
{
    std::vector<std::string> numbers;
    // Equal data and voice numbers yield two equal entries, which List and Unlist tolerate.
    for (const std::string* number : {&unit.GetDataPhoneNumber(), &unit.GetVoicePhoneNumber()}) {
        std::string clean = NPhoneGlobals::CleanPhoneNumber(*number);
        if (!clean.empty()) numbers.push_back(std::move(clean));
    }
    return numbers;
}

void CVehicleIndex::Add(const CVehicle& unit)
{
    const std::string& id = unit.GetUniqueId();
    // Without this, indexing a unit again would leave its old numbers listed and count its folded
    // id twice.
    Remove(id);
    ++m_foldedIds[FoldedId(id)];
    std::vector<std::string> numbers = CleanNumbersOf(unit);
    for (const std::string& number : numbers) {
        List(m_byNumber, number, id);
        List(m_byTail, Tail(number), id);
    }
    // Stored even when the list is empty, because Remove takes a missing entry to mean the unit is
    // not indexed.
    m_numbersOf[id] = std::move(numbers);
}

void CVehicleIndex::Remove(const std::string& id)
{
    const auto indexed = m_numbersOf.find(id);
    if (indexed == m_numbersOf.end()) return;
    for (const std::string& number : indexed->second) {
        Unlist(m_byNumber, number, id);
        Unlist(m_byTail, Tail(number), id);
    }
    m_numbersOf.erase(indexed);
    const auto folded = m_foldedIds.find(FoldedId(id));
    // Units "ab1" and "AB1" share one count of 2; removing one leaves 1, so the id still reads as
    // in use.
    if (folded != m_foldedIds.end() && --folded->second <= 0) m_foldedIds.erase(folded);
}

CVehicleIndex::Keys CVehicleIndex::KeysOf(const CVehicle& unit)
{
    return {unit.GetUniqueId(), unit.GetDataPhoneNumber(), unit.GetVoicePhoneNumber()};
}

void CVehicleIndex::Clear()
{
    m_foldedIds.clear();
    m_byNumber.clear();
    m_byTail.clear();
    m_numbersOf.clear();
}

bool CVehicleIndex::HasIdIgnoringCase(const std::string& id) const
{
    return m_foldedIds.count(FoldedId(id)) != 0;
}

const std::vector<std::string>& CVehicleIndex::IdsWithNumber(const std::string& cleanNumber) const
{
    return IdsUnder(m_byNumber, cleanNumber);
}

const std::vector<std::string>& CVehicleIndex::IdsWithTailOf(const std::string& cleanNumber) const
{
    return IdsUnder(m_byTail, Tail(cleanNumber));
}

void CVehicleIndex::List(IdsByKey& index, const std::string& key, const std::string& id)
{
    std::vector<std::string>& ids = index[key];
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

void CVehicleIndex::Unlist(IdsByKey& index, const std::string& key, const std::string& id)
{
    const auto users = index.find(key);
    // Reached when both numbers of a unit share a key and the first pass has already dropped it.
    if (users == index.end()) return;
    std::erase(users->second, id);
    if (users->second.empty()) index.erase(users);
}

const std::vector<std::string>& CVehicleIndex::IdsUnder(const IdsByKey& index, const std::string& key)
{
    // Static, so that the reference returned for a missing key outlives the call.
    static const std::vector<std::string> kNone;
    const auto found = index.find(key);
    return found == index.end() ? kNone : found->second;
}
