// The events of base units as the tests see them: one text a event, in the
// order raised ("on <port> <unit>", "off <port> <unit>", "sos <unit>"),
// and the originators of the records they passed to the arbitrator.
#pragma once

#include "drevant/engine/units/ArbitratorFeed.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace drevant_test {

class CEventRecorder : public drevant::IBaseUnitEvents {
public:
    void NotifyLogOnBaseUnit(const COleDateTime&, const std::string& port, const std::string& unit) override
    {
        Add("on " + port + " " + unit);
    }
    void NotifyLogOffBaseUnit(const COleDateTime&, const std::string& port, const std::string& unit) override
    {
        Add("off " + port + " " + unit);
    }
    void NotifyVehicleInSOS(const std::string& unit, const COleDateTime&, const COleDateTime&, const CMessage&) override
    {
        Add("sos " + unit);
    }
    // The events so far, forgetting them.
    std::vector<std::string> Take()
    {
        std::lock_guard lock(m_lock);
        return std::exchange(m_events, {});
    }

private:
    void Add(std::string text)
    {
        std::lock_guard lock(m_lock);
        m_events.push_back(std::move(text));
    }
    std::mutex m_lock;
    std::vector<std::string> m_events;
};

// The originators of the records in the queue, in order, emptying it.
inline std::vector<std::string> Originators(drevant::CArbitratorQueue& queue)
{
    std::vector<std::string> names;
    while (auto item = queue.DeQueue()) names.push_back(item->GetOriginator());
    return names;
}

}  // namespace drevant_test
