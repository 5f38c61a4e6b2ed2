// The pictures of user places, drawn by code: the 25 map symbols a place
// may carry (the symbol font's characters, each given a shape of its own),
// the ten small icons of the place list (address, geofence, both, and the
// enter/leave kind), and the key that explains those icons.
//
// Invariants:
// - A symbol character outside the 25 place symbols draws as an outlined
//   circle with a question mark, never as nothing.
// - An icon index outside 0..9 draws as icon 0.
#pragma once

#include <QColor>
#include <QPixmap>

#include <cstdint>

namespace placeart {

constexpr int kSymbolCount = 25;
constexpr int kIconWidth = 18;
constexpr int kIconHeight = 16;
constexpr int kIconCount = 10;

// The place symbol at the index (0..24) of the place symbols, or -1.
int SymbolIndex(std::uint8_t symbolChar);
QPixmap DrawSymbol(std::uint8_t symbolChar, const QColor& colour, int size);
QPixmap DrawIcon(int iconIndex);
QPixmap DrawKey();

}  // namespace placeart
