/*
 * Drives the menu through the real GUI and checks which windows and components it leaves on the
 * desktop. Clicks are fed to the GUI as the mouse events of one left click, and their result is
 * read from the game state, the current window number and the desktop's children. Replacing a
 * window retires its components first and frees them at the end of a frame, so the tests also look
 * for pointers and retired components left behind.
 */
#include "Game/Menu.h"

#include <array>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Game/Game.h"
#include "GameFixture.h"

namespace {

class MenuTest : public GameTest::GameFixture {
 protected:
  TVantor3D_GUI& Gui() const { return *Engine->GUI; }
  std::vector<std::string> ChildNames(const TVantor3D_GUIPanel& panel) const {
    std::vector<std::string> names;
    for (const auto& child : panel.Children) names.push_back(child->Name);
    return names;
  }
  // What the main window hands the GUI for a left click at a point in GUI percent.
  void ClickAt(float x, float y) {
    // Percent become client pixels: on an 800 by 600 client the point (20, 93) is sent as (160,
    // 558).
    const float w = static_cast<float>(form->ClientWidth());
    const float h = static_cast<float>(form->ClientHeight());
    for (const int kind : {mkMove, mkPress}) Gui().MouseEvent(kind, x / 100 * w, y / 100 * h, w, h);
    // The click carries the point 0, 0, so the place must come from the move and the press before
    // it; the order of these events matters.
    Gui().MouseEvent(mkClick, 0, 0, w, h);
    Gui().MouseEvent(mkRelease, x / 100 * w, y / 100 * h, w, h);
  }
};

TEST_F(MenuTest, StartUpShowsTheMainMenuWithItsButtonsPictureAndCursor) {
  EXPECT_EQ(form->Menu->CurrentWindow, kMainMenuWindow);
  ASSERT_EQ(Gui().Desktop->ChildCount(), 1);
  const auto* window = Gui().FindWindow("CreditsWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Dragable);
  EXPECT_EQ(ChildNames(*window), (std::vector<std::string>{"GAME", "QUIT", "Credits"}));
  const std::vector<std::array<std::string, 2>> textures = {
      {"Textures\\Menu\\_startbutton.tga", "Textures\\Menu\\startbutton.tga"},
      {"Textures\\Menu\\_stopbutton.tga", "Textures\\Menu\\stopbutton.tga"},
      {"Textures\\Credits.tga", ""}};
  // Textures are matched to children by position, so this table must keep the order of the names
  // checked above.
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const TVantor3D_GUIComponent& child = *window->Children[i];
    EXPECT_EQ(child.NormalTexture, textures[i][0]);
    EXPECT_EQ(child.HoverTexture, textures[i][1]);
    EXPECT_TRUE(child.Text.empty());
  }
  EXPECT_EQ(window->NormalTexture, "Textures\\Menu\\Window_.tga");
  EXPECT_TRUE(Gui().MouseCursor->Visible);
  EXPECT_FLOAT_EQ(Gui().MouseCursor->Width, 6);
  EXPECT_FLOAT_EQ(Gui().MouseCursor->Height, 8);
  EXPECT_EQ(Gui().MouseCursor->NormalTexture, "Textures\\Menu\\Cursor.tga");
}

TEST_F(MenuTest, ClickingGameStartsTheRaceAndShowsTheRaceWindow) {
  RunFrames(2);
  ClickAt(20, 93);
  EXPECT_EQ(form->Game->State, gsRace);
  EXPECT_EQ(form->Menu->CurrentWindow, kRaceWindow);
  EXPECT_TRUE(form->Menu->MapToStart.empty());
  EXPECT_EQ(ChildNames(*Gui().Desktop), (std::vector<std::string>{"HUD", "TURNAROUND_INDICATOR"}));
  EXPECT_FALSE(Gui().Desktop->Children[1]->Visible);
  // The click removed the very button it came from. Were these two pointers kept, the next mouse
  // event would reach a freed component.
  EXPECT_EQ(Gui().HoveredComponent, nullptr);
  EXPECT_EQ(Gui().PressedComponent, nullptr);
  RunFrames(2);  // the freed menu goes at the end of the frame
  EXPECT_EQ(Gui().RetiredCount(), 0u);
}

TEST_F(MenuTest, ClickingQuitEndsTheProgram) {
  ClickAt(85, 93);
  EXPECT_TRUE(Platform::Application::Instance().Terminated());
}

TEST_F(MenuTest, AnotherWindowNumberLeavesOnlyTheCursor) {
  // The number 3 is neither the main menu nor the race window, so the old window must go and
  // nothing may replace it.
  form->Menu->Show(3, "");
  EXPECT_EQ(Gui().Desktop->ChildCount(), 0);
  EXPECT_TRUE(Gui().MouseCursor->Visible);
}

}  // namespace
