// Column widths that show their header's title.
//
// The lists' widths were chosen for the narrow system font of the original
// screens; ours is wider, so a header would cut its own title ("Directio").
// A column is given at least the width its title needs.
#pragma once

#include <QHeaderView>
#include <QString>

namespace platform::ui {

// The given width, or more where the header's title would not fit in it.
int WidthShowingTitle(const QHeaderView& header, const QString& title, int width);

}  // namespace platform::ui
