// The keyboard's scan codes: SDL names keys by USB usage, the program by the PC keyboard's scan
// code (1..255, extended keys with the high bit set). One table maps the first onto the second.
// SDL-typed: seen only by the platform's own sources and its tests (KeyNames.h is the public side).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace Platform::Input {

constexpr int ScanCodeCount = 256;  // the keyboard state holds one byte per scan code

// The scan code of an SDL key; 0 for a key that has none.
std::uint8_t ScanCodeFromSdl(SDL_Scancode key);

// The SDL key that produces a scan code (the main one where two keys share it);
// SDL_SCANCODE_UNKNOWN for codes no key produces.
SDL_Scancode SdlFromScanCode(int scanCode);

}  // namespace Platform::Input
