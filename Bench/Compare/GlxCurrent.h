// Makes a GLX context current from the untyped handles Irrlicht exposes, in a unit of its own
// because the X11 headers' macros (None, Bool, ...) clash with the engine's names.
#pragma once

bool MakeGlxContextCurrent(void* display, unsigned long window, void* context);
