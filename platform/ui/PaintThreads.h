// Qt's raster painter splits a large fill (one of many rows: a map's areas,
// a tall toolbar's lines) among the threads of a pool of its own, and makes
// those threads the first time it splits one, one after another on the
// painting thread while that paint waits for them. Done by the main
// window's first paint, that is a few milliseconds of the start on the
// user-interface thread. MakePaintThreads splits one small fill on the
// calling thread, so that the pool's threads are made there, ahead (on a
// loaded machine a thread may take a second share before the next is
// made, and a later large fill then makes the few still missing).
//
// Invariants:
// - Paints only an image of its own; safe on any thread once the
//   application object exists.
// - Makes no more threads than the first split fill would have made; the
//   pool lets them go again when idle, as it does its own.
#pragma once

namespace platform::ui {

void MakePaintThreads();

}  // namespace platform::ui
