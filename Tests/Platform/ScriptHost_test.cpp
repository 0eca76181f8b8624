/*
 * Drives a Platform::Script as a host program would and checks what comes back. Host routines are
 * registered from Pascal declarations, a source is compiled, its main block is run, and single
 * functions are then called by name. Compile answers with a bool and leaves its details in
 * Messages(), while RunMain and Call return a result holding ok, error and value. A source that
 * names a host routine is compiled only after that routine is registered. Globals live on between
 * calls, so many expectations depend on the calls made before them.
 */
#include <gtest/gtest.h>

#include "Platform/Script/Script.h"

namespace {

using Platform::Script;
using Platform::ScriptArguments;
using Platform::ScriptValue;

// Pairs a source with the one message it must produce, compared as a whole: kind, position and
// wording.
struct ErrorCase {
  const char* source;
  const char* message;
};

// Every source here fails on a single error and draws no warning or hint before it, because the
// loop demands exactly one message. A new case has to keep to that, or the size check ends the
// test.
TEST(ScriptHostTest, CompileErrorsGiveRowAndColumn) {
  // Rows and columns count from 1, and the position is that of the offending token. In the third
  // line of the second case, two spaces put i at column 3 and the text literal at column 8, hence
  // (3:8). Where the source simply ends, the position is just past the last character: "begin i :=
  // 1 end" has 16 characters, so the missing full stop is reported at 2:17.
  const ErrorCase cases[] = {
      {"begin\n  x := 1\nend.", "[Error] (2:3): Identifier not found \"x\""},
      {"var i: Integer;\nbegin\n  i := 'text'\nend.",
       "[Error] (3:8): Incompatible types: got \"String\" expected \"Integer\""},
      {"var i: Integer;\nbegin i := 1 end", "[Error] (2:17): '.' expected but 'end of file' found"},
      {"var i: Integer;\nbegin\n  i := 1\n  i := 2\nend.",
       "[Error] (4:3): ';' expected but 'i' found"},
      {"begin if 1 then end.",
       "[Error] (1:10): Incompatible types: got \"Integer\" expected \"Boolean\""},
      {"var s: String;\nbegin s := 'a' - 'b' end.",
       "[Error] (2:16): Operator is not overloaded: \"Char\" - \"Char\""},
      {"begin { never closed\nend.", "[Error] (1:7): Unterminated comment"},
      {"var s: String; begin s := 'open\nend.", "[Error] (1:27): String exceeds line"},
      {"begin break end.", "[Error] (1:7): BREAK and CONTINUE are not allowed outside a loop"},
      {"var a: Integer; a: Double; begin end.", "[Error] (1:17): Duplicate identifier 'a'"},
      {"procedure P(var n: Integer); begin end;\nbegin P(3) end.",
       "[Error] (2:9): Variable identifier expected"},
      {"function F: Integer; forward;\nbegin end.",
       "[Error] (1:10): Forward declaration not solved: \"F\""},
      {"var a: array[1..3] of Integer;\nbegin a := 1 end.",
       "[Error] (2:12): Incompatible types: got \"Integer\" expected \"array[1..3] of Integer\""},
      {"var a: array[3..1] of Integer; begin end.",
       "[Error] (1:14): High range limit < low range limit"},
      {"begin Log('a', 'b') end.",
       "[Error] (1:7): Wrong number of parameters in the call to \"Log\""},
      {"type TP = record X: Integer end; var p: TP;\nbegin p.Z := 1 end.",
       "[Error] (2:9): Unknown record field identifier \"Z\""},
      {"type TR = record A: Integer; A: String end; begin end.",
       "[Error] (1:30): Duplicate identifier 'A'"},
      {"type TC = (A, B); var c: TC;\nbegin c := 1 end.",
       "[Error] (2:12): Incompatible types: got \"Integer\" expected \"TC\""},
      {"var b: Byte;\nbegin b := 'x' end.",
       "[Error] (2:12): Incompatible types: got \"Char\" expected \"Byte\""},
      {"var s: String;\nbegin s[1] := 5 end.",
       "[Error] (2:15): Incompatible types: got \"Integer\" expected \"Char\""},
      {"var a: array of Integer;\nbegin SetLength(a, 'x') end.",
       "[Error] (2:20): Incompatible types: got \"Char\" expected \"Integer\""},
      {"var a: array[1..2] of Integer;\nbegin SetLength(a, 3) end.",
       "[Error] (2:17): Dynamic array or String expected"},
      {"procedure P(const n: Integer); begin n := 1 end;\nbegin end.",
       "[Error] (1:38): Can't assign values to const variable"},
      {"begin raise 'text' end.",
       "[Error] (1:13): Incompatible types: got \"String\" expected \"Exception\""},
      {"var n: Integer;\nbegin n := 1; raise end.",
       "[Error] (2:21): RAISE without an exception is allowed only in an except block"},
      {"begin try Log('x') end.", "[Error] (1:20): EXCEPT expected but 'end' found"},
      {"procedure P; var a: array[1..5000] of Integer; begin end; begin end.",
       "[Error] (1:46): Local variables too large: declare large arrays as globals"},
      {"var a: array[1..1000000] of Integer;\nb: array[1..1000000] of Integer;\nc: "
       "array[1..1000000] of Integer; begin end.",
       "[Error] (3:32): Global variables too large"},
      {"var c: Char;\nbegin if c in ['a', 3] then end.",
       "[Error] (2:21): Incompatible types: got \"Integer\" expected \"Char\""},
      {"begin while true do try begin break end finally end end.",
       "[Error] (1:31): BREAK, CONTINUE and EXIT cannot leave a try..finally block"},
      {"procedure P(const n: Integer); begin Inc(n) end; begin end.",
       "[Error] (1:42): Can't assign values to const variable"},
      {"procedure P(var s: array of Integer); begin SetLength(s, 2) end; begin end.",
       "[Error] (1:55): Dynamic array or String expected"},
      {"var d: Double; begin Inc(d) end.", "[Error] (1:26): Ordinal variable expected"},
      {"function F(const s: array of Integer): Integer; begin Result := s[0] end;\n"
       "var a: array[1..2] of Double; begin F(a) end.",
       "[Error] (2:39): Incompatible types: got \"array[1..2] of Double\" expected "
       "\"array of Integer\""},
      {"const A = 1 div 0; begin end.", "[Error] (1:13): Division by zero"},
      {"const A = High(Int64) + 1; begin end.", "[Error] (1:23): Overflow in arithmetic operation"},
      {"var i: Integer; const B = i + 1; begin end.",
       "[Error] (1:27): Constant expression expected"},
      {"begin Log(IntToStr(Length(3))) end.",
       "[Error] (1:20): Wrong number or types of parameters in the call to \"Length\""},
  };
  // A fresh Script per case keeps messages and declarations of one source out of the next.
  for (const auto& test : cases) {
    Script script;
    // Several sources call Log. It has to be known so that they fail for their own reason, such as
    // a wrong parameter count, and not because the identifier is not found. The handler does
    // nothing since no case gets as far as running.
    script.RegisterHost("procedure Log(s: String);",
                        [](const ScriptArguments&) { return ScriptValue{}; });
    EXPECT_FALSE(script.Compile(test.source)) << test.source;
    // Stops the whole test on a mismatch, since indexing an empty message list on the next line
    // would be undefined behaviour.
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0], test.message) << test.source;
    // Running after a failed compile is allowed and reports failure through ok.
    EXPECT_FALSE(script.RunMain().ok);
  }
}

// Warnings and hints come in the same form; they do not stop the compile, and when an error does
// they stand before it.
TEST(ScriptHostTest, WarningsAndHintsGiveRowAndColumn) {
  Script script;
  // Earns three messages at once: F sets no result, its local t is unused and so is the global.
  // The parameter x is unused too but draws no hint.
  ASSERT_TRUE(
      script.Compile("var unused: Integer;\nfunction F(x: Integer): Integer; var t: Integer; begin "
                     "end;\nbegin F(1) end."));
  // The order is not by row: what concerns the function comes first, and the hint for the global
  // on row 1 comes last.
  EXPECT_EQ(
      script.Messages(),
      (std::vector<std::string>{"[Warning] (2:10): Return value of function 'F' might be undefined",
                                "[Hint] (2:38): Variable 't' never used",
                                "[Hint] (1:5): Variable 'unused' never used"}));
  EXPECT_TRUE(script.RunMain().ok);
  // Compiling again on the same Script starts a new message list, so nothing about F, t or unused
  // may show up below. The error is placed at the semicolon in column 12, where an expression
  // should begin.
  EXPECT_FALSE(
      script.Compile("var w: Integer;\nfunction G: Integer; begin end;\nbegin w := ; end."));
  EXPECT_EQ(
      script.Messages(),
      (std::vector<std::string>{"[Warning] (2:10): Return value of function 'G' might be undefined",
                                "[Error] (3:12): Illegal expression"}));
  // A result set through Result, the function's name or exit(value) draws no warning.
  ASSERT_TRUE(script.Compile(
      "function A: Integer; begin Result := 1 end; function B: Integer; begin B := 2 end;\n"
      "function C: Integer; begin exit(3) end; begin A; B; C end."));
  // An empty list also shows that the messages of the failed compile before it are gone, and that
  // calling a function as a statement and dropping its result is accepted silently.
  EXPECT_TRUE(script.Messages().empty());
}

// Text nested deeper than any script needs is refused with a message, not by running out of stack.
TEST(ScriptHostTest, DeepNestingIsAnError) {
  // Four ways to nest 20000 levels deep: parentheses in an expression, if statements, array types
  // and begin blocks. Each takes a different recursive path through the grammar, so a depth limit
  // that covers only expressions would not be enough. All text stays on one row, which the check
  // on "(1:" below relies on.
  const std::string deep[] = {"var i: Integer; begin i := " + std::string(20000, '(') + "1" +
                                  std::string(20000, ')') + " end.",
                              [] {
                                std::string ifs = "begin ";
                                for (int i = 0; i < 20000; ++i) ifs += "if true then ";
                                return ifs;
                              }() +
                                  "; end.",
                              "var a: " +
                                  [] {
                                    std::string types;
                                    for (int i = 0; i < 20000; ++i) types += "array of ";
                                    return types;
                                  }() +
                                  "Integer; begin end.",
                              [] {
                                std::string blocks;
                                for (int i = 0; i < 20000; ++i) blocks += "begin ";
                                return blocks;
                              }() +
                                  "end."};
  for (const auto& source : deep) {
    Script script;
    EXPECT_FALSE(script.Compile(source));
    // back() on an empty vector is undefined behaviour, so this has to stop the test and not
    // merely record a failure.
    ASSERT_FALSE(script.Messages().empty());
    // Looks at the last message because warnings may stand before an error. Only the kind and the
    // row are fixed; the column depends on how deep the compiler goes before it gives up.
    EXPECT_NE(script.Messages().back().find("[Error] (1:"), std::string::npos)
        << script.Messages().back();
  }
}

// RegisterHost returns the error text for a declaration it refuses and std::nullopt for one it
// accepts, in the same form and with the same row and column as compile errors. An empty handler
// will do here because nothing is ever called.
TEST(ScriptHostTest, BadHostDeclarationsAreRefused) {
  Script script;
  EXPECT_EQ(script.RegisterHost("procedure Log(s: Strin);", {}),
            "[Error] (1:18): Unknown type 'Strin'");
  EXPECT_EQ(script.RegisterHost("function F(a: Integer);", {}),
            "[Error] (1:23): ':' expected but ';' found");
  // The position is that of the opening parenthesis, column 15, not that of the array type itself.
  EXPECT_EQ(script.RegisterHost("procedure Fill(a: array of Integer);", {}),
            "[Error] (1:15): Host functions take and return built-in types only");
  EXPECT_EQ(script.RegisterHost("function Count: Int64;", {}), std::nullopt);
  // The name Log is still free after the refused declaration at the top: a failed registration
  // leaves nothing behind that blocks a correct one.
  EXPECT_EQ(script.RegisterHost("procedure Log(s: String);", {}), std::nullopt);
}

TEST(ScriptHostTest, HostFunctionsTakeAndReturnValues) {
  Script script;
  // The handlers below capture these vectors by reference, so the vectors have to outlive every
  // run and call of the script.
  std::vector<std::string> log;
  std::vector<double> moves;
  // Arguments are read by their zero-based position in the declaration. A procedure has no result,
  // so its handler returns a default ScriptValue.
  script.RegisterHost("procedure Log(s: String);", [&](const ScriptArguments& a) {
    log.push_back(a.Text(0));
    return ScriptValue{};
  });
  script.RegisterHost("function Twice(n: Integer): Integer;", [](const ScriptArguments& a) {
    return ScriptValue::OfInteger(a.Integer(0) * 2);
  });
  // Names that share a type still count one by one: Index is 0, X is 1, Y is 2 and Visible is 3.
  // The handler flattens each call into four doubles; 1.5 and 2 are exact as Single, so they can
  // be compared for equality later.
  script.RegisterHost("procedure MoveItem(Index: Integer; X, Y: Single; Visible: Boolean);",
                      [&](const ScriptArguments& a) {
                        moves.insert(moves.end(), {static_cast<double>(a.Integer(0)), a.Real(1),
                                                   a.Real(2), a.Boolean(3) ? 1.0 : 0.0});
                        return ScriptValue{};
                      });
  script.RegisterHost("function GetName: String;",
                      [](const ScriptArguments&) { return ScriptValue::OfText("pilot"); });
  // Mixes upper and lower case on purpose (RUN and Run, Log and log, GetName and getname), since
  // names match whatever their case. The variable frames is not initialised by the script and is
  // relied on to start at zero.
  ASSERT_TRUE(script.Compile(
      "var frames: Integer;\n"
      "function RUN: Integer; begin frames := frames + 1; MoveItem(frames, 1.5, 2, frames > 1);\n"
      "  log(getname + IntToStr(twice(frames))); if frames = 3 then Result := 0 else Result := 1 "
      "end;\n"
      "begin Log('main') end."))
      << script.Messages()[0];
  EXPECT_TRUE(script.RunMain().ok);
  EXPECT_TRUE(script.HasFunction("run"));
  std::vector<long long> results;
  // Each call adds one to frames, which the script keeps. The second call, for example, has frames
  // = 2: it moves item 2 with Visible true, logs "pilot" and Twice(2) as "pilot4", and returns 1.
  // The third returns 0.
  for (int frame = 0; frame < 3; ++frame) {
    const auto result = script.Call("Run");
    ASSERT_TRUE(result.ok) << result.error;
    results.push_back(result.value.integer);
  }
  EXPECT_EQ(results, (std::vector<long long>{1, 1, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"main", "pilot2", "pilot4", "pilot6"}));
  EXPECT_EQ(moves, (std::vector<double>{1, 1.5, 2, 0, 2, 1.5, 2, 1, 3, 1.5, 2, 1}));
  // An unknown name gives a failed result, not an exception.
  EXPECT_FALSE(script.Call("Missing").ok);
  // A nested routine is no function of the script's own for the host.
  ASSERT_TRUE(
      script.Compile("procedure Outer; procedure Inner; begin end; begin Inner end; begin end."));
  EXPECT_TRUE(script.HasFunction("Outer"));
  EXPECT_FALSE(script.HasFunction("Inner"));
}

// Host var parameters write the caller's variables: globals, locals, a routine's own var
// parameters and array elements; a Single keeps float precision.
TEST(ScriptHostTest, HostVarParametersWriteTheCallersVariables) {
  Script script;
  // In the declaration x, y and z are parameters 1 to 3, and the SetOut calls address them by
  // those numbers. The first output depends on Index, so each call in the script leaves a value
  // that can be told apart.
  ASSERT_EQ(script.RegisterHost("procedure GetPos(Index : integer; var x, y, z : single);",
                                [](const ScriptArguments& a) {
                                  a.SetOutSingle(1, 0.1f * static_cast<float>(a.Integer(0)));
                                  a.SetOutSingle(2, 2.5f);
                                  a.SetOutSingle(3, -1);
                                  return ScriptValue{};
                                }),
            std::nullopt);
  ASSERT_EQ(script.RegisterHost(
                "function GetAxis(Action : string; var Axis: integer): boolean;",
                [](const ScriptArguments& a) {
                  // A boolean result is handed back as integer 0 or 1. This path returns before
                  // writing Axis, so the caller's variable must keep its old value.
                  if (a.Text(0) != "Fire") return ScriptValue::OfInteger(0);
                  a.SetOutInteger(1,
                                  0x1'0000'0007LL);  // wraps to 32 bits as the variable's type does
                  return ScriptValue::OfInteger(1);
                }),
            std::nullopt);
  std::vector<std::string> log;
  script.RegisterHost("procedure Log(s: String);", [&](const ScriptArguments& a) {
    log.push_back(a.Text(0));
    return ScriptValue{};
  });
  // Through passes its own var parameter x on to GetPos, so the write has to travel through two
  // levels to reach gx; y and z are plain locals of the routine.
  ASSERT_TRUE(script.Compile(
      "var gx, gy, gz: Single; axis: Integer; a: array[1..3] of Single;\n"
      "procedure Through(var x: Single); var y, z: Single; begin GetPos(2, x, y, z); "
      "Log(FloatToStr(y) + ' ' + FloatToStr(z)) end;\n"
      "begin\n"
      "  GetPos(1, gx, gy, gz); Log(FloatToStr(gx) + ' ' + FloatToStr(gy) + ' ' + "
      "FloatToStr(gz));\n"
      "  Through(gx); Log(FloatToStr(gx));\n"
      "  GetPos(3, a[1], a[2], a[3]); Log(FloatToStr(a[1]) + ' ' + FloatToStr(a[3]));\n"
      "  axis := 5; if not GetAxis('Jump', axis) then Log(IntToStr(axis));\n"
      "  if GetAxis('Fire', axis) then Log(IntToStr(axis));\n"
      "end."))
      << script.Messages()[0];
  ASSERT_TRUE(script.RunMain().ok);
  // 0.1 as a float, widened and printed with 15 digits, is 0.100000001490116; plain 0.1 would mean
  // the value had been kept as a double. Through(gx) turns gx into 0.2 in the same precision.
  // "Jump" leaves axis at 5, and "Fire" writes 2^32 + 7, of which the low 32 bits give 7.
  EXPECT_EQ(log, (std::vector<std::string>{"0.100000001490116 2.5 -1", "2.5 -1",
                                           "0.200000002980232", "0.300000011920929 -1", "5", "7"}));
}

// No semicolon, one or several may close a declaration, but other text after them is refused: the
// x at column 27 is reported as such.
TEST(ScriptHostTest, DeclarationsEndInAnyNumberOfSemicolons) {
  Script script;
  EXPECT_EQ(script.RegisterHost("procedure EngineClear",
                                [](const ScriptArguments&) { return ScriptValue{}; }),
            std::nullopt);
  EXPECT_EQ(script.RegisterHost("procedure InputToDelete(Binding : string);;",
                                [](const ScriptArguments&) { return ScriptValue{}; }),
            std::nullopt);
  EXPECT_EQ(script.RegisterHost("function  GUIGetText(Window, Component: string): String;",
                                [](const ScriptArguments& a) {
                                  return ScriptValue::OfText(a.Text(0) + a.Text(1));
                                }),
            std::nullopt);
  EXPECT_EQ(script.RegisterHost("procedure Log(s: String); x", {}),
            "[Error] (1:27): end of declaration expected");
  ASSERT_TRUE(script.Compile(
      "var s: String; begin EngineClear; InputToDelete('Fire'); s := GUIGetText('a', 'b') end."))
      << script.Messages()[0];
  EXPECT_TRUE(script.RunMain().ok);
}

TEST(ScriptHostTest, ArgumentsFromTheHostReachTheFunction) {
  Script script;
  ASSERT_TRUE(
      script.Compile("function Join(a: String; n: Integer; x: Double): String; begin Result := a + "
                     "IntToStr(n) + FloatToStr(x) end; begin end."));
  // Arguments are matched by position. 0.25 is exact in binary, so the joined text is "v", "3" and
  // "0.25" without rounding digits.
  const auto result = script.Call(
      "JOIN", {ScriptValue::OfText("v"), ScriptValue::OfInteger(3), ScriptValue::OfReal(0.25)});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value.text, "v30.25");
  // Too few arguments make the call fail; missing ones are not filled in with defaults.
  EXPECT_FALSE(script.Call("Join", {}).ok);
}

// A loop that never ends and a recursion that never ends each stop with a runtime error, and the
// script stays usable: its state is kept and the next call runs normally.
TEST(ScriptHostTest, EndlessLoopsAndRecursionEndTheCallOnly) {
  // RUN counts its own calls in a global, which makes it the probe for whether state survives the
  // aborted calls between its uses.
  const char* source =
      "var calls: Integer;\n"
      "function Deep(n: Integer): Integer; begin Result := Deep(n + 1) + 1 end;\n"
      "procedure Spin; begin while true do ; end;\n"
      "procedure SpinRepeat; var s: String; begin repeat s := s + '' until false end;\n"
      "procedure SpinCaught; begin try while true do ; except end end;\n"
      "procedure DeepCaught; begin try DeepCaught except end end;\n"
      "function RUN: Integer; begin calls := calls + 1; Result := calls end;\n"
      "begin end.";
  Script script;
  // A budget far below the default keeps the endless loops short. The number turns up again in the
  // expected error text.
  script.SetStepBudget(100'000);
  ASSERT_TRUE(script.Compile(source)) << script.Messages()[0];
  ASSERT_TRUE(script.RunMain().ok);
  EXPECT_EQ(script.Call("RUN").value.integer, 1);
  const auto spin = script.Call("Spin");
  EXPECT_FALSE(spin.ok);
  EXPECT_EQ(spin.error, "Script stopped after 100000 steps without ending");
  // The answer 2 shows both that the script can still be called after Spin was cut off and that
  // calls kept its value of 1.
  EXPECT_EQ(script.Call("RUN").value.integer, 2);
  EXPECT_FALSE(script.Call("SpinRepeat").ok);
  // A try block catches the script's own errors, never the end of its budget or of its depth.
  EXPECT_EQ(script.Call("SpinCaught").error, "Script stopped after 100000 steps without ending");
  EXPECT_EQ(script.Call("DeepCaught").error, "Stack overflow: calls nested deeper than 1000");
  // Recursion has a limit of its own: Deep is stopped at 1000 nested calls and so reports depth,
  // not steps.
  const auto deep = script.Call("Deep", {ScriptValue::OfInteger(0)});
  EXPECT_FALSE(deep.ok);
  EXPECT_EQ(deep.error, "Stack overflow: calls nested deeper than 1000");
  EXPECT_EQ(script.Call("RUN").value.integer, 3);

  // With the default budget a main block that never ends stops as well.
  Script endless;
  ASSERT_TRUE(endless.Compile("var i: Integer; begin while true do i := i + 1 end."));
  EXPECT_EQ(endless.RunMain().error, "Script stopped after 10000000 steps without ending");
  // The second run gets a full budget again and ends in the same way, so an exhausted budget does
  // not carry over. The counter i cannot overflow, as it rises by at most ten million per run.
  EXPECT_EQ(endless.RunMain().error, "Script stopped after 10000000 steps without ending");
}

// The host may call a function before the main block has run (or after it failed early): the
// script's records and arrays are whole from the start.
TEST(ScriptHostTest, GlobalsAreWholeBeforeTheMainBlockRuns) {
  Script script;
  // Step adds 2 to the last element of an array inside a record, so it works only if the whole
  // nested global is set up and zeroed by Compile. The main block does nothing but raise, to show
  // that its failure harms none of that.
  ASSERT_TRUE(script.Compile(
      "type TPos = record X, Y: Single; Path: array[1..3] of Integer end; var p: TPos;\n"
      "function Step: Integer; begin p.Path[3] := p.Path[3] + 2; Result := p.Path[3] end;\n"
      "begin raise Exception.Create('main fails') end."));
  EXPECT_EQ(script.Call("Step").value.integer, 2);
  EXPECT_EQ(script.RunMain().error, "main fails");
  // Neither the start nor the failure of the main block resets globals: the 2 from the first call
  // is still there and becomes 4.
  EXPECT_EQ(script.Call("Step").value.integer, 4);
}

// Guards against a step count that adds up over the life of the script. One call does 50 loop
// passes and fits into 1000 steps, while 100 calls do 5000 passes and would not fit into a shared
// budget.
TEST(ScriptHostTest, TheBudgetCountsEachCallAfresh) {
  Script script;
  script.SetStepBudget(1000);
  ASSERT_TRUE(
      script.Compile("function Work: Integer; var i: Integer; begin for i := 1 to 50 do Result := "
                     "Result + i end; begin end."));
  // 1275 is the sum of 1 to 50. Getting it each time also shows that Result starts at zero in
  // every call; if it were carried over, the second call would return 2550.
  for (int call = 0; call < 100; ++call) EXPECT_EQ(script.Call("Work").value.integer, 1275);
}

}  // namespace
