// What the call scheduler does when a call has ended, by the way it ended:
// the one table from completion code (0 to 60) to action. Codes outside the
// table ("Undefined State. Internal Error") do nothing.
#pragma once

#include <cstdint>

namespace drevant {

enum class ECompletionAction {
    eNone,            // the unit stays due and is offered again at the next pass
    eRetryAfterWait,  // again after the schedule's retry wait, one level up; else tries exhausted
    eRetryAtOnce,     // again at the next pass at the same level; else tries exhausted
    eDone,            // tries and level reset, next call from the schedule
    eReportModem,     // the modem that served the call did not answer; nothing else changes
    eFollowUpSpot,    // done, or retry at once when the spot call-back follow-up is on
};

// The action for a completion code; callBackFollowUp resolves eFollowUpSpot.
ECompletionAction ActionForCompletion(int completionCode, bool callBackFollowUp);
// The table's own entry (eFollowUpSpot unresolved); eNone outside the table.
ECompletionAction TableActionForCompletion(int completionCode);

}  // namespace drevant
