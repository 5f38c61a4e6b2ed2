// Serials for new outgoing in-cab messages.
//
// A message's identity is its serial's second ("%y%m%d%H%M%S", then the
// counter and class digits). Two messages sent within one second would
// share it, and replies and history entries would merge. The source hands
// out each second once: the current UTC second, or the next free one after
// the last it gave. The serial keeps the form the units know.
//
// It also gives the pending-upload number: how many seconds the serial runs
// ahead of the clock. A pending message's id is made of the clock's second
// and that number, so two ids made within one second differ too.
#pragma once

#include "platform/datetime/COleDateTime.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace drivermessages {

class CSerialSource {
public:
    struct Stamp {
        COleDateTime serialTime;  // UTC, whole seconds
        int pendingNumber = 0;
    };

    explicit CSerialSource(std::function<COleDateTime()> utcNow = {});

    Stamp Next();
    // The record's serial with its date-time digits replaced by the stamp's.
    static std::string Restamp(const std::string& serial, const COleDateTime& serialTime);

private:
    std::function<COleDateTime()> m_utcNow;
    std::mutex m_lock;
    std::uint32_t m_lastSecond = 0;
};

// The program's one source, shared by every composer.
CSerialSource& ProgramSerialSource();

}  // namespace drivermessages
