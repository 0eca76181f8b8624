// The program started as it starts, on a data tree of the test's own: a small aircraft whose
// definition file uses every part kind, a menu map and a race map with flat ground 50 units
// below the origin and checkpoint dummies.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshList.h"
#include "Game/Game.h"
#include "Game/Main.h"
#include "Platform/App/Application.h"
#include "Support/TestEnvironment.h"
#include "Support/WindowFocus.h"

namespace GameTest {

// Number text of a real.
inline std::string N(float value) { return std::to_string(static_cast<long>(value * 100000)); }

// A closed box as one mesh level.
inline std::string BoxMesh(float x0, float x1, float y0, float y1, float z0, float z1) {
  std::string text = "distance=0\r\n{?MESH\r\nobject=Box\r\nvector=";
  for (float x : {x0, x1})
    for (float y : {y0, y1})
      for (float z : {z0, z1}) text += "(" + N(x) + "," + N(y) + "," + N(z) + ");";
  text += "\r\n";
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : faces) {
    text += "vertex=V" + std::to_string(f[0]) + "(0,0);V" + std::to_string(f[1]) + "(0,0);V" +
            std::to_string(f[2]) + "(0,0);\r\n";
    text += "vertex=V" + std::to_string(f[0]) + "(0,0);V" + std::to_string(f[2]) + "(0,0);V" +
            std::to_string(f[3]) + "(0,0);\r\n";
  }
  return text + "END}\r\n";
}

// Every part kind: the body, control surfaces with their largest turns, an afterburner, an
// emitter and two hardpoints (a gun with a mesh, a rocket mount without).
inline const char* const kVehicleText =
    "; test aircraft\r\n"
    "{PART\r\n{UPGRADE\r\n"
    "{ATTATCHED\r\ntype=visual\r\nmesh=Meshes\\Body.mesh\r\ntexture=Body.png\r\nEND_ATTACHED}\r\n"
    "{ATTATCHED\r\ntype=visual.tailflaps\r\nmesh=Meshes\\Flap.mesh\r\ntexture=Body.png\r\n"
    "offset=(-1200000,0,0)\r\nmaxrotation=(0,0,50000)\r\nEND_ATTACHED}\r\n"
    "{ATTATCHED\r\ntype=visual.afterburner\r\nmesh=Meshes\\Flap.mesh\r\n"
    "offset=(-1500000,0,0)\r\nEND_ATTACHED}\r\n"
    "{ATTATCHED\r\ntype=visual.wingflaps\r\nmesh=Meshes\\Flap.mesh\r\n"
    "offset=(0,0,800000)\r\nmaxrotation=(0,0,30000)\r\nEND_ATTACHED}\r\n"
    "{ATTATCHED\r\ntype=visual.tailrudder\r\nmesh=Meshes\\Flap.mesh\r\n"
    "offset=(-1200000,400000,0)\r\nmaxrotation=(40000,0,20000)\r\nEND_ATTACHED}\r\n"
    "{ATTATCHED\r\ntype=visual.emitter\r\noffset=(-1600000,0,0)\r\ndata=Emitter=Exhaust;"
    "MaxParticles=4;SpawnInterval=5000;MaxlifeTime=100000;MinlifeTime=100000;\r\nEND_ATTACHED}\r\n"
    "{ATTATCHED\r\ntype=powerup.hardpoint\r\nmesh=Meshes\\Flap.mesh\r\noffset=(500000,0,300000)\r\n"
    "weapon=0\r\nEND_ATTACHED}\r\n"
    "{ATTATCHED\r\ntype=powerup.hardpoint\r\noffset=(0,-100000,-300000)\r\nweapon=1\r\n"
    "END_ATTACHED}\r\n"
    "END_UPGRADE}\r\nEND_PART}\r\n";

inline std::string CheckpointDummy(int index, const TVector3& at, int radius) {
  return "Dummy=CP" + std::to_string(index) + ";Pos=(" + N(at.x) + "," + N(at.y) + "," + N(at.z) +
         ");Vars=Checkpoint=true||TrackID=1||Radius=" + std::to_string(radius) +
         "||CheckpointIndex=" + std::to_string(index) + "||;\r\n";
}

// Ground 2 x 20000 units wide at y = -50, and the given dummy lines.
inline std::string GroundMap(const std::string& dummyLines) {
  const std::string h = N(10000), l = N(-10000), y = N(-50);
  return std::string(kVantor3D_MapVersion) + "\r\n{?OBJECT\r\nobject=Ground\r\nvector=(" + l + "," +
         y + "," + l + ");(" + l + "," + y + "," + h + ");(" + h + "," + y + "," + h + ");(" + h +
         "," + y + "," + l +
         ");\r\nvertex=V2(0,0);V3(0,0);V0(0,0);\r\n"
         "vertex=V1(0,0);V2(0,0);V0(0,0);\r\nEND}\r\n{?DUMMYS\r\n" +
         dummyLines + "END}\r\n";
}

class GameFixture : public ::testing::Test {
 protected:
  // Files written before the program starts; tests may replace them first.
  virtual void WriteData() {
    folder.WriteFile("Config.cfg", "");
    folder.WriteFile("Vehicles/F16/Vehicle.txt", kVehicleText);
    folder.WriteFile("Meshes/Body.mesh", BoxMesh(-15, 15, -2, 2, -2, 2));
    folder.WriteFile("Meshes/Flap.mesh", BoxMesh(-2, 2, -0.2f, 0.2f, -3, 3));
    folder.WriteFile("Maps/Menu.map", GroundMap(""));
    folder.WriteFile("Maps/TestMap.map", GroundMap(CheckpointDummy(1, {3000, 0, 0}, 200) +
                                                   CheckpointDummy(0, {1000, 0, 0}, 200) +
                                                   CheckpointDummy(2, {5000, 0, 0}, 200)));
  }
  // The folder the program starts from: the test's own data tree unless a test says otherwise.
  virtual std::string BaseFolder() const { return folder.Path().string(); }
  void SetUp() override {
    WriteData();
    Platform::Application& application = Platform::Application::Instance();
    application.SetTitle(kZindarTitle);
    application.SetExeDir(BaseFolder());
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
    form->Show();
    ZindarTest::GiveInputFocus(form->Handle());
    focusTaken.emplace(form->Handle());
  }
  void TearDown() override {
    focusTaken.reset();
    form.reset();
    Platform::Application::Instance().SetExeDir("");
  }

  // Game update, then the engine frame, as the main form runs them.
  void RunFrames(int frames, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) {
      form->Game->Update(dt);
      Engine->Frame(dt);
    }
  }
  TVantor3D_MeshList& MeshList() const { return Engine->Geometry->MeshList(); }
  TVehicleList& Vehicles() const { return *form->Game->Vehicles; }
  int Logged(const std::string& line) const {
    const std::vector<std::string> lines = Vantor3DLogForm->LastLines(1000);
    return int(std::count(lines.begin(), lines.end(), line));
  }

  ZindarTest::TempFolder folder;
  std::unique_ptr<TMainForm> form;
  std::optional<ZindarTest::FocusTakenWatch> focusTaken;
};

}  // namespace GameTest
