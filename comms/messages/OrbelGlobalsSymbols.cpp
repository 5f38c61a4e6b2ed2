// Characters of the map's symbol font for vehicles and places, and the
// mirror images of the vehicle symbols (for vehicles heading west).

#include <array>
#include <utility>

#include "comms/messages/OrbelGlobals.h"

namespace NOrbelGlobals {

namespace {

// The position in this table is the index callers use, so reordering or inserting entries changes
// which symbol an index means.
constexpr std::array<std::uint8_t, 21> kVehicleSymbols = {66, 68, 69, 72, 79, 81, 89, 90, 92, 95, 103,
                                                          115, 125, 124, 97, 98, 100, 101, 102, 104, 105};
constexpr std::array<std::uint8_t, 25> kPlaceSymbols = {202, 162, 164, 147, 148, 163, 155, 42, 165, 166, 150, 152, 160,
                                                        153, 146, 167, 52, 34, 113, 64, 65, 98, 107, 85, 56};
// Vehicle symbol -> its mirror image.
constexpr std::pair<std::uint16_t, std::uint16_t> kReflections[] = {
    {66, 120},  {68, 122},  {69, 123},  {72, 126},  {79, 131},  {81, 183},  {89, 137},
    {90, 138},  {92, 140},  {95, 186},  {97, 177},  {98, 178},  {100, 180}, {101, 181},
    {102, 182}, {103, 144}, {104, 184}, {105, 185}, {115, 145}, {124, 124}, {125, 125},
};

}  // namespace

std::uint8_t GetVehicleSymbols(int index) {
    // An index outside the table gives 0, which is not a symbol in it.
    return index >= 0 && index < static_cast<int>(kVehicleSymbols.size()) ? kVehicleSymbols[index] : 0;
}

int LookUpVehicleSymbolIndex(std::uint8_t symbol) {
    for (std::size_t i = 0; i < kVehicleSymbols.size(); ++i) {
        if (kVehicleSymbols[i] == symbol) {
            return static_cast<int>(i);
        }
    }
    // An unknown symbol gives the index of the first symbol, 66, so the result alone does not tell
    // the two cases apart.
    return 0;
}

std::uint8_t GetPlaceSymbols(int index) {
    return index >= 0 && index < static_cast<int>(kPlaceSymbols.size()) ? kPlaceSymbols[index] : 0;
}

std::uint16_t GetReflectedSymbolChar(std::uint16_t symbol) {
    // 66 gives 120, while 124 and 125 are their own mirror images. A character not listed comes
    // back unchanged. The search cannot tell vehicles from places: 98 stands in both symbol tables
    // and gives 178 either way.
    for (const auto& [plain, mirrored] : kReflections) {
        if (plain == symbol) {
            return mirrored;
        }
    }
    return symbol;
}

std::uint16_t GetTrueSymbolChar(std::uint16_t symbol) {
    // The mirrored values are all different, so the first match is the only one and undoes
    // GetReflectedSymbolChar for the vehicle symbols. A symbol that is already plain comes back
    // unchanged.
    for (const auto& [plain, mirrored] : kReflections) {
        if (mirrored == symbol) {
            return plain;
        }
    }
    return symbol;
}

}  // namespace NOrbelGlobals
