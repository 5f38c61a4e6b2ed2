/*
 * Picks the download class for a unit's kind of logger and hands it the context, giving the Stepp
 * variant its configuration delay from the settings installed at that moment.
 */
#include "drevant/engine/UnitLogDownload.h"

#include "drevant/engine/EngineServices.h"
#include "drevant/engine/FalcomSteppDownload.h"
#include "drevant/engine/TrackBoxDownload.h"

namespace drevant {

IUnitLogDownload::~IUnitLogDownload() = default;

std::unique_ptr<IUnitLogDownload> MakeUnitLogDownload(EUnitLogDownloadKind kind, const UnitLogDownloadContext& context)
{
    switch (kind) {
    case EUnitLogDownloadKind::FalcomStepp: {
        SteppTimings timings;
        timings.configurationDelayMs = Services().settings.steppConfigurationUpdateDelayMs;
        return std::make_unique<CFalcomSteppDownload>(context, timings);
    }
    case EUnitLogDownloadKind::TrackBox:
        return std::make_unique<CTrackBoxDownload>(context);
    }
    // Reached only when kind holds a value outside the cases above; the caller must be ready for
    // null.
    return nullptr;
}

}  // namespace drevant
