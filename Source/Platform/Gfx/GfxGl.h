// The OpenGL entry points of the graphics device. The device calls the core 3.3 functions
// through libGL's own prototypes (libGL is linked; GLVND dispatches them to whichever context is
// current, GLX or EGL), so there is no table of loaded function pointers. Only the device's own
// sources include this header: <GL/glcorearb.h> must not meet <GL/gl.h> in one unit.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
