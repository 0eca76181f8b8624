// The one engine object: creates the engine's services in their fixed order, wires them together
// in Init, runs one engine frame per call, clears the scene before a map load, reads map files
// and keeps the engine's 22 numbered options.
//
// Each service below has its place in the creation order, the Init wiring, the frame and the
// scene clear.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Vantor3DFrameProfile.h"
#include "Engine/Vantor3DMapProperties.h"
#include "Engine/Vantor3DRenderOptions.h"
#include "Engine/Vantor3DUtils.h"
#include "Platform/App/WindowHandle.h"

namespace Platform {
class Form;
}
class TSarvoScreen;
class TVantor3D_AttachList;
class TVantor3D_Camera;
class TVantor3D_CameraList;
class TVantor3D_Effects;
class TVantor3D_DummyActor;
class TVantor3D_DummyActorList;
class TVantor3D_MapSection;
class TVantor3D_Fog;
class TVantor3D_Geometry;
class TVantor3D_Physics;
class TVantor3D_Render;
class TVantor3D_Sound;
class TVantor3D_TerrainEngine;
struct TVantor3D_QuadVertices;
class TVantor3D_Lights;
class TVantor3D_Lightmapper;
class TVantor3D_ParticleEngine;
class TVantor3D_ShaderList;
class TVantor3D_Textures;
class TVantor3D_ModelList;
class TVantor3D_Music;
class TVantor3D_TriggerList;
class TVantor3D_GlobalVars;
class TVantor3D_Input;
class TVantor3D_Network;
class TVantor3D_GUI;
class TVantor3D_GUIConsole;
class TVantor3D_ScriptList;
class TVantor3D_PostEffects;

// The numbered engine options; for on/off options only the value 1 means on.
enum TVantor3D_EngineOption {
  eoWireframe = 0,
  eoLighting = 1,
  eoTextures = 2,
  eoEditorIcons = 3,
  eoSkyPass = 4,
  eoBoneView = 5,
  eoOctreeView = 6,
  eoMinFilter = 7,
  eoMagFilter = 8,
  eoMipFilter = 9,
  eoScreenTexture = 10,
  eoRunLevelScripts = 11,
  eoBakeLightmaps = 12,
  eoSpare = 13,
  eoMapMusic = 14,
  eoPhysicsSetup = 15,
  eoPhysicsStep = 16,
  eoGlowBlurSteps = 17,
  eoGlowBrightness = 18,
  eoGlow = 19,
  eoFullScreen = 20,
  eoConsole = 21,
};
inline constexpr int kVantor3D_OptionCount = 22;

// The header lines a map file may start with.
inline constexpr const char* kVantor3D_MapVersion = "Vantor3D v0.9 (DX9.2006)";
inline constexpr const char* kVantor3D_OldMapVersion = "Vantor3D v0.1 Alpha (DX9.2005)";

class TVantor3D_Engine {
 public:
  // A map section's reader gets the section: the marker line, the lines between and the "END}"
  // line, as lines or as one text. The section lasts only for the call.
  using MapSectionReader = std::function<void(const TVantor3D_MapSection& section)>;

  // The engine's creation; form owns the window the device presents into, folder is the
  // executable's folder.
  TVantor3D_Engine(Platform::Form* form, const std::string& folder);
  ~TVantor3D_Engine();
  TVantor3D_Engine(const TVantor3D_Engine&) = delete;
  TVantor3D_Engine& operator=(const TVantor3D_Engine&) = delete;

  void Init(Platform::WindowHandle handle, int width, int height, int bitsPerPixel);
  bool BeginFrame();
  void Frame(float dt);
  void EndFrame();
  void ClearScene();
  void ResetDevice();
  void ScreenUnInit();

  bool LoadMap(const std::string& fileName);
  bool ParseMap(const std::string& text, const std::string& fileName);
  static bool CheckMapVersion(const std::string& line);
  // The twelve section markers, in the order the map format lists them.
  static const std::array<const char*, 12>& MapSectionMarkers();
  // Installs the reader of a section; a marker without a reader has its blocks passed over.
  void SetMapSectionReader(const std::string& marker, MapSectionReader reader);

  void SetOption(int number, int value);
  int GetOption(int number) const;

  const std::string& GetBasePath() const { return BasePath; }
  bool Initialized() const { return initialized_; }
  bool ScreenTextureEnabled() const { return ScreenTextureOn; }
  std::int32_t GetScreenTexture() const { return ScreenTextureIndex; }
  // On: the render target "@System\$SCREEN_TEXTURE" (found or made) at the screen's size.
  void EnableScreenTexture(bool on);
  // The scene from that camera into whatever drawing goes into (the render-target cameras).
  void RenderView(TVantor3D_Camera* camera);
  void ShowConsole(bool show);
  // Immediate drawing through the renderer; the render-target animations draw their layers with
  // DrawSpriteEx (the GUI and the fonts draw through their quad batch).
  void DrawLine(const TVector3& from, const TVector3& to, const TVantor3D_Color& color);
  void DrawSprite(const TVector3& position, const TVector3& rotation, const TVector3& scale);
  void DrawSpriteEx(const TVantor3D_QuadVertices& quad, const TVector3& position,
                    const TVector3& rotation, const TVector3& scale);
  // The dummy the sky pass is drawn around; none until a map's "SkyboxInfo" dummy names it.
  void SetSkybox(TVantor3D_DummyActor* dummy);
  TVantor3D_DummyActor* Skybox() const;
  // Gives the dummies their engine roles from their var "Engine.Class", after every dummy section.
  void AssignDummyRoles();

  // Fields the services and the game read directly.
  std::string BasePath;
  bool Loading = false;
  bool InFrame = false;
  bool ScreenTextureOn = false;
  std::int32_t ScreenTextureIndex = 0;
  TVantor3D_Color AmbientColor{0, 0, 0, 0};
  TVantor3D_RenderOptions RenderOptions;
  // Off unless a device is given to it (benchmarks, the headless runner's --profile).
  TVantor3D_FrameProfile Profile;

  // The services, in their creation order.
  std::unique_ptr<TVantor3D_GlobalVars> GlobalVars;
  std::unique_ptr<TSarvoScreen> Screen;
  std::unique_ptr<TVantor3D_Camera> Camera;
  std::unique_ptr<TVantor3D_CameraList> Cameras;  // render-target cameras
  std::unique_ptr<TVantor3D_Textures> Textures;   // after the screen: freed before the device
  std::unique_ptr<TVantor3D_ShaderList> Shaders;
  std::unique_ptr<TVantor3D_Geometry> Geometry;  // static objects and the mesh list
  std::unique_ptr<TVantor3D_Render> Render;
  std::unique_ptr<TVantor3D_ParticleEngine> Particles;  // before the mesh items are freed
  std::unique_ptr<TVantor3D_TriggerList> Triggers;
  std::unique_ptr<TVantor3D_DummyActorList> Dummies;
  std::unique_ptr<TVantor3D_Physics> Physics;  // after the geometry: freed before the items
  std::unique_ptr<TVantor3D_Sound> Sound;
  std::unique_ptr<TVantor3D_ModelList> Models;
  std::unique_ptr<TVantor3D_Music> Music;
  std::unique_ptr<TVantor3D_Lights> Lights;
  std::unique_ptr<TVantor3D_AttachList> Attachments;
  std::unique_ptr<TVantor3D_Lightmapper> Lightmapper;
  std::unique_ptr<TVantor3D_TerrainEngine> Terrain;  // after the screen: freed before the device
  std::unique_ptr<TVantor3D_GUI> GUI;
  std::unique_ptr<TVantor3D_ScriptList> Scripts;
  std::unique_ptr<TVantor3D_Input> Input;
  std::unique_ptr<TVantor3D_Network> Network;
  std::unique_ptr<TVantor3D_Fog> Fog;
  std::unique_ptr<TVantor3D_Effects> Effects;
  std::unique_ptr<TVantor3D_MapProperties> MapProperties;
  std::unique_ptr<TVantor3D_PostEffects> PostEffects;  // keeps options 17 to 19
  // The in-game console while it is open; none when closed.
  std::unique_ptr<TVantor3D_GUIConsole> Console;

 private:
  void CheckAdapter();
  void RunPostLoadSteps();
  void InstallFrameworkHooks();

  bool initialized_ = false;
  // Options 11 to 16.
  bool runLevelScripts_ = false;
  bool bakeLightmaps_ = false;
  bool spare_ = false;
  bool mapMusic_ = false;
  bool physicsSetup_ = false;
  bool physicsStep_ = true;
  std::map<std::string, MapSectionReader> sectionReaders_;
};

// The program-wide engine reference; set once at start-up by the main form.
extern TVantor3D_Engine* Engine;
