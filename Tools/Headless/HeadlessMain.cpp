// zindar-headless: runs the real program start-up and frames on the offscreen drivers with a fixed
// frame time and no pacing waits, plays a timeline of console lines and input, and writes the log
// and a picture of the last frame. Exits 0 after the last frame or when the program ends itself
// ("QUIT"), 1 when start-up failed or a critical error ended the program, 2 on a bad command
// line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Framework/SarvoScreen.h"
#include "Framework/SarvoTimer.h"
#include "Game/Main.h"
#include "Game/Menu.h"
#include "HeadlessOptions.h"
#include "HeadlessTimeline.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/ImagePng.h"

namespace {

void SelectHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("ZINDAR_MESSAGE_BOXES", "stderr", 0);  // no box ever waits for a click
}

// One line per pass: its name and its milliseconds per profiled frame.
bool WriteProfile(const std::string& fileName, const TVantor3D_FrameProfile& profile) {
  std::ofstream out(fileName, std::ios::trunc);
  const double frames = static_cast<double>(std::max<std::uint64_t>(profile.Frames(), 1));
  out << "frames " << profile.Frames() << "\n";
  for (std::size_t pass = 0; pass < kVantor3D_FramePassCount; ++pass) {
    out << TVantor3D_FrameProfile::Name(static_cast<TVantor3D_FramePass>(pass)) << " "
        << profile.Seconds()[pass] * 1000 / frames << "\n";
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<HeadlessOptions> parsed =
      ParseHeadlessOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::cerr << "zindar-headless: " << error << "\n" << kHeadlessUsage;
    return 2;
  }
  const HeadlessOptions& options = *parsed;
  if (options.helpRequested) {
    std::cout << kHeadlessUsage;
    return 0;
  }
  SelectHeadlessDrivers();

  Platform::Application& application = Platform::Application::Instance();
  application.SetTitle(kZindarTitle);
  if (!options.base.empty()) application.SetExeDir(options.base);
  std::unique_ptr<TMainForm> form = CreateMainForm();
  if (!form) return 1;
  form->Show();

  HeadlessTimeline timeline(options);
  const bool started = Engine && Engine->Initialized() && form->Timer && !application.Terminated();
  if (started) {
    for (const auto& [number, value] : options.engineOptions) Engine->SetOption(number, value);
    if (!options.profile.empty()) Engine->Profile.SetDevice(Engine->Screen->Device());
    if (options.race) form->Menu->ButtonClick("GAME");
    if (!options.map.empty()) form->LoadMap(options.map);
    if (options.camera) {
      const std::array<float, 6>& c = *options.camera;
      Engine->Camera->LookAtMode = false;
      Engine->Camera->Position = {c[0], c[1], c[2]};
      Engine->Camera->Rotation = {c[3], c[4], c[5]};
    }
    timeline.Attach(*form);
    application.Run();
  }

  int exitCode = 0;
  // A program that ends itself before the last frame ("QUIT") ends well.
  if (!started || (Vantor3DLogForm && Vantor3DLogForm->CriticalErrorRaised())) exitCode = 1;
  if (!options.dump.empty() && Vantor3DLogForm && !Vantor3DLogForm->SaveLog(options.dump)) {
    std::cerr << "zindar-headless: cannot write " << options.dump << "\n";
    exitCode = 1;
  }
  if (!options.screenshot.empty()) {
    const Platform::GfxPixels& frame = timeline.LastFrame();
    if (frame.rgba.empty() || !Platform::SavePngFile(options.screenshot, frame)) {
      std::cerr << "zindar-headless: no picture for " << options.screenshot << "\n";
      exitCode = 1;
    }
  }
  if (!options.profile.empty() && (!Engine || !WriteProfile(options.profile, Engine->Profile))) {
    std::cerr << "zindar-headless: cannot write " << options.profile << "\n";
    exitCode = 1;
  }
  form.reset();
  return exitCode;
}
