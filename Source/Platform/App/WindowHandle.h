// The handle of a top-level window as the layers above the platform hold it: opaque, compared
// and handed back to the platform, which alone turns it into the window system's own object
// (SdlWindow.h).
#pragma once

namespace Platform {

struct NativeWindow;  // never defined: only the platform's sources look behind a handle
using WindowHandle = NativeWindow*;

}  // namespace Platform
