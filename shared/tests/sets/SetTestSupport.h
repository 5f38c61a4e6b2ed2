// What the set tests share: the pinned clock and zone, identifiers by their
// low part, and a slot that records what a set or a collection signals.
#pragma once

#include "shared/sets/Set.h"
#include "shared/signals/SigSlot.h"
#include "shared/tests/places/UserDataTestSupport.h"

#include <mutex>
#include <utility>
#include <vector>

namespace kovra_test {

using Signals = std::vector<std::pair<uint32_t, char>>;

class SetTestBase : public UserDataTest {
public:
    static Cint64 Id(uint32_t low) { return Cint64(0, low); }
    static COleDateTime Now() { return COleDateTime(2006, 7, 1, 12, 0, 0); }

    template <class Signalling>
    void Listen(Signalling& source)
    {
        source.ConnectSignal(slot_);
    }
    Signals Heard()
    {
        std::lock_guard lock(mutex_);
        return heard_;
    }

private:
    bool OnChange(const Cint64 id, const char code)
    {
        std::lock_guard lock(mutex_);
        heard_.emplace_back(id.GetLowPart(), code);
        return false;
    }

    std::mutex mutex_;
    Signals heard_;
    CSlot2<SetTestBase, const Cint64, const char> slot_{this, &SetTestBase::OnChange};
};

}  // namespace kovra_test
