/*
 * Builds a whole engine on an 800 by 600 screen and drives its GUI with mouse and key events, then
 * checks component state, click records and the pixels of presented frames. Windows and their
 * children are placed in percent of their surroundings, and the fixture's helpers turn percent
 * into the pixels that the GUI expects. A move decides which component is hovered, and a later
 * click goes to that component, so the order of events matters throughout. Some state, such as
 * click records and removed windows, lasts until a frame is presented, which is why several tests
 * present one halfway.
 */
#include "Engine/Vantor3DGUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Engine/EngineFixture.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DTexture.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoPrimitives.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Support/EngineFrame.h"
#include "Support/PixelProbe.h"
#include "Support/TestEnvironment.h"

namespace {

// Matches the size given to EngineFixture, so one percent is 8 pixels across and 6 down, and frame
// pixels line up with event coordinates.
constexpr float kClientWidth = 800, kClientHeight = 600;

class GuiTest : public EngineFixture {
 protected:
  GuiTest() : EngineFixture(800, 600) {}
  TVantor3D_GUI& Gui() { return *engine->GUI; }
  // Mouse events at a point in GUI percent.
  void Mouse(int kind, float x, float y) {
    // The GUI takes pixels plus the client size they refer to: the point (15, 15) is sent as (120,
    // 90) in 800 by 600.
    Gui().MouseEvent(kind, x / 100 * kClientWidth, y / 100 * kClientHeight, kClientWidth,
                     kClientHeight);
  }
  // What the main window sends for a left click at the point: move, press, click, release.
  void ClickAt(float x, float y) {
    Mouse(mkMove, x, y);
    Mouse(mkPress, x, y);
    // The click carries 0, 0 because its target is the component hovered since the move, not the
    // one at its coordinates. Without the move above it would reach whatever was hovered before.
    Gui().MouseEvent(mkClick, 0, 0, kClientWidth, kClientHeight);
    Mouse(mkRelease, x, y);
  }
  // The panel takes ownership of the edit. The returned pointer only borrows it and dangles once
  // the window is deleted and the GUI has let go of it.
  TVantor3D_GUIEdit* AddEdit(TVantor3D_GUIPanel& window, const std::string& name) {
    auto edit = std::make_unique<TVantor3D_GUIEdit>(Gui(), name, 0, 0, 10, 5);
    edit->LoadTextures();
    TVantor3D_GUIEdit* added = edit.get();
    window.AddChild(std::move(edit));
    return added;
  }
  // A white 2 x 2 texture, opaque.
  std::int32_t WhiteTexture() {
    TVantor3D_Textures& textures = *engine->Textures;
    const std::int32_t handle = textures.AddTexture(tkStatic);
    // The cast relies on the slot having been added as tkStatic just above.
    auto& texture = static_cast<TVantor3D_StaticTexture&>(*textures.TextureOf(handle));
    texture.CreateBlankTexture(engine->Screen.get(), 2, 2, "white");
    // Walks the four texels row by row: i = 1 is (1, 0) and i = 2 is (0, 1).
    for (int i = 0; i < 4; ++i)
      SetTexturePixel(texture.D3DTexture.get(), i % 2, i / 2, 255, 255, 255, 255);
    return handle;
  }
};

// Window names need not be unique. The later window lies on top, so lookup, hit test and deletion
// all pick it first, and the earlier one can be found again once it is gone.
TEST_F(GuiTest, TheLaterOfTwoStackedWindowsIsFoundHitAndHovered) {
  TVantor3D_GUIPanel* first = Gui().AddWindow("Same", "", 10, 10, 30, 30, false);
  TVantor3D_GUIPanel* second = Gui().AddWindow("Same", "", 10, 10, 30, 30, false);
  EXPECT_EQ(Gui().FindWindow("Same"), second);
  EXPECT_EQ(Gui().FindWindowIndex("Same"), 1);
  Mouse(mkMove, 20, 20);
  EXPECT_EQ(Gui().HoveredComponent, second);
  // Both windows span 10 to 40 percent, so this point misses them and the desktop becomes the
  // hovered component.
  Mouse(mkMove, 60, 60);
  EXPECT_EQ(Gui().HoveredComponent, Gui().Desktop.get());
  Gui().DeleteWindow("Same");
  EXPECT_EQ(Gui().FindWindow("Same"), first);
  EXPECT_EQ(Gui().FindWindow("None"), nullptr);
}

// Visible does not take part in hit testing: a hidden button inside a window still wins over the
// window itself.
TEST_F(GuiTest, TheDeepestComponentIsHitEvenWhenInvisible) {
  Gui().AddWindow("W", "", 20, 20, 40, 40, false);
  TVantor3D_GUIComponent* button = Gui().AddComponent(0, "W", 5, 5, 10, 10, "B", "", "");
  ASSERT_NE(button, nullptr);
  button->Visible = false;
  int handled = 0;
  // AddComponent has already installed a handler that notes the click. The wrapper keeps a copy
  // and calls it, since replacing it outright would lose the button's own entry in ClickStatus.
  const auto record = button->OnClick;
  button->OnClick = [&](TVantor3D_GUIComponent& sender, int kind) {
    ++handled;
    record(sender, kind);
  };
  ClickAt(30, 30);  // absolute 25..35
  EXPECT_EQ(Gui().HoveredComponent, button);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(Gui().GetStatus("B"), 3);
  EXPECT_EQ(Gui().ClickStatus.size(), 2u);  // the GUI's entry and the button's own
  // Both an unknown window name and an unknown component kind give null instead of a component, so
  // callers have to check the result.
  EXPECT_EQ(Gui().AddComponent(0, "Missing", 0, 0, 1, 1, "X", "", ""), nullptr);
  EXPECT_EQ(Gui().AddComponent(5, "W", 0, 0, 1, 1, "X", "", ""), nullptr);
}

// Among children of the same name the last one added is meant. A name that no child has falls back
// to the panel, so a misspelt name changes the panel's own text.
TEST_F(GuiTest, PanelLookupsFindTheLaterChildOrThePanelItself) {
  TVantor3D_GUIPanel* window = Gui().AddWindow("W", "", 0, 0, 50, 50, false);
  TVantor3D_GUIComponent* first = Gui().AddComponent(1, "W", 0, 0, 5, 5, "Twin", "", "");
  TVantor3D_GUIComponent* second = Gui().AddComponent(1, "W", 5, 5, 5, 5, "Twin", "", "");
  window->SetText("Twin", "later");
  window->SetVisible("Twin", false);
  EXPECT_EQ(second->Text, "later");
  EXPECT_FALSE(second->Visible);
  EXPECT_EQ(first->Text, "Twin");
  EXPECT_TRUE(first->Visible);
  window->SetText("Nobody", "own");
  EXPECT_EQ(window->Text, "own");
  EXPECT_EQ(window->GetText("Nobody"), "own");
  // Reads the second twin, hidden above. The first twin is still visible and would give true.
  EXPECT_FALSE(window->GetVisible("Twin"));
  EXPECT_EQ(first->FontSize, 3.0f);
}

TEST_F(GuiTest, ADisabledButtonStillReceivesClicks) {
  Gui().AddWindow("W", "", 0, 0, 50, 50, false);
  TVantor3D_GUIComponent* button = Gui().AddComponent(0, "W", 0, 0, 20, 20, "Off", "", "");
  // Enabled does not gate clicks: the status becomes 3, just as for an enabled button, so a
  // handler that cares must look at the flag itself.
  button->Enabled = false;
  ClickAt(5, 5);
  EXPECT_EQ(Gui().GetStatus("Off"), 3);
}

// Code that polls GetStatus has to do so between the click and the next presented frame. A name
// without a record gives -1.
TEST_F(GuiTest, ClickStatusLastsUntilTheNextDraw) {
  Gui().AddWindow("W", "", 0, 0, 50, 50, false);
  Gui().AddComponent(0, "W", 10, 10, 20, 10, "Start", "", "");
  EXPECT_EQ(Gui().GetStatus("Start"), -1);
  ClickAt(15, 15);
  EXPECT_EQ(Gui().GetStatus("Start"), 3);
  EXPECT_EQ(Gui().GetStatus("start"), -1);  // names compare exactly
  ZindarTest::PresentedFrame(*engine);
  EXPECT_EQ(Gui().GetStatus("Start"), -1);
}

TEST_F(GuiTest, AClickWithoutAMoveAfterResetDoesNothing) {
  Gui().AddWindow("W", "", 0, 0, 100, 100, false);
  Mouse(mkMove, 50, 50);
  // Reset forgets the component that the move had hovered, which leaves the click without a target
  // although it falls inside the former window's area.
  Gui().Reset();
  Gui().MouseEvent(mkClick, 0, 0, kClientWidth, kClientHeight);
  EXPECT_TRUE(Gui().ClickStatus.empty());
}

// The window keeps the distance between its corner and the point where it was gripped. Pressed at
// (15, 15) with its corner at (10, 10), it trails the pointer by 5 each way, so a move to (25, 30)
// puts it at (20, 25).
TEST_F(GuiTest, DraggingFollowsThePointerWhileTheButtonIsDown) {
  TVantor3D_GUIPanel* window = Gui().AddWindow("Drag", "", 10, 10, 20, 20, true);
  Mouse(mkMove, 15, 15);
  Mouse(mkPress, 15, 15);
  EXPECT_TRUE(window->Dragging);
  Mouse(mkMove, 25, 30);
  EXPECT_FLOAT_EQ(window->X, 20);
  EXPECT_FLOAT_EQ(window->Y, 25);
  EXPECT_EQ(Gui().HoveredComponent, window);
  Mouse(mkMove, 85, 90);  // far outside the window: it still follows
  EXPECT_FLOAT_EQ(window->X, 80);
  // The position is not held inside the screen: at 85 and 20 high, the window's lower edge lies at
  // 105 percent.
  EXPECT_FLOAT_EQ(window->Y, 85);
  Mouse(mkRelease, 85, 90);
  EXPECT_FALSE(window->Dragging);
  EXPECT_EQ(Gui().PressedComponent, nullptr);
  Mouse(mkMove, 50, 50);
  EXPECT_FLOAT_EQ(window->X, 80);
}

// The picture covers 10 to 20 percent, so the press at 15 lands on it. Dragging starts from a
// press on the window itself and is not passed up from a child.
TEST_F(GuiTest, APressOnAChildDoesNotDragItsWindow) {
  TVantor3D_GUIPanel* window = Gui().AddWindow("Drag", "", 10, 10, 40, 40, true);
  Gui().AddComponent(1, "Drag", 0, 0, 10, 10, "Picture", "", "");
  Mouse(mkPress, 15, 15);
  EXPECT_FALSE(window->Dragging);
  Mouse(mkMove, 30, 30);
  EXPECT_FLOAT_EQ(window->X, 10);
}

// The handler destroys the very component whose click is being handled, and ClickAt still sends a
// release afterwards. The GUI must therefore drop its references at once but keep the removed
// window alive until the frame ends.
TEST_F(GuiTest, AClickHandlerThatClearsTheGuiTouchesNoFreedComponent) {
  TVantor3D_GUIPanel* window = Gui().AddWindow("Menu", "", 0, 0, 100, 100, false);
  TVantor3D_GUIEdit* edit = AddEdit(*window, "Field");
  edit->OnClick = [this](TVantor3D_GUIComponent&, int) { Gui().Reset(); };
  ClickAt(5, 2);
  EXPECT_EQ(Gui().HoveredComponent, nullptr);
  EXPECT_EQ(Gui().PressedComponent, nullptr);
  EXPECT_EQ(Gui().FocusedComponent, nullptr);
  EXPECT_EQ(Gui().Desktop->ChildCount(), 0);
  // The freed window waits for the end of the frame.
  EXPECT_GT(Gui().RetiredCount(), 0u);
  ZindarTest::PresentedFrame(*engine);
  EXPECT_EQ(Gui().RetiredCount(), 0u);
}

TEST_F(GuiTest, DeletingAWindowForgetsTheReferencesIntoIt) {
  TVantor3D_GUIPanel* window = Gui().AddWindow("Form", "", 0, 0, 50, 50, false);
  Gui().AddWindow("Other", "", 60, 60, 10, 10, false);
  TVantor3D_GUIEdit* edit = AddEdit(*window, "Field");
  ClickAt(5, 2);
  ASSERT_EQ(Gui().FocusedComponent, edit);
  // The release in ClickAt ended the first press. Pressing again without releasing makes hovered,
  // pressed and focused all point into the window about to be deleted.
  Mouse(mkMove, 5, 2);
  Mouse(mkPress, 5, 2);
  ASSERT_EQ(Gui().PressedComponent, edit);
  Gui().DeleteWindow("Form");
  EXPECT_EQ(Gui().HoveredComponent, nullptr);
  EXPECT_EQ(Gui().PressedComponent, nullptr);
  EXPECT_EQ(Gui().FocusedComponent, nullptr);
  Gui().KeyPress('x', 0);  // reaches nothing
  // The release for a press whose component is gone must find no target, and deleting an unknown
  // window changes nothing.
  Mouse(mkRelease, 5, 2);
  Gui().DeleteWindow("Nothing");
  EXPECT_EQ(Gui().FindWindow("Other")->Name, "Other");
}

TEST_F(GuiTest, TheEditLineKeys) {
  // Typed characters, and backspace as character 8, come with code 0. Keys such as the arrows come
  // with character 0 and their virtual-key code.
  struct Key {
    char character;
    int code;
  };
  // Each row gives the starting text and caret, the keys, and the outcome. In "abc" with the caret
  // at 3, two lefts (37) bring it to 1, and x goes in there to give "axbc" with the caret at 2.
  // The caret itself is not held within the text: backspace at 0 leaves it at -1, and right (39)
  // from 3 followed by d ends at 5.
  const struct {
    const char* text;
    int caret;
    std::vector<Key> keys;
    const char* wanted;
    int wantedCaret;
  } cases[] = {
      {"", 0, {{'a', 0}, {'b', 0}, {8, 0}}, "a", 1},
      {"ab", 0, {{8, 0}}, "ab", -1},
      {"abc", 3, {{0, 37}, {0, 37}, {'x', 0}}, "axbc", 2},
      {"abc", 1, {{0, 36}, {0, 46}}, "bc", 0},
      {"abc", 1, {{0, 35}, {0, 46}}, "abc", 3},
      {"abc", 3, {{0, 39}, {'d', 0}}, "abcd", 5},
      {"abc", 0, {{0, 37}, {'z', 0}}, "zabc", 0},
      {"ab", 1, {{0, 99}}, "ab", 1},
  };
  TVantor3D_GUIPanel* window = Gui().AddWindow("W", "", 0, 0, 50, 50, false);
  TVantor3D_GUIEdit* edit = AddEdit(*window, "Field");
  EXPECT_TRUE(edit->Focusable);
  EXPECT_EQ(edit->CaretText, "|");
  // Keys go to the focused component, so setting the focus directly spares a click.
  Gui().FocusedComponent = edit;
  for (const auto& c : cases) {
    edit->Text = c.text;
    edit->CaretPos = c.caret;
    for (const Key& key : c.keys) Gui().KeyPress(key.character, key.code);
    EXPECT_EQ(edit->Text, c.wanted) << c.text << " at " << c.caret;
    EXPECT_EQ(edit->CaretPos, c.wantedCaret) << c.text << " at " << c.caret;
  }
  edit->Text = "abc";
  // Gaining the focus puts the caret behind the last character, here from 1 to 3.
  edit->GotFocus();
  EXPECT_EQ(edit->CaretPos, 3);
}

TEST_F(GuiTest, TheProgressBarFillsItsValueFromTheLeft) {
  Gui().AddWindow("Bars", "", 0, 0, 100, 100, false);
  auto bar = std::make_unique<TVantor3D_GUIProgressBar>(Gui(), "Bar", 20, 40, 60, 20);
  bar->LoadTextures();
  // The hover texture paints the filled part. With no normal texture, the unfilled part stays
  // black and the two can be told apart by pixel.
  bar->HoverIndex = WhiteTexture();
  bar->NormalIndex = -1;
  TVantor3D_GUIProgressBar* added = bar.get();
  Gui().FindWindow("Bars")->AddChild(std::move(bar));
  const struct {
    float value;
    int litUpTo;  // pixel column where the fill ends (the bar spans 160..640)
  } cases[] = {{50, 400}, {0, 160}, {100, 640}};
  for (const auto& c : cases) {
    added->Value = c.value;
    const Platform::GfxPixels frame = ZindarTest::PresentedFrame(*engine);
    // The probes stand 10 pixels inside the bar's ends and 10 to either side of the middle. At
    // value 50 the fill ends at 160 + 480 / 2 = 400, so 390 is lit and 410 is not. Row 300 is the
    // middle of the bar's 240 to 360.
    for (const int x : {170, 390, 410, 630}) {
      const int want = x < c.litUpTo ? 255 : 0;
      ZindarTest::ExpectRgbNear(frame, x, 300, {want, want, want, 255}, 8);
    }
    ZindarTest::ExpectRgbNear(frame, 400, 200, {0, 0, 0, 255}, 8);  // above the bar
  }
}

// Text from separate labels has to be batched: five lines of glyphs may cost one draw call
// together. The tag at the front of the text colours the glyphs and lets the pixel check find
// them.
TEST_F(GuiTest, TextDrawsInAFewCallsNotOnePerGlyph) {
  Gui().AddWindow("W", "", 0, 0, 100, 100, false);
  for (int i = 0; i < 5; ++i) {
    auto label = std::make_unique<TVantor3D_GUILabel>(Gui(), "L", 2, 5.0f * i + 2, 0, 0);
    label->LoadTextures();
    label->Text = "<#FFFF00>Forty characters of text in each line";
    Gui().FindWindow("W")->AddChild(std::move(label));
  }
  // The frame is run by hand so that the draw counter can be read right before and after Render,
  // leaving out any draws made by the rest of the frame.
  engine->BeginFrame();
  Platform::GfxDevice& device = *engine->Screen->Device();
  const std::uint64_t before = device.Counters().draws;
  Gui().Render();
  EXPECT_EQ(device.Counters().draws - before, 1u);
  Platform::GfxPixels picture;
  // The capture has to be requested before EndFrame, which presents the frame and fills the
  // picture.
  engine->Screen->CaptureNextPresent([&](Platform::GfxPixels p) { picture = std::move(p); });
  engine->EndFrame();
  // Yellow glyph texels somewhere on the first line.
  int yellow = 0;
  // The first label starts at 2 percent, row 12, and the next at 7 percent, row 42, so these rows
  // hold the first line alone.
  for (int x = 0; x < 400; ++x)
    for (int y = 12; y < 40; ++y) {
      const ZindarTest::Rgba p = ZindarTest::PixelAt(picture, x, y);
      if (p.r > 200 && p.g > 200 && p.b < 60) ++yellow;
    }
  EXPECT_GT(yellow, 100);
}

TEST_F(GuiTest, TheGraveAccentOpensTheConsoleAndNothingElseGetsIt) {
  TVantor3D_GUIPanel* window = Gui().AddWindow("W", "", 0, 0, 50, 50, false);
  TVantor3D_GUIEdit* edit = AddEdit(*window, "Field");
  Gui().FocusedComponent = edit;
  Gui().KeyPress('`', 0);
  // The focused edit would take any ordinary character, so its empty text shows that the accent
  // was consumed before it got there.
  EXPECT_EQ(edit->Text, "");
  EXPECT_EQ(engine->GetOption(eoConsole), 1);
}

TEST_F(GuiTest, ClicksAndKeysDuringAMapLoadStartNothing) {
  Gui().AddWindow("W", "", 0, 0, 50, 50, false);
  TVantor3D_GUIComponent* button = Gui().AddComponent(0, "W", 0, 0, 20, 20, "Game", "", "");
  int started = 0;
  button->OnClick = [&](TVantor3D_GUIComponent&, int) { ++started; };
  // While this flag is set, clicks neither run handlers nor leave a status, and the console key is
  // ignored. The same click after the flag is cleared counts once, so nothing was queued up.
  engine->Loading = true;
  ClickAt(5, 5);
  Gui().KeyPress('`', 0);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(Gui().GetStatus("Game"), -1);
  EXPECT_EQ(engine->GetOption(eoConsole), 0);
  engine->Loading = false;
  ClickAt(5, 5);
  EXPECT_EQ(started, 1);
}

TEST_F(GuiTest, NothingOfTheCursorShowsBesideItsImage) {
  // Behind the cursor, white; the cursor's image is dark down its left column and clear
  // everywhere else, as the arrow's outline is.
  Gui().AddWindow("Back", "", 0, 0, 100, 100, false);
  auto back = std::make_unique<TVantor3D_GUIImage>(Gui(), "Back", 0, 0, 100, 100);
  back->NormalIndex = WhiteTexture();
  Gui().FindWindow("Back")->AddChild(std::move(back));
  TVantor3D_Textures& textures = *engine->Textures;
  const std::int32_t edge = textures.AddTexture(tkStatic);
  auto& image = static_cast<TVantor3D_StaticTexture&>(*textures.TextureOf(edge));
  image.CreateBlankTexture(engine->Screen.get(), 32, 32, "edge");
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The clear texels keep the dark colour and differ in alpha alone. Were their colour to show
      // anywhere, it would darken the white behind and the check below would see it.
      SetTexturePixel(image.D3DTexture.get(), x, y, 16, 16, 24, x == 0 ? 255 : 0);
    }
  }
  TVantor3D_GUIImage& cursor = *Gui().MouseCursor;
  cursor.NormalIndex = edge;
  cursor.Width = 6;  // 48 x 48 pixels, as the menu sets it
  cursor.Height = 8;
  cursor.Visible = true;

  // Window sizes other than the back buffer's put the cursor between pixels.
  for (const float offset : {0.0f, 0.25f, 0.5f, 0.75f}) {
    // Fractions of a pixel in the mouse position stand in for such a window size; the client size
    // itself stays that of the screen.
    Gui().MouseEvent(mkMove, 320 + offset, 180, kClientWidth, kClientHeight);
    const Platform::GfxPixels frame = ZindarTest::PresentedFrame(*engine);
    int leftColumn = 255;  // the image's own dark column, drawn
    // At 48 pixels for 32 texels, the dark column is 1.5 pixels wide. It starts between 320 and
    // 320.75 and so ends by 322.25, which is why the darkest of three pixels is taken and the
    // white check starts at 324.
    for (int x = 320; x < 323; ++x) {
      leftColumn = std::min(leftColumn, ZindarTest::PixelAt(frame, x, 200).g);
    }
    EXPECT_LT(leftColumn, 80) << offset;
    for (int x = 324; x < 400; ++x) {
      for (const int y : {182, 200, 225}) {
        const ZindarTest::Rgba got = ZindarTest::PixelAt(frame, x, y);
        EXPECT_GE(std::min({got.r, got.g, got.b}), 247) << x << "," << y << " at " << offset;
      }
    }
  }
}

}  // namespace
