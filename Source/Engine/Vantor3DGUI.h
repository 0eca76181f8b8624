// The engine's two-dimensional user interface: the desktop panel whose children are the windows,
// the mouse-cursor image, the fonts, the hovered, pressed and focused components, the clicks of
// the current frame for the level scripts, window dragging, and the key that opens the in-game
// console. Drawn each frame over the scene through its own camera and one quad batch.
// Components that are freed while a handler may still run are retired and freed at frame end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DFont.h"
#include "Engine/Vantor3DGUIComponents.h"
#include "Engine/Vantor3DQuadBatch.h"
#include "Platform/Gfx/GfxBlendFold.h"

class TSarvoScreen;
class TVantor3D_Render;
class TVantor3D_Textures;

struct TVantor3D_GUIAction {
  std::string Name;
  std::uint8_t Code = 0;
};

class TVantor3D_GUI {
 public:
  TVantor3D_GUI();
  ~TVantor3D_GUI();
  TVantor3D_GUI(const TVantor3D_GUI&) = delete;
  TVantor3D_GUI& operator=(const TVantor3D_GUI&) = delete;

  void Init(TVantor3D_Textures* textures, TSarvoScreen* screen, TVantor3D_Render* render);
  void Reset();
  // How often Reset has run: references into the desktop taken before a reset are gone.
  std::uint32_t ResetCount() const { return resetCount_; }
  TVantor3D_GUIPanel* AddWindow(const std::string& name, const std::string& texture, float x,
                                float y, float width, float height, bool draggable);
  // Kind 0 a button that records its clicks, kind 1 an image; nothing for another kind or a
  // window name no window bears.
  TVantor3D_GUIComponent* AddComponent(int kind, const std::string& windowName, float x, float y,
                                       float width, float height, const std::string& name,
                                       const std::string& normalTexture,
                                       const std::string& hoverTexture);
  TVantor3D_GUIPanel* FindWindow(const std::string& name) const;
  int FindWindowIndex(const std::string& name) const;
  // The window leaves the desktop; references into it are cleared before it is retired.
  void DeleteWindow(const std::string& name);
  void ButtonClicked(TVantor3D_GUIComponent& component, int kind);
  void AddStatus(const std::string& name, std::uint8_t code);
  void ClearStatus() { ClickStatus.clear(); }
  int GetStatus(const std::string& name) const;
  void SetCursor(const std::string& normalTexture, const std::string& hoverTexture, float width,
                 float height);
  // x and y in pixels of a client area of the given size.
  void MouseEvent(int kind, float x, float y, float clientWidth, float clientHeight);
  void KeyPress(char character, int code);
  void Update(float dt);
  void ApplyCamera();
  void Render();
  // Draws a component outside the desktop (the console) with the GUI's batch, then flushes.
  void RenderOver(TVantor3D_GUIComponent& component);
  void DrawScreenTexture(std::int32_t texture);
  void DrawScreenImage(float x, float y, float width, float height);
  // The quad DrawScreenImage would draw, in world space, drawn nowhere.
  Platform::GfxFoldQuad ScreenImageQuad(float x, float y, float width, float height);
  // Keeps a component that was taken out of the tree until no handler can still be using it.
  void Retire(std::unique_ptr<TVantor3D_GUIComponent> component);
  // Frees the retired components; does nothing while a mouse or key event is being handled.
  void FreeRetired();
  std::size_t RetiredCount() const { return retired_.size(); }

  TVantor3D_Textures* Textures() const { return textures_; }
  TVantor3D_QuadBatch& Batch() { return batch_; }

  // Answers 1 while the in-game console is open; set by the engine.
  std::function<int()> ConsoleOpen;
  // Opens the console; set by the engine.
  std::function<void()> OpenConsole;
  // True while the events of the GUI must not start anything (a map is loading).
  std::function<bool()> Busy;

  TVantor3D_Camera Camera;
  std::vector<TVantor3D_GUIAction> ClickStatus;
  float CaretBlinkTime = 0;
  TVantor3D_FontList Fonts;
  std::unique_ptr<TVantor3D_GUIPanel> Desktop;
  TVantor3D_GUIComponent* HoveredComponent = nullptr;
  TVantor3D_GUIComponent* PressedComponent = nullptr;
  TVantor3D_GUIComponent* FocusedComponent = nullptr;
  std::unique_ptr<TVantor3D_GUIImage> MouseCursor;
  bool CaretVisible = false;

 private:
  // Empties the three references when they point into the component.
  void ForgetReferencesInto(const TVantor3D_GUIComponent& component);
  TVantor3D_GUIComponent* HitDesktop(int kind, float x, float y);

  TVantor3D_Textures* textures_ = nullptr;
  TSarvoScreen* screen_ = nullptr;
  TVantor3D_Render* render_ = nullptr;
  TVantor3D_QuadBatch batch_;
  std::vector<std::unique_ptr<TVantor3D_GUIComponent>> retired_;
  int handlerDepth_ = 0;
  std::uint32_t resetCount_ = 0;
};
