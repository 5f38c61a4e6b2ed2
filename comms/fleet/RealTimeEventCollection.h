// The names of the real-time event ids that units report, as the operator
// knows them. The document fills the table from its event-names database
// when it opens; the event callbacks and the event snippets then only read
// it. The table has no lock of its own: it is filled before those readers
// start.
//
// Invariants: ascending order of id; at most one name per id, the first one
// added wins.
#pragma once

#include <map>
#include <string>

class CRealTimeEventCollection {
public:
    CRealTimeEventCollection() = default;
    CRealTimeEventCollection(const CRealTimeEventCollection&) = default;
    CRealTimeEventCollection& operator=(const CRealTimeEventCollection&) = default;
    virtual ~CRealTimeEventCollection() = default;

    void Clear() { m_names.clear(); }
    // false, without change, when the id already has a name.
    bool AddEvent(int id, const std::string& name) { return m_names.emplace(id, name).second; }
    // Empty when the id has no name.
    std::string GetEventName(int id) const;
    int GetNumEvents() const { return static_cast<int>(m_names.size()); }

private:
    std::map<int, std::string> m_names;
};
