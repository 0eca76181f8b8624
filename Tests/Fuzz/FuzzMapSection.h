// The map-section targets: the input as the lines of one section after its marker line, handed
// to the section's reader as the map reader hands it on. A conversion error is the map reader's
// to report ("Error in map file!"), so it ends the input like a damaged map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Engine/Vantor3DUtils.h"

template <class Read>
void ReadFuzzedSection(const char* marker, const std::uint8_t* data, std::size_t size,
                       Read&& read) {
  const std::string text =
      std::string(marker) + "\r\n" + std::string(reinterpret_cast<const char*>(data), size);
  try {
    read(std::string_view(text));
  } catch (const EVantor3DConvertError&) {
  }
}
