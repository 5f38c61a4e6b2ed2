// Fuzz target: the fleet document read from arbitrary bytes, as a damaged
// or foreign document file gives it. Reading must end in a document or an
// error, never a crash, a hang or unbounded memory; a document read whole is
// written again.
#include "drevant/facade/document/OrbelDoc.h"
#include "platform/archive/Archive.h"
#include "shared/log/ScratchLog.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    drevant::CDetachedDocumentHost host;
    drevant::COrbelDoc document(host, nullptr);
    bool read = false;
    try {
        CArchive in(std::vector<std::uint8_t>(data, data + size));
        document.Serialize(in);
        read = true;
    } catch (const std::exception&) {
    }
    if (read) {
        CArchive out;
        document.Serialize(out);
    }
    return 0;
}
