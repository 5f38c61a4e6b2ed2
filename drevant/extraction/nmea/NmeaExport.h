// The NMEA export's sentences: one "$PDPSA" sentence per GPS fix of each
// unit, carrying the unit's ignition state at the fix, all units merged in
// time order and written one sentence a line.
//
// Per unit the ignition state before the first ignition change is the
// opposite of that change; a unit without any ignition change in the period
// has its state unknown (and off). Sentences are kept in memory and sorted
// stably by time stamp, so that fixes of equal time keep the order in which
// they were read (unit list order, then collection order).
//
// Invariants:
// - Every write is checked; a file that cannot be created or written throws
//   CFileException with its path, and what was written stays.
// - The file is created anew: an existing one is truncated.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <string>
#include <vector>

class CMessageCollection;

namespace drevant {

class CNmeaExport {
public:
    struct SRow {
        COleDateTime timeStamp;
        std::string sentence;
    };

    // Adds the sentences of one unit's messages, in collection order.
    void AddUnit(const std::string& unitId, const CMessageCollection& messages);
    // The rows sorted by time stamp, equal stamps in reading order.
    std::vector<SRow> SortedRows() const;
    // Writes the sorted sentences, each followed by "\r\n".
    void WriteFile(const std::string& path) const;

    static constexpr const char* kLineEnd = "\r\n";

private:
    std::vector<SRow> m_rows;
};

}  // namespace drevant
