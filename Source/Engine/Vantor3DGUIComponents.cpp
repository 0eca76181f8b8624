/*
 * Lays out, draws and hit-tests a tree of rectangles. A parent hands its absolute rectangle down
 * and the child adds its own offset, in Render as in HitTest, so moving a panel moves its whole
 * subtree. LoadTextures turns texture names into handles and has to run before drawing; the handle
 * -1 stands for nothing to draw. Hover, focus, caret blink, fonts and the quad batch are shared
 * state read from the GUI. Clicks and keys leave through handlers that may take the tree apart,
 * which is why FreeChildren retires components instead of destroying them.
 */
#include "Engine/Vantor3DGUIComponents.h"

#include <algorithm>

#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DUtils.h"

namespace {

constexpr float kWiden = 1.3333f;  // 4 : 3
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// All four edges count as inside, so a point on the common border of two neighbours hits both; the
// panel's HitTest then settles it for the later child.
bool Inside(const TVantor3D_GUIRect& rect, float x, float y) {
  return rect.X <= x && x <= rect.X + rect.Width && rect.Y <= y && y <= rect.Y + rect.Height;
}

// The unit square centered on the origin, u to the right and v downwards.
TVantor3D_QuadVertices CenteredQuad() {
  TVantor3D_QuadVertices quad{};
  // Corner order is top right, bottom right, top left, bottom left; U and V below follow the same
  // order.
  quad.Positions = {0.5f, 0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, -0.5f, -0.5f, 0};
  quad.U = {1, 1, 0, 0};
  quad.V = {0, 1, 0, 1};
  return quad;
}

}  // namespace

TVantor3D_GUIComponent::TVantor3D_GUIComponent(TVantor3D_GUI& gui, std::string name, float x,
                                               float y, float width, float height)
    : X(x), Y(y), Width(width), Height(height), Name(std::move(name)), Gui(gui) {}

void TVantor3D_GUIComponent::DrawRect(std::int32_t texture, const TVantor3D_GUIRect& rect) const {
  if (texture == -1) return;
  static const TVantor3D_QuadVertices quad = CenteredQuad();
  // GUI units run from 0 to 100 with y downwards, while the world has its origin in the middle and
  // y upwards. A rectangle at 10, 20 of size 30 by 10 gets its center at x (10 - 50 + 15) * 1.3333
  // = -33.3 and y -(20 - 50 + 5) = 25.
  Gui.Batch().Add(texture, quad,
                  {(rect.X - 50 + rect.Width / 2) * kWiden, -(rect.Y - 50 + rect.Height / 2), 50},
                  {rect.Width * kWiden, rect.Height, 1}, kWhite);
}

void TVantor3D_GUIComponent::DrawText(const std::string& text, float x, float y) const {
  Gui.Fonts.DrawText(FontIndex, text, x, y, FontSize, 0, Alignment);
}

void TVantor3D_GUIComponent::Render(const TVantor3D_GUIRect& parent) {
  // Disabled wins over hovered. There is no fallback to the normal texture: a state whose handle
  // is -1 draws no background.
  const std::int32_t texture = !Enabled                       ? DisabledIndex
                               : Gui.HoveredComponent == this ? HoverIndex
                                                              : NormalIndex;
  DrawRect(texture, Absolute(parent));
}

void TVantor3D_GUIComponent::LoadTextureHandles() {
  TVantor3D_Textures* textures = Gui.Textures();
  const auto load = [textures](const std::string& name) {
    return textures && !name.empty() ? textures->LoadTexture(name) : -1;
  };
  NormalIndex = load(NormalTexture);
  HoverIndex = load(HoverTexture);
  DisabledIndex = load(DisabledTexture);
}

void TVantor3D_GUIComponent::LoadTextures() {
  // Resets the font size, so a caller that wants another one must set it after this call, as the
  // console does.
  FontSize = 3.0f;
  LoadTextureHandles();
}

TVantor3D_GUIComponent* TVantor3D_GUIComponent::HitTest(int, const TVantor3D_GUIRect& parent,
                                                        float x, float y) {
  return Inside(Absolute(parent), x, y) ? this : nullptr;
}

void TVantor3D_GUIComponent::Click(int kind) {
  if (OnClick) {
    // The handler may free this component (and with it OnClick): call a copy.
    const ClickHandler handler = OnClick;
    handler(*this, kind);
  }
}

void TVantor3D_GUIComponent::KeyPress(char character, int code) {
  if (OnKey) {
    // Called through a copy because the handler may replace OnKey or free the component while it
    // runs.
    const KeyHandler handler = OnKey;
    handler(*this, character, code);
  }
}

// Panels.

TVantor3D_GUIPanel::~TVantor3D_GUIPanel() = default;

void TVantor3D_GUIPanel::Render(const TVantor3D_GUIRect& parent) {
  const TVantor3D_GUIRect self = Absolute(parent);
  DrawRect(NormalIndex, self);
  // Children are drawn after the background and in list order, so later ones lie on top; a hidden
  // panel hides its whole subtree.
  for (const auto& child : Children)
    if (child->Visible) child->Render(self);
}

void TVantor3D_GUIPanel::FreeChildren() {
  // The list is taken out first, so the panel is already empty while its children are being
  // retired.
  std::vector<std::unique_ptr<TVantor3D_GUIComponent>> children = std::move(Children);
  Children.clear();
  for (auto& child : children) {
    // Nested panels hand over their own children first, which leaves the retired list flat.
    child->FreeChildren();
    Gui.Retire(std::move(child));
  }
}

void TVantor3D_GUIPanel::LoadTextures() {
  // Existing children are destroyed at once, not retired, so load a panel before filling it and
  // not from a child's handler.
  Children.clear();
  LoadTextureHandles();
}

TVantor3D_GUIComponent* TVantor3D_GUIPanel::HitTest(int kind, const TVantor3D_GUIRect& parent,
                                                    float x, float y) {
  const TVantor3D_GUIRect self = Absolute(parent);
  if (!Inside(self, x, y)) return nullptr;
  TVantor3D_GUIComponent* answer = this;
  // The loop goes on after a hit so that the last child wins, the one drawn topmost. Parts of a
  // child outside the panel cannot be hit, because of the early return above.
  for (const auto& child : Children)
    if (TVantor3D_GUIComponent* hit = child->HitTest(kind, self, x, y)) answer = hit;
  // Only a hit on the panel's own surface starts a drag; a press on a child belongs to the child.
  if (answer == this && Dragable) {
    if (kind == mkPress) {
      Dragging = true;
      LastX = x;
      LastY = y;
    } else if (kind == mkRelease) {
      Dragging = false;
    }
  }
  return answer;
}

bool TVantor3D_GUIPanel::Contains(const TVantor3D_GUIComponent* component) const {
  if (component == this) return true;
  // Only addresses are compared, and panels recurse into their children, so the question covers
  // the whole subtree.
  return std::any_of(Children.begin(), Children.end(),
                     [component](const auto& child) { return child->Contains(component); });
}

int TVantor3D_GUIPanel::AddChild(std::unique_ptr<TVantor3D_GUIComponent> child) {
  Children.push_back(std::move(child));
  // The index holds only until an earlier child is removed, which shifts the later ones down.
  return static_cast<int>(Children.size()) - 1;
}

int TVantor3D_GUIPanel::FindChildIndex(const std::string& name) const {
  // Searches from the end, so among equal names the most recently added child is found.
  // Grandchildren are not searched.
  for (int i = static_cast<int>(Children.size()) - 1; i >= 0; --i)
    if (Children[static_cast<std::size_t>(i)]->Name == name) return i;
  return -1;
}

std::unique_ptr<TVantor3D_GUIComponent> TVantor3D_GUIPanel::RemoveChild(int index) {
  if (index < 0 || index >= ChildCount()) return nullptr;
  std::unique_ptr<TVantor3D_GUIComponent> child =
      std::move(Children[static_cast<std::size_t>(index)]);
  Children.erase(Children.begin() + index);
  return child;
}

TVantor3D_GUIComponent* TVantor3D_GUIPanel::Child(int index) const {
  // Also catches the -1 of FindChildIndex, which Found relies on.
  if (index < 0 || index >= ChildCount()) return nullptr;
  return Children[static_cast<std::size_t>(index)].get();
}

TVantor3D_GUIComponent& TVantor3D_GUIPanel::Found(const std::string& name) {
  TVantor3D_GUIComponent* child = Child(FindChildIndex(name));
  return child ? *child : *this;
}

const TVantor3D_GUIComponent& TVantor3D_GUIPanel::Found(const std::string& name) const {
  const TVantor3D_GUIComponent* child = Child(FindChildIndex(name));
  return child ? *child : *this;
}

std::string TVantor3D_GUIPanel::GetText(const std::string& name) const { return Found(name).Text; }

void TVantor3D_GUIPanel::SetText(const std::string& name, const std::string& text) {
  Found(name).Text = text;
}

bool TVantor3D_GUIPanel::GetVisible(const std::string& name) const { return Found(name).Visible; }

void TVantor3D_GUIPanel::SetVisible(const std::string& name, bool visible) {
  // With an unknown name this shows or hides the panel itself, since Found falls back to it.
  Found(name).Visible = visible;
}

bool TVantor3D_GUIPanel::Drag(float x, float y) {
  if (!Dragable && !Dragging) return false;
  // Moves by the distance since the last event, not to the mouse position, so the panel keeps its
  // place under the cursor: pressed at 40 and moved to 43, X grows by 3.
  X += x - LastX;
  Y += y - LastY;
  LastX = x;
  LastY = y;
  return true;
}

// The other kinds.

void TVantor3D_GUIButton::Render(const TVantor3D_GUIRect& parent) {
  TVantor3D_GUIComponent::Render(parent);
  const TVantor3D_GUIRect self = Absolute(parent);
  // The anchor is the middle of the button: at an absolute x of 10 with width 20 the text is
  // placed at 20.
  if (!Text.empty()) DrawText(Text, self.X + Width * 0.5f, self.Y + Height * 0.5f);
}

void TVantor3D_GUIImage::Render(const TVantor3D_GUIRect& parent) {
  DrawRect(NormalIndex, Absolute(parent));
}

void TVantor3D_GUILabel::Render(const TVantor3D_GUIRect& parent) {
  const TVantor3D_GUIRect self = Absolute(parent);
  if (FontIndex != -1) DrawText(Text, self.X, self.Y);
}

void TVantor3D_GUIProgressBar::Render(const TVantor3D_GUIRect& parent) {
  const TVantor3D_GUIRect self = Absolute(parent);
  DrawRect(NormalIndex, self);
  if (HoverIndex == -1) return;
  // The fill is HoverIndex cut off at this fraction in both position and u, so the texture is
  // uncovered rather than squeezed. Value 25 on a bar 40 wide shows the left quarter of the
  // texture over 10 units.
  const float v = Value / 100;
  TVantor3D_QuadVertices fill{};
  fill.Positions = {v, 0, 0, v, -1, 0, 0, 0, 0, 0, -1, 0};
  fill.U = {v, v, 0, 0};
  fill.V = {0, 1, 0, 1};
  // The fill's vertices start at its top left corner, so the position is that corner and not the
  // center used by DrawRect.
  Gui.Batch().Add(HoverIndex, fill, {(self.X - 50) * kWiden, -(self.Y - 50), 50},
                  {Width * kWiden, Height, 1}, kWhite);
}

void TVantor3D_GUIEdit::LoadTextures() {
  TVantor3D_GUIComponent::LoadTextures();
  Focusable = true;
  Alignment = 2;
  // Whoever wants other key handling must replace OnKey after LoadTextures, or it is overwritten
  // here.
  OnKey = [this](TVantor3D_GUIComponent&, char character, int code) { KeyInput(character, code); };
  CaretText.assign(1, '|');
}

void TVantor3D_GUIEdit::Render(const TVantor3D_GUIRect& parent) {
  TVantor3D_GUIComponent::Render(parent);
  const TVantor3D_GUIRect self = Absolute(parent);
  DrawText(Text, self.X, self.Y);
  // KeyInput lets the caret run one step past either end, for example to -1 on Left at 0; it is
  // brought back here, which also keeps the substr below in range.
  CaretPos = std::clamp(CaretPos, 0, static_cast<std::int32_t>(Text.size()));
  if (Gui.FocusedComponent != this || !Gui.CaretVisible) return;
  const TVantor3D_Font* font = Gui.Fonts.Font(FontIndex);
  if (!font) return;
  try {
    const float w = font->TextWidth(
        std::string_view(Text).substr(0, static_cast<std::size_t>(CaretPos)), FontSize);
    // The caret is text of its own, drawn where the text before it ends.
    DrawText(CaretText, self.X + w, self.Y);
  } catch (const EVantor3DConvertError&) {
    // A broken color tag before the caret: no caret, the rest of the edit is drawn.
  }
}

void TVantor3D_GUIEdit::KeyInput(char character, int code) {
  const auto length = static_cast<std::int32_t>(Text.size());
  // Positions outside the text are ignored, so Delete at the end and Backspace at the start remove
  // nothing.
  const auto removeAt = [this, length](std::int32_t position) {
    if (position >= 0 && position < length) Text.erase(static_cast<std::size_t>(position), 1);
  };
  if (character == 0) {
    switch (code) {
      case 37: --CaretPos; break;          // Left
      case 39: ++CaretPos; break;          // Right
      case 36: CaretPos = 0; break;        // Home
      case 35: CaretPos = length; break;   // End
      case 46: removeAt(CaretPos); break;  // Delete
      default: break;
    }
    return;
  }
  if (character == 8) {  // Backspace
    // With "abc" and the caret at 2 this removes the b and leaves the caret at 1.
    removeAt(CaretPos - 1);
    --CaretPos;
    return;
  }
  // Clamped here as well, because several keys can arrive before the next Render corrects the
  // caret.
  Text.insert(static_cast<std::size_t>(std::clamp(CaretPos, 0, length)), 1, character);
  ++CaretPos;
}
