/*
 * Keeps one mark per port and store slot under a single lock, shared by all callers in the
 * process.
 */
#include "drevant/engine/modem/AcknowledgedSms.h"

namespace drevant {

std::mutex CAcknowledgedSms::s_lock;
std::map<std::pair<std::string, int>, std::string> CAcknowledgedSms::s_marks;

bool CAcknowledgedSms::MarkAcknowledged(const std::string& port, int storeIndex, const std::string& identity)
{
    std::lock_guard lock(s_lock);
    // A new slot starts with an empty mark, so a non-empty identity counts as new.
    std::string& mark = s_marks[{port, storeIndex}];
    if (mark == identity) return false;
    mark = identity;
    return true;
}

void CAcknowledgedSms::Forget(const std::string& port, int storeIndex)
{
    std::lock_guard lock(s_lock);
    s_marks.erase({port, storeIndex});
}

}  // namespace drevant
