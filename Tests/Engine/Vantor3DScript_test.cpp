/*
 * Checks the script list and the life of a single script: how scripts come in from map blocks,
 * files and direct calls, which states they pass through, and how the list calls RUN frame by
 * frame. A script goes from new to compiled to running, and from there to stopped or to a runtime
 * error; RUN is called in the running state alone. Typically a case adds scripts, marks the log,
 * updates the list with a chosen time step and compares the lines, whose order shows who was
 * called when. Later cases let a script change the list from inside that walk, by loading or
 * clearing.
 */
#include "Engine/Vantor3DScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/ScriptEngineFixture.h"
#include "Engine/Vantor3DInput.h"
#include "Framework/SarvoInputCodes.h"
#include "Platform/Input/InjectedInput.h"

namespace {

using Lines = std::vector<std::string>;

class ScriptListTest : public ScriptEngineFixture {
 protected:
  // Ends each line with CR LF, the last one included, the way the map parser receives its text.
  static std::string Block(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
  static std::string Map(const std::string& blocks) {
    return "Vantor3D v0.9 (DX9.2006)\r\n" + blocks;
  }
};

// A RUN that logs its call and returns the given result.
std::string RunReturning(const std::string& result) {
  // The result is pasted in as source text, so a case can pass "-5" as easily as "1". The main
  // block is empty: starting such a script logs nothing, and each "run" line stands for one call
  // of RUN.
  return "function RUN(dt: Single): Integer;\nbegin\n  Log('run');\n  Result := " + result +
         "\nend;\nbegin\nend.";
}

TEST_F(ScriptListTest, MapBlocksGiveScriptsOfTheirKind) {
  struct Case {
    Lines block;
    int count;
    const char* name;
    int kind;
    Lines source;
  };
  // A block is its opening line, the name, the kind, the source lines and END}. LevelScript is
  // recognized in any letter case; the other kinds tried here, an empty one among them, give
  // skOther. The name keeps its outer spaces. A block without source lines adds no script, whether
  // or not it names a kind.
  const Case cases[] = {
      {{"{?SCRIPT", "Intro", "LevelScript", "begin", "  Log('a')", "end.", "END}"},
       1,
       "Intro",
       skLevel,
       {"begin", "  Log('a')", "end."}},
      {{"{?SCRIPT", "Intro", "LEVELSCRIPT", "begin end.", "END}"},
       1,
       "Intro",
       skLevel,
       {"begin end."}},
      {{"{?SCRIPT", "Other", "level", "begin end.", "END}"}, 1, "Other", skOther, {"begin end."}},
      {{"{?SCRIPT", " Spaced Name ", "", "begin end.", "END}"},
       1,
       " Spaced Name ",
       skOther,
       {"begin end."}},
      {{"{?SCRIPT", "Intro", "levelscript", "END}"}, 0, "", 0, {}},
      {{"{?SCRIPT", "Intro", "END}"}, 0, "", 0, {}},
  };
  for (const Case& test : cases) {
    // True removes a main script as well, so each case starts from an empty list.
    Scripts().ClearScripts(true);
    Scripts().ReadMapSection(Block(test.block));
    ASSERT_EQ(Scripts().ScriptCount(), test.count) << test.block.size() << " lines";
    if (test.count == 0) continue;
    TVantor3D_Script& script = *Scripts().Script(0);
    EXPECT_EQ(script.GetName(), test.name);
    EXPECT_EQ(script.Kind(), test.kind);
    EXPECT_EQ(script.GetState(), ssNew);
    EXPECT_EQ(script.Source(), test.source);
  }
  // The blocks of three and four lines are passed over quietly, unlike the block of two lines
  // below.
  EXPECT_FALSE(Vantor3DLogForm->CriticalErrorRaised());
}

TEST_F(ScriptListTest, ABlockOfTwoLinesIsACriticalError) {
  // With only its first and last line the block lacks even a name, and that is reported as
  // critical.
  Scripts().ReadMapSection(Block({"{?SCRIPT", "END}"}));
  EXPECT_EQ(Scripts().ScriptCount(), 0);
  EXPECT_TRUE(Vantor3DLogForm->CriticalErrorRaised());
}

TEST_F(ScriptListTest, LevelScriptsRunTheirMainBlockThenRunEveryFrame) {
  // Has to be set before the map is parsed, because the level scripts are started within that
  // call.
  engine->SetOption(eoRunLevelScripts, 1);
  // The variable frames outlives a call: the counts 1 and 2 show that both updates reach the same
  // compiled script, and 0.5 and 0.25 that the time step is handed through. Helper's kind is
  // "level", not "LevelScript", so neither its main block nor its RUN may log.
  const std::string map =
      Map(Block({"{?SCRIPT", "Intro", "LevelScript", "var frames: Integer;",
                 "function RUN(dt: Single): Integer;", "begin", "  frames := frames + 1;",
                 "  Log('run ' + IntToStr(frames) + ' ' + FloatToStr(dt));", "  Result := 1",
                 "end;", "begin", "  Log('main')", "end.", "END}"}) +
          Block({"{?SCRIPT", "Helper", "level",
                 "function RUN(dt: Single): Integer; begin Log('never'); Result := 1 end;",
                 "begin Log('helper main') end.", "END}"}));
  ASSERT_TRUE(engine->ParseMap(map, "Maps\\Scripted.map"));
  ASSERT_EQ(Scripts().ScriptCount(), 2);
  EXPECT_EQ(Scripts().Script(0)->GetState(), ssRunning);
  EXPECT_EQ(Scripts().Script(1)->GetState(), ssCompiled)
      << "other kinds are compiled, never started";
  Scripts().UpdateScripts(0.5f);
  Scripts().UpdateScripts(0.25f);
  EXPECT_EQ(LogSinceMark(),
            (Lines{"LOG> Map file loaded: Maps\\Scripted.map", "LOG> (Script Intro): main",
                   "LOG> (Script Intro): run 1 0.5", "LOG> (Script Intro): run 2 0.25"}));
}

TEST_F(ScriptListTest, ACompileErrorOfAMapScriptIsLoggedAndItNeverRuns) {
  engine->SetOption(eoRunLevelScripts, 1);
  // The position (2:7) counts within the script's own source, not within the block: row 2 from
  // "begin", and column 7 because two spaces and "Log(" come before the name.
  const std::string map =
      Map(Block({"{?SCRIPT", "Broken", "levelscript", "begin", "  Log(missing)", "end.", "END}"}));
  // A script that does not compile does not fail the map.
  ASSERT_TRUE(engine->ParseMap(map, "Maps\\Broken.map"));
  Scripts().UpdateScripts(0.1f);
  EXPECT_EQ(Scripts().Script(0)->GetState(), ssNew);
  EXPECT_EQ(LogSinceMark(),
            (Lines{"LOG> Map file loaded: Maps\\Broken.map",
                   "LOG> Error in script: [Error] (2:7): Identifier not found \"missing\""}));
}

TEST_F(ScriptListTest, WithOptionElevenOffMapScriptsStayNew) {
  // The option is not set here. The script is added but not even compiled, hence ssNew where
  // Helper above ends as ssCompiled.
  const std::string map =
      Map(Block({"{?SCRIPT", "Intro", "LevelScript",
                 "function RUN(dt: Single): Integer; begin Log('run'); Result := 1 end;",
                 "begin Log('main') end.", "END}"}));
  ASSERT_TRUE(engine->ParseMap(map, "Maps\\Scripted.map"));
  ASSERT_EQ(Scripts().ScriptCount(), 1);
  Scripts().UpdateScripts(0.1f);
  EXPECT_EQ(Scripts().Script(0)->GetState(), ssNew);
  EXPECT_EQ(LogSinceMark(), (Lines{"LOG> Map file loaded: Maps\\Scripted.map"}));
}

TEST_F(ScriptListTest, RunKeepsRunningWhileItReturnsMoreThanZero) {
  struct Case {
    const char* result;
    int runs;
    int state;
  };
  // Four frames are played. A result above zero gives four calls; 0 and -5 give one, since the
  // call that returns them has already logged its line when the script is stopped.
  const Case cases[] = {
      {"1", 4, ssRunning}, {"0", 1, ssStopped}, {"-5", 1, ssStopped}, {"2147483647", 4, ssRunning}};
  for (const Case& test : cases) {
    Scripts().ClearScripts(true);
    StartScript("R", RunReturning(test.result));
    MarkLog();
    for (int frame = 0; frame < 4; ++frame) Scripts().UpdateScripts(0.01f);
    EXPECT_EQ(LogSinceMark().size(), static_cast<std::size_t>(test.runs)) << test.result;
    EXPECT_EQ(Scripts().Script(0)->GetState(), test.state) << test.result;
  }
}

TEST_F(ScriptListTest, AScriptWithoutRunIsRunningAndPassedOver) {
  TVantor3D_Script& script = StartScript("NoRun", "begin Log('main') end.");
  // A script without RUN is no error. Its main block has run, it counts as running, and the
  // updates neither stop it nor log anything for it.
  EXPECT_FALSE(script.RunFound());
  EXPECT_EQ(script.GetState(), ssRunning);
  for (int frame = 0; frame < 3; ++frame) Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(script.GetState(), ssRunning);
  EXPECT_EQ(LogSinceMark(), (Lines{"LOG> (Script NoRun): main"}));
}

// Every row of the state table, driven through the script's own operations.
TEST_F(ScriptListTest, StateTransitions) {
  // The messages below use the states' numbers: 0 new, 1 compiled, 2 runtime error, 3 running, 4
  // stopped.
  TVantor3D_Script& script = AddScript("S", RunReturning("1"));
  EXPECT_EQ(script.GetState(), ssNew);
  EXPECT_EQ(script.Kind(), skLevel);
  EXPECT_EQ(Scripts().Script(Scripts().AddScript("Fresh"))->Kind(), skOther)
      << "kind 2 until one is set";
  script.Start();
  EXPECT_EQ(script.GetState(), ssNew) << "Start leaves state 0";
  EXPECT_TRUE(script.Execute()) << "Execute in state 0 does nothing";
  EXPECT_EQ(script.GetState(), ssNew);
  ASSERT_TRUE(script.Compile());
  EXPECT_EQ(script.GetState(), ssCompiled);
  EXPECT_TRUE(script.RunFound());
  script.MarkStopped();
  EXPECT_EQ(script.GetState(), ssCompiled) << "MarkStopped changes only state 3";
  script.Start();
  EXPECT_EQ(script.GetState(), ssRunning);
  script.MarkStopped();
  EXPECT_EQ(script.GetState(), ssStopped);
  script.Start();
  EXPECT_EQ(script.GetState(), ssRunning) << "4 starts again";

  // A failed compile changes no state.
  script.Source() = {"begin x := 1 end."};
  // Stopped first, so that the failed compile has a state of its own to leave in place. It does
  // drop the RUN of the source before, as RunFound shows.
  script.MarkStopped();
  EXPECT_FALSE(script.Compile());
  EXPECT_EQ(script.GetState(), ssStopped);
  EXPECT_FALSE(script.RunFound());

  // A failing main block: 1 to 2; Start leaves 2.
  script.Source() = {"var i: Integer;", "begin i := 0; i := 1 div i end."};
  ASSERT_TRUE(script.Compile());
  MarkLog();
  EXPECT_FALSE(script.Execute());
  EXPECT_EQ(script.GetState(), ssRuntimeError);
  EXPECT_EQ(script.LastError(), "Division by zero");
  EXPECT_EQ(LogSinceMark(), (Lines{"ERROR> Script \"S\", row 2: Division by zero",
                                   "ERROR> Runtime error in script \"S\""}));
  script.Start();
  EXPECT_EQ(script.GetState(), ssRuntimeError);
  ASSERT_TRUE(script.Compile());
  EXPECT_EQ(script.GetState(), ssCompiled) << "compiling again leaves state 2";

  // RUN failing: 3 to 2, and later scripts still run in the same frame.
  script.Source() = {"var a: array[1..2] of Integer; n: Integer;",
                     "function RUN(dt: Single): Integer; begin n := n + 1; Result := a[n] end;",
                     "begin end."};
  ASSERT_TRUE(script.Compile());
  ASSERT_TRUE(script.Execute());
  script.Start();
  TVantor3D_Script& after = StartScript("After", RunReturning("1"));
  MarkLog();
  // The counter n survives each stop, because Start neither runs the main block nor resets
  // variables. The first call reads a[1] and the second a[2], both 0, so each stops the script.
  // The third has n = 3, outside 1..2, and fails.
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(script.GetState(), ssStopped) << "a[1] is 0";
  script.Start();
  Scripts().UpdateScripts(0.01f);
  script.Start();
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(script.GetState(), ssRuntimeError);
  EXPECT_EQ(script.LastError(), "Range check error");
  EXPECT_EQ(after.GetState(), ssRunning);
  // S stands before After in the list, so its two error lines come ahead of After's third run: a
  // failing RUN does not end the walk.
  EXPECT_EQ(LogSinceMark(),
            (Lines{"LOG> (Script After): run", "LOG> (Script After): run",
                   "ERROR> Script \"S\", row 2: Range check error",
                   "ERROR> Runtime error in script \"S\"", "LOG> (Script After): run"}));
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(LogSinceMark(), (Lines{"LOG> (Script After): run"}))
      << "a script in state 2 is not called";
}

// A RUN that never ends stops at the step budget with the runtime error line; the next frame goes
// on.
TEST_F(ScriptListTest, AnEndlessRunEndsAsARuntimeError) {
  // Spin loops without calling anything and meets the step limit. Deep calls itself and meets the
  // limit of 1000 nested calls, long before its steps run out. Both faults sit on the first source
  // line, hence row 1.
  TVantor3D_Script& spin = StartScript(
      "Spin", "function RUN(dt: Single): Integer; begin while true do ; end;\nbegin end.");
  TVantor3D_Script& deep =
      StartScript("Deep",
                  "function F(n: Integer): Integer; begin Result := F(n + 1) end;\n"
                  "function RUN(dt: Single): Integer; begin Result := F(0) end;\nbegin end.");
  // Added last, so its line shows that the walk goes on after two failures in one frame.
  StartScript("After", RunReturning("1"));
  MarkLog();
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(spin.GetState(), ssRuntimeError);
  EXPECT_EQ(spin.LastError(), "Script stopped after 10000000 steps without ending");
  EXPECT_EQ(deep.GetState(), ssRuntimeError);
  EXPECT_EQ(LogSinceMark(),
            (Lines{"ERROR> Script \"Spin\", row 1: Script stopped after 10000000 steps "
                   "without ending",
                   "ERROR> Runtime error in script \"Spin\"",
                   "ERROR> Script \"Deep\", row 1: Stack overflow: calls nested deeper than 1000",
                   "ERROR> Runtime error in script \"Deep\"", "LOG> (Script After): run"}));
}

// Each runtime error logs its cause and the script's row on the line before the runtime error
// line, whichever way the call ended: the step budget, the call depth, an index, a division, a
// conversion, an exception the script raised or the memory budget.
TEST_F(ScriptListTest, RuntimeErrorsLogTheirCauseAndRowFirst) {
  struct Case {
    const char* source;
    const char* cause;
  };
  // The row is that of the statement that failed, not of the call that led there: the raise is
  // reported on row 3 although Check is called on row 6. In "10 div i" the variable was not
  // assigned and counts as 0. Doubling "ab" 40 times would give 2 to the 41st characters, so the
  // memory budget ends that loop well before its last round.
  const Case cases[] = {
      {"var i: Integer;\nbegin\n  while true do\n    i := i + 1\nend.",
       "row 4: Script stopped after 10000000 steps without ending"},
      {"function F(n: Integer): Integer;\nbegin\n  Result := F(n + 1)\nend;\nbegin F(0) end.",
       "row 3: Stack overflow: calls nested deeper than 1000"},
      {"var a: array[1..3] of Integer; i: Integer;\nbegin\n  i := 4;\n  a[i] := 1\nend.",
       "row 4: Range check error"},
      {"var i: Integer;\nbegin\n  Log(IntToStr(10 div i))\nend.", "row 3: Division by zero"},
      {"var i: Integer;\nbegin\n  i := StrToInt('12x')\nend.",
       "row 3: \"12x\" is an invalid integer"},
      {"begin\n  Log(IntToStr(Trunc(1e30)))\nend.", "row 2: Invalid floating point operation"},
      {"procedure Check;\nbegin\n  raise Exception.Create('not ready')\nend;\nbegin\n  Check\nend.",
       "row 3: not ready"},
      {"var s: String; i: Integer;\nbegin\n  s := 'ab';\n  for i := 1 to 40 do\n    s := s + "
       "s\nend.",
       "row 5: Script memory budget of 64 MB exceeded"},
  };
  for (const Case& test : cases) {
    TVantor3D_Script& script = AddScript("S", test.source);
    // The sources are all valid; their faults show only when they are executed.
    ASSERT_TRUE(script.Compile()) << test.source;
    MarkLog();
    EXPECT_FALSE(script.Execute()) << test.source;
    EXPECT_EQ(LogSinceMark(), (Lines{std::string("ERROR> Script \"S\", ") + test.cause,
                                     "ERROR> Runtime error in script \"S\""}))
        << test.source;
  }
}

TEST_F(ScriptListTest, LoadingScriptFiles) {
  folder.WriteFile(
      "Scripts/Good.pas",
      "function RUN(dt: Single): Integer; begin Result := 1 end;\r\nbegin Log('good') end.\r\n");
  folder.WriteFile("Scripts/Bad.pas", "begin\r\n  Log(1)\r\nend.\r\n");
  folder.WriteFile("Scripts/Fails.pas",
                   "var i: Integer; begin i := 0; Log(IntToStr(1 div i)) end.");
  struct Case {
    const char* file;
    bool main;
    bool result;
    int kind;
    int state;
    Lines logged;
  };
  // The kind is set once the file has been read: Missing.pas stays skOther although main is true,
  // and so does the path above the folder, and neither logs a line. Bad.pas is read, so it has its
  // kind and its "loaded" line, but it fails to compile and stays new. Fails.pas compiles and is
  // ended by its main block. Good.pas is found under another letter case, and the log keeps the
  // caller's spelling.
  const Case cases[] = {
      {"Scripts\\good.PAS",
       false,
       true,
       skLevel,
       ssRunning,
       {"LOG> Script loaded: Scripts\\good.PAS", "LOG> (Script Scripts\\good.PAS): good"}},
      {"Scripts\\Good.pas",
       true,
       true,
       skMain,
       ssRunning,
       {"LOG> Script loaded: Scripts\\Good.pas", "LOG> (Script Scripts\\Good.pas): good"}},
      {"Scripts\\Missing.pas", true, false, skOther, ssNew, {}},
      {"..\\Good.pas", false, false, skOther, ssNew, {}},
      {"Scripts\\Bad.pas",
       false,
       false,
       skLevel,
       ssNew,
       {"LOG> Script loaded: Scripts\\Bad.pas",
        "LOG> Error in script: [Error] (2:7): Incompatible types: got \"Integer\" expected "
        "\"String\""}},
      {"Scripts\\Fails.pas",
       false,
       false,
       skLevel,
       ssRuntimeError,
       {"LOG> Script loaded: Scripts\\Fails.pas",
        "ERROR> Script \"Scripts\\Fails.pas\", row 1: Division by zero",
        "ERROR> Runtime error in script \"Scripts\\Fails.pas\""}},
  };
  for (const Case& test : cases) {
    // LoadFromFile works on a script that is already in the list, so each case gets an entry of
    // its own.
    TVantor3D_Script& script = *Scripts().Script(Scripts().AddScript(test.file));
    MarkLog();
    EXPECT_EQ(script.LoadFromFile(test.file, test.main), test.result) << test.file;
    EXPECT_EQ(script.Kind(), test.kind) << test.file;
    EXPECT_EQ(script.GetState(), test.state) << test.file;
    EXPECT_EQ(LogSinceMark(), test.logged) << test.file;
  }
}

// Three level scripts and one of another kind around the main script.
TEST_F(ScriptListTest, ASceneClearKeepsOnlyTheMainScriptAtIndexZero) {
  StartScript("L1", RunReturning("1"));
  StartScript("L2", RunReturning("1"));
  TVantor3D_Script& main = StartScript("Main", RunReturning("1"), skMain);
  StartScript("L3", RunReturning("1"));
  AddScript("Other", "begin end.", skOther);
  // Taken before the clear, because Main moves from index 2 to index 0 and is recognized
  // afterwards by its ID.
  const std::int32_t id = main.GetID();
  engine->ClearScene();
  ASSERT_EQ(Scripts().ScriptCount(), 1);
  EXPECT_EQ(Scripts().Script(0)->GetName(), "Main");
  EXPECT_EQ(Scripts().IndexOfID(id), 0);
  EXPECT_EQ(Scripts().IndexOfID(id + 1), -1);
  MarkLog();
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(LogSinceMark(), (Lines{"LOG> (Script Main): run"}));
  // Unlike the scene clear, this call with true takes the main script as well.
  Scripts().ClearScripts(true);
  EXPECT_EQ(Scripts().ScriptCount(), 0);
}

TEST_F(ScriptListTest, StartLevelScriptsCompilesAgainAllButRunningAndMainScripts) {
  TVantor3D_Script& stopped = StartScript("Stopped", RunReturning("0"));
  TVantor3D_Script& running = StartScript("Running", RunReturning("1"));
  TVantor3D_Script& main = AddScript("Main", "begin Log('main main') end.", skMain);
  TVantor3D_Script& other = AddScript("Other", "begin Log('other main') end.", skOther);
  // One frame is enough to stop Stopped, whose RUN returns 0; Running stays as it was.
  Scripts().UpdateScripts(0.01f);
  ASSERT_EQ(stopped.GetState(), ssStopped);
  MarkLog();
  // Stopped is compiled, executed and started again, and Running is left alone. Main is not
  // touched, though it was never compiled. Other is compiled but not executed, so neither "main
  // main" nor "other main" may appear in the log.
  Scripts().StartLevelScripts();
  EXPECT_EQ(stopped.GetState(), ssRunning);
  EXPECT_EQ(running.GetState(), ssRunning);
  EXPECT_EQ(main.GetState(), ssNew);
  EXPECT_EQ(other.GetState(), ssCompiled);
  EXPECT_EQ(LogSinceMark(), Lines{}) << "the stopped script has an empty main block";
}

TEST_F(ScriptListTest, EngineClearByALevelScriptDeletesItAfterItsCall) {
  StartScript(
      "Main",
      "function RUN(dt: Single): Integer; begin Log('main run'); Result := 1 end;\nbegin end.",
      skMain);
  // The line "before" is logged and "after" is not: the clear ends the call of a script that it
  // removes, without a runtime error line. Later stands behind it in the list and is gone before
  // its turn.
  StartScript("Clearer",
              "function RUN(dt: Single): Integer; begin Log('before'); EngineClear; Log('after'); "
              "Result := 1 end;\nbegin end.");
  StartScript("Later", RunReturning("1"));
  MarkLog();
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(LogSinceMark(),
            (Lines{"LOG> (Script Main): main run", "LOG> (Script Clearer): before"}));
  ASSERT_EQ(Scripts().ScriptCount(), 1);
  EXPECT_EQ(Scripts().Script(0)->GetName(), "Main");
  // Clearer cannot be freed at once, since its own code is still being executed when it asks for
  // the clear. Removed scripts are set aside first, and none may be left when UpdateScripts
  // returns.
  EXPECT_EQ(Scripts().RetiredCount(), 0u) << "freed once the frame's walk is over";
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(LogSinceMark(), (Lines{"LOG> (Script Main): main run"}));
}

TEST_F(ScriptListTest, EngineClearByTheMainScriptKeepsItRunning) {
  // The clear moves Main from index 1 to 0 while the walk stands on it. In that frame L2 must not
  // run any more, and Main must not run a second time.
  StartScript("L1", RunReturning("1"));
  StartScript("Main",
              "var n: Integer;\nfunction RUN(dt: Single): Integer; begin n := n + 1; if n = 1 then "
              "EngineClear; Log('main ' + IntToStr(n)); Result := 1 end;\nbegin end.",
              skMain);
  StartScript("L2", RunReturning("1"));
  MarkLog();
  Scripts().UpdateScripts(0.01f);
  // The line "main 2" needs n from the frame before, so the clear must neither compile the main
  // script again nor reset its variables.
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(LogSinceMark(), (Lines{"LOG> (Script L1): run", "LOG> (Script Main): main 1",
                                   "LOG> (Script Main): main 2"}));
  ASSERT_EQ(Scripts().ScriptCount(), 1);
  EXPECT_EQ(Scripts().Script(0)->GetState(), ssRunning);
}

// The map is still loading while its level scripts' main blocks run: the clear is refused, and
// the scripts and the scene stay.
TEST_F(ScriptListTest, EngineClearInALevelScriptsMainBlockDuringTheLoad) {
  engine->SetOption(eoRunLevelScripts, 1);
  const std::string map =
      Map(Block({"{?SCRIPT", "Clearer", "levelscript",
                 "begin Log('clearing'); EngineClear; Log('after') end.", "END}"}) +
          Block({"{?SCRIPT", "Second", "levelscript", "begin Log('second') end.", "END}"}));
  // Set against the clear from RUN: since it is refused here, Clearer goes on to log "after", and
  // Second is still in the list to run its own main block.
  ASSERT_TRUE(engine->ParseMap(map, "Maps\\Clear.map"));
  EXPECT_EQ(Scripts().ScriptCount(), 2);
  EXPECT_EQ(Scripts().RetiredCount(), 0u);
  EXPECT_EQ(LogSinceMark(),
            (Lines{"LOG> Map file loaded: Maps\\Clear.map", "LOG> (Script Clearer): clearing",
                   "ERROR> EngineClear in script \"Clearer\" refused: a map is loading",
                   "LOG> (Script Clearer): after", "LOG> (Script Second): second"}));
}

// A RUN that loads another script: the walk reads the count again, so the new one runs this frame.
TEST_F(ScriptListTest, ScriptsAddedByRunAreCalledInTheSameWalk) {
  folder.WriteFile(
      "Added.pas",
      "function RUN(dt: Single): Integer; begin Log('added run'); Result := 0 end;\nbegin end.");
  // The variable done limits the load to Loader's first call; otherwise each frame would add one
  // more script.
  StartScript("Loader",
              "var done: Boolean;\nfunction RUN(dt: Single): Integer;\n"
              "begin if not done then begin done := true; if EngineLoadScript('Added.pas') then "
              "Log('loaded') end; Result := 1 end;\nbegin end.");
  MarkLog();
  Scripts().UpdateScripts(0.01f);
  EXPECT_EQ(LogSinceMark(), (Lines{"LOG> Script loaded: Added.pas", "LOG> (Script Loader): loaded",
                                   "LOG> (Script Added.pas): added run"}));
  ASSERT_EQ(Scripts().ScriptCount(), 2);
  // The new script has already had its call in this walk: its RUN returned 0, which stopped it.
  EXPECT_EQ(Scripts().Script(1)->GetState(), ssStopped);
}

// The engine frame calls RUN with its frame time after the input poll, so RUN sees this frame's
// keys.
TEST_F(ScriptListTest, TheEngineFrameCallsRunAfterTheInputPoll) {
  // The binding is made in the main block, which has run by the time StartScript returns.
  // InputMakeKey is given 32, the character code of the space, and must give the same key that
  // ScanCodeOfKeyName finds for "Space".
  StartScript("Keys",
              "var axis: Integer;\nfunction RUN(dt: Single): Integer;\n"
              "begin Log(FloatToStr(dt) + ' ' + IntToStr(Ord(InputGetAction('Fire', axis)))); "
              "Result := 1 end;\n"
              "begin InputBind('Fire', InputMakeKey(32)) end.");
  engine->Frame(0.25f);
  // Pushed between two frames, the key reaches RUN in the very next one only if the poll comes
  // first. With the order reversed, the second line would end in 0 and the third in 1.
  Platform::Input::PushKey(ScanCodeOfKeyName("Space"), true, form.Handle());
  engine->Frame(0.5f);
  Platform::Input::PushKey(ScanCodeOfKeyName("Space"), false, form.Handle());
  engine->Frame(0.125f);
  EXPECT_EQ(LogSinceMark(), (Lines{"LOG> (Script Keys): 0.25 0", "LOG> (Script Keys): 0.5 1",
                                   "LOG> (Script Keys): 0.125 0"}));
}

TEST_F(ScriptListTest, IdsAreUniqueAndDeletedScriptsLeaveTheList) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < 50; ++i)
    ids.push_back(Scripts().Script(Scripts().AddScript("s" + std::to_string(i)))->GetID());
  // Sorting puts equal IDs side by side, so adjacent_find reaching the end means that all 50
  // differ. It also makes front and back the smallest and the largest for the range checks.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_GE(ids.front(), 0);
  EXPECT_LT(ids.back(), 999999);
  // The scripts behind the deleted one move up, so s1 takes index 0 and 49 are left. Then -1 and
  // 49, one past the last index, are tried; both are ignored and the count stays.
  Scripts().DeleteScript(0);
  EXPECT_EQ(Scripts().Script(0)->GetName(), "s1");
  Scripts().DeleteScript(-1);
  Scripts().DeleteScript(Scripts().ScriptCount());
  EXPECT_EQ(Scripts().ScriptCount(), 49);
}

}  // namespace
