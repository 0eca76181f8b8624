/*
 * Shows the log's tail above an edit line and runs what is typed there. LoadTextures builds the
 * labels and the edit line, Render refreshes and draws them, and FreeChildren gives them up to the
 * GUI. The parts are owned by parts_; Lines and EditLine only point into it and must be emptied
 * together with it.
 */
#include "Engine/Vantor3DGUIConsole.h"

#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoPrimitives.h"

TVantor3D_GUIConsole::TVantor3D_GUIConsole(TVantor3D_GUI& gui, std::function<void()> close,
                                           std::string name, float x, float y, float width,
                                           float height)
    : TVantor3D_GUIComponent(gui, std::move(name), x, y, width, height), close_(std::move(close)) {}

TVantor3D_GUIConsole::~TVantor3D_GUIConsole() = default;

void TVantor3D_GUIConsole::MakeTexture() {
  TVantor3D_Textures* textures = Gui.Textures();
  // The texture is found again by its name, so reopening the console does not create a second one.
  if (!textures || textures->FindTexture(kTextureName) != -1) return;
  auto* texture =
      dynamic_cast<TVantor3D_StaticTexture*>(textures->TextureOf(textures->AddTexture(tkStatic)));
  if (!texture) return;
  texture->CreateBlankTexture(textures->Screen, 2, 2, kTextureName);
  if (!texture->D3DTexture) return;
  // Darker at the top, a touch of red on the right and a bluish bottom-right corner.
  SetTexturePixel(texture->D3DTexture.get(), 0, 0, 0, 0, 0, 192);
  SetTexturePixel(texture->D3DTexture.get(), 0, 1, 0, 0, 0, 128);
  SetTexturePixel(texture->D3DTexture.get(), 1, 0, 64, 0, 0, 192);
  SetTexturePixel(texture->D3DTexture.get(), 1, 1, 64, 64, 128, 128);
}

void TVantor3D_GUIConsole::LoadTextures() {
  MakeTexture();
  // The name has to be set before the base call, which resolves it to a handle; font size and
  // alignment come after, as the base resets the size.
  NormalTexture = kTextureName;
  TVantor3D_GUIComponent::LoadTextures();
  FontSize = 2;
  Alignment = 2;
  const auto takeLook = [this](TVantor3D_GUIComponent& part) {
    part.FontIndex = FontIndex;
    part.FontSize = FontSize;
    part.Alignment = Alignment;
  };
  for (int i = 0; i < kLineCount; ++i) {
    // Lines are 2 units apart: the first lies at y 1, the last at 47, just above the edit line at
    // 49.
    auto label = std::make_unique<TVantor3D_GUILabel>(Gui, "ConsoleLine", 1.0f,
                                                      2.0f * static_cast<float>(i) + 1, 0.0f, 0.0f);
    label->LoadTextures();
    takeLook(*label);
    Lines[static_cast<std::size_t>(i)] = label.get();
    parts_.push_back(std::move(label));
  }
  auto edit = std::make_unique<TVantor3D_GUIEdit>(Gui, "ConsoleEdit", 1.0f, 49.0f, 98.0f, 3.0f);
  edit->LoadTextures();
  takeLook(*edit);
  // Replaces the handler the edit's own LoadTextures installed, so it must follow that call.
  edit->OnKey = [this](TVantor3D_GUIComponent&, char character, int code) {
    EditKey(character, code);
  };
  EditLine = edit.get();
  parts_.push_back(std::move(edit));
}

void TVantor3D_GUIConsole::UpdateLines() {
  const std::vector<std::string> last =
      Vantor3DLogForm ? Vantor3DLogForm->LastLines(kLineCount) : std::vector<std::string>{};
  // A short log leaves the upper labels blank: with 20 lines, labels 0 to 3 are empty and label 4
  // takes the first one. More than kLineCount lines would wrap this unsigned difference.
  const std::size_t empty = kLineCount - last.size();
  for (std::size_t i = 0; i < kLineCount; ++i) {
    if (TVantor3D_GUILabel* label = Lines[i]) label->Text = i < empty ? "" : last[i - empty];
  }
}

void TVantor3D_GUIConsole::Render(const TVantor3D_GUIRect& parent) {
  TVantor3D_GUIComponent::Render(parent);
  UpdateLines();
  // The parts get the console's parent rectangle, so their positions are not relative to the
  // console.
  for (TVantor3D_GUILabel* label : Lines)
    if (label) label->Render(parent);
  if (EditLine) {
    EditLine->Render(parent);
    // Focus is taken back on each draw. The edit was drawn before this, so its caret can first
    // appear a frame later.
    Gui.FocusedComponent = EditLine;
  }
}

void TVantor3D_GUIConsole::FreeChildren() {
  // Focus is dropped first, or it would point to an edit line that is later freed.
  Gui.FocusedComponent = nullptr;
  Lines.fill(nullptr);
  EditLine = nullptr;
  for (auto& part : parts_) Gui.Retire(std::move(part));
  parts_.clear();
}

void TVantor3D_GUIConsole::EditKey(char character, int code) {
  if (character == '\r') {
    const std::string line = EditLine->Text;
    EditLine->Text.clear();
    // The command may close and reopen the console (a map load): nothing here is touched after.
    ExecuteConsoleLine(line);
    return;
  }
  // Caught before KeyInput, so these two characters cannot be part of a command.
  if (character == '`' || character == '~') {
    if (close_) close_();
    return;
  }
  EditLine->KeyInput(character, code);
}
