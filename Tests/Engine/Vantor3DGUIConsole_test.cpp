/*
 * Drives the in-game console through key presses sent to the engine's GUI and checks its lines,
 * its edit line and its lifetime. A press of the backquote opens it, but the edit line gets the
 * focus only when a frame is drawn, so Open presents one before tests type. What it shows and the
 * commands it runs belong to the global log form, so they outlast any one console.
 */
#include "Engine/Vantor3DGUIConsole.h"

#include <gtest/gtest.h>

#include "Engine/EngineFixture.h"
#include "Engine/Vantor3DConsole.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DTextures.h"
#include "Platform/App/Application.h"
#include "Support/EngineFrame.h"
#include "Support/TestEnvironment.h"

namespace {

class GuiConsoleTest : public EngineFixture {
 protected:
  GuiConsoleTest() : EngineFixture(800, 600) {}
  void SetUp() override {
    EngineFixture::SetUp();
    Vantor3DLogForm->ClearLog();
  }
  void Type(const std::string& text) {
    for (const char c : text) engine->GUI->KeyPress(c, 0);
  }
  // Opens the console and draws a frame, which gives its edit line the focus.
  TVantor3D_GUIConsole& Open() {
    // The returned reference holds only until the console is closed or the scene is cleared, since
    // both drop this object.
    Type("`");
    ZindarTest::PresentedFrame(*engine);
    return *engine->Console;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> lines;
    for (const TVantor3D_GUILabel* label : engine->Console->Lines) lines.push_back(label->Text);
    return lines;
  }
};

TEST_F(GuiConsoleTest, TheLastLogLinesSitAtTheBottom) {
  for (const int count : {3, 30}) {
    Vantor3DLogForm->ClearLog();
    for (int i = 0; i < count; ++i) WriteLog("line " + std::to_string(i));
    // Only the first round opens the console. The second refreshes the same one after the log was
    // emptied, so old text left in a label would show.
    if (!engine->Console) Open();
    engine->Console->UpdateLines();
    const std::vector<std::string> shown = Shown();
    const std::vector<std::string> last = Vantor3DLogForm->LastLines(24);
    ASSERT_EQ(shown.size(), 24u);
    const std::size_t empty = 24 - last.size();
    for (std::size_t i = 0; i < 24; ++i)
      EXPECT_EQ(shown[i], i < empty ? "" : last[i - empty]) << count << " lines, label " << i;
    EXPECT_NE(shown[23].find("line " + std::to_string(count - 1)), std::string::npos);
  }
  const TVantor3D_GUIConsole& console = *engine->Console;
  EXPECT_FLOAT_EQ(console.Lines[0]->Y, 1);
  // Labels stand 2 units apart from Y 1, so the last is at 1 + 23 * 2 = 47 and the edit line takes
  // the next step.
  EXPECT_FLOAT_EQ(console.Lines[23]->Y, 47);
  EXPECT_FLOAT_EQ(console.EditLine->Y, 49);
  EXPECT_FLOAT_EQ(console.Lines[5]->FontSize, 2);
}

TEST_F(GuiConsoleTest, TypedTextGoesToTheEditLineAndEnterRunsIt) {
  bool ran = false;
  std::string arguments;
  // The handler writes to locals of this test through references, so it must not be run once the
  // test has returned.
  Vantor3DLogForm->GetConsole()->AddCommand("probe", "",
                                            [&](const std::string&, const std::string& a) {
                                              ran = true;
                                              arguments = a;
                                            });
  TVantor3D_GUIConsole& console = Open();
  EXPECT_EQ(engine->GUI->FocusedComponent, console.EditLine);
  Type("probe 42");
  EXPECT_EQ(console.EditLine->Text, "probe 42");
  // The carriage return runs the line, cuts it into command name and arguments at the space, and
  // then empties it.
  Type("\r");
  EXPECT_TRUE(ran);
  EXPECT_EQ(arguments, "42");
  EXPECT_EQ(console.EditLine->Text, "");
  Type("\r");  // an empty line still goes to the command console
  EXPECT_EQ(console.EditLine->Text, "");
}

TEST_F(GuiConsoleTest, ItsOwnKeyClosesItAndTheConsoleOutlivesTheHandler) {
  Open();
  Type("ab~");
  EXPECT_EQ(engine->GetOption(eoConsole), 0);
  EXPECT_EQ(engine->Console, nullptr);
  EXPECT_EQ(engine->GUI->FocusedComponent, nullptr);
  // The closing key arrives while the edit line is still handling it, so the components are set
  // aside and not destroyed at once. The next frame frees them.
  EXPECT_GT(engine->GUI->RetiredCount(), 0u);
  ZindarTest::PresentedFrame(*engine);
  EXPECT_EQ(engine->GUI->RetiredCount(), 0u);
  // The count is taken after the first console has closed, so opening again must find its texture
  // still in the list.
  const std::int32_t textures = engine->Textures->Count();
  TVantor3D_GUIConsole& again = Open();
  EXPECT_EQ(again.EditLine->Text, "");
  EXPECT_EQ(engine->Textures->Count(), textures) << "the background texture is made once";
}

TEST_F(GuiConsoleTest, ACommandThatClearsTheSceneLeavesAnOpenConsole) {
  Vantor3DLogForm->GetConsole()->AddCommand(
      "reload", "", [&](const std::string&, const std::string&) { engine->ClearScene(); });
  // Kept for its address alone: the command replaces the console while its own edit line is
  // running it, so this pointer must not be followed afterwards.
  TVantor3D_GUIConsole* before = &Open();
  Type("reload\r");
  ASSERT_NE(engine->Console, nullptr);
  EXPECT_NE(engine->Console.get(), before);
  EXPECT_EQ(engine->Console->EditLine->Text, "");
  EXPECT_NE(engine->Textures->FindTexture(TVantor3D_GUIConsole::kTextureName), -1);
  // The replacement console has no focus of its own until a frame has been drawn.
  ZindarTest::PresentedFrame(*engine);
  EXPECT_EQ(engine->GUI->FocusedComponent, engine->Console->EditLine);
}

TEST_F(GuiConsoleTest, OpeningTwiceKeepsOneConsole) {
  engine->SetOption(eoConsole, 1);
  const TVantor3D_GUIConsole* first = engine->Console.get();
  // Asking for a console that is already open must not build a new one, which would lose the text
  // being typed.
  engine->SetOption(eoConsole, 1);
  EXPECT_EQ(engine->Console.get(), first);
  EXPECT_EQ(engine->GetOption(eoConsole), 1);
}

}  // namespace
