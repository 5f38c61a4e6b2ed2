// The names of the real-time event ids that units report, as the operator
// knows them. The document fills the table from its event-names database
// when it opens; the event callbacks, the event snippets and the engine's
// threads read it meanwhile.
//
// Invariants: ascending order of id; at most one name per id, the first one
// added wins. One lock guards the names: a reader never sees a table half
// filled, because the document builds a new table aside and swaps it in
// whole (ReplaceWith).
#pragma once

#include <map>
#include <mutex>
#include <string>

class CRealTimeEventCollection {
public:
    CRealTimeEventCollection() = default;
    CRealTimeEventCollection(const CRealTimeEventCollection& other);
    CRealTimeEventCollection& operator=(const CRealTimeEventCollection& other);
    virtual ~CRealTimeEventCollection() = default;

    void Clear();
    // false, without change, when the id already has a name.
    bool AddEvent(int id, const std::string& name);
    // Empty when the id has no name.
    std::string GetEventName(int id) const;
    int GetNumEvents() const;
    // Takes the names of other in one step under the lock; other is left
    // with this table's former names.
    void ReplaceWith(CRealTimeEventCollection& other);

private:
    mutable std::mutex m_lock;
    std::map<int, std::string> m_names;
};
