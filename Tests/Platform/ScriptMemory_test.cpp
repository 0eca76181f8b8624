#include <gtest/gtest.h>

#include <string>

#include "Platform/Script/Script.h"

namespace {

using Platform::Script;
using Platform::ScriptArguments;
using Platform::ScriptValue;

constexpr std::size_t kSmallBudget = std::size_t{4} << 20;
const std::string kSmallBudgetError = "Script memory budget of 4 MB exceeded";

// A script with a Log host function that collects its lines joined by '|'.
class LoggedScript {
 public:
  explicit LoggedScript(std::size_t budget) {
    script.SetMemoryBudget(budget);
    script.RegisterHost("procedure Log(s: String);", [this](const ScriptArguments& arguments) {
      log += (log.empty() ? "" : "|") + arguments.Text(0);
      return ScriptValue{};
    });
  }
  // The log, then "!" and the error when the main block ended early.
  std::string Run(const std::string& source) {
    if (!script.Compile(source)) return script.Messages().front();
    const auto result = script.RunMain();
    return result.ok ? log : log + "!" + result.error;
  }

  Script script;
  std::string log;
};

// Strings and arrays together, on the stack or in variables, copies included, count against the
// script's budget; past it the call ends with the budget's error, which no try block catches.
TEST(ScriptMemoryTest, HoldingMoreThanTheBudgetEndsTheCall) {
  struct Case {
    const char* source;
    const char* log;
  };
  const Case cases[] = {
      // Many strings, each far within a String's own limit.
      {"var a: array of String; i: Integer;\n"
       "begin SetLength(a, 1000);\n"
       "  for i := 0 to 999 do\n"
       "    begin a[i] := StringOfChar('x', 1048576); Log(IntToStr(i)) end end.",
       "0|1|2"},
      // Dynamic arrays inside a dynamic array.
      {"var m: array of array of Integer; i: Integer;\n"
       "begin SetLength(m, 100);\n"
       "  for i := 0 to 99 do\n"
       "    begin SetLength(m[i], 10000); Log(IntToStr(i)) end end.",
       "0|1|2|3|4"},
      // A copy of an array takes what the array takes.
      {"var a, b: array of Integer;\n"
       "begin SetLength(a, 30000); Log('made'); b := a; Log('copied') end.",
       "made"},
      // Locals of calls nested in each other.
      {"function F(n: Integer): Integer; var s: String;\n"
       "begin s := StringOfChar('x', 100000);\n"
       "  if n = 0 then Result := 0 else Result := F(n - 1) end;\n"
       "begin Log(IntToStr(F(100))) end.",
       ""},
      // The budget passes every try block.
      {"var s: String; i: Integer;\n"
       "begin try s := 'ab'; for i := 1 to 40 do s := s + s except Log('caught') end;\n"
       "  Log('after') end.",
       ""},
  };
  for (const Case& test : cases) {
    LoggedScript logged(kSmallBudget);
    EXPECT_EQ(logged.Run(test.source), test.log + ("!" + kSmallBudgetError)) << test.source;
  }
  // Work well within the budget is not refused.
  LoggedScript logged(kSmallBudget);
  EXPECT_EQ(logged.Run("var a: array of String; i, n: Integer;\n"
                       "begin SetLength(a, 100);\n"
                       "  for i := 0 to 99 do a[i] := StringOfChar('y', 10000);\n"
                       "  for i := 0 to 99 do n := n + Length(a[i] + a[i]); Log(IntToStr(n)) end."),
            "2000000");
}

// Doubling a string forty times would take 4 TB; the default budget, 64 MB, ends it early.
TEST(ScriptMemoryTest, DoublingAStringStopsAtTheDefaultBudget) {
  LoggedScript logged(Platform::ScriptMachine::kDefaultMemoryBudget);
  const std::string result = logged.Run(
      "var s: String; i: Integer;\n"
      "begin s := 'ab';\n"
      "  for i := 1 to 40 do begin s := s + s; Log(IntToStr(Length(s))) end end.");
  EXPECT_EQ(result.substr(result.find('!')), "!Script memory budget of 64 MB exceeded");
  EXPECT_NE(logged.log.find("|8388608"), std::string::npos) << "doubled past 8 MB before it ended";
}

// A string kept per RUN call ends that call once the kept strings fill the budget; what the
// script lets go of no longer counts, so it may go on afterwards.
TEST(ScriptMemoryTest, AStringKeptPerCallEndsTheCallPastTheBudget) {
  LoggedScript logged(kSmallBudget);
  ASSERT_TRUE(logged.script.Compile(
      "var kept: array of String;\n"
      "function RUN(dt: Single): Integer;\n"
      "begin SetLength(kept, Length(kept) + 1); kept[High(kept)] := StringOfChar('x', 1048576);\n"
      "  Result := Length(kept) end;\n"
      "procedure Forget; begin SetLength(kept, 0) end;\n"
      "begin end."));
  ASSERT_TRUE(logged.script.RunMain().ok);
  int calls = 0;
  Platform::ScriptCallResult result;
  while ((result = logged.script.Call("RUN", {ScriptValue::OfReal(0.016)})).ok && calls < 100)
    ++calls;
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(result.error, kSmallBudgetError);
  EXPECT_EQ(result.row, 3);
  ASSERT_TRUE(logged.script.Call("Forget").ok);
  result = logged.script.Call("RUN", {ScriptValue::OfReal(0.016)});
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.value.integer, 1);
}

}  // namespace
