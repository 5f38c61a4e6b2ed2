// Fuzz target: the rich-text reader over arbitrary bytes, as an event
// description carrying a unit's text may give it. Every paragraph's text is
// collected so that each run is read back.
#include "platform/text/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto doc = platform::ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    volatile std::size_t total = 0;
    for (const auto& paragraph : doc.paragraphs) total = total + paragraph.Text().size();
    return 0;
}
