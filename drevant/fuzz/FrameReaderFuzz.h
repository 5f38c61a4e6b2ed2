// Shared by the frame reader fuzz targets: runs a reader over the input in
// memory until every byte has been taken, checking that each call makes
// progress (a reader that pushed bytes back must have taken more).
#pragma once

#include "drevant/tests/engine/ports/MemoryPort.h"
#include "shared/log/ScratchLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <class Reader>
void DrainWith(const std::uint8_t* data, std::size_t size, Reader read)
{
    SendLogToScratch();
    drevant_test::CMemoryPort port(data, size);
    while (port.Remaining() > 0) {
        const std::size_t before = port.Remaining();
        read(port);
        if (port.Remaining() >= before) std::abort();
    }
}
