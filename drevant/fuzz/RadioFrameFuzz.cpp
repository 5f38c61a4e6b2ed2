// Fuzz target: the radio base-unit frame reader over arbitrary line bytes.
#include "drevant/engine/ports/FrameReaders.h"
#include "drevant/fuzz/FrameReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DrainWith(data, size, [](drevant::ISerialPort& port) {
        bool timedOut = false;
        if (MessagePtr message = drevant::CFrameReaders::ReadRadioFrame(port, 10, &timedOut)) {
            (void)message->FormatDebugData();
        }
    });
    return 0;
}
