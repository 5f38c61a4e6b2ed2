// Fuzz target: the archived forms of the driver presets and of the pending
// uploads, as a document holds them. The input is read as each of the
// preset collection, the base station's presets, the pending upload
// collection and a unit's pending ids; whatever reads back is archived
// again and queried.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "comms/sms/DriverPresets.h"
#include "comms/sms/PendingUploads.h"
#include "comms/messages/CannedMessages.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveException.h"
#include "shared/log/Log.h"

namespace {

// Reads the input as one T; null when the archive refuses it.
template <class T>
std::unique_ptr<T> ReadAs(const std::vector<std::uint8_t>& input) {
    auto object = std::make_unique<T>();
    CArchive archive(input);
    try {
        object->Serialize(archive);
    } catch (const CArchiveException&) {
        return nullptr;
    }
    return object;
}

template <class T>
void StoreAgain(const T& object) {
    CArchive archive;
    try {
        const_cast<T&>(object).Serialize(archive);
    } catch (const CArchiveException&) {
    }
}

void Query(const CDriverPresetCollection& presets) {
    std::vector<std::string> texts;
    presets.GetAllSolicitedPresetText(texts);
    presets.GetResponseMaskPresetText(texts, 0xA5A5A5A5u);
    (void)presets.GetIndexOfnthSolicitedPreset(3);
    (void)presets.GetEnabledPresetCount();
    std::vector<std::unique_ptr<CGsmUploadCanned>> uploads;
    presets.GetListOfPresetsForComms(uploads);
    for (const auto& upload : uploads) {
        (void)upload->FormatDebugData();
    }
    CDriverPresetCollection copy = presets;
    for (int slot = 0; slot < CDriverPresetCollection::s_nPresetCount; ++slot) {
        copy.Replace(presets.GetPreset(slot));
    }
}

void Query(CPendingUploadMessageCollection& pending) {
    (void)pending.GetDebugString();
    const CPendingUploadMessageCollection copy(pending);
    pending.NotifyIdsFinishedWith({"251206153000000003220001"});
    pending.CleanUpRedundantMessages();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        CLog::SetLogFileName("/dev/null");
        return true;
    }();
    (void)quiet;
    const std::vector<std::uint8_t> input(data, data + size);

    if (auto presets = ReadAs<CDriverPresetCollection>(input)) {
        Query(*presets);
        StoreAgain(*presets);
    }
    if (auto pending = ReadAs<CPendingUploadMessageCollection>(input)) {
        Query(*pending);
        StoreAgain(*pending);
    }
    if (auto base = ReadAs<CBasePresetCollection>(input)) {
        StoreAgain(*base);
    }
    if (auto ids = ReadAs<CPendingIdStringArray>(input)) {
        StoreAgain(*ids);
    }
    return 0;
}
