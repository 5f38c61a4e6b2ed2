// The pictures of the frame's commands: each is an SVG of our own, built into
// the program as a resource (":/icons/<name>.svg", from resources/icons), drawn
// once for each size the toolbar and the menus ask for, when a paint first
// asks for it (a start draws only the toolbar's size, not the menus' nor a
// denser screen's). A command's action carries its picture, so a menu item
// of the same command shows it too.
//
// Invariants:
// - A name without a picture among the resources gives a null icon, never
//   a broken one: the caller keeps the command's text.
// - A size is served as an icon of the pictures drawn at 16, 23, 32 and 46
//   pixels serves it: from the same drawing, scaled and shaded alike.
// - Drawing needs no icon-engine plugin: the SVG is rendered here.
#pragma once

#include <QIcon>
#include <QString>

namespace kovra {

// The resource path of a picture's name.
QString CommandIconPath(const char* name);
// The picture of that name; a null icon when there is none.
QIcon CommandIcon(const char* name);

}  // namespace kovra
