// The SDL window behind a window handle, for the platform's own sources and its tests; the layers
// above the platform see windows only as handles (WindowHandle.h).
#pragma once

#include <SDL.h>

#include "Platform/App/WindowHandle.h"

namespace Platform {

inline SDL_Window* SdlWindowOf(WindowHandle window) {
  return reinterpret_cast<SDL_Window*>(window);
}

inline WindowHandle WindowHandleOf(SDL_Window* window) {
  return reinterpret_cast<WindowHandle>(window);
}

}  // namespace Platform
