// The follow-up real-time fix: a real-time fix the modem threads build from
// whatever positioned record a unit sent last, to raise a position-update
// event for it.
//
// It is the record of CGsmRealTimeFix (class id 420, wire type 11) and is
// never stored as itself: it joins neither the frame nor the stored-record
// factory, and a stored copy reads back as a CGsmRealTimeFix. Clone and
// CreateSimilar give follow-up fixes, so a copy still raises its event.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "comms/messages/FixRecords.h"

class CGsmFollowUpRealTimeFix final : public CGsmRealTimeFix, public IOrbelEventable {
public:
    using CGsmRealTimeFix::CGsmRealTimeFix;
    using CGsmRealTimeFix::operator=;

    MessagePtr Clone() const override { return MakeMessage<CGsmFollowUpRealTimeFix>(*this); }
    MessagePtr CreateSimilar() const override { return MakeMessage<CGsmFollowUpRealTimeFix>(); }

    bool IsFollowUpFixExpected() const override { return false; }
    // Always one position-update event carrying this fix, raised at the time
    // stamp and received now (or at the raised time when that is later).
    std::vector<std::unique_ptr<COrbelEvent>> CreateOrbelEvents(IOrbelDoc* doc,
                                                               const std::string& source) const override;
};
