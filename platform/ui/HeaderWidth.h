// Column widths that show their header's title, and the widest cell a
// column is known to hold.
//
// The lists' widths were chosen for the narrow system font of the original
// screens; ours is wider, so a header would cut its own title ("Directio")
// and a time stamp its seconds. A column is given at least the width its
// title needs, and where a caller names the widest text its cells show
// (a time stamp of its format), the width that cell needs.
#pragma once

#include <QAbstractItemView>
#include <QHeaderView>
#include <QSize>
#include <QString>

namespace platform::ui {

// The given width, or more where the header's title would not fit in it.
int WidthShowingTitle(const QHeaderView& header, const QString& title, int width);

// The given width, or more where a cell of the view showing the text would
// cut it: the text with every digit the font's widest, beside a decoration
// of that size (none when empty), `levels` indentations in (a tree's).
int WidthShowingCell(const QAbstractItemView& view, const QString& text, int width, QSize decoration = {},
                     int levels = 0);

}  // namespace platform::ui
