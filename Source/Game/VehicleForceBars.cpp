/*
 * Puts eight progress bars on the GUI desktop, which owns them, and feeds control and climb values
 * into them through plain pointers. Those pointers are used only after Exist has confirmed them or
 * right after Create has made them. Show builds a set when none exists, so ShowClimb has an effect
 * only once Show has run.
 */
#include "Game/VehicleForceBars.h"

#include <memory>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"

namespace {

TVantor3D_GUI* Gui() { return Engine ? Engine->GUI.get() : nullptr; }

}  // namespace

TVehicleForceBars::~TVehicleForceBars() {
  if (!Exist()) return;
  TVantor3D_GUIPanel& desktop = *Gui()->Desktop;
  for (TVantor3D_GUIProgressBar* bar : bars_) {
    // Runs backwards because removing a child shifts the ones after it.
    for (int i = desktop.ChildCount() - 1; i >= 0; --i) {
      if (desktop.Child(i) == bar) Gui()->Retire(desktop.RemoveChild(i));
    }
  }
}

bool TVehicleForceBars::Exist() const {
  const TVantor3D_GUI* gui = Gui();
  // A GUI reset or a script's window removal frees the bars with the rest of the desktop.
  if (bars_[0] == nullptr || gui == nullptr || !gui->Desktop || gui->ResetCount() != guiResets_)
    return false;
  // One missing bar makes the whole set count as gone.
  for (const TVantor3D_GUIProgressBar* bar : bars_) {
    if (!gui->Desktop->Contains(bar)) return false;
  }
  return true;
}

const TVantor3D_GUIProgressBar* TVehicleForceBars::Bar(int index) const {
  return Exist() ? bars_.at(index) : nullptr;
}

void TVehicleForceBars::Create(const std::string& texture) {
  TVantor3D_GUI& gui = *Gui();
  guiResets_ = gui.ResetCount();
  for (int i = 0; i < 8; ++i) {
    auto bar = std::make_unique<TVantor3D_GUIProgressBar>(gui, "Bar", 1, i * 2.0f, 10, 2);
    bar->HoverTexture = texture;
    bar->LoadTextures();
    // The pointer is taken before the move below leaves bar empty.
    bars_[i] = bar.get();
    gui.Desktop->AddChild(std::move(bar));
  }
}

void TVehicleForceBars::Show(const std::string& texture, const TVehicleControls& controls) {
  if (Gui() == nullptr || !Gui()->Desktop) return;
  if (!Exist()) Create(texture);
  const std::array<float, 4> values = {controls.Throttle, controls.Pitch, controls.Yaw,
                                       controls.Roll};
  // A control value of 0.25 becomes 25 on the bar.
  for (int i = 0; i < 4; ++i) bars_[i]->Value = values[i] * 100;
}

void TVehicleForceBars::ShowClimb(const TVector3& climb) {
  if (!Exist()) return;
  bars_[4]->Value = climb.x;
  bars_[5]->Value = climb.y;
  bars_[6]->Value = climb.z;
}
