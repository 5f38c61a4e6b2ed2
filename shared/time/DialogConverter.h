// Report dialogs show periods with inclusive end dates: a period that ends at
// a midnight after its first day is shown as ending at 23:59:59 the day
// before.
#pragma once

#include "shared/time/Chunk.h"

class CDialogConverter {
public:
    // True when the period was changed.
    static bool ConvertToDialogAnalysisPeriod(CAnyChunk& period);
};
