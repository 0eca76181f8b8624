// Input events put into SDL's queue exactly as a video driver would send them, for programs that
// drive the game without a person at the keyboard (the headless runner, tests). The devices see
// them as they enter the queue; a window given is named as the event's window, so that its form
// gets the event too. Each answers false when SDL refused the event.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

struct SDL_Window;

namespace Platform::Input {

bool PushKey(SDL_Scancode key, bool down, SDL_Window* window = nullptr);
bool PushMouseMotion(int dx, int dy, SDL_Window* window = nullptr);
// notches: away from the user is positive; flipped: the platform reports the wheel reversed.
bool PushMouseWheel(int notches, bool flipped = false, SDL_Window* window = nullptr);
// button: SDL's button number (SDL_BUTTON_LEFT, ...).
bool PushMouseButton(std::uint8_t button, bool down, SDL_Window* window = nullptr);
// The window gaining or losing input focus.
bool PushWindowFocus(SDL_Window* window, bool gained);

}  // namespace Platform::Input
