// What the report framework needs from the back end before any report
// runs: the report calculations (the object factory), the flush of what the
// log arbitrator still holds for a unit, and the address look-up of a
// position. The progress callback is connected per report, by the main
// frame, when a member asks for the progress handler.
//
// Invariants: the flusher is registered only while the engine's arbitrator
// runs, and removed at shut-down so that no report reaches a stopped one.
#include "drevant/engine/logging/LogArbitrator.h"
#include "drevant/facade/Drevant.h"
#include "shared/address/PostCode.h"
#include "zentrice/reports/factory/ReportObjectFactory.h"

namespace drevant {

void CDrevant::ConnectReports()
{
    CReportObjectFactory::Register();
    CZentrice::SetAddressAndPostcodeFuncPtr(CPostCode::GetAddressAndPostCode, nullptr);
    if (CLogArbitratorThread* arbitrator = GetLogArbitratorThread()) {
        CZentrice::SetQueueFlushingFuncPtr(CLogArbitratorThread::DespatcherFlushSingleQueue, arbitrator);
    }
}

void CDrevant::DisconnectReports() { CZentrice::SetQueueFlushingFuncPtr(nullptr, nullptr); }

}  // namespace drevant
