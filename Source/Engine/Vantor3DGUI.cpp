/*
 * Owns the tree of windows and components under one desktop panel, turns mouse and key input into
 * calls on them, and draws them through one quad batch. Positions are percentages of the client
 * area, 0 to 100 on both axes. Input handlers keep the hovered, pressed and focused components as
 * plain pointers, so whatever removes components must clear those first. Removed components are
 * parked in a retired list, which Render empties once no input handler is running. Init has to
 * come before windows, input or rendering, because it creates the desktop and the cursor.
 */
#include "Engine/Vantor3DGUI.h"

#include <utility>

#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxDevice.h"

namespace {

constexpr TVantor3D_GUIRect kDesktopRect{0, 0, 100, 100};

// Counts a mouse or key event in progress, so that retired components outlive every handler.
class HandlerScope {
 public:
  explicit HandlerScope(int& depth) : depth_(depth) { ++depth_; }
  // Counting down in the destructor covers the early returns of KeyPress and a handler that
  // throws.
  ~HandlerScope() { --depth_; }
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

TVantor3D_GUI::TVantor3D_GUI() = default;

TVantor3D_GUI::~TVantor3D_GUI() {
  // The children are freed while the GUI's other members still exist; the retired list is then
  // emptied whatever handlerDepth_ says.
  if (Desktop) Desktop->FreeChildren();
  retired_.clear();
}

void TVantor3D_GUI::Init(TVantor3D_Textures* textures, TSarvoScreen* screen,
                         TVantor3D_Render* render) {
  textures_ = textures;
  screen_ = screen;
  render_ = render;
  batch_.Attach(textures, render);
  Fonts.SetTextures(textures);
  Fonts.SetBatch(&batch_);
  Desktop = std::make_unique<TVantor3D_GUIPanel>(*this, "$Desktop", 0, 0, 100, 100);
  Desktop->LoadTextures();
  MouseCursor = std::make_unique<TVantor3D_GUIImage>(*this, "$MouseCursor", 50, 50, 4, 4);
  MouseCursor->Visible = false;
  // Reset comes last because it makes the default font only once the textures are set, and the
  // font list needs them to build the atlas.
  Reset();
}

void TVantor3D_GUI::Reset() {
  ++resetCount_;
  // The pointers are dropped before the children they may point to are freed. A click handler can
  // call Reset, and MouseEvent reads HoveredComponent again afterwards.
  HoveredComponent = PressedComponent = FocusedComponent = nullptr;
  if (MouseCursor) MouseCursor->Visible = false;
  if (Desktop) {
    Desktop->FreeChildren();
    Desktop->LoadTextures();
  }
  Fonts.ClearFonts();
  if (!textures_) return;  // not initialized yet: no atlas can be made
  // After the clearing this font gets index 0, the FontIndex that AddComponent gives to its
  // components.
  Fonts.AddFont("Arial", PrintableAsciiGlyphSet(), 24, ffBold);
}

TVantor3D_GUIPanel* TVantor3D_GUI::AddWindow(const std::string& name, const std::string& texture,
                                             float x, float y, float width, float height,
                                             bool draggable) {
  auto window = std::make_unique<TVantor3D_GUIPanel>(*this, name, x, y, width, height);
  window->NormalTexture = texture;
  window->Dragable = draggable;
  window->LoadTextures();
  TVantor3D_GUIPanel* added = window.get();
  Desktop->AddChild(std::move(window));
  return added;
}

// Kind 0 makes a button and 1 an image; an unknown window or any other kind returns null and adds
// nothing. The parent window owns the result, so the returned pointer must not be deleted.
TVantor3D_GUIComponent* TVantor3D_GUI::AddComponent(int kind, const std::string& windowName,
                                                    float x, float y, float width, float height,
                                                    const std::string& name,
                                                    const std::string& normalTexture,
                                                    const std::string& hoverTexture) {
  TVantor3D_GUIPanel* window = FindWindow(windowName);
  if (!window) return nullptr;
  std::unique_ptr<TVantor3D_GUIComponent> component;
  if (kind == 0) {
    component = std::make_unique<TVantor3D_GUIButton>(*this, name, x, y, width, height);
    component->OnClick = [this](TVantor3D_GUIComponent& sender, int clickKind) {
      ButtonClicked(sender, clickKind);
    };
  } else if (kind == 1) {
    component = std::make_unique<TVantor3D_GUIImage>(*this, name, x, y, width, height);
  } else {
    return nullptr;
  }
  component->Text = name;
  component->NormalTexture = normalTexture;
  component->HoverTexture = hoverTexture;
  component->FontIndex = 0;
  component->LoadTextures();
  TVantor3D_GUIComponent* added = component.get();
  window->AddChild(std::move(component));
  return added;
}

int TVantor3D_GUI::FindWindowIndex(const std::string& name) const {
  // The search runs from the last child down, so of several windows with one name the one with the
  // highest index is found.
  for (int i = Desktop->ChildCount() - 1; i >= 0; --i) {
    const auto* window = dynamic_cast<const TVantor3D_GUIPanel*>(Desktop->Child(i));
    if (window && window->Name == name) return i;
  }
  return -1;
}

TVantor3D_GUIPanel* TVantor3D_GUI::FindWindow(const std::string& name) const {
  // The plain cast holds because FindWindowIndex accepts only panels; with no match the index
  // passed on is -1.
  return static_cast<TVantor3D_GUIPanel*>(Desktop->Child(FindWindowIndex(name)));
}

void TVantor3D_GUI::DeleteWindow(const std::string& name) {
  std::unique_ptr<TVantor3D_GUIComponent> window = Desktop->RemoveChild(FindWindowIndex(name));
  if (!window) return;
  // References into the window are cleared while its children are still attached, since they may
  // point to one of them. The window itself is retired and not destroyed, because the call may
  // come from a handler of its own button.
  ForgetReferencesInto(*window);
  window->FreeChildren();
  Retire(std::move(window));
}

void TVantor3D_GUI::ForgetReferencesInto(const TVantor3D_GUIComponent& component) {
  for (TVantor3D_GUIComponent** reference :
       {&HoveredComponent, &PressedComponent, &FocusedComponent}) {
    if (component.Contains(*reference)) *reference = nullptr;
  }
}

void TVantor3D_GUI::ButtonClicked(TVantor3D_GUIComponent& component, int kind) {
  AddStatus(component.Name, static_cast<std::uint8_t>(kind));
}

void TVantor3D_GUI::AddStatus(const std::string& name, std::uint8_t code) {
  ClickStatus.push_back({name, code});
}

int TVantor3D_GUI::GetStatus(const std::string& name) const {
  // The newest entry for a name wins. Codes are stored as bytes, 0 to 255, so -1 cannot be
  // mistaken for one.
  for (auto action = ClickStatus.rbegin(); action != ClickStatus.rend(); ++action)
    if (action->Name == name) return action->Code;
  return -1;
}

void TVantor3D_GUI::SetCursor(const std::string& normalTexture, const std::string& hoverTexture,
                              float width, float height) {
  MouseCursor->Width = width;
  MouseCursor->Height = height;
  MouseCursor->Visible = true;
  MouseCursor->NormalTexture = normalTexture;
  MouseCursor->HoverTexture = hoverTexture;
  MouseCursor->LoadTextures();
}

TVantor3D_GUIComponent* TVantor3D_GUI::HitDesktop(int kind, float x, float y) {
  return Desktop->HitTest(kind, kDesktopRect, x, y);
}

void TVantor3D_GUI::MouseEvent(int kind, float x, float y, float clientWidth, float clientHeight) {
  HandlerScope scope(handlerDepth_);
  x = x / clientWidth * 100;
  y = y / clientHeight * 100;
  MouseCursor->X = x;
  MouseCursor->Y = y;
  switch (kind) {
    case mkMove: {
      auto* panel = dynamic_cast<TVantor3D_GUIPanel*>(PressedComponent);
      // While a pressed panel accepts the drag it stays the hovered component, whatever else lies
      // under the pointer.
      if (panel && panel->Drag(x, y)) HoveredComponent = panel;
      else HoveredComponent = HitDesktop(mkMove, x, y);
      break;
    }
    case mkPress: PressedComponent = HitDesktop(mkPress, x, y); break;
    case mkRelease:
      // The release goes to the component that took the press, even if the pointer has since left
      // it.
      if (PressedComponent) {
        PressedComponent->HitTest(mkRelease, kDesktopRect, x, y);
        PressedComponent = nullptr;
      } else {
        HitDesktop(mkRelease, x, y);
      }
      break;
    case mkClick: {
      if (!HoveredComponent) break;
      if (Busy && Busy()) break;  // a click during a map load starts nothing
      // The status is recorded before the handler runs, because the handler may remove the
      // component and its name.
      AddStatus(HoveredComponent->Name, mkClick);
      HoveredComponent->Click(mkClick);
      // The handler may have reset the GUI: only the references as they stand now count.
      if (HoveredComponent && HoveredComponent->Focusable) {
        FocusedComponent = HoveredComponent;
        FocusedComponent->GotFocus();
      }
      break;
    }
    default: break;
  }
}

void TVantor3D_GUI::KeyPress(char character, int code) {
  HandlerScope scope(handlerDepth_);
  if (Busy && Busy()) return;  // nor does a key typed during a map load
  // The console key is swallowed only while the console is closed; otherwise the character goes on
  // to the focused component.
  if ((character == '`' || character == '~') && ConsoleOpen && ConsoleOpen() == 0) {
    if (OpenConsole) OpenConsole();
    return;
  }
  if (FocusedComponent) FocusedComponent->KeyPress(character, code);
}

void TVantor3D_GUI::Update(float dt) {
  CaretBlinkTime += dt;
  if (CaretBlinkTime > 0.25f) {
    // The surplus time is dropped, so a single step of 1 second flips the caret once, not four
    // times.
    CaretBlinkTime = 0;
    CaretVisible = !CaretVisible;
  }
}

void TVantor3D_GUI::ApplyCamera() {
  if (!screen_) return;
  Camera.ApplyCamera(*screen_);
  Camera.ApplyProjection(*screen_);
}

void TVantor3D_GUI::Render() {
  ClearStatus();
  Platform::GfxDevice* device = screen_ ? screen_->Device() : nullptr;
  if (device) {
    // Only the depth buffer is cleared: the picture drawn so far stays, and its depths cannot hide
    // the GUI.
    device->Clear(Platform::kGfxClearZBuffer, Platform::GfxColor(0), 1.0f, 0);
    ApplyCamera();
    device->SetSamplerState(0, Platform::GfxSamplerState::MipFilter,
                            static_cast<std::uint32_t>(Platform::GfxTextureFilter::None));
  }
  Desktop->Render(kDesktopRect);
  if (MouseCursor && MouseCursor->Visible) MouseCursor->Render(kDesktopRect);
  batch_.Flush();
  FreeRetired();
}

void TVantor3D_GUI::RenderOver(TVantor3D_GUIComponent& component) {
  component.Render(kDesktopRect);
  batch_.Flush();
}

void TVantor3D_GUI::DrawScreenTexture(std::int32_t texture) {
  // DrawScreenImage takes its texture from CurrentTexture, so the texture has to be set first.
  if (textures_) textures_->SetTexture(texture);
  DrawScreenImage(0.01f, 0.01f, 100.02f, 100.02f);
}

void TVantor3D_GUI::DrawScreenImage(float x, float y, float width, float height) {
  TVantor3D_GUIImage image(*this, "$ScrImg", x, y, width, height);
  image.NormalIndex = textures_ ? textures_->CurrentTexture() : -1;
  image.Render({x, y, width, height});
  batch_.Flush();
}

Platform::GfxFoldQuad TVantor3D_GUI::ScreenImageQuad(float x, float y, float width, float height) {
  // Quads already waiting are drawn first, so that the queue then holds the image's vertices alone
  // and Discard loses nothing else.
  batch_.Flush();
  TVantor3D_GUIImage image(*this, "$ScrImg", x, y, width, height);
  image.NormalIndex = 0;  // any texture: the quad is only queued
  image.Render({x, y, width, height});
  Platform::GfxFoldQuad quad;
  const std::vector<TNormalVertex>& queued = batch_.Queued();
  // Corner 3 is read from queue entry 5, as entries 3 and 4 repeat corners 2 and 1. With any other
  // vertex count the quad keeps its initial values.
  if (queued.size() == 6) {
    // The queue lists the strip 0, 1, 2, 3 as the triangles 0, 1, 2 and 2, 1, 3.
    for (const auto& [corner, vertex] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 5}}) {
      const TNormalVertex& v = queued[static_cast<std::size_t>(vertex)];
      quad.corners[corner] = {v.x, v.y, v.z};
      quad.u[corner] = v.u;
      quad.v[corner] = v.v;
    }
  }
  batch_.Discard();
  return quad;
}

void TVantor3D_GUI::Retire(std::unique_ptr<TVantor3D_GUIComponent> component) {
  if (component) retired_.push_back(std::move(component));
}

void TVantor3D_GUI::FreeRetired() {
  // Inside a mouse or key handler nothing is freed; the components then wait for a later Render.
  if (handlerDepth_ == 0) retired_.clear();
}
