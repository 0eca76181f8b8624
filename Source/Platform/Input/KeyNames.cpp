// Keys by SDL's names, through the one key table.
#include "Platform/Input/KeyNames.h"

#include "Platform/Input/ScanCodes.h"

namespace Platform::Input {

std::uint8_t ScanCodeOfSdlKeyName(const std::string& name) {
  return ScanCodeFromSdl(SDL_GetScancodeFromName(name.c_str()));
}

}  // namespace Platform::Input
