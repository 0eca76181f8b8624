/*
 * Runs small Pascal scripts against a live engine and checks the host functions from two sides: by
 * what the script logs and by the engine state it leaves behind. The fixture puts known items into
 * the scene, Run compiles and executes a main block as script T, and the log lines written since
 * the last reading are usually compared as a whole, so order and extra lines count too. Reading
 * the log moves its mark, which lets one test call Run several times. Later cases turn to loading
 * and clearing, including requests refused while a load is under way.
 */
#include "Engine/Vantor3DScriptDefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/ScriptEngineFixture.h"
#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DInput.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DSound.h"
#include "Platform/Script/Script.h"
#include "Support/WaveFixture.h"

namespace {

using Lines = std::vector<std::string>;

// A scene of one item of each kind the functions reach: the mesh item Crate, the emitter Smoke,
// the dummy Marker, the map sound Horn and the window Win with its button Ok.
class ScriptFunctionsTest : public ScriptEngineFixture {
 protected:
  void SetUp() override {
    ScriptEngineFixture::SetUp();
    // Map text holds fixed-point numbers, the value times 100000: this position reads back as (1,
    // 2, 3) and the rotation of 50000 as 0.5.
    engine->Geometry->MeshList().AddMeshItemFromString(
        "Mesh=Crate;Pos=(100000,200000,300000);Rot=(0,50000,0);");
    // Adding answers the new item's index. Smoke, Marker and Horn are each the first of their
    // list, so the tests expect index 0 for them.
    engine->Particles->Emitter(engine->Particles->AddEmitter("Smoke"))->Position = {4, 5, 6};
    TVantor3D_DummyActor* marker = engine->Dummies->Dummy(engine->Dummies->AddDummy("Marker", 0));
    marker->Position = {7, 8, 9};
    marker->Rotation = {0.25f, 0.5f, 0.75f};
    using namespace ZindarTest;
    folder.WriteFile("Sounds/Beep.wav",
                     Riff(Chunk("fmt ", FormatBody(1, 16, 22050)) +
                          Chunk("data", ToneSamples(0.1f, 22050, 1, 440, 8000))));
    TVantor3D_SoundInfo* horn = engine->Sound->Sound(engine->Sound->AddSoundItem("Horn"));
    // Away from the origin, so that a play call, which moves the sound there, leaves a visible
    // trace.
    horn->Position = {10, 20, 30};
    horn->File = "Sounds\\Beep.wav";
    // The window's text differs from its button's, which tells an answer for the component from
    // one that falls back to the window.
    engine->GUI->AddWindow("Win", "", 10, 10, 40, 30, false)->Text = "window text";
    engine->GUI->AddComponent(0, "Win", 1, 1, 10, 5, "Ok", "", "");
    // Comes last, so that lines logged during the setup stay out of the comparisons.
    MarkLog();
  }

  // Runs the main block as the main script named T and answers what it logged.
  Lines Run(const std::string& declarations, const std::string& body) {
    TVantor3D_Script& script = AddScript("T", declarations + "\nbegin\n" + body + "\nend.", skMain);
    // Expectations, not assertions: gtest's fatal checks need a void function, and this one has to
    // return the log. After a failure the lines written so far are still compared.
    EXPECT_TRUE(script.Compile()) << body;
    EXPECT_TRUE(script.Execute()) << body << ": " << script.LastError();
    return LogSinceMark();
  }
  // Declares the variables the test bodies share, so that they can be given as bare statements.
  // Each call adds a new script T, so no value carries over from one Run to the next.
  Lines Run(const std::string& body) {
    return Run("var x, y, z, f: Single; i, axis: Integer; b: Boolean; s: String;", body);
  }

  // Builds script source, not a value: a statement that logs x, y and z on one line, such as "1 2
  // 3". It is spliced in behind a call that fills them.
  static std::string Vector() {
    return "Log(FloatToStr(x) + ' ' + FloatToStr(y) + ' ' + FloatToStr(z));";
  }
};

std::string Logged(const std::string& text) { return "LOG> (Script T): " + text; }

TEST(ScriptDeclarationsTest, AllFortyTwoRegisterAsWritten) {
  // The texts are registered exactly as stored, whatever their punctuation: entry 2 has no closing
  // semicolon, entry 15 has two, and both must be accepted.
  const auto& declarations = TVantor3D_ScriptDefs::Declarations();
  EXPECT_STREQ(declarations[2], "procedure EngineClear");
  EXPECT_STREQ(declarations[15], "procedure InputToDelete(Binding : string);;");
  EXPECT_STREQ(declarations[35], "function  GUIGetText(Window, Component: string): String;");
  EXPECT_STREQ(declarations[37], "function  GUIGetVisible(Window, Component: string): boolean;");
  for (const char* declaration : declarations) {
    // A fresh script for each entry, so that a refusal can come from that one declaration alone.
    // RegisterHost answers nullopt on success.
    Platform::Script script;
    EXPECT_EQ(
        script.RegisterHost(
            declaration, [](const Platform::ScriptArguments&) { return Platform::ScriptValue{}; }),
        std::nullopt)
        << declaration;
  }
}

TEST_F(ScriptFunctionsTest, LogPutsTheScriptsNameInFront) {
  TVantor3D_Script& script = AddScript("Intro", "begin Log('hello') end.");
  ASSERT_TRUE(script.Compile());
  ASSERT_TRUE(script.Execute());
  EXPECT_EQ(LogSinceMark(), (Lines{"LOG> (Script Intro): hello"}));
}

TEST_F(ScriptFunctionsTest, Camera) {
  // The values are sums of powers of two and print without rounding tails. The first field of view
  // logged, 90, is the one in force before the script sets 60.
  EXPECT_EQ(Run("CameraSetPosition(1.5, -2, 300); CameraGetPosition(x, y, z);" + Vector() +
                "CameraSetRotation(0.5, 0.25, -1); CameraGetRotation(x, y, z);" + Vector() +
                "CameraGetFOV(f); Log(FloatToStr(f)); CameraSetFOV(60); CameraGetFOV(f); "
                "Log(FloatToStr(f));"),
            (Lines{Logged("1.5 -2 300"), Logged("0.5 0.25 -1"), Logged("90"), Logged("60")}));
  // The script's own round trip does not show where the values went; these checks look at the
  // camera itself.
  EXPECT_EQ(engine->Camera->Position.z, 300.0f);
  EXPECT_EQ(engine->Camera->FOV, 60.0f);
}

TEST_F(ScriptFunctionsTest, InputActions) {
  // InputMakeKey turns the character code of W, 87, into the key number 17. Jump is not bound, so
  // the answer is false and axis keeps its 7. Fire is bound but not pressed: false again, yet axis
  // is written as 0. Deleting the unknown Nothing changes no binding and logs no line, so the
  // second listing holds Fire alone.
  EXPECT_EQ(
      Run("i := InputMakeKey(Ord('W')); Log(IntToStr(i)); InputBind('Forward', i); "
          "InputBind('Fire', 57);"
          "axis := 7; b := InputGetAction('Jump', axis); Log(IntToStr(Ord(b)) + ' ' + "
          "IntToStr(axis));"
          "b := InputGetAction('Fire', axis); Log(IntToStr(Ord(b)) + ' ' + IntToStr(axis));"
          "InputToLog; InputToDelete('Forward'); InputToDelete('Nothing'); InputToLog; InputClear; "
          "InputToLog;"),
      (Lines{Logged("17"), Logged("0 7"), Logged("0 0"), "LOG> --- Key bindings ---",
             "LOG> Action \"Forward\" binded to \"W\"", "LOG> Action \"Fire\" binded to \"Space\"",
             "LOG> Total of 2 bindings!", "LOG> --- End bindings ---", "LOG> --- Key bindings ---",
             "LOG> Action \"Fire\" binded to \"Space\"", "LOG> Total of 1 bindings!",
             "LOG> --- End bindings ---", "LOG> --- Key bindings ---", "LOG> Total of 0 bindings!",
             "LOG> --- End bindings ---"}));
}

TEST_F(ScriptFunctionsTest, MeshItems) {
  // Names are compared with their letter case, so crate is not found and gives -1.
  EXPECT_EQ(Run("i := MeshInfoGetIndex('Crate'); Log(IntToStr(i)); "
                "Log(IntToStr(MeshInfoGetIndex('crate')));"
                "MeshInfoGetPos(i, x, y, z);" +
                Vector() + "MeshInfoGetRot(i, x, y, z);" + Vector() +
                "MeshInfoSetPos(i, -1, -2, -3); MeshInfoSetRot(i, 0.5, 0, 2);"),
            (Lines{Logged("0"), Logged("-1"), Logged("1 2 3"), Logged("0 0.5 0")}));
  const TVantor3D_MeshInfo& crate = *engine->Geometry->MeshList().MeshItemAt(0);
  EXPECT_EQ(crate.Position.x, -1.0f);
  EXPECT_EQ(crate.Position.z, -3.0f);
  EXPECT_EQ(crate.Rotation.x, 0.5f);
  EXPECT_EQ(crate.Rotation.z, 2.0f);
}

TEST_F(ScriptFunctionsTest, EmittersAndDummies) {
  // The variable i holds the emitter's index first and the dummy's afterwards. As with mesh items,
  // another letter case finds nothing.
  EXPECT_EQ(
      Run("i := EmitterGetIndex('Smoke'); Log(IntToStr(i)); Log(IntToStr(EmitterGetIndex('None')));"
          "EmitterGetPos(i, x, y, z);" +
          Vector() +
          "EmitterSetPos(i, 1, 1, 1);"
          "i := DummyGetIndex('Marker'); Log(IntToStr(i)); Log(IntToStr(DummyGetIndex('MARKER')));"
          "DummyGetPos(i, x, y, z);" +
          Vector() + "DummyGetRot(i, x, y, z);" + Vector() +
          "DummySetPos(i, 2, 2, 2); DummySetRot(i, 3, 3, 3);"),
      (Lines{Logged("0"), Logged("-1"), Logged("4 5 6"), Logged("0"), Logged("-1"), Logged("7 8 9"),
             Logged("0.25 0.5 0.75")}));
  EXPECT_EQ(engine->Particles->Emitter(0)->Position.y, 1.0f);
  EXPECT_EQ(engine->Dummies->Dummy(0)->Position.y, 2.0f);
  EXPECT_EQ(engine->Dummies->Dummy(0)->Rotation.y, 3.0f);
}

// A failed lookup's -1, or any index past the end, reads and writes nothing.
TEST_F(ScriptFunctionsTest, IndexesOutsideTheListsTouchNothing) {
  // The lists hold one item each: -1 is what a failed lookup gives, 1 is the first index past the
  // end, and 2147483647 is the largest 32-bit integer, where adding one would overflow.
  for (const char* index : {"-1", "1", "2147483647"}) {
    const std::string i = index;
    // The variables are preloaded with 11, 12 and 13 and passed to five reads, so a write by one
    // of them would show in the single logged line. The setters after it are judged by the
    // engine's items below.
    EXPECT_EQ(
        Run("x := 11; y := 12; z := 13;"
            "MeshInfoGetPos(" +
            i + ", x, y, z); MeshInfoGetRot(" + i + ", x, y, z); EmitterGetPos(" + i +
            ", x, y, z);"
            "DummyGetPos(" +
            i + ", x, y, z); DummyGetRot(" + i + ", x, y, z);" + Vector() + "MeshInfoSetPos(" + i +
            ", 0, 0, 0); MeshInfoSetRot(" + i + ", 0, 0, 0); EmitterSetPos(" + i +
            ", 0, 0, 0);"
            "DummySetPos(" +
            i + ", 0, 0, 0); DummySetRot(" + i + ", 0, 0, 0); SoundPlayIndex(" + i + ");"),
        (Lines{Logged("11 12 13")}))
        << index;
  }
  EXPECT_EQ(engine->Geometry->MeshList().MeshItemAt(0)->Position.x, 1.0f);
  EXPECT_EQ(engine->Dummies->Dummy(0)->Position.x, 7.0f);
  // A sound that is played moves to the origin, so an X still at 10 shows that SoundPlayIndex left
  // the horn alone.
  EXPECT_EQ(engine->Sound->Sound(0)->Position.x, 10.0f);
}

TEST_F(ScriptFunctionsTest, GuiWindowsAndComponents) {
  // The script finds this status with an empty window name and gets 3; Go has none and gives -1.
  engine->GUI->AddStatus("Ok", 3);
  // Where a window has no such component, the text and visibility calls fall back to the window
  // itself: nobody reads "window text" and later writes "new title". A missing window reads as
  // empty text and ignores writes. The visibility digits 010 are the hidden Ok, the visible window
  // standing in for x, and the missing window.
  EXPECT_EQ(
      Run("GUIAddWindow('W2', '', 10, 20, 30, 40, true); GUIAddButton('W2', 'Go', '', 1, 2, 3, 4);"
          "GUIAddButton('Missing', 'Lost', '', 1, 2, 3, 4);"
          "Log(IntToStr(GUIGetStatus('', 'Ok')) + ' ' + IntToStr(GUIGetStatus('Win', 'Go')));"
          "Log(GUIGetText('W2', 'Go') + '|' + GUIGetText('Win', 'nobody') + '|' + "
          "GUIGetText('Missing', 'Go') + '|');"
          "GUISetText('Win', 'Ok', 'Fine'); GUISetText('Win', 'nobody', 'new title'); "
          "GUISetText('Missing', 'Ok', 'x');"
          "Log(GUIGetText('Win', 'Ok') + '|' + GUIGetText('Win', ''));"
          "GUISetVisible('Win', 'Ok', false); GUISetVisible('Missing', 'Ok', false);"
          "Log(IntToStr(Ord(GUIGetVisible('Win', 'Ok'))) + IntToStr(Ord(GUIGetVisible('Win', "
          "'x'))) + IntToStr(Ord(GUIGetVisible('Missing', 'x'))));"
          "GUIDeleteWindow('Win'); GUIDeleteWindow('Missing'); Log(GUIGetText('Win', 'Ok') + "
          "'|');"),
      (Lines{Logged("3 -1"), Logged("Go|window text||"), Logged("Fine|new title"), Logged("010"),
             Logged("|")}));
  const TVantor3D_GUIPanel* added = engine->GUI->FindWindow("W2");
  ASSERT_NE(added, nullptr);
  // The script passed 10, 20, 30, 40 as x, y, width and height; four different numbers reveal
  // swapped arguments.
  EXPECT_EQ(added->Y, 20.0f);
  EXPECT_EQ(added->Height, 40.0f);
  EXPECT_TRUE(added->Dragable);
  ASSERT_EQ(added->ChildCount(), 1);
  EXPECT_EQ(added->Children[0]->Width, 3.0f);
  EXPECT_EQ(engine->GUI->FindWindow("Win"), nullptr);
}

TEST_F(ScriptFunctionsTest, MapSounds) {
  // A copy under a new name, so that SoundPlayFile meets a file that no sound item refers to yet.
  folder.WriteFile("Sounds/Boop.wav", folder.ReadFile("Sounds/Beep.wav"));
  ASSERT_TRUE(engine->Sound->Enabled());
  const Lines logged =
      Run("i := SoundGetIndex('Horn'); Log(IntToStr(i) + ' ' + IntToStr(SoundGetIndex('horn')));"
          "SoundPlayIndex(i); SoundPlayFile('Sounds\\Boop.wav', true);");
  ASSERT_FALSE(logged.empty());
  // Only the first line is compared, since playing and loading may add lines of their own.
  EXPECT_EQ(logged[0], Logged("0 -1"));
  const auto atOrigin = [](const TVector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; };
  EXPECT_TRUE(atOrigin(engine->Sound->Sound(0)->Position));
  const int beep = engine->Sound->IndexOfSoundFile("Sounds\\Boop.wav");
  ASSERT_GE(beep, 0) << "loaded on first use";
  EXPECT_TRUE(engine->Sound->Sound(beep)->Loop);
  EXPECT_TRUE(atOrigin(engine->Sound->Sound(beep)->Position));
}

TEST_F(ScriptFunctionsTest, LoadingMapsAndScripts) {
  folder.WriteFile("Maps/Extra.map",
                   "Vantor3D v0.9 (DX9.2006)\r\n{?DUMMYS\r\nDummy=Loaded;Pos=(0,0,0);\r\nEND}\r\n");
  folder.WriteFile("Level.pas", "begin Log('level main') end.");
  // A load is complete, main block included, before its function returns: "level main" stands
  // ahead of the logged 1. The map is found in spite of its different letter case, and it is added
  // to the scene, which leaves Marker at index 0 and puts Loaded at 1.
  EXPECT_EQ(
      Run("Log(IntToStr(Ord(EngineLoadMap('Maps\\Nope.map'))));"
          "Log(IntToStr(Ord(EngineLoadMap('maps\\extra.map'))));"
          "Log(IntToStr(DummyGetIndex('Marker')) + ' ' + IntToStr(DummyGetIndex('Loaded')));"
          "Log(IntToStr(Ord(EngineLoadScript('Missing.pas'))));"
          "Log(IntToStr(Ord(EngineLoadScript('Level.pas'))));"
          "Log(IntToStr(Ord(EngineLoadMainScript('Level.pas'))));"),
      (Lines{"ERROR> Unable to find file Maps\\Nope.map", Logged("0"),
             "LOG> Map file loaded: maps\\extra.map", Logged("1"), Logged("0 1"), Logged("0"),
             "LOG> Script loaded: Level.pas", "LOG> (Script Level.pas): level main", Logged("1"),
             "LOG> Script loaded: Level.pas", "LOG> (Script Level.pas): level main", Logged("1")}));
  // The test's own script, then the three the functions added.
  ASSERT_EQ(Scripts().ScriptCount(), 4);
  // A failed load still leaves its entry in the list, named after the file.
  EXPECT_EQ(Scripts().Script(1)->GetName(), "Missing.pas");
  EXPECT_EQ(Scripts().Script(1)->GetState(), ssNew);
  // Scripts 2 and 3 come from the same file; the function that loaded them decides their kind.
  EXPECT_EQ(Scripts().Script(2)->Kind(), skLevel);
  EXPECT_EQ(Scripts().Script(3)->Kind(), skMain);
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(Scripts().Script(1)->GetState(), ssNew) << "a missing script never runs";
}

// A level script's main block runs while its map is still loading: what it asks to load or
// clear then is refused with a line, the script goes on, and the map keeps what it read.
TEST_F(ScriptFunctionsTest, LoadsAndClearsAskedForWhileAMapLoadsAreRefused) {
  folder.WriteFile("Level.pas", "begin Log('level main') end.");
  // The call is spliced into the script; the request is how the log names it, with the argument
  // but without quotes.
  const struct {
    const char* call;
    const char* request;
  } cases[] = {
      {"EngineLoadMap('Maps\\Loop.map')", "EngineLoadMap(Maps\\Loop.map)"},
      {"EngineLoadScript('Level.pas')", "EngineLoadScript(Level.pas)"},
      {"EngineLoadMainScript('Level.pas')", "EngineLoadMainScript(Level.pas)"},
  };
  // Option 11 lets level scripts run when a map is loaded; with it off, Loop's main block would
  // not be executed.
  engine->SetOption(11, 1);
  // Writes the map anew around the given main block and loads it. The script count must grow by
  // exactly one, Loop itself: a load that went through would add another, and a clear would remove
  // scripts. The Loading flag must be down again, or later loads would be refused as well.
  const auto load = [&](const std::string& main) {
    folder.WriteFile("Maps/Loop.map",
                     "Vantor3D v0.9 (DX9.2006)\r\n{?DUMMYS\r\nDummy=Loaded;Pos=(0,0,0);\r\n"
                     "END}\r\n{?SCRIPT\r\nLoop\r\nLevelScript\r\nbegin\r\n" +
                         main + "\r\nend.\r\nEND}\r\n");
    const int scripts = Scripts().ScriptCount();
    EXPECT_TRUE(engine->LoadMap("Maps\\Loop.map")) << main;
    EXPECT_EQ(Scripts().ScriptCount(), scripts + 1) << main;
    EXPECT_GE(engine->Dummies->IndexOfDummy("Loaded"), 0) << main;
    EXPECT_FALSE(engine->Loading);
    return LogSinceMark();
  };
  const std::string refused = " in script \"Loop\" refused: a map is loading";
  for (const auto& c : cases) {
    // A refused load answers false, logged as 0, so the calling script can react to it.
    EXPECT_EQ(load(std::string("Log(IntToStr(Ord(") + c.call + ")));"),
              (Lines{"LOG> Map file loaded: Maps\\Loop.map",
                     "ERROR> " + std::string(c.request) + refused, "LOG> (Script Loop): 0"}));
  }
  // EngineClear has no result to log, so a second statement shows that the script continues.
  EXPECT_EQ(load("EngineClear; Log('goes on');"),
            (Lines{"LOG> Map file loaded: Maps\\Loop.map", "ERROR> EngineClear" + refused,
                   "LOG> (Script Loop): goes on"}));
}

TEST_F(ScriptFunctionsTest, AScriptFileThatLoadsItselfLoadsOnce) {
  folder.WriteFile("Self.pas", "begin Log(IntToStr(Ord(EngineLoadScript('Self.pas')))) end.");
  const std::string refused = " in script \"Self.pas\" refused: a script is loading";
  // T loads Self.pas, whose main block asks for the same file. The inner request is refused and
  // logs 0, while the outer one succeeds with 1. Without the refusal each load would start the
  // next, without end.
  EXPECT_EQ(Run("Log(IntToStr(Ord(EngineLoadScript('Self.pas'))));"),
            (Lines{"LOG> Script loaded: Self.pas", "ERROR> EngineLoadScript(Self.pas)" + refused,
                   "LOG> (Script Self.pas): 0", Logged("1")}));
  EXPECT_EQ(Scripts().ScriptCount(), 2);
}

TEST_F(ScriptFunctionsTest, EngineClearEmptiesTheSceneAndKeepsTheMainScript) {
  StartScript("Level", "begin end.");
  // Both lookups give -1 and the window's text is empty, which joins to "-1-1". That this line is
  // logged at all shows that T, being the main script, runs on after the clear; Level is removed.
  EXPECT_EQ(Run("EngineClear; Log(IntToStr(MeshInfoGetIndex('Crate')) + "
                "IntToStr(DummyGetIndex('Marker')) + GUIGetText('Win', ''));"),
            (Lines{Logged("-1-1")}));
  ASSERT_EQ(Scripts().ScriptCount(), 1);
  EXPECT_EQ(Scripts().Script(0)->GetName(), "T");
}

// Last in the file: the application stays terminating for the rest of the program.
TEST_F(ScriptFunctionsTest, SystemTerminateEndsTheApplication) {
  ASSERT_FALSE(Platform::Application::Instance().Terminated());
  // The call only marks the application as terminating: it returns, and the script runs to its
  // end.
  EXPECT_EQ(Run("SystemTerminate; Log('goes on');"), (Lines{Logged("goes on")}));
  EXPECT_TRUE(Platform::Application::Instance().Terminated());
}

}  // namespace
