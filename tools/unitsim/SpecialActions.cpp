// The special actions' answers of a simulated unit.
#include "tools/unitsim/SpecialActions.h"

#include <algorithm>
#include <cstring>

#include "comms/messages/FixRecords.h"
#include "comms/messages/ParameterRecords.h"
#include "comms/messages/RecordTextField.h"
#include "comms/messages/SessionRecords.h"
#include "tools/unitsim/RecordFrames.h"

namespace unitsim {
namespace {

// What the unit reports of itself when asked for its parameters.
constexpr std::uint32_t kSerialNumber = 4711;
constexpr const char* kRegistration = "SIM 123";
constexpr const char* kSim = "8944000000000000001";
constexpr const char* kImei = "350000000000001";
// 0.89 and -0.02 radians, about 51.0 degrees north and 1.1 degrees west.
constexpr std::int32_t kSpotLatitude = 89000000;  // radians x 10^8
constexpr std::int32_t kSpotLongitude = -2000000;
constexpr std::uint16_t kAckSuccess = 1;

// Copies no more than the record's size, so a longer frame cannot overrun it; a shorter one leaves
// the defaults in the bytes it lacks.
void Decode(const Bytes& frame, CGsmSpecialInit& init) {
    init.SetToDefault();
    std::memcpy(init.GetMessagePointer(), frame.data(), std::min<std::size_t>(frame.size(), init.GetSize()));
}

// An action 3 with parameter 7 gives "3 7", or "3 7 AB" when it carries the text "AB"; an empty
// text adds no trailing space.
std::string Describe(const CGsmSpecialInit& init) {
    std::string text = std::to_string(init.GetAction()) + " " + std::to_string(init.GetActionParam1());
    const std::string carried = init.GetText();
    return carried.empty() ? text : text + " " + carried;
}

// Place and time are set here, the time being that of the answer; the other fields keep the
// record's defaults.
Bytes SpotFix() {
    CGsmRealTimeFix fix;
    fix.SetToDefault();
    auto& raw = RawOf<SGsmFixRaw>(fix);
    raw.latitude = kSpotLatitude;
    raw.longitude = kSpotLongitude;
    FixRecordFields::FromDateTime(raw.time, COleDateTime::GetCurrentTime());
    return Frame(fix);
}

std::vector<Bytes> Parameters() {
    CGsmTrovexParams unit;
    unit.SetToDefault();
    auto& unitRaw = RawOf<SGsmTrovexParamsRaw>(unit);
    unitRaw.serialNumber = kSerialNumber;
    RecordTextField::Write(unitRaw.registration, kRegistration);
    CGsmModemParams modem;
    modem.SetToDefault();
    auto& modemRaw = RawOf<SGsmModemParamsRaw>(modem);
    RecordTextField::Write(modemRaw.gsmSim, kSim);
    RecordTextField::Write(modemRaw.gsmImei, kImei);
    return {Frame(unit), Frame(modem)};
}

// Echoes the action and its first parameter and reports success whatever was asked. The
// confirmation keeps the parameter's low 16 bits, so 65537 comes back as 1.
Bytes Acknowledgement(const CGsmSpecialInit& init) {
    CGsmSpecialAck ack;
    ack.SetToDefault();
    auto& raw = RawOf<SGsmSpecialAckRaw>(ack);
    raw.action = init.GetAction();
    raw.result = kAckSuccess;
    raw.confirmation = static_cast<std::uint16_t>(init.GetActionParam1());
    return Frame(ack);
}

}  // namespace

std::vector<Bytes> SpecialActionAnswer(const Bytes& frame, SpecialAnswer answer, std::vector<std::string>& seen) {
    CGsmSpecialInit init;
    Decode(frame, init);
    // Noted before the script's choice of answer is looked at, so an action the unit leaves
    // unanswered still shows in `seen`.
    seen.push_back(Describe(init));
    std::vector<Bytes> frames;
    if (answer == SpecialAnswer::None) return frames;
    if (answer == SpecialAnswer::Full && init.GetAction() == CGsmSpecialInit::eSpotLocation) frames.push_back(SpotFix());
    if (answer == SpecialAnswer::Full && init.GetAction() == CGsmSpecialInit::eGetTrovexParams) frames = Parameters();
    // Comes last, after the records the action asked for; with AckOnly, or an action that has no
    // records, it is the whole answer.
    frames.push_back(Acknowledgement(init));
    return frames;
}

}  // namespace unitsim
