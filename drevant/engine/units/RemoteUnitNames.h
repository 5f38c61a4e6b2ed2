// The names of the units a base unit hears, by their number at the base:
// number 0 is the base itself, 1 up to the list's size the remotes the
// fleet places on the base's port. A number the fleet does not name (no
// entry, negative or beyond the list) is "Unknown Vehicle", so its records
// are still logged.
//
// The list is replaced whole when the fleet changes while the reading
// thread names senders; a lock keeps the two apart.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace drevant {

class CRemoteUnitNames {
public:
    static constexpr const char* kUnknownVehicle = "Unknown Vehicle";

    explicit CRemoteUnitNames(std::size_t size) : m_names(size) {}

    // Takes entry n as the name of number n; the list keeps its size.
    void Replace(std::vector<std::string> names);
    std::string Name(long long number, const std::string& baseId) const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_names;
};

}  // namespace drevant
