/*
 * Builds the download object for a call from its kind and works out the waits a STEPP download
 * gets. The waits start from the SteppTimings defaults, take the configuration delay from the
 * settings, and are then multiplied by the context's waitScale. A TrackBox download takes no
 * timings.
 */
#include "drevant/engine/downloads/UnitLogDownload.h"

#include "drevant/engine/EngineServices.h"
#include "drevant/engine/downloads/FalcomSteppDownload.h"
#include "drevant/engine/downloads/TrackBoxDownload.h"

#include <algorithm>
#include <chrono>

namespace drevant {

namespace {

// The STEPP waits, scaled as the modem thread scales its own.
SteppTimings ScaledSteppTimings(double scale)
{
    const auto scaled = [scale](auto wait) {
        // The cast back to whole units truncates: 250 ms at scale 0.01 is 2.5 and becomes 2 ms.
        return std::chrono::duration_cast<decltype(wait)>(std::chrono::duration<double, std::milli>(wait) * scale);
    };
    SteppTimings timings;
    timings.configurationDelayMs = Services().settings.steppConfigurationUpdateDelayMs;
    if (scale == 1.0)
        return timings;
    timings.beforeStart = scaled(timings.beforeStart);
    timings.beforeSentence = scaled(timings.beforeSentence);
    timings.silenceLimit = scaled(timings.silenceLimit);
    // Held at 1 ms or more, since 1000 at scale 0.0001 would truncate to 0.
    timings.lineWaitMs = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(timings.lineWaitMs * scale));
    timings.configurationDelayMs = static_cast<std::uint32_t>(timings.configurationDelayMs * scale);
    return timings;
}

}  // namespace

IUnitLogDownload::~IUnitLogDownload() = default;

std::unique_ptr<IUnitLogDownload> MakeUnitLogDownload(EUnitLogDownloadKind kind, const UnitLogDownloadContext& context)
{
    switch (kind) {
    case EUnitLogDownloadKind::FalcomStepp:
        return std::make_unique<CFalcomSteppDownload>(context, ScaledSteppTimings(context.waitScale));
    case EUnitLogDownloadKind::TrackBox:
        return std::make_unique<CTrackBoxDownload>(context);
    }
    return nullptr;
}

}  // namespace drevant
