// The message view's image strip: eight 16 x 16 images by index. 0 a green
// disc marked O (outgoing in-cab), 1 a yellow disc marked I (reply), 2 a
// blue disc marked R (report, Benefon status), 3 a red exclamation mark
// (unread), 4 a letter S (by SMS), 5 a letter D (by data call), 6 a dark
// blue disc marked T (other incoming), 7 a green disc marked T (outgoing
// SMS). Drawn once, on first use, on the user-interface thread.
#pragma once

#include <QPixmap>

#include <vector>

const std::vector<QPixmap>& MessageImageList();
