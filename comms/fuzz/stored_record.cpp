// Fuzz target: bytes of a holding-area or weekly log file, an archive or a
// persistent store. Stored records are read one after another through the
// stored-record factory (on the heap and in a placement buffer) and each one
// is formatted, checked and padded; the bytes are also read as persistent
// records. A bad-message map's own operations walk all its 65,536 numbers:
// they run for the first map of an input only, so that an input of many maps
// costs no more than one (the decoding of every map is still exercised).
// Likewise every record is decoded, but only the first kInspected records of
// each reading are formatted and padded.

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

constexpr int kInspected = 32;

void Inspect(CMessage& message, bool& mapSeen) {
    auto* map = dynamic_cast<CGsmBadMessageMap*>(&message);
    if (map != nullptr && mapSeen) {
        (void)message.VerifyCheckSum();
        return;
    }
    mapSeen = mapSeen || map != nullptr;
    (void)message.FormatDebugData();
    (void)message.FormatDataForASCIIExport(0);
    (void)message.VerifyCheckSum();
    (void)message.GetKey();
    (void)message.ValidateTimeStamp();
    (void)message.EncodeMessageForCommOutput();
    if (auto* core = dynamic_cast<CGsmCoreMessage*>(&message)) {
        (void)core->CreatePadMessage();
    }
    if (map != nullptr) {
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
    bool mapSeen = false;
    int inspected = 0;
    while (MessagePtr message = CMessage::CreateMessageFromBuffer(cursor, end)) {
        if (inspected++ < kInspected) Inspect(*message, mapSeen);
    }

    static CMessagePlacement placement;
    CArchive archive(input);
    inspected = 0;
    while (MessagePtr message = CMessage::GetNextMessageFromArchive(archive, &placement)) {
        if (inspected++ < kInspected) Inspect(*message, mapSeen);
    }

    CArchive persistent(input);
    CPersistentStore store(persistent);
    CPersistent::eError error = CPersistent::eNotLoaded;
    (void)CPersistent::Load(store, &error);
    return 0;
}
