#include "drevant/engine/UnitLogDownload.h"

namespace drevant {

IUnitLogDownload::~IUnitLogDownload() = default;

std::unique_ptr<IUnitLogDownload> MakeUnitLogDownload(EUnitLogDownloadKind, const UnitLogDownloadContext&)
{
    return nullptr;
}

}  // namespace drevant
