/*
 * Marks repeated places in a candidate list without removing or reordering entries: ComparisonsOf
 * turns the reduction method into two switches, which Fold uses to clear kept on repeats and count
 * them on their run's first candidate.
 */
#include "zentrice/reports/position/PositionFolding.h"

namespace NPositionFolding {

SComparisons ComparisonsOf(int reductionMethod)
{
    SComparisons compare;
    compare.addresses = reductionMethod == eSameAddress || reductionMethod == eSameAddressAndPostcode;
    compare.postcodes = reductionMethod == eSamePostcode || reductionMethod == eSameAddressAndPostcode;
    return compare;
}

namespace {

bool SameDay(const COleDateTime& a, const COleDateTime& b)
{
    return a.m_dt == b.m_dt && a.GetStatus() == b.GetStatus();
}

}  // namespace

void Fold(std::vector<SPositionCandidate>& candidates, const SComparisons& compare)
{
    // With both switches off, joins would need only an equal shift day, and each day would shrink
    // to one row.
    if (!compare.Any()) {
        return;
    }
    // The first candidate always opens a run.
    std::size_t runFirst = 0;
    int runCount = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        SPositionCandidate& candidate = candidates[i];
        const SPositionCandidate& previous = candidates[i - 1];
        const bool joins = (!compare.addresses || candidate.address == previous.address) &&
                           (!compare.postcodes || candidate.postcode == previous.postcode) &&
                           SameDay(candidate.shiftDay, previous.shiftDay);
        if (joins) {
            ++runCount;
            candidate.kept = false;
            // Written at every join because no later candidate closes the last run. Places A, A,
            // A, B on one day leave 2 on the first A and 0 on B.
            candidates[runFirst].folded = runCount;
        } else {
            candidates[runFirst].folded = runCount;
            runFirst = i;
            runCount = 0;
        }
    }
}

}  // namespace NPositionFolding
