// The pixel format of the device windows, and making them.
#include "Platform/Gfx/GfxWindow.h"

namespace Platform {

// Makes device windows with one fixed pixel format. The attributes must be set before
// SDL_CreateWindow, which reads them.
void GfxRequestWindowPixelFormat() {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

SDL_Window* GfxCreateWindow(const std::string& title, int x, int y, int width, int height,
                            std::uint32_t flags) {
  // SDL keeps these attributes globally: this reset drops earlier settings, and the one after
  // creation keeps this format from carrying over to later windows.
  SDL_GL_ResetAttributes();
  GfxRequestWindowPixelFormat();
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
  SDL_GL_ResetAttributes();
  return window;
}

}  // namespace Platform
