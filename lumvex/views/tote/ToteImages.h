// The tote's image list: thirty 16 x 16 images by index. 0 an open folder,
// 1 a closed folder, 2 a lorry, 3 a recycling sign, 4 a globe with a
// computer (the root), 5 a yellow envelope, 6 a red envelope, 7 a white
// square, 8 a white square framed in blue, and 9 to 29 the unit map symbols
// in the order of the program's vehicle symbol table, drawn from the map's
// icon set. Drawn once, on first use, on the user-interface thread.
#pragma once

#include <QPixmap>

#include <vector>

const std::vector<QPixmap>& ToteImageList();
