// Input events put into the window system's queue exactly as a video driver would send them, for
// programs that drive the game without a person at the keyboard (the headless runner, tests). The
// devices see them as they enter the queue; a window given is named as the event's window, so
// that its form gets the event too. Each answers false when SDL refused the event.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/App/WindowHandle.h"

namespace Platform::Input {

// scanCode: the program's scan code (1..255) of the key, as the keyboard state holds it.
bool PushKey(std::uint8_t scanCode, bool down, WindowHandle window = nullptr);
bool PushMouseMotion(int dx, int dy, WindowHandle window = nullptr);
// notches: away from the user is positive; flipped: the platform reports the wheel reversed.
bool PushMouseWheel(int notches, bool flipped = false, WindowHandle window = nullptr);
// button: 1 left, 2 middle, 3 right, 4 and 5 the side buttons (SDL's button numbers).
bool PushMouseButton(std::uint8_t button, bool down, WindowHandle window = nullptr);
// The pointer moved to (x, y) of the window's client area, then a left press and release there.
bool PushClick(int x, int y, WindowHandle window);
// Typed characters (UTF-8), in pieces that fit one text event and never split a character.
bool PushText(const std::string& text, WindowHandle window);
// The window gaining or losing input focus.
bool PushWindowFocus(WindowHandle window, bool gained);

}  // namespace Platform::Input
