// Fuzz target: fix records over arbitrary bytes, as units and log files give
// them. The bytes go through the GSM frame factory and, whatever it decides,
// straight into each fix class; every accessor, text, conversion, pad and
// archive round trip must then run without a fault and keep the record's
// bytes.
#include "comms/messages/FixRecords.h"
#include "comms/messages/MsgDiscriminator.h"
#include "platform/archive/Archive.h"
#include "shared/log/ScratchLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Results are dropped with (void) because these calls only have to return. What is judged is the
// archive round trip of a download fix and the stored form at the end, each of which aborts on a
// mismatch.
void Exercise(CMessage& message)
{
    (void)message.FormatDebugData();
    (void)message.FormatDataForASCIIExport(0);
    (void)message.FormatDataForASCIIExport(1);
    (void)message.GetSequenceNumber().IsValid();
    (void)message.ValidateTimeStamp();
    (void)message.EncodeMessageForCommOutput();
    if (auto* core = dynamic_cast<CGsmCoreMessage*>(&message)) {
        (void)core->CreatePadMessage();
    }
    if (auto* fix = dynamic_cast<CGPSFix*>(&message)) {
        (void)fix->GetNMEAForDPSInternational("UNIT", true, true);
        (void)fix->GetCourseString(true);
        (void)fix->GetLatitudeString();
        (void)fix->GetLongitudeString();
        (void)fix->GetSpeedKnotsRounded();
        (void)fix->GetDepthInMetres();
        const CVehiclePos position = fix->GetVehiclePos();
        // The setters run on a second message, so the one under test is left alone for the round
        // trips that follow. A similar message that is not a CGPSFix is skipped.
        MessagePtr copy = message.CreateSimilar();
        if (auto* target = dynamic_cast<CGPSFix*>(copy.get())) {
            target->SetVehiclePos(position);
            target->InitialiseFix(*fix);
        }
    }
    if (auto* download = dynamic_cast<CGsmDownloadFix*>(&message)) {
        CArchive out;
        download->Serialize(out);
        CArchive in(out.GetBytes());
        // Starts as a default record, so whatever makes it match has to come through the archive.
        CGsmDownloadFix back;
        back.Serialize(in);
        if (!back.IsIdenticalMessage(download)) {
            std::abort();
        }
    }
    const std::vector<std::uint8_t> stored = message.GetStoredForm();
    const std::uint8_t* cursor = stored.data();
    MessagePtr back = CMessage::CreateMessageFromBuffer(cursor, stored.data() + stored.size());
    // The null test comes first because the comparison reads through the returned message.
    if (!back || std::memcmp(back->GetMessagePointer(), message.GetMessagePointer(), message.GetSize()) != 0) {
        std::abort();
    }
}

// The size needed comes from a default-built T, and shorter input is skipped. The checksum verdict
// is not looked at, so records that fail it are exercised too.
template <class T>
void AsRecord(const std::uint8_t* data, std::size_t size)
{
    T record;
    if (size >= record.GetSize()) {
        record.StoreBytesFromBufferAndVerifyCheckSum(data, size);
        Exercise(record);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SendLogToScratch();
    bool bad = false;
    // A null result skips the exercise, and the value left in bad has no say in it.
    if (MessagePtr message = CMsgDiscriminator::CreateNewGsmMsgFromBuffer(data, size, bad)) {
        Exercise(*message);
    }
    AsRecord<CGsmDownloadFix>(data, size);
    AsRecord<CGsmRealTimeFix>(data, size);
    AsRecord<CGsmDownloadQuickFix>(data, size);
    AsRecord<CGsmDownloadNoFix>(data, size);
    return 0;
}
