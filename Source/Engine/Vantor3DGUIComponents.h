// The GUI's elements: the component base and its kinds (panel, button, image, label, progress bar,
// one-line edit). Positions are GUI percent units relative to the parent; every component draws
// itself as textured quads and its text through the GUI's fonts and quad batch. Depends on the
// GUI manager (textures, fonts, hover and focus) only through TVantor3D_GUI.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TVantor3D_GUI;

// A parent rectangle: absolute x and y, width and height.
struct TVantor3D_GUIRect {
  float X = 0, Y = 0, Width = 100, Height = 100;
};

// Mouse event kinds.
enum TVantor3D_MouseKind { mkMove = 0, mkPress = 1, mkRelease = 2, mkClick = 3 };

class TVantor3D_GUIComponent {
 public:
  using ClickHandler = std::function<void(TVantor3D_GUIComponent& sender, int kind)>;
  using KeyHandler = std::function<void(TVantor3D_GUIComponent& sender, char character, int code)>;

  TVantor3D_GUIComponent(TVantor3D_GUI& gui, std::string name, float x, float y, float width,
                         float height);
  virtual ~TVantor3D_GUIComponent() = default;
  TVantor3D_GUIComponent(const TVantor3D_GUIComponent&) = delete;
  TVantor3D_GUIComponent& operator=(const TVantor3D_GUIComponent&) = delete;

  virtual void Render(const TVantor3D_GUIRect& parent);
  virtual void FreeChildren() {}
  virtual void LoadTextures();
  virtual TVantor3D_GUIComponent* HitTest(int kind, const TVantor3D_GUIRect& parent, float x,
                                          float y);
  // Calls OnClick and touches nothing afterwards: the handler may free the component.
  void Click(int kind);
  void KeyPress(char character, int code);
  virtual void GotFocus() {}
  // Whether this component is, or holds, the given one.
  virtual bool Contains(const TVantor3D_GUIComponent* component) const { return component == this; }

  std::string NormalTexture, HoverTexture, DisabledTexture;
  std::int32_t NormalIndex = 0, HoverIndex = 0, DisabledIndex = 0;
  bool Visible = true;
  bool Enabled = true;
  float X, Y, Width, Height;
  std::int32_t FontIndex = 0;
  float FontSize = 3.0f;
  std::uint8_t Alignment = 3;
  bool Focusable = false;
  std::string Name;
  std::string Text;
  ClickHandler OnClick;
  KeyHandler OnKey;

 protected:
  TVantor3D_GUIRect Absolute(const TVantor3D_GUIRect& parent) const {
    return {parent.X + X, parent.Y + Y, Width, Height};
  }
  // One quad over the rectangle with the texture; nothing for the handle -1.
  void DrawRect(std::int32_t texture, const TVantor3D_GUIRect& rect) const;
  void DrawText(const std::string& text, float x, float y) const;
  void LoadTextureHandles();

  TVantor3D_GUI& Gui;
};

class TVantor3D_GUIPanel : public TVantor3D_GUIComponent {
 public:
  using TVantor3D_GUIComponent::TVantor3D_GUIComponent;
  ~TVantor3D_GUIPanel() override;

  void Render(const TVantor3D_GUIRect& parent) override;
  // The children go to the GUI's retired list, freed when no handler can be running.
  void FreeChildren() override;
  void LoadTextures() override;
  TVantor3D_GUIComponent* HitTest(int kind, const TVantor3D_GUIRect& parent, float x,
                                  float y) override;
  bool Contains(const TVantor3D_GUIComponent* component) const override;

  int AddChild(std::unique_ptr<TVantor3D_GUIComponent> child);
  int FindChildIndex(const std::string& name) const;
  // Removes the child from the list and hands it over.
  std::unique_ptr<TVantor3D_GUIComponent> RemoveChild(int index);
  TVantor3D_GUIComponent* Child(int index) const;
  int ChildCount() const { return static_cast<int>(Children.size()); }
  std::string GetText(const std::string& name) const;
  void SetText(const std::string& name, const std::string& text);
  bool GetVisible(const std::string& name) const;
  void SetVisible(const std::string& name, bool visible);
  bool Drag(float x, float y);

  float LastX = 0, LastY = 0;
  bool Dragable = false;
  bool Dragging = false;
  std::vector<std::unique_ptr<TVantor3D_GUIComponent>> Children;

 private:
  // The last child of that name, or the panel itself.
  TVantor3D_GUIComponent& Found(const std::string& name);
  const TVantor3D_GUIComponent& Found(const std::string& name) const;
};

class TVantor3D_GUIButton : public TVantor3D_GUIComponent {
 public:
  using TVantor3D_GUIComponent::TVantor3D_GUIComponent;
  void Render(const TVantor3D_GUIRect& parent) override;
};

class TVantor3D_GUIImage : public TVantor3D_GUIComponent {
 public:
  using TVantor3D_GUIComponent::TVantor3D_GUIComponent;
  void Render(const TVantor3D_GUIRect& parent) override;
};

class TVantor3D_GUILabel : public TVantor3D_GUIComponent {
 public:
  using TVantor3D_GUIComponent::TVantor3D_GUIComponent;
  void Render(const TVantor3D_GUIRect& parent) override;
};

class TVantor3D_GUIProgressBar : public TVantor3D_GUIComponent {
 public:
  using TVantor3D_GUIComponent::TVantor3D_GUIComponent;
  void Render(const TVantor3D_GUIRect& parent) override;
  float Value = 0;  // percent, not clamped
};

class TVantor3D_GUIEdit : public TVantor3D_GUIComponent {
 public:
  using TVantor3D_GUIComponent::TVantor3D_GUIComponent;
  void Render(const TVantor3D_GUIRect& parent) override;
  void LoadTextures() override;
  void GotFocus() override { CaretPos = static_cast<std::int32_t>(Text.size()); }
  // Character 0 with a virtual-key code moves the caret or deletes; 8 is Backspace; any other
  // character is inserted at the caret.
  void KeyInput(char character, int code);

  std::string CaretText;
  std::int32_t CaretPos = 0;
};
