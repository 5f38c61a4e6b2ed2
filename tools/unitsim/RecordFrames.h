// Raw frames of the office's record classes, as a simulated unit builds and
// reads them: a record's bytes with its checksum made right, and its raw
// layout for filling in fields.
#pragma once

#include "tools/unitsim/Records.h"

namespace unitsim {

// The record's bytes, checksum updated.
template <class Record>
Bytes Frame(Record& record) {
    record.UpdateCheckSum();
    const std::uint8_t* bytes = record.GetMessagePointer();
    return Bytes(bytes, bytes + record.GetSize());
}

template <class Raw, class Record>
Raw& RawOf(Record& record) { return *reinterpret_cast<Raw*>(record.GetMessagePointer()); }

}  // namespace unitsim
