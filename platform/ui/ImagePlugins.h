// Qt loads its image format plugins (each a library) on the first image it
// reads, asking every one of them whether it reads that format. Loading a
// library waits while another thread loads one: a first image read on the
// user-interface thread while the map reader loads in the background would
// wait for that whole load. LoadImageFormatPlugins makes Qt load them now,
// to be called before any background load starts.
//
// Invariant: loads the same plugins, and no others, as the first image read
// would; a second call does nothing more.
#pragma once

namespace platform::ui {

void LoadImageFormatPlugins();

}  // namespace platform::ui
