#include "comms/fleet/VehicleIndex.h"

#include "comms/fleet/Vehicle.h"
#include "comms/messages/PhoneGlobals.h"

#include <algorithm>
#include <cctype>

std::string CVehicleIndex::FoldedId(const std::string& id)
{
    std::string folded = id;
    for (char& c : folded) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return folded;
}

std::vector<std::string> CVehicleIndex::CleanNumbersOf(const CVehicle& unit)
{
    std::vector<std::string> numbers;
    for (const std::string* number : {&unit.GetDataPhoneNumber(), &unit.GetVoicePhoneNumber()}) {
        std::string clean = NPhoneGlobals::CleanPhoneNumber(*number);
        if (!clean.empty()) numbers.push_back(std::move(clean));
    }
    return numbers;
}

void CVehicleIndex::Add(const CVehicle& unit)
{
    const std::string& id = unit.GetUniqueId();
    Remove(id);
    ++m_foldedIds[FoldedId(id)];
    std::vector<std::string> numbers = CleanNumbersOf(unit);
    for (const std::string& number : numbers) {
        std::vector<std::string>& ids = m_byNumber[number];
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    m_numbersOf[id] = std::move(numbers);
}

void CVehicleIndex::Remove(const std::string& id)
{
    const auto indexed = m_numbersOf.find(id);
    if (indexed == m_numbersOf.end()) return;
    for (const std::string& number : indexed->second) {
        const auto users = m_byNumber.find(number);
        if (users == m_byNumber.end()) continue;
        std::erase(users->second, id);
        if (users->second.empty()) m_byNumber.erase(users);
    }
    m_numbersOf.erase(indexed);
    const auto folded = m_foldedIds.find(FoldedId(id));
    if (folded != m_foldedIds.end() && --folded->second <= 0) m_foldedIds.erase(folded);
}

void CVehicleIndex::Clear()
{
    m_foldedIds.clear();
    m_byNumber.clear();
    m_numbersOf.clear();
}

bool CVehicleIndex::HasIdIgnoringCase(const std::string& id) const
{
    return m_foldedIds.count(FoldedId(id)) != 0;
}

const std::vector<std::string>& CVehicleIndex::IdsWithNumber(const std::string& cleanNumber) const
{
    static const std::vector<std::string> kNone;
    const auto found = m_byNumber.find(cleanNumber);
    return found == m_byNumber.end() ? kNone : found->second;
}
