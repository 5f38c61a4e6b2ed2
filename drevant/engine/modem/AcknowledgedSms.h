// Which received SMS of a modem's store were already acknowledged to their
// sender.
//
// A received SMS stays in the store until its record is queued for the log;
// a stop in between (the log queue full) gives it again on the next listing,
// possibly to a new modem thread on the same port after a modem reset. The
// sender must still be acknowledged only once, so the mark outlives the
// thread: it is kept per port and store slot, for the SMS it was made for,
// until that SMS is deleted from the store.
//
// Invariants:
// - A mark names the SMS by its sender, sending time and text: another SMS
//   later put in the same slot is not taken for it.
// - Safe from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace drevant {

class CAcknowledgedSms {
public:
    // True the first time for this SMS in this slot: the caller acknowledges
    // it now. False when it was marked already.
    static bool MarkAcknowledged(const std::string& port, int storeIndex, const std::string& identity);
    // The SMS of the slot left the store.
    static void Forget(const std::string& port, int storeIndex);

private:
    static std::mutex s_lock;
    static std::map<std::pair<std::string, int>, std::string> s_marks;
};

}  // namespace drevant
