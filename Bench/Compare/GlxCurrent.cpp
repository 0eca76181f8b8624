// See GlxCurrent.h. Depends on GLX only.
#include "GlxCurrent.h"

#include <GL/glx.h>

// Queries, switches and clears the calling thread's current GLX context.
unsigned long CurrentGlxDrawable() { return glXGetCurrentDrawable(); }

bool MakeGlxContextCurrent(void* display, unsigned long drawable, void* context) {
  // The same drawable serves for drawing and for reading pixels back.
  return glXMakeContextCurrent(static_cast<Display*>(display), drawable, drawable,
                               static_cast<GLXContext>(context));
}

void ReleaseGlxContext() {
  // Null when no GLX context is current, so a repeated release does nothing.
  if (Display* display = glXGetCurrentDisplay()) {
    glXMakeContextCurrent(display, None, None, nullptr);
  }
}
