// Seeded GSM record frames.
#include "tools/unitsim/Records.h"

#include <cstdio>
#include <random>

#include "comms/messages/GsmLine.h"
#include "comms/messages/MessageClassTable.h"
#include "comms/messages/MessageRegistry.h"
#include "comms/messages/MsgDiscriminator.h"

namespace unitsim {
namespace {

// Builds the bytes a simulated unit sends: binary GSM records filled from a seeded generator, and
// text position reports padded to a wanted length. GenerateRecord picks a class from the list
// GsmWireTypes makes, fills its body and then sets the checksum; ToLineForm and FrameChecksumOk
// hand such a frame to the office's own code.
constexpr std::size_t kHeadSize = 4;  // "$$" and the type word
constexpr std::size_t kTailSize = 2;  // LF CR

}  // namespace

std::vector<std::uint16_t> GsmWireTypes() {
    std::vector<std::uint16_t> types;
    for (const MessageClassInfo& row : MessageClassTable::kRows) {
        // Creating an object is the test itself: a class the registry cannot build gives an empty
        // pointer, and its type stays off the list.
        if (row.frames == EFrameFactory::Gsm && MessageRegistry::Create(row.classId, nullptr)) {
            types.push_back(row.wireType);
        }
    }
    return types;
}

Bytes GenerateRecord(std::uint32_t seed, int number) {
    static const std::vector<std::uint16_t> types = GsmWireTypes();
    if (types.empty() || number < 1) return {};
    // Number 1 takes the first type. With 5 types, number 7 gives 6 % 5 = 1, the second.
    const std::uint16_t wireType = types[static_cast<std::size_t>(number - 1) % types.size()];
    const MessageClassInfo* info = MessageClassTable::FindGsmFrameClass(wireType);
    MessagePtr record = MessageRegistry::Create(info->classId, nullptr);
    record->SetToDefault();
    std::uint8_t* bytes = record->GetMessagePointer();
    // The C++ standard fixes this generator's sequence, so a record can be rebuilt on another
    // platform. Seed 1, number 2 starts it from 7921.
    std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(number));
    // Adding the tail to i, not taking it from the size, avoids unsigned wrap-around on a tiny
    // record. The loop also runs over the checksum's place, so UpdateCheckSum has to come after
    // it.
    for (std::size_t i = kHeadSize; i + kTailSize < record->GetSize(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(random());
    }
    record->UpdateCheckSum();
    return Bytes(bytes, bytes + record->GetSize());
}

Bytes ToLineForm(const Bytes& frame) { return GsmLine::Encode(frame.data(), frame.size()); }

bool FrameChecksumOk(const Bytes& frame) { return CMsgDiscriminator::IsChecksumInBufferOK(frame.data(), frame.size()); }

std::string TdmaReportLine(const TdmaReport& r, std::size_t length, bool badChecksum) {
    auto build = [&](const std::string& pad) {
        const std::vector<std::string> fields = {
            "PAPOS", "RPN", r.source, std::string(1, r.type), "0", r.time, r.latitude, std::string(1, r.northSouth),
            r.longitude, std::string(1, r.eastWest), "0045.0", r.speedKnots, r.heading, "0", "0",
            std::string(1, r.differential), "0", "0", pad};
        std::string body;
        for (const auto& field : fields) body += field + ",";
        return body + "0000";
    };
    std::string body = build("0");
    const std::size_t fixed = 1 + body.size() + 3 + 2;  // "$", the body, "*hh", CR LF
    // The padding replaces the single "0" of the first build, hence the + 1. The default report
    // has a body of 85, so fixed is 91; for length 96 the pad is 6 zeros and the line exactly 96.
    // A shorter length leaves the line as it is.
    if (fixed < length) body = build(std::string(length - fixed + 1, '0'));
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    // Flipping with a non-zero value is sure to give a different checksum.
    if (badChecksum) sum ^= 0x5A;
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02X", sum & 0xFF);
    return "$" + body + "*" + checksum + "\r\n";
}

}  // namespace unitsim
