// See GlxCurrent.h. Depends on GLX only.
#include "GlxCurrent.h"

#include <GL/glx.h>

bool MakeGlxContextCurrent(void* display, unsigned long window, void* context) {
  return glXMakeCurrent(static_cast<Display*>(display), window, static_cast<GLXContext>(context));
}
