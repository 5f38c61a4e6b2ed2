// Position reduction: folding runs of fixes that repeat the same place
// within one shift day into the first fix of the run.
//
// The fixes a position report accepts become candidates, in log order,
// each with its shift day and the address and postcode looked up for it.
// The reduction method says what "the same place" means: 0 nothing is
// folded; 1 equal addresses; 2 equal postcodes; 3 equal address and equal
// postcode. A candidate joins the run of the one before it when every
// comparison the method turns on finds equal texts (exact, case-sensitive)
// and both lie in the same shift day (value and status). A joining candidate
// is no longer kept; the run's first candidate counts how many joined.
// Method 0, and any value outside 1..3, folds nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/datetime/COleDateTime.h"

class CGPSFix;

struct SPositionCandidate {
    const CGPSFix* fix = nullptr;  // in the unit's collection, not owned
    COleDateTime shiftDay;
    std::string address;
    std::string postcode;
    bool kept = true;
    int folded = 0;
};

namespace NPositionFolding {

enum EReduction : int { eNone = 0, eSameAddress = 1, eSamePostcode = 2, eSameAddressAndPostcode = 3 };

struct SComparisons {
    bool addresses = false;
    bool postcodes = false;
    bool Any() const { return addresses || postcodes; }
};

SComparisons ComparisonsOf(int reductionMethod);

// Folds the candidates in place by the comparisons.
void Fold(std::vector<SPositionCandidate>& candidates, const SComparisons& compare);

}  // namespace NPositionFolding
