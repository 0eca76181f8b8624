// The game's data tree as the runnable tree holds it: both maps load without a complaint and
// with every mesh item bound, the race map holds a closed track of checkpoints each marked by a
// ring, its billboard plays the generated video, and every mesh and skin texture the jet's
// definition file names loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "Base/TextRules.h"
#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DMusic.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DSound.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DUtils.h"
#include "Engine/Vantor3DVideoTexture.h"
#include "Platform/App/Application.h"
#include "Support/EngineFrame.h"
#include "Support/PixelProbe.h"

namespace {

// Each test starts its own window and engine on the runnable data tree. The pieces work through a
// baseline: SetUp notes how many log lines exist once the engine is up, and later checks look only
// at lines written after that point.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLogForm();
    // The window must exist before the engine, which takes its pointer and handle. The line count
    // is read last, so whatever Init logs is not held against a map.
    form = std::make_unique<Platform::Form>("game data", 800, 600);
    engine = std::make_unique<TVantor3D_Engine>(form.get(), ZINDAR_RUN_DIR);
    engine->Init(form->Handle(), 800, 600, 32);
    firstLine = Vantor3DLogForm->LineCount();
  }

  // Lines written since the engine started that report a failure of any kind.
  std::vector<std::string> Complaints() const {
    std::vector<std::string> complaints;
    // Takes just the lines added since SetUp: with 40 lines noted then and 43 now, it asks for the
    // last 3. This relies on the log only growing during a test.
    for (const std::string& line :
         Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount() - firstLine)) {
      // The search is case sensitive, so a lower-case "error" inside a file name does not count.
      // The break keeps a line holding two of the words from being listed twice.
      for (const char* word : {"ERROR", "Error", "Unable", "FAILED"}) {
        if (line.find(word) != std::string::npos) {
          complaints.push_back(line);
          break;
        }
      }
    }
    return complaints;
  }

  TVantor3D_MeshList& Meshes() { return engine->Geometry->MeshList(); }

  void ExpectLoadsCleanly(const std::string& map) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // with its own checks.
    ASSERT_TRUE(engine->LoadMap(map));
    EXPECT_EQ(Complaints(), std::vector<std::string>{}) << map;
    for (int index = 0; index < Meshes().MeshItemCount(); ++index) {
      const TVantor3D_MeshInfo* item = Meshes().MeshItemAt(index);
      EXPECT_TRUE(item->IsMeshItemRenderable()) << map << ": " << item->Name;
    }
  }

  // Declared before the engine so that it is destroyed after it: the engine keeps working with
  // this window until its own destructor has run.
  std::unique_ptr<Platform::Form> form;
  std::unique_ptr<TVantor3D_Engine> engine;
  std::size_t firstLine = 0;
};

TEST_F(GameDataTest, TheMenuMapLoadsWithItsSky) {
  ExpectLoadsCleanly("Maps\\Menu.map");
  EXPECT_GT(engine->Geometry->ObjectCount(), 5) << "ground, apron, runway and buildings";
  EXPECT_NE(engine->Render->Skybox(), nullptr);
}

struct Checkpoint {
  TVantor3D_DummyActor* dummy;
  // Stays at 256 for a dummy without a Radius var, the same default the race itself uses.
  std::int32_t radius = 256;
};

TEST_F(GameDataTest, TheRaceMapHoldsAClosedTrackOfRingedCheckpoints) {
  ExpectLoadsCleanly("Maps\\TestMap.map");
  std::map<std::int32_t, Checkpoint> track;
  for (int index = 0; index < engine->Dummies->DummyCount(); ++index) {
    TVantor3D_DummyActor* dummy = engine->Dummies->Dummy(index);
    std::string flag;
    // The flag counts in either letter case, while TrackID only has to be present; its value is
    // not read.
    if (!dummy->GetVar(DummyVarNames::Checkpoint, flag) || Base::LowerCaseAscii(flag) != "true" ||
        !dummy->HasVar(DummyVarNames::TrackID))
      continue;
    Checkpoint checkpoint{dummy};
    std::int32_t number = -1;
    // The result is ignored on purpose: a missing Radius is fine and leaves 256, and only an
    // exception fails. The index below has no such default and must be there.
    ASSERT_NO_THROW(dummy->GetIntegerVar(DummyVarNames::Radius, checkpoint.radius)) << dummy->Name;
    ASSERT_TRUE(dummy->GetIntegerVar(DummyVarNames::CheckpointIndex, number)) << dummy->Name;
    // emplace keeps the first entry and refuses a second with the same number, so a repeated index
    // shows up here instead of silently replacing a checkpoint.
    EXPECT_TRUE(track.emplace(number, checkpoint).second) << "index " << number << " twice";
  }
  ASSERT_GE(track.size(), 8u);
  EXPECT_EQ(track.begin()->first, 0);
  // Keys are unique and sorted, so the two ends are enough: eight checkpoints starting at 0 must
  // end at 7, and a gap would push the last key to 8 or more.
  EXPECT_EQ(track.rbegin()->first, static_cast<std::int32_t>(track.size()) - 1)
      << "indexes run from 0 to n-1 without a gap";

  for (const auto& [number, checkpoint] : track) {
    EXPECT_GT(checkpoint.dummy->Position.y, 100) << "checkpoint " << number << " above ground";
    EXPECT_GT(checkpoint.radius, 100);
    // A ring fits when it sits within one unit of the dummy and its first detail level reaches at
    // least nine tenths of the radius: for a radius of 256 that is 230.4 units.
    const bool ringed = std::any_of(Meshes().Items.begin(), Meshes().Items.end(), [&](auto& item) {
      return item->MeshFileName == "Meshes\\Ring.mesh" &&
             VecDistance(item->Position, checkpoint.dummy->Position) < 1.0f &&
             item->MeshItemLodRadius(0) >= static_cast<float>(checkpoint.radius) * 0.9f;
    });
    EXPECT_TRUE(ringed) << "checkpoint " << number << " has no ring of its size";
  }
  // The runway start stays clear: nothing stands within 150 units of the origin.
  for (const auto& item : Meshes().Items)
    EXPECT_GT(VecDistance(item->Position, TVector3{0, 0, 0}), 150) << item->Name;
}

TEST_F(GameDataTest, TheRaceMapsHumAndTheGamesSoundsLoadAsMonoBuffers) {
  ExpectLoadsCleanly("Maps\\TestMap.map");
  TVantor3D_Sound& sound = *engine->Sound;
  // Checked first because the buffer indexes below mean something only while sound is on.
  ASSERT_TRUE(sound.Enabled());
  const int hum = sound.IndexOfSoundFile("Sounds\\Hum.wav");
  ASSERT_GE(hum, 0) << "the race map places a hum";
  EXPECT_GE(sound.Sound(hum)->BufferIndex, 0);
  for (const char* file : {"Sounds\\Gun.wav", "Sounds\\Plop.wav"}) {
    // Played once without relying on the map to place them; the lookup after it then shows that
    // playing brought the file into the sound list.
    sound.PlayFile(file, false);
    const int index = sound.IndexOfSoundFile(file);
    ASSERT_GE(index, 0) << file;
    EXPECT_GE(sound.Sound(index)->BufferIndex, 0) << file;
  }
  EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(GameDataTest, TheRaceMapsBillboardPlaysTheGeneratedVideo) {
  ExpectLoadsCleanly("Maps\\TestMap.map");
  // The test never loads the video itself, so finding it by name shows that the map brought it in.
  const std::int32_t handle = engine->Textures->FindTexture("Videos\\Billboard.avi");
  ASSERT_NE(handle, -1) << "the billboard's screen shows the video";
  // A cast to a reference throws std::bad_cast when the texture is of another kind, which fails
  // the test without a null check.
  auto& texture = dynamic_cast<TVantor3D_VideoTexture&>(*engine->Textures->TextureOf(handle));
  ASSERT_TRUE(texture.Loaded);
  TSarvoVideo& video = *texture.Video;
  EXPECT_EQ(video.VideoWidth(), 640);
  EXPECT_EQ(video.VideoHeight(), 480);
  EXPECT_TRUE(video.Looped);
  // The screen faces the start of the runway; look at it from in front.
  engine->Camera->Position = {700, 250, 520};
  engine->Camera->Rotation = {1.5707963f, 0, 0};
  // Presents one frame that advances time by the given seconds and reads the middle pixel of the
  // 800 x 600 picture. The camera stays put between calls, so a change of color comes from the
  // screen it looks at.
  const auto center = [&](float seconds) {
    const Platform::GfxPixels picture = ZindarTest::PresentedFrame(*engine, seconds);
    return ZindarTest::PixelAt(picture, 400, 300);
  };
  const ZindarTest::Rgba early = center(0.02f);
  // Read after the first frame, so the difference below covers just the two-second frame.
  const double earlyTime = video.FrameTime();
  const ZindarTest::Rgba later = center(2.0f);
  EXPECT_NEAR(video.FrameTime() - earlyTime, 2.0, 0.05) << "the video follows the frame time";
  // Sums the change over the three channels. A shift of 20 in each gives 60 and is still too
  // little, as the sum must be larger.
  EXPECT_GT(std::abs(early.r - later.r) + std::abs(early.g - later.g) + std::abs(early.b - later.b),
            60)
      << "two seconds apart the screen shows other colors";
  EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(GameDataTest, BothMapsPlayTheirMusic) {
  // Switched on before the maps load, since each song is expected to be playing right after its
  // map's load.
  engine->SetOption(eoMapMusic, 1);
  for (const char* map : {"Maps\\Menu.map", "Maps\\TestMap.map"}) {
    // Empties the scene between the maps so that the second map's song is again the first of the
    // list. The complaint baseline is not reset, so a failure line from the menu map is reported
    // under the race map too.
    engine->ClearScene();
    ExpectLoadsCleanly(map);
    ASSERT_EQ(engine->Music->LastSongIndex(), 0) << map;
    EXPECT_TRUE(engine->Music->IsSongPlaying(0)) << map;
    const TSongListItem& song = *engine->Music->Component()->Songs.GetItem(0);
    EXPECT_NEAR(song.GetDuration(), 16.0, 0.1) << map;
  }
}

// "key=value" entries of the definition file, trimmed, comments left out.
std::vector<std::pair<std::string, std::string>> VehicleEntries() {
  std::ifstream file(std::string(ZINDAR_RUN_DIR) + "/Vehicles/F16/Vehicle.txt");
  // A list of pairs, not a map: keys such as type and mesh repeat for every part, and the order of
  // the file matters to the check of the first entry.
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == ';') continue;
    std::string key, value;
    Base::SplitKeyValue(Base::TrimText(line), key, value);
    // Keys are lowered so that callers can compare them directly. Values keep their case because
    // some are file names.
    if (!key.empty()) entries.emplace_back(Base::LowerCaseAscii(key), value);
  }
  return entries;
}

TEST_F(GameDataTest, EveryMeshAndSkinTextureOfTheJetLoads) {
  const auto entries = VehicleEntries();
  // A multiset counts repeats, so losing one of the two wing flaps or one of the two hardpoints is
  // noticed; a plain set would hide it.
  std::multiset<std::string> kinds;
  for (const auto& [key, value] : entries) {
    if (key == "type") kinds.insert(Base::LowerCaseAscii(value));
    if (key == "mesh") {
      const int index = Meshes().AddMeshItem("Mesh", "Textures\\ReplaceMe.jpg", value);
      EXPECT_TRUE(Meshes().MeshItemAt(index)->IsMeshItemRenderable()) << value;
    }
    if (key == "texture") {
      // Skin names are relative to the default skin's folder, whereas mesh values are used as they
      // are written.
      EXPECT_GE(engine->Textures->LoadTexture("Vehicles\\F16\\Default\\" + value), 0) << value;
    }
  }
  // Asked for by its own path, because the loop above reaches only files named in mesh entries.
  EXPECT_GE(Meshes().GetMesh("Vehicles\\F16\\Collision.mesh"), 0);
  EXPECT_EQ(Complaints(), std::vector<std::string>{});
  const std::multiset<std::string> expected = {
      "visual",           "visual.tailflaps",  "visual.wingflaps",
      "visual.wingflaps", "visual.tailrudder", "visual.afterburner",
      "visual.emitter",   "powerup.hardpoint", "powerup.hardpoint"};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(entries.front(), std::make_pair(std::string("type"), std::string("visual")))
      << "the body, which carries the physics body, comes first";
}

// What the weapons fly as and leave behind: each mesh binds with its texture, the tracer's
// description brings its stage image, and the images the emitters name load.
TEST_F(GameDataTest, EveryWeaponMeshAndEffectTextureLoads) {
  const std::pair<const char*, const char*> items[] = {
      {"Meshes\\Gun.mesh", "Textures\\Weapons\\Gun.ntx"},
      {"Meshes\\Debris.mesh", "Textures\\Debris.jpg"},
      {"Meshes\\Powerups\\Rocket.mesh", "Textures\\Powerups\\Rocket.jpg"}};
  for (const auto& [mesh, texture] : items) {
    const int index = Meshes().AddMeshItem("Item", texture, mesh);
    EXPECT_TRUE(Meshes().MeshItemAt(index)->IsMeshItemRenderable()) << mesh;
    // Checked apart from the mesh, so a failure tells which of the two files did not load.
    EXPECT_GE(Meshes().MeshItemAt(index)->TextureIndex, 0) << texture;
  }
  // Looked up, not loaded: it has to be present already once the items above have been added.
  EXPECT_GE(engine->Textures->FindTexture("Textures\\Weapons\\Tracer.png"), 0);
  for (const char* image : {"Textures\\Smoke.jpg", "Textures\\Effects\\WingTipTrial.jpg"})
    EXPECT_GE(engine->Textures->LoadTexture(image), 0) << image;
  EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

}  // namespace
