// A fight on the race map as the game's own data draws it: the player's aircraft on the runway
// fires at two computer-flown aircraft ahead of it, one already smoking from earlier hits, the
// other destroyed by the player's bullets. Seen from beside the runway mid-fight, the picture
// shows the tracers, the smoke and the explosion. With ZINDAR_FIGHT_PICTURE set the picture is
// also written to that file, for looking at it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Framework/SarvoInputCodes.h"
#include "Framework/SarvoScreen.h"
#include "Game/Game.h"
#include "Game/Main.h"
#include "Game/Menu.h"
#include "GameFixture.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/ImagePng.h"
#include "Platform/Input/InjectedInput.h"
#include "Support/PixelProbe.h"

namespace {

constexpr float kFrame = 1.0f / 60;
// The camera stands beside the runway behind the player's aircraft, looking down the runway at a
// slant (a yaw of 0.8 from +z toward +x); one unit at depth d covers 300 / d pixels (a vertical
// field of 90 degrees over 600 lines).
constexpr TVector3 kCamera = {10, 18, -120};
constexpr float kCameraYaw = 0.8f;

struct ScreenPoint {
  int x, y;
};

ScreenPoint OnScreen(const TVector3& p) {
  const float dx = p.x - kCamera.x, dy = p.y - kCamera.y, dz = p.z - kCamera.z;
  const float s = std::sin(kCameraYaw), c = std::cos(kCameraYaw);
  const float depth = dx * s + dz * c;
  return {static_cast<int>(400 + 300 * (dx * c - dz * s) / depth),
          static_cast<int>(300 - 300 * dy / depth)};
}

// The game's own data tree, as the player gets it.
class FightTest : public GameTest::GameFixture {
 protected:
  void WriteData() override {}
  std::string BaseFolder() const override { return ZINDAR_RUN_DIR; }

  // One frame as the main form runs it, its picture kept.
  Platform::GfxPixels Frame() {
    Platform::GfxPixels picture;
    form->Game->Update(kFrame);
    Engine->BeginFrame();
    Engine->Frame(kFrame);
    Engine->Screen->CaptureNextPresent([&](Platform::GfxPixels p) { picture = std::move(p); });
    Engine->EndFrame();
    return picture;
  }
  Platform::GfxPixels Frames(int count) {
    Platform::GfxPixels picture;
    for (int i = 0; i < count; ++i) picture = Frame();
    return picture;
  }
  TVehicle& ParkedAircraft(const TVector3& at) {
    TVehicle& vehicle = *form->Game->Vehicles->AddVehicle(false, kVehicleFile, kVehicleSkin);
    // Neither it nor its pilot flies: it sits where it is put, and no chase camera follows it.
    vehicle.SetMode(vmMenuDemonstration);
    vehicle.Body->SetMeshItemPosRot(at, {0, 0, 0});
    return vehicle;
  }
};

// Pixels of the box around a point that the test accepts.
template <class Accept>
int Count(const Platform::GfxPixels& picture, ScreenPoint center, int half, Accept&& accept) {
  int count = 0;
  for (int y = std::max(0, center.y - half); y < std::min(600, center.y + half); ++y)
    for (int x = std::max(0, center.x - half); x < std::min(800, center.x + half); ++x)
      count += accept(ZindarTest::PixelAt(picture, x, y)) ? 1 : 0;
  return count;
}

TEST_F(FightTest, MidFightThePictureShowsTracersSmokeAndAnExplosion) {
  ExecuteConsoleLine("map");
  form->Menu->Show(kRaceWindow, "");
  TVehicle& player = *form->Game->Vehicles->Player();
  TVehicle& smoking = ParkedAircraft({120, 0, 40});  // behind the guns' line
  TVehicle& target = ParkedAircraft({260, 0, 0});    // on it
  player.Body->SetMeshItemPosRot({0, 0, 0}, {0, 0, 0});
  // A fixed camera: the chase camera follows only a pilot of mode 0.
  player.Pilot->SetMode(vmMenuDemonstration);
  Engine->Camera->LookAtMode = false;
  Engine->Camera->Position = kCamera;
  Engine->Camera->Rotation = {kCameraYaw, 0, 0};
  const Platform::GfxPixels before = Frames(30);  // everything settles on the runway

  smoking.Damage(smoking.BodyPosition(), 80);
  Frames(30);
  Platform::Input::PushKey(ScanCodeOfKeyName("Space"), true, form->Handle());
  // Two volleys destroy the target 260 units ahead; the explosion starts about 0.3 s after the
  // first shot and is looked at 0.4 s later, while the guns keep firing.
  Platform::GfxPixels picture = Frames(42);
  Platform::Input::PushKey(ScanCodeOfKeyName("Space"), false, form->Handle());
  ZINDAR_SKIP_IF_FOCUS_TAKEN(*focusTaken);
  if (const char* file = std::getenv("ZINDAR_FIGHT_PICTURE")) Platform::SavePngFile(file, picture);

  EXPECT_FALSE(form->Game->Vehicles->Contains(&target)) << "destroyed and removed";
  EXPECT_TRUE(form->Game->Vehicles->Contains(&smoking));
  EXPECT_LT(smoking.Health, 25);
  // The explosion: fire colors, red well above blue, where the target stood.
  const ScreenPoint blast = OnScreen({260, 0, 0});
  const int fire = Count(picture, blast, 60, [](ZindarTest::Rgba p) {
    return p.r > 170 && p.r > p.b + 70 && p.g > p.b;
  });
  EXPECT_GT(fire, 400) << "fire pixels around " << blast.x << "," << blast.y;
  // The smoke: grey puffs that brighten the scene about the smoking aircraft evenly in all
  // channels.
  const ScreenPoint puff = OnScreen({120, 0, 40});
  int smoke = 0;
  for (int y = puff.y - 50; y < puff.y + 50; ++y) {
    for (int x = puff.x - 50; x < puff.x + 50; ++x) {
      const ZindarTest::Rgba now = ZindarTest::PixelAt(picture, x, y);
      const ZindarTest::Rgba was = ZindarTest::PixelAt(before, x, y);
      const int dr = now.r - was.r, dg = now.g - was.g, db = now.b - was.b;
      smoke += dr > 25 && dg > 25 && db > 15 && std::abs(dr - dg) < 30 ? 1 : 0;
    }
  }
  EXPECT_GT(smoke, 150) << "smoke pixels around " << puff.x << "," << puff.y;
  // The tracers: yellow light added on the guns' line between the player and the target, short of
  // the explosion; smoke drifting over the line adds grey, which these pixels are not.
  int tracer = 0;
  for (float x = 30; x < 160; x += 1) {
    const ScreenPoint on = OnScreen({x, 0, 0});
    for (int y = on.y - 6; y <= on.y + 6; ++y) {
      const ZindarTest::Rgba now = ZindarTest::PixelAt(picture, on.x, y);
      const ZindarTest::Rgba was = ZindarTest::PixelAt(before, on.x, y);
      const int dr = now.r - was.r, dg = now.g - was.g, db = now.b - was.b;
      tracer += dr > 60 && dg > 40 && dr > db + 40 ? 1 : 0;
    }
  }
  EXPECT_GT(tracer, 30) << "tracer pixels along the guns' line";
}

}  // namespace
