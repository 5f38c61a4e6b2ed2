// The units' acknowledged fixes kept in a file, so that several simulators
// given the same file play the same units: a unit the office called through
// one modem remembers, when called through another, what the office already
// confirmed, and resends only the rest.
//
// The file holds one line per unit, "<number> <acknowledged>". Every read
// and write takes an advisory lock on the whole file, so processes sharing
// it never see half a write; a write replaces only its own unit's line. A
// missing or unreadable file reads as nothing acknowledged.
#pragma once

#include <string>

namespace unitsim {

class UnitState {
public:
    // An empty path keeps nothing.
    explicit UnitState(std::string path) : m_path(std::move(path)) {}

    bool Kept() const { return !m_path.empty(); }
    // The fixes of the unit the office confirmed; 0 when the file has none.
    int Acknowledged(const std::string& number) const;
    void SetAcknowledged(const std::string& number, int acknowledged) const;

private:
    std::string m_path;
};

}  // namespace unitsim
