// Fuzz target: the binary GSM frame reader over arbitrary line bytes.
#include "drevant/engine/ports/FrameReaders.h"
#include "drevant/fuzz/FrameReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DrainWith(data, size, [](drevant::ISerialPort& port) {
        bool timedOut = false, corrupt = false;
        if (MessagePtr message = drevant::CFrameReaders::ReadBinaryGsmFrame(port, 10, &timedOut, &corrupt)) {
            (void)message->FormatDebugData();
            (void)message->EncodeMessageForCommOutput();
        }
    });
    return 0;
}
