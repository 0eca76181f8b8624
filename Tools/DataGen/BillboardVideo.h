// The race map's billboard video: four seconds at 25 frames per second and 640 x 480, a loop of
// drifting color waves with a white delta-winged jet crossing the screen trailing smoke, inside a
// dark frame. Encoded as MPEG-4 in AVI.
// Depends on Platform/Media's video encoder.
#pragma once

#include <cstdint>
#include <vector>

namespace DataGen {

std::vector<std::uint8_t> BillboardVideo();

}  // namespace DataGen
