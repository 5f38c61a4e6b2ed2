// The table of every unit record class: class id, name, wire type, size and
// which factories build it.
//
// This table is the one source of those numbers. Record classes check their
// raw layout against it at compile time, templates take their wire type from
// it, the GSM frame factory finds a class by wire type through it and the
// stored-record factory asks it whether a class id may be read back. A class
// that is not written yet still has its row, so frame sizes and stored files
// are understood from the start.
//
// Invariants (checked at compile time below):
// - Class ids are unique among rows with a stored form; the one shared id
//   (420) has a second, memory-only row for the follow-up real-time fix.
// - A wire type appears at most once among rows the GSM frame factory builds,
//   and a radio type at most once among rows the radio factory builds.
// - Frames the GSM factory builds are at most kLongestGsmFrame bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// What the first bytes and the last word of a class's template hold.
enum class EMessageFraming : std::uint8_t {
    Gsm,    // "$$", wire type ... checksum placeholder 0xFFFF, 0x0A, 0x0D
    Radio,  // sync 0x5555, radio type ... end word 0xFFFF
    None,   // no framing: the class's own template
};

// Which factory builds the class from a received frame.
enum class EFrameFactory : std::uint8_t { None, Gsm, Radio };

struct MessageClassInfo {
    std::uint16_t classId;
    std::string_view name;
    EMessageFraming framing;
    std::uint16_t wireType;  // the type word of the template (0 with no framing)
    std::uint16_t size;      // the raw record in bytes
    EFrameFactory frames;
    bool storedForm;           // the stored-record factory reads it back
    std::uint16_t padClassId;  // the pad that fills its log slot, 0 for none
};

namespace MessageClassTable {

inline constexpr std::size_t kLongestGsmFrame = 156;
inline constexpr std::size_t kLongestGsmLine = 2 * kLongestGsmFrame - 4;
// Every downloaded record and its pad fill one slot of this many bytes in the
// holding-area and weekly log files.
inline constexpr std::size_t kLogSlotSize = 258;

namespace detail {
using F = EMessageFraming;
using B = EFrameFactory;
inline constexpr F G = F::Gsm;
inline constexpr F R = F::Radio;
inline constexpr F N = F::None;
}  // namespace detail

// clang-format off
inline constexpr MessageClassInfo kRows[] = {
    // id, class, framing, wire type, size, frame factory, stored form, pad
    {300, "CRadioBaseFix",            detail::R, 100,    58, EFrameFactory::Radio, true, 0},
    {301, "CRadioBaseNoFix",          detail::R, 101,    30, EFrameFactory::Radio, true, 0},
    {304, "CRadioRemoteFix",          detail::R, 102,    60, EFrameFactory::Radio, true, 0},
    {305, "CRadioRemoteNoFix",        detail::R, 103,    30, EFrameFactory::Radio, true, 0},
    {320, "CRadioHostInit",           detail::R, 0x1000, 16, EFrameFactory::None,  true, 0},
    {321, "CRadioHostUtility",        detail::R, 0x4000, 16, EFrameFactory::None,  true, 0},
    {322, "CRadioHostShortComm",      detail::R, 0x2000, 16, EFrameFactory::None,  true, 0},
    {323, "CRadioHostLongComm",       detail::R, 0x3000, 64, EFrameFactory::None,  true, 0},
    {390, "COrbelStopLoggingMsg",     detail::R, 999,     8, EFrameFactory::None,  true, 0},
    {400, "CGsmDownloadRTEvents",     detail::G, 400, 48, EFrameFactory::Gsm,  true, 466},
    {401, "CGsmDownloadCanGearUsage", detail::G, 401, 48, EFrameFactory::Gsm,  true, 467},
    {402, "CGsmDownloadCanRevBand",   detail::G, 402, 48, EFrameFactory::Gsm,  true, 468},
    {409, "CGsmUploadInit",           detail::G, 10,  88, EFrameFactory::Gsm,  true, 0},
    {410, "CGsmDownloadHdr",          detail::G, 1,   32, EFrameFactory::Gsm,  true, 0},
    {411, "CGsmDownloadFix",          detail::G, 2,   48, EFrameFactory::Gsm,  true, 451},
    {412, "CGsmDownloadNoFix",        detail::G, 3,   26, EFrameFactory::Gsm,  true, 452},
    {413, "CGsmEndDownload",          detail::G, 4,   10, EFrameFactory::Gsm,  true, 0},
    {414, "CGsmEndComm",              detail::G, 20,  16, EFrameFactory::Gsm,  true, 0},
    {415, "CGsmStateCount",           detail::G, 5,   12, EFrameFactory::Gsm,  true, 0},
    {416, "CGsmUploadIntegerState",   detail::G, 6,   24, EFrameFactory::Gsm,  true, 0},
    {417, "CGsmUploadStatesComplete", detail::G, 7,   10, EFrameFactory::Gsm,  true, 0},
    {418, "CGsmDownloadAckRequest",   detail::G, 8,   10, EFrameFactory::Gsm,  true, 0},
    {419, "CGsmUploadAck",            detail::G, 9,   12, EFrameFactory::Gsm,  true, 0},
    {420, "CGsmRealTimeFix",          detail::G, 11,  48, EFrameFactory::Gsm,  true, 0},
    {420, "CGsmFollowUpRealTimeFix",  detail::G, 11,  48, EFrameFactory::None, false, 0},
    {421, "CGsmSpecialInit",          detail::G, 40,  88, EFrameFactory::Gsm,  true, 0},
    {422, "CGsmSpecialAck",           detail::G, 41,  16, EFrameFactory::Gsm,  true, 0},
    {423, "CGsmDownloadQuickFix",     detail::G, 12,  34, EFrameFactory::Gsm,  true, 459},
    {424, "CGsmDownloadJourneyStats", detail::G, 403, 48, EFrameFactory::Gsm,  true, 469},
    {425, "CGsmDownloadJourneyStats2", detail::G, 404, 48, EFrameFactory::Gsm, true, 475},
    {426, "CGsmDownloadSpeeding",     detail::G, 422, 48, EFrameFactory::Gsm,  true, 476},
    {440, "CGsmInvalidDateTime",      detail::G, 99,  20, EFrameFactory::None, true, 471},
    {441, "CGsmDebugDiagnostics",     detail::G, 90,  38, EFrameFactory::Gsm,  true, 0},
    {442, "CGsmTrovexParams",         detail::G, 91,  92, EFrameFactory::Gsm,  true, 0},
    {443, "CGsmModemParams",          detail::G, 92,  92, EFrameFactory::Gsm,  true, 0},
    {444, "CGsmDownloadUnknown",      detail::G, 97,  20, EFrameFactory::None, true, 472},
    {445, "CGsmDownloadNotPermitted", detail::G, 98,  22, EFrameFactory::Gsm,  true, 465},
    {450, "CGsmDownloadBad",          detail::G, 200, 256, EFrameFactory::None, true, 0},
    {451, "CGsmDownloadFixPad",               detail::G, 210, 206, EFrameFactory::None, true, 0},
    {452, "CGsmDownloadNoFixPad",             detail::G, 211, 228, EFrameFactory::None, true, 0},
    {453, "CGsmDownloadTankroPinPad",         detail::G, 212, 224, EFrameFactory::None, true, 0},
    {454, "CGsmDownloadTankroDeliveryPad",    detail::G, 213, 218, EFrameFactory::None, true, 0},
    {455, "CGsmDownloadTankroFuelPad",        detail::G, 214, 228, EFrameFactory::None, true, 0},
    {456, "CGsmDownloadCannedMessagePad",     detail::G, 224, 206, EFrameFactory::None, true, 0},
    {457, "CGsmDownloadTankroLoadPad",        detail::G, 216, 222, EFrameFactory::None, true, 0},
    {458, "CGsmDownloadCallBackPad",          detail::G, 217, 218, EFrameFactory::None, true, 0},
    {459, "CGsmDownloadQuickFixPad",          detail::G, 218, 220, EFrameFactory::None, true, 0},
    {460, "CGsmDownloadTrailerTagPad",        detail::G, 219, 206, EFrameFactory::None, true, 0},
    {461, "CGsmDownloadIgnitionPad",          detail::G, 220, 206, EFrameFactory::None, true, 0},
    {462, "CGsmDownloadTankroDelivery_v2Pad", detail::G, 221, 206, EFrameFactory::None, true, 0},
    {463, "CGsmDownloadTankroFuel_v2Pad",     detail::G, 222, 206, EFrameFactory::None, true, 0},
    {464, "CGsmDownloadTankroLoad_v2Pad",     detail::G, 223, 206, EFrameFactory::None, true, 0},
    {465, "CGsmDownloadNotPermittedPad",      detail::G, 231, 232, EFrameFactory::None, true, 0},
    {466, "CGsmDownloadRTEventsPad",          detail::G, 225, 206, EFrameFactory::None, true, 0},
    {467, "CGsmDownloadCanGearUsagePad",      detail::G, 226, 206, EFrameFactory::None, true, 0},
    {468, "CGsmDownloadCanRevBandPad",        detail::G, 227, 206, EFrameFactory::None, true, 0},
    {469, "CGsmDownloadJourneyStatsPad",      detail::G, 228, 206, EFrameFactory::None, true, 0},
    {470, "CGsmDownloadDRUSKEmissionsPad",    detail::G, 229, 206, EFrameFactory::None, true, 0},
    {471, "CGsmInvalidDateTimePad",           detail::G, 215, 234, EFrameFactory::None, true, 0},
    {472, "CGsmDownloadUnknownPad",           detail::G, 97,  234, EFrameFactory::None, true, 0},
    {473, "CGsmDownloadDRUSKVehiclePad",      detail::G, 232, 206, EFrameFactory::None, true, 0},
    {474, "CGsmDownloadTemperaturePad",       detail::G, 233, 206, EFrameFactory::None, true, 0},
    {475, "CGsmDownloadJourneyStats2Pad",     detail::G, 234, 206, EFrameFactory::None, true, 0},
    {476, "CGsmDownloadSpeedingPad",          detail::G, 235, 206, EFrameFactory::None, true, 0},
    {490, "CGsmBadMessageMap",        detail::G, 201, 8220, EFrameFactory::None, true, 0},
    {491, "CPersistentLogHdr",        detail::G, 202, 1218, EFrameFactory::None, true, 0},
    {500, "CGsmDownloadLogin",             detail::G, 100, 30, EFrameFactory::Gsm, true, 453},
    {501, "CGsmDownloadTankroDelivery",    detail::G, 101, 36, EFrameFactory::Gsm, true, 454},
    {502, "CGsmDownloadTankroFuel",        detail::G, 102, 26, EFrameFactory::Gsm, true, 455},
    {503, "CGsmDownloadLogout",            detail::G, 103, 30, EFrameFactory::Gsm, true, 453},
    {504, "CGsmDownloadTankroLoad",        detail::G, 104, 32, EFrameFactory::Gsm, true, 457},
    {505, "CGsmDownloadTankroDelivery_v2", detail::G, 105, 48, EFrameFactory::Gsm, true, 462},
    {506, "CGsmDownloadTankroFuel_v2",     detail::G, 106, 48, EFrameFactory::Gsm, true, 463},
    {507, "CGsmDownloadTankroLoad_v2",     detail::G, 107, 48, EFrameFactory::Gsm, true, 464},
    {600, "CGsmCallBackInit",          detail::G, 30,  60, EFrameFactory::Gsm, true, 0},
    {601, "CGsmDownloadCallBack",      detail::G, 31,  36, EFrameFactory::Gsm, true, 458},
    {602, "CGsmDownloadTrailerTag",    detail::G, 32,  48, EFrameFactory::Gsm, true, 460},
    {603, "CGsmDownloadIgnition",      detail::G, 33,  48, EFrameFactory::Gsm, true, 461},
    {604, "CGsmDownloadCannedMessage", detail::G, 34,  48, EFrameFactory::Gsm, true, 456},
    {605, "CGsmDownloadTemperature",   detail::G, 410, 48, EFrameFactory::Gsm, true, 474},
    {650, "CGsmDownloadDRUSKEmissions", detail::G, 420, 48, EFrameFactory::Gsm, true, 470},
    {651, "CGsmDownloadDRUSKVehicle",  detail::G, 421, 48, EFrameFactory::Gsm, true, 473},
    {700, "CSmsBenefonFix",            detail::G, 300, 42,  EFrameFactory::Gsm,  true, 0},
    {701, "CSmsBenefonNoFix",          detail::G, 301, 30,  EFrameFactory::Gsm,  true, 0},
    {702, "CSmsBenefonEmergencyFix",   detail::G, 302, 42,  EFrameFactory::Gsm,  true, 0},
    {703, "CSmsBenefonStatusNoFix",    detail::G, 304, 138, EFrameFactory::None, true, 0},
    {704, "CSmsBenefonStatusFix",      detail::G, 305, 150, EFrameFactory::None, true, 0},
    {705, "CSmsBenefonTrackingFix",    detail::G, 300, 42,  EFrameFactory::None, true, 0},
    {800, "CGsmTimeStamp",             detail::G, 320, 24,  EFrameFactory::Gsm,  true, 0},
    {801, "CGsmUploadCanned",          detail::G, 321, 40,  EFrameFactory::Gsm,  true, 0},
    {802, "CGsmUploadInCabFreeText",   detail::G, 322, 156, EFrameFactory::Gsm,  true, 0},
    {803, "CGsmUploadPhonebookEntry",  detail::G, 323, 52,  EFrameFactory::None, false, 0},
    {804, "CGsmUploadGeofenceHeader",  detail::G, 324, 68,  EFrameFactory::None, false, 0},
    {805, "CGsmUploadGeofenceVertices", detail::G, 325, 76, EFrameFactory::None, false, 0},
    {806, "CGsmUploadTemperatureCfg",  detail::G, 350, 62,  EFrameFactory::Gsm,  true, 0},
    {900, "CSmsUnclassifiedIncoming",  detail::G, 500, 382, EFrameFactory::None, true, 0},
    {901, "CSmsSnippet",               detail::G, 500, 393, EFrameFactory::None, true, 0},
    {902, "CSmsUnclassifiedOutgoing",  detail::G, 303, 206, EFrameFactory::None, true, 0},
    {1100, "CTDMAPositionReportOutputNMsg", detail::R, 700, 62, EFrameFactory::None, true, 0},
    {1200, "CTrackBoxDownloadMessage",      detail::N, 0,   54, EFrameFactory::None, true, 0},
    {1300, "CFalcomSteppDownloadFix",       detail::N, 0,   22, EFrameFactory::None, true, 0},
    {1301, "CFalcomSteppDownloadIOPins",    detail::N, 0,   52, EFrameFactory::None, true, 0},
    {1302, "CFalcomSteppDownloadIgnition",  detail::N, 0,    8, EFrameFactory::None, true, 0},
    {1303, "CFalcomSteppAlarm",             detail::N, 0,   68, EFrameFactory::None, true, 0},
};
// clang-format on

// The index of the row the stored-record factory uses for a class id (for
// the shared id 420, the real-time fix); -1 when the table has none. Indexes,
// not pointers, so that compile-time checks stay constant expressions under
// every compiler's instrumentation.
constexpr int IndexOfClassId(std::uint16_t classId) {
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].classId == classId && kRows[i].storedForm) {
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].classId == classId) {
            return static_cast<int>(i);  // 803-805: sent only, never read back
        }
    }
    return -1;
}

// The row of IndexOfClassId; null when the table has none.
constexpr const MessageClassInfo* FindByClassId(std::uint16_t classId) {
    const int index = IndexOfClassId(classId);
    return index < 0 ? nullptr : &kRows[index];
}

// The row with this class name; null when none.
constexpr const MessageClassInfo* FindByName(std::string_view name) {
    for (const MessageClassInfo& row : kRows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// The row the GSM frame factory builds for a wire type; null for a wire type
// that is never read from frames.
constexpr const MessageClassInfo* FindGsmFrameClass(std::uint16_t wireType) {
    for (const MessageClassInfo& row : kRows) {
        if (row.frames == EFrameFactory::Gsm && row.wireType == wireType) {
            return &row;
        }
    }
    return nullptr;
}

// The row the radio factory builds for a radio type; null for any other.
constexpr const MessageClassInfo* FindRadioFrameClass(std::uint16_t radioType) {
    for (const MessageClassInfo& row : kRows) {
        if (row.frames == EFrameFactory::Radio && row.wireType == radioType) {
            return &row;
        }
    }
    return nullptr;
}

// The size of the raw record of a class id; 0 when the table has none.
constexpr std::uint16_t SizeOf(std::uint16_t classId) {
    const int index = IndexOfClassId(classId);
    return index < 0 ? 0 : kRows[index].size;
}

namespace detail {
constexpr bool TableIsConsistent() {
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const MessageClassInfo& a = kRows[i];
        if (a.frames == EFrameFactory::Gsm && (a.framing != EMessageFraming::Gsm || a.size > kLongestGsmFrame)) {
            return false;
        }
        if (a.padClassId != 0 && IndexOfClassId(a.padClassId) < 0) {
            return false;
        }
        for (std::size_t j = 0; j < std::size(kRows); ++j) {
            const MessageClassInfo& b = kRows[j];
            if (i == j) {
                continue;
            }
            if (a.classId == b.classId && a.storedForm && b.storedForm) {
                return false;
            }
            if (a.frames != EFrameFactory::None && a.frames == b.frames && a.wireType == b.wireType) {
                return false;
            }
        }
    }
    return true;
}
static_assert(TableIsConsistent(), "class table: duplicate stored class id or frame type, or an oversized frame");
}  // namespace detail

}  // namespace MessageClassTable
