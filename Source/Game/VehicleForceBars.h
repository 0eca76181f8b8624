// The eight progress bars an aircraft shows while the console switch "showforces" is on: its
// throttle, pitch, yaw and roll, and the aerodynamic step's climb vector. The bars live on the
// GUI desktop; this keeps only references to them and forgets them when the GUI lets them go.
// Depends on the engine's GUI.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Engine/Vantor3DUtils.h"
#include "Game/FlightModel.h"

class TVantor3D_GUIProgressBar;

class TVehicleForceBars {
 public:
  TVehicleForceBars() = default;
  // Takes its bars off the desktop when they are still there.
  ~TVehicleForceBars();
  TVehicleForceBars(const TVehicleForceBars&) = delete;
  TVehicleForceBars& operator=(const TVehicleForceBars&) = delete;

  // Creates the bars on the first call (each taking the texture as its fill), then sets bars 1 to
  // 4 from the controls.
  void Show(const std::string& texture, const TVehicleControls& controls);
  // Bars 5, 6 and 7, unscaled; nothing before the bars exist.
  void ShowClimb(const TVector3& climb);
  bool Exist() const;
  // The bar (0 to 7) while it exists, for tests.
  const TVantor3D_GUIProgressBar* Bar(int index) const;

 private:
  void Create(const std::string& texture);

  std::array<TVantor3D_GUIProgressBar*, 8> bars_{};
  std::uint32_t guiResets_ = 0;  // the GUI's reset count when the bars were made
};
