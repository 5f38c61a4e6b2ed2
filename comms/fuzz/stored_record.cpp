// Fuzz target: bytes of a holding-area or weekly log file, an archive or a
// persistent store. Stored records are read one after another through the
// stored-record factory (on the heap and in a placement buffer) and each one
// is formatted, checked and padded; the bytes are also read as persistent
// records.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "comms/messages/BadMessageMap.h"
#include "comms/messages/GsmMessage.h"
#include "comms/messages/Persistent.h"
#include "comms/messages/PersistentLogHdr.h"
#include "platform/archive/Archive.h"
#include "shared/log/ScratchLog.h"

namespace {

void Inspect(CMessage& message) {
    (void)message.FormatDebugData();
    (void)message.FormatDataForASCIIExport(0);
    (void)message.VerifyCheckSum();
    (void)message.GetKey();
    (void)message.ValidateTimeStamp();
    (void)message.EncodeMessageForCommOutput();
    if (auto* core = dynamic_cast<CGsmCoreMessage*>(&message)) {
        (void)core->CreatePadMessage();
    }
    if (auto* map = dynamic_cast<CGsmBadMessageMap*>(&message)) {
        (void)map->ReportBadMessageCount();
        (void)map->ConvertBitMapToSeqNumMap();
    }
    if (auto* header = dynamic_cast<CPersistentLogHdr*>(&message)) {
        (void)header->GetVehicleId();
        (void)header->GetCommsId();
        (void)header->GetIndexOfLastHourWithData();
        (void)header->GetDayStartFileOffset(header->GetFirstTimeStamp());
        (void)header->GetFirstMessageIndex(header->GetLastTimeStamp());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SendLogToScratch();
    const std::vector<std::uint8_t> input(data, data + size);

    const std::uint8_t* cursor = input.data();
    const std::uint8_t* end = input.data() + input.size();
    while (MessagePtr message = CMessage::CreateMessageFromBuffer(cursor, end)) {
        Inspect(*message);
    }

    static CMessagePlacement placement;
    CArchive archive(input);
    while (MessagePtr message = CMessage::GetNextMessageFromArchive(archive, &placement)) {
        Inspect(*message);
    }

    CArchive persistent(input);
    CPersistentStore store(persistent);
    CPersistent::eError error = CPersistent::eNotLoaded;
    (void)CPersistent::Load(store, &error);
    return 0;
}
