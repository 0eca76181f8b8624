// The images of the menu and the in-race window: the full-screen menu frame (clear in the middle
// so the menu map shows through), the "GAME" and "QUIT" buttons in their normal and lit looks, the
// title and credits picture, the mouse cursor and the turn-around warning. Lettering is drawn
// with the platform's font rasterizer. Depends on ProceduralTexture and Platform/Text.
#pragma once

#include "ProceduralTexture.h"

namespace DataGen {

GfxPixels MenuFrameTexture();
GfxPixels StartButtonTexture();
GfxPixels StartButtonLitTexture();
GfxPixels QuitButtonTexture();
GfxPixels QuitButtonLitTexture();
GfxPixels CreditsTexture();
GfxPixels CursorTexture();
GfxPixels TurnAroundTexture();

}  // namespace DataGen
