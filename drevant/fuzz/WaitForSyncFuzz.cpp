// Fuzz target: the synchronisation handshake over arbitrary answers; every
// result is one of the handshake's own.
#include "drevant/engine/ports/FrameReaders.h"
#include "drevant/fuzz/FrameReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DrainWith(data, size, [](drevant::ISerialPort& port) {
        const int result = drevant::CFrameReaders::WaitForSync(port, 10, 10);
        if (result != drevant::eSyncNotReceived && result != drevant::eSyncCompleted &&
            (result < drevant::eSyncRejectedOther || result > drevant::eSyncRejectedAccessFormat)) {
            std::abort();
        }
    });
    return 0;
}
