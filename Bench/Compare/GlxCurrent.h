// Makes a GLX context current from the untyped handles Irrlicht exposes, in a unit of its own
// because the X11 headers' macros (None, Bool, ...) clash with the engine's names.
#pragma once

// The drawable of the current GLX context: Irrlicht draws and swaps a GLX window of its own over
// the X window it exposes, and GLX keeps a back buffer per drawable.
unsigned long CurrentGlxDrawable();

bool MakeGlxContextCurrent(void* display, unsigned long drawable, void* context);

// Leaves the thread without a current GLX context (GL's dispatch lets a thread have a current
// context of one window-system interface at a time: EGL's switch fails while GLX's is current).
void ReleaseGlxContext();
