/*
 * Builds every engine service in the constructor, connects them to each other in Init, and then
 * drives them once per frame. A drawn frame is BeginFrame, Frame and EndFrame in that order, and
 * Frame does nothing until Init has finished. Services reach each other through raw pointers and
 * through callbacks that capture the engine, so the engine must stay in place and the services
 * must not be replaced once wired. Map sections are routed to their service by marker, and
 * ClearScene empties the services again. The numbered options are spread over the render options,
 * the post effects, the screen, the console and a few private flags.
 */
#include "Engine/Vantor3DEngine.h"

#include "Base/TextRules.h"
#include "Engine/Vantor3DAttachList.h"
#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DCameraList.h"
#include "Engine/Vantor3DConsole.h"
#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DFog.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DGUIConsole.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DGlobalVars.h"
#include "Engine/Vantor3DInput.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLightmapper.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMapSection.h"
#include "Engine/Vantor3DModels.h"
#include "Engine/Vantor3DMusic.h"
#include "Engine/Vantor3DNetwork.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DPhysics.h"
#include "Engine/Vantor3DPostEffects.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DScript.h"
#include "Engine/Vantor3DShader.h"
#include "Engine/Vantor3DSound.h"
#include "Engine/Vantor3DTerrain.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DTrigger.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoHooks.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"

TVantor3D_Engine* Engine = nullptr;

// Only creates objects and installs callbacks; the device and the pointers between most services
// wait for Init. A service handed to another constructor or called here must already exist, which
// is why the adapter check comes last.
TVantor3D_Engine::TVantor3D_Engine(Platform::Form* form, const std::string& folder) {
  if (Vantor3DLogForm) Vantor3DLogForm->CreateConsole();
  BasePath = folder;
  // Later paths are made by plain concatenation, so the folder needs a closing separator:
  // "C:/Game" becomes "C:/Game/" and the config path "C:/Game/Config.cfg". A folder that already
  // ends in either kind of slash is kept as it is.
  if (BasePath.empty() || (BasePath.back() != '/' && BasePath.back() != '\\')) BasePath += '/';
  if (Vantor3DLogForm) {
    Vantor3DLogForm->SetBasePath(BasePath);
    Vantor3DLogForm->GetConsole()->SetBasePath(BasePath);
  }

  InitVertexFormats();
  GlobalVars = std::make_unique<TVantor3D_GlobalVars>(BasePath + "Config.cfg");
  Screen = std::make_unique<TSarvoScreen>(form);
  Camera = std::make_unique<TVantor3D_Camera>();
  Cameras = std::make_unique<TVantor3D_CameraList>();
  Textures = std::make_unique<TVantor3D_Textures>(BasePath);
  Shaders = std::make_unique<TVantor3D_ShaderList>(BasePath);
  Geometry = std::make_unique<TVantor3D_Geometry>(BasePath);
  Render = std::make_unique<TVantor3D_Render>(RenderOptions);
  Particles = std::make_unique<TVantor3D_ParticleEngine>();
  // The callback looks up Textures when it is called, not now. The particle engine, the dummies
  // and the terrain thus load through the one texture manager without knowing its class.
  Particles->SetTextureLoader(
      [this](const std::string& name) { return Textures->LoadTexture(name); });
  Triggers = std::make_unique<TVantor3D_TriggerList>();
  Dummies = std::make_unique<TVantor3D_DummyActorList>();
  Dummies->SetTextureLoader(
      [this](const std::string& name) { return Textures->LoadTexture(name); });
  Physics = std::make_unique<TVantor3D_Physics>();
  Sound = std::make_unique<TVantor3D_Sound>(BasePath);
  Models = std::make_unique<TVantor3D_ModelList>();
  Music = std::make_unique<TVantor3D_Music>(BasePath);
  Lights = std::make_unique<TVantor3D_Lights>();
  Attachments = std::make_unique<TVantor3D_AttachList>();
  Lightmapper = std::make_unique<TVantor3D_Lightmapper>(form);
  Terrain = std::make_unique<TVantor3D_TerrainEngine>();
  Terrain->SetTextureLoader(
      [this](const std::string& name) { return Textures->LoadTexture(name); });
  GUI = std::make_unique<TVantor3D_GUI>();
  // The GUI keeps no console state of its own through these callbacks: asking and opening both go
  // through option eoConsole, whose value is simply whether the Console object exists.
  GUI->ConsoleOpen = [this] { return GetOption(eoConsole); };
  GUI->OpenConsole = [this] { SetOption(eoConsole, 1); };
  GUI->Busy = [this] { return Loading; };
  Scripts = std::make_unique<TVantor3D_ScriptList>(BasePath);
  Input = std::make_unique<TVantor3D_Input>(form);
  Network = std::make_unique<TVantor3D_Network>();
  Fog = std::make_unique<TVantor3D_Fog>(AmbientColor);
  Effects = std::make_unique<TVantor3D_Effects>();
  MapProperties = std::make_unique<TVantor3D_MapProperties>();
  PostEffects = std::make_unique<TVantor3D_PostEffects>(*this);
  Textures->DrawSpriteEx = [this](const TVantor3D_QuadVertices& quad, const TVector3& position,
                                  const TVector3& rotation, const TVector3& scale) {
    DrawSpriteEx(quad, position, rotation, scale);
  };

  // Each reader passes its section on either as one text or as lines, whichever form the service
  // parses. The section is valid only during the call, so a reader that keeps text has to copy it.
  SetMapSectionReader("{?MAPINFO", [this](const TVantor3D_MapSection& section) {
    MapProperties->ReadMapSection(section.Text());
  });
  SetMapSectionReader("{?OBJECT", [this](const TVantor3D_MapSection& section) {
    Geometry->ReadMapSection(section.Text());
  });
  SetMapSectionReader("{?MESHLIST", [this](const TVantor3D_MapSection& section) {
    Geometry->MeshList().ReadMapSection(section.Text());
  });
  SetMapSectionReader("{?TRIGGERS", [this](const TVantor3D_MapSection& section) {
    Triggers->ReadMapSection(section.Lines());
  });
  SetMapSectionReader("{?DUMMYS", [this](const TVantor3D_MapSection& section) {
    Dummies->ReadMapSection(section.Lines());
    // Roles depend on the vars just read, so they are assigned after the section has been parsed,
    // and again after every further dummy section.
    AssignDummyRoles();
  });
  SetMapSectionReader("{?LIGHTS", [this](const TVantor3D_MapSection& section) {
    Lights->ReadMapSection(section.Lines());
  });
  SetMapSectionReader("{?SOUNDS", [this](const TVantor3D_MapSection& section) {
    Sound->ReadMapSection(section.Lines());
  });
  SetMapSectionReader("{?EMITTERS", [this](const TVantor3D_MapSection& section) {
    Particles->ReadMapSection(section.Lines());
  });
  SetMapSectionReader("{?TEXTURE", [this](const TVantor3D_MapSection& section) {
    Textures->ReadTextureSection(section.Text());
  });
  SetMapSectionReader("{?SCRIPT", [this](const TVantor3D_MapSection& section) {
    Scripts->ReadMapSection(section.Text());
  });
  SetMapSectionReader("{?TERRAIN", [this](const TVantor3D_MapSection& section) {
    Terrain->ReadMapSection(section.Text());
  });
  SetMapSectionReader("{?FOG", [this](const TVantor3D_MapSection& section) {
    Fog->ReadMapSection(section.Text());
  });
  InstallFrameworkHooks();
  CheckAdapter();
}

// The two texture hooks capture this engine, so they are emptied before any service is destroyed;
// the other two hooks hold no engine pointer and may stay. The services then go in reverse order
// of their declaration in the class, which frees Textures while Screen still exists. The global
// pointer is cleared only if it refers to this engine.
TVantor3D_Engine::~TVantor3D_Engine() {
  if (Engine == this) Engine = nullptr;
  TSarvoHooks& hooks = SarvoHooks();
  hooks.ReleaseDeviceTextures = nullptr;
  hooks.RestoreDeviceTextures = nullptr;
}

// The framework reaches the engine only through these hooks.
void TVantor3D_Engine::InstallFrameworkHooks() {
  TSarvoHooks& hooks = SarvoHooks();
  hooks.WriteLog = [](const std::string& line) { WriteLog(line); };
  hooks.DisplayModeSupported = DisplayModeSupported;
  hooks.ReleaseDeviceTextures = [this] { Textures->ReleaseDeviceTextures(); };
  hooks.RestoreDeviceTextures = [this] { Textures->RestoreDeviceTextures(); };
}

// The adapter description decides whether the lights need their fix for one vendor's drivers.
void TVantor3D_Engine::CheckAdapter() {
  std::string description;
  // Without a system object or a description the lights keep whatever setting they had.
  if (!Screen->System() || !Screen->System()->AdapterDescription(description)) return;
  WriteLog("Video device: " + description.substr(0, 512));
  Lights->SetAtiLightFix(false);
  const std::string lower = Base::LowerCaseAscii(description);
  // These are substring searches, and "ati" also occurs inside "corporation", so a match on the
  // first pair of names overrules a match on the second.
  const bool nvidia =
      lower.find("nvidia") != std::string::npos || lower.find("geforce") != std::string::npos;
  const bool ati =
      lower.find("ati") != std::string::npos || lower.find("radeon") != std::string::npos;
  if (!nvidia && ati) {
    Lights->SetAtiLightFix(true);
    WriteLog("It seems you have an ATI card. ATI light fix will be enabled!");
  }
}

// The screen gets its window, size, depth and shutdown callback before Initialize, and the
// services that take the screen are wired after it. The wiring hands out raw pointers from the
// unique_ptr members, which stay their owners.
void TVantor3D_Engine::Init(Platform::WindowHandle handle, int width, int height,
                            int bitsPerPixel) {
  WriteLog("Initializing Vantor3D v0.9 (DX9.2006)");
  Screen->RenderMode = rmHardware;
  Screen->SetWindow(handle);
  Screen->Width = width;
  Screen->Height = height;
  Screen->Setbpp(bitsPerPixel);
  Screen->OnUnInit = [this](TSarvoScreen*) { ScreenUnInit(); };
  Screen->Initialize();

  Textures->Init(Screen.get(), Shaders.get());
  Cameras->SetTextureManager(Textures.get());
  // Frame's camera update comes back through this callback into RenderView, so render-target
  // cameras use the same scene drawing as the main camera.
  Cameras->SetTargetRenderer([this](TVantor3D_CameraRenderTarget& camera) { RenderView(&camera); });
  Geometry->InitGeometry(Screen.get(),
                         [this](const std::string& name) { return Textures->LoadTexture(name); });
  Geometry->MeshList().SetPhysics(Physics.get());
  Sound->Init();
  Music->Init();
  Particles->SetMeshList(&Geometry->MeshList());
  Triggers->SetScriptList(Scripts.get());
  Physics->InitPhysics(Geometry.get(), Terrain.get());
  Terrain->InitTerrainEngine(Screen.get(), Lights.get());
  GUI->Init(Textures.get(), Screen.get(), Render.get());
  Render->InitRender(Screen.get(), Textures.get(), Triggers.get(), Geometry.get(), Particles.get(),
                     Lights.get(), Dummies.get(), Fog.get());
  Render->SetTerrainEngine(Terrain.get());
  // The renderer marks its passes in the engine's own profile, so both write into one record of
  // the frame.
  Render->Profile = &Profile;

  Lights->SetLightsScreen(Screen.get());
  Lightmapper->Init(Lights.get(), Geometry.get(), Screen.get(), Textures.get());
  Input->Initialize();
  Fog->SetScreen(Screen.get());
  GlobalVars->RegisterCommands();
  // Set last, because Frame uses this flag to tell that all the wiring above is in place.
  initialized_ = true;
}

// Returns false when a scene is already open or when the screen could not open one; nothing has
// been cleared then, and the caller should not draw.
bool TVantor3D_Engine::BeginFrame() {
  if (Screen->InScene()) return false;
  Profile.Mark(TVantor3D_FramePass::Update);
  Screen->BeginScene();
  if (!Screen->InScene()) return false;
  Camera->ApplyCamera(*Screen);
  Camera->ApplyProjection(*Screen);
  Screen->Device()->Clear(Platform::kGfxClearTarget | Platform::kGfxClearZBuffer,
                          Platform::GfxColor(0xFF000000u), 1.0f, 0);
  Textures->ResetStageStates();
  return true;
}

void TVantor3D_Engine::Frame(float dt) {
  // InFrame stops a nested call, for example from a script run below, from starting a second
  // update inside the first. Every return after this point has to reset it.
  if (Loading || !initialized_ || InFrame) return;
  InFrame = true;
  Input->Poll();
  Sound->UpdateListener(dt);
  Scripts->UpdateScripts(dt);
  if (physicsStep_) Physics->StepPhysics(dt);
  Attachments->UpdateAttachments();
  Textures->SetTexture(-1);
  // Input, sound, scripts, physics and attachments have already advanced, so the game goes on
  // while the device is not ready and only the drawing is left out.
  if (!Screen->IsReady()) {
    InFrame = false;
    return;
  }
  GUI->ApplyCamera();
  Profile.Enter(TVantor3D_FramePass::RenderTargetScripts);
  Textures->UpdateTextures(dt);
  Profile.Leave(TVantor3D_FramePass::Update);
  Textures->SetTextureLightmap(-1, -1);
  Particles->UpdateEmitters(dt);
  // Copied before the render-target cameras draw, so that they and the main view share the same
  // ambient color, including a change made by a script in this frame.
  Render->AmbientColor = AmbientColor;
  Profile.Enter(TVantor3D_FramePass::RenderTargetCameras);
  Cameras->UpdateCameras(dt);
  Profile.Leave(TVantor3D_FramePass::Update);
  // Only depth is cleared: values left by the drawing above could hide parts of the main view,
  // while the color was already cleared in BeginFrame.
  Screen->Device()->Clear(Platform::kGfxClearZBuffer, Platform::GfxColor(0), 1.0f, 0);
  Camera->UpdateShake(dt);
  Render->RenderScene(Camera.get());
  // Applied between the scene and the GUI, so the effects work on the 3D picture and leave the GUI
  // and console drawn later untouched.
  PostEffects->ApplyPostEffects();
  Profile.Mark(TVantor3D_FramePass::GUI);
  Textures->SetTextureLightmap(-1, -1);
  GUI->Update(dt);
  GUI->Render();
  if (Console) GUI->RenderOver(*Console);
  Music->RestartLoopedSongs();
  InFrame = false;
}

void TVantor3D_Engine::EndFrame() {
  Profile.Mark(TVantor3D_FramePass::Present);
  Screen->Present();
  Profile.EndFrame();
}

// An open console is closed first and reopened at the end, because it loads textures when it is
// made and ClearTextures would take them away beneath it.
void TVantor3D_Engine::ClearScene() {
  const bool consoleOpen = GetOption(eoConsole) == 1;
  if (consoleOpen) ShowConsole(false);
  Geometry->ClearGeometry();
  Textures->ClearTextures();
  Physics->ResetPhysics();
  // The screen texture is a render target kept by the texture manager, so after clearing it is
  // found or made again and its index refreshed; when the option is off this changes nothing.
  EnableScreenTexture(ScreenTextureOn);
  PostEffects->RestorePostEffects();
  Attachments->Clear();
  Cameras->ClearCameras();
  Lights->ClearLights();
  Particles->ClearEmitters();
  Triggers->ClearTriggers();
  Scripts->ClearScripts(false);
  Dummies->ClearDummies();
  // The renderer holds a plain pointer to the skybox dummy, which ClearDummies has just destroyed;
  // it must be reset before the next scene is drawn.
  SetSkybox(nullptr);
  Sound->ClearSounds();
  Music->ClearSongs();
  Terrain->ClearTerrains();
  Models->ClearModels();
  MapProperties->Clear();
  GUI->Reset();
  Fog->ResetFog();
  if (consoleOpen) ShowConsole(true);
}

void TVantor3D_Engine::SetSkybox(TVantor3D_DummyActor* dummy) { Render->SetSkybox(dummy); }

void TVantor3D_Engine::DrawLine(const TVector3& from, const TVector3& to,
                                const TVantor3D_Color& color) {
  Render->DrawLine(from, to, color);
}

void TVantor3D_Engine::DrawSprite(const TVector3& position, const TVector3& rotation,
                                  const TVector3& scale) {
  Render->DrawSprite(position, rotation, scale);
}

void TVantor3D_Engine::DrawSpriteEx(const TVantor3D_QuadVertices& quad, const TVector3& position,
                                    const TVector3& rotation, const TVector3& scale) {
  Render->DrawQuad(quad, position, rotation, scale);
}

TVantor3D_DummyActor* TVantor3D_Engine::Skybox() const { return Render->Skybox(); }

// Direct3D 9 refuses a reset while default-pool resources are held, so textures are released
// before it and restored after it. The screen texture is then sized anew from the current screen,
// and the fog is applied again because a reset loses device states.
void TVantor3D_Engine::ResetDevice() {
  SarvoReleaseDeviceTextures();
  Screen->ResetDevice();
  SarvoRestoreDeviceTextures();
  EnableScreenTexture(ScreenTextureOn);
  Fog->ApplyFog();
}

void TVantor3D_Engine::ScreenUnInit() { SarvoReleaseDeviceTextures(); }

void TVantor3D_Engine::EnableScreenTexture(bool on) {
  ScreenTextureOn = on;
  // Switching off only drops the flag; the render target and its index remain for a later
  // switch-on.
  if (!on) return;
  ScreenTextureIndex = Textures->FindOrAddRenderTarget("@System\\$SCREEN_TEXTURE");
  if (TVantor3D_RenderTarget* target = Textures->RenderTargetOf(ScreenTextureIndex)) {
    target->CreateTarget(Screen->Width, Screen->Height);
  }
}

void TVantor3D_Engine::RenderView(TVantor3D_Camera* camera) { Render->RenderScene(camera); }

// Closing hands the console to the GUI's retired list: its own key handler may be the caller.
void TVantor3D_Engine::ShowConsole(bool show) {
  // Repeating the current state does nothing, so an open console is never rebuilt and a closed one
  // never retired twice.
  if (show && !Console) {
    Console = std::make_unique<TVantor3D_GUIConsole>(
        *GUI, [this] { SetOption(eoConsole, 0); }, "Vantor3D_Console", 0, 0, 100, 50);
    Console->LoadTextures();
  } else if (!show && Console) {
    Console->FreeChildren();
    // The move leaves Console null, so GetOption reports 0 and Frame stops drawing it at once,
    // although the object itself lives on in the GUI's list.
    GUI->Retire(std::move(Console));
  }
}

void TVantor3D_Engine::SetOption(int number, int value) {
  // For on/off options 2 or -1 counts as off; the filter and glow pass options use the raw value
  // instead.
  const bool on = value == 1;
  switch (number) {
    case eoWireframe: RenderOptions.Wireframe = on; break;
    case eoLighting: RenderOptions.Lighting = on; break;
    case eoTextures: RenderOptions.Textures = on; break;
    case eoEditorIcons: RenderOptions.EditorIcons = on; break;
    case eoSkyPass: RenderOptions.SkyPass = on; break;
    case eoBoneView: RenderOptions.BoneView = on; break;
    case eoOctreeView: RenderOptions.OctreeView = on; break;
    case eoMinFilter: RenderOptions.MinFilter = value; break;
    case eoMagFilter: RenderOptions.MagFilter = value; break;
    case eoMipFilter: RenderOptions.MipFilter = value; break;
    case eoScreenTexture: EnableScreenTexture(on); break;
    case eoRunLevelScripts: runLevelScripts_ = on; break;
    case eoBakeLightmaps: bakeLightmaps_ = on; break;
    case eoSpare: spare_ = on; break;
    case eoMapMusic: mapMusic_ = on; break;
    case eoPhysicsSetup: physicsSetup_ = on; break;
    case eoPhysicsStep: physicsStep_ = on; break;
    case eoGlowBlurSteps: PostEffects->Glow->BlurPasses = value; break;
    case eoGlowBrightness: PostEffects->Glow->BrightenPasses = value; break;
    case eoGlow:
      // Switching glow passes on the stored pass counts, so values set earlier through options 17
      // and 18 are kept.
      PostEffects->SetGlow(on, PostEffects->Glow->BlurPasses, PostEffects->Glow->BrightenPasses);
      break;
    case eoFullScreen:
      // The screen offers a toggle, not a setter, so asking twice for full screen would switch
      // back to a window without this comparison.
      if (on != Screen->FullScreen) Screen->ToggleFullScreen();
      break;
    case eoConsole: ShowConsole(on); break;
    default: break;  // unknown numbers are ignored
  }
}

// Flags come back as 0 or 1, not as the number that was set: after SetOption(eoLighting, 5) the
// result is 0. An unknown number also gives 0, so it cannot be told from an option that is off.
int TVantor3D_Engine::GetOption(int number) const {
  switch (number) {
    case eoWireframe: return RenderOptions.Wireframe;
    case eoLighting: return RenderOptions.Lighting;
    case eoTextures: return RenderOptions.Textures;
    case eoEditorIcons: return RenderOptions.EditorIcons;
    case eoSkyPass: return RenderOptions.SkyPass;
    case eoBoneView: return RenderOptions.BoneView;
    case eoOctreeView: return RenderOptions.OctreeView;
    case eoMinFilter: return RenderOptions.MinFilter;
    case eoMagFilter: return RenderOptions.MagFilter;
    case eoMipFilter: return RenderOptions.MipFilter;
    case eoScreenTexture: return ScreenTextureOn;
    case eoRunLevelScripts: return runLevelScripts_;
    case eoBakeLightmaps: return bakeLightmaps_;
    case eoSpare: return spare_;
    case eoMapMusic: return mapMusic_;
    case eoPhysicsSetup: return physicsSetup_;
    case eoPhysicsStep: return physicsStep_;
    case eoGlowBlurSteps: return PostEffects->Glow->BlurPasses;
    case eoGlowBrightness: return PostEffects->Glow->BrightenPasses;
    case eoGlow: return PostEffects->Glow->Enabled;
    case eoFullScreen: return Screen->FullScreen;
    case eoConsole: return Console ? 1 : 0;
    default: return 0;
  }
}
