// The windows that devices draw into. SDL fixes a window's pixel format when it makes the window,
// so every OpenGL window is made here with the format a device needs to draw straight into the
// window's own framebuffer: 8 bits per channel with alpha, a 24-bit depth and an 8-bit stencil
// buffer, double buffered. Depends on SDL2; seen only by the platform and its tests.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace Platform {

// Sets SDL's OpenGL attributes to that pixel format (contexts are asked for the same one).
void GfxRequestWindowPixelFormat();

// An OpenGL window (SDL_WINDOW_OPENGL is added to `flags`) of that pixel format; null with SDL's
// error when none can be made.
SDL_Window* GfxCreateWindow(const std::string& title, int x, int y, int width, int height,
                            std::uint32_t flags);

}  // namespace Platform
