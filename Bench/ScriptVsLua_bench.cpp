// The script machine beside Lua 5.4 in one process: the same four programs (recursive Fibonacci of
// 27, ten million steps of real arithmetic, building and searching a string of 100,000 characters,
// sorting 100,000 integers), each compiled once and then run by both in turns. Every iteration
// times one run of each with the thread's CPU clock; the counters give both medians in
// milliseconds and their ratio (ours / Lua's). Built only where Lua 5.4's development files exist.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <lua.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Script/Script.h"
#include "Support/ThreadCpuTime.h"

namespace {

struct Program {
  const char* script;  // our dialect; its function Work gives the result
  const char* lua;     // the same in Lua; its global Work gives the result
  double expected;
};

const Program kFibonacci = {
    "function Fib(n: Integer): Integer;\n"
    "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
    "function Work: Integer; begin Result := Fib(27) end;\n"
    "begin end.",
    "local function Fib(n) if n < 2 then return n else return Fib(n - 1) + Fib(n - 2) end end\n"
    "function Work() return Fib(27) end",
    196418};

const Program kRealArithmetic = {
    "function Work: Double; var i: Integer; x, y, z: Double;\n"
    "begin x := 0; y := 1; z := 0.5;\n"
    "  for i := 1 to 10000000 do begin x := x + y * z; y := y * 0.9999999 + 0.0000001; z := 1.5 - "
    "z end;\n"
    "  Result := x end;\n"
    "begin end.",
    "function Work() local x, y, z = 0.0, 1.0, 0.5\n"
    "  for i = 1, 10000000 do x = x + y * z; y = y * 0.9999999 + 0.0000001; z = 1.5 - z end\n"
    "  return x end",
    0};  // checked against Lua's own result

// Our strings grow in place; Lua's idiomatic way to build one is a table of pieces and concat.
const Program kStrings = {
    "function Work: Integer; var s: String; i, n: Integer;\n"
    "begin s := ''; for i := 1 to 100000 do s := s + Chr(97 + i mod 26);\n"
    "  s := s + 'end'; n := 0;\n"
    "  for i := 1 to Length(s) do if s[i] = 'q' then n := n + 1;\n"
    "  Result := n * 100000 + Pos('end', s) end;\n"
    "begin end.",
    "function Work() local parts = {}\n"
    "  for i = 1, 100000 do parts[i] = string.char(97 + i % 26) end\n"
    "  local s = table.concat(parts) .. 'end'; local n = 0\n"
    "  for i = 1, #s do if string.byte(s, i) == 113 then n = n + 1 end end\n"
    "  return n * 100000 + string.find(s, 'end', 1, true) end",
    3846.0 * 100000 + 100001};

const Program kSort = {
    "var a: array[1..100000] of Integer;\n"
    "procedure Sort(lo, hi: Integer); var i, j, pivot, t: Integer;\n"
    "begin i := lo; j := hi; pivot := a[(lo + hi) div 2];\n"
    "  repeat\n"
    "    while a[i] < pivot do i := i + 1;\n"
    "    while a[j] > pivot do j := j - 1;\n"
    "    if i <= j then begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1 end\n"
    "  until i > j;\n"
    "  if lo < j then Sort(lo, j); if i < hi then Sort(i, hi) end;\n"
    "function Work: Integer; var i, seed: Integer;\n"
    "begin seed := 12345; for i := 1 to 100000 do begin seed := (seed * 1103515245 + 12345) and "
    "$7FFFFFFF; a[i] := seed mod 1000000 end;\n"
    "  Sort(1, 100000); Result := 0; for i := 2 to 100000 do if a[i - 1] > a[i] then Result := "
    "Result + 1;\n"
    "  Result := Result * 1000000 + a[50000] end;\n"
    "begin end.",
    "local a = {}\n"
    "local function Sort(lo, hi) local i, j = lo, hi; local pivot = a[(lo + hi) // 2]\n"
    "  repeat\n"
    "    while a[i] < pivot do i = i + 1 end\n"
    "    while a[j] > pivot do j = j - 1 end\n"
    "    if i <= j then local t = a[i]; a[i] = a[j]; a[j] = t; i = i + 1; j = j - 1 end\n"
    "  until i > j\n"
    "  if lo < j then Sort(lo, j) end; if i < hi then Sort(i, hi) end end\n"
    "function Work() local seed = 12345\n"
    "  for i = 1, 100000 do seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF; a[i] = seed % 1000000 "
    "end\n"
    "  Sort(1, 100000); local r = 0; for i = 2, 100000 do if a[i - 1] > a[i] then r = r + 1 end "
    "end\n"
    "  return r * 1000000 + a[50000] end",
    0};

class LuaSide {
 public:
  explicit LuaSide(const char* source) : state_(luaL_newstate()) {
    luaL_openlibs(state_);
    if (luaL_dostring(state_, source) != LUA_OK) throw std::runtime_error(lua_tostring(state_, -1));
  }
  ~LuaSide() { lua_close(state_); }
  LuaSide(const LuaSide&) = delete;
  LuaSide& operator=(const LuaSide&) = delete;

  double Run() {
    lua_getglobal(state_, "Work");
    if (lua_pcall(state_, 0, 1, 0) != LUA_OK) throw std::runtime_error(lua_tostring(state_, -1));
    const double value = lua_tonumber(state_, -1);
    lua_pop(state_, 1);
    return value;
  }

 private:
  lua_State* state_;
};

class ScriptSide {
 public:
  explicit ScriptSide(const char* source) {
    script_.SetStepBudget(1LL << 40);
    if (!script_.Compile(source)) throw std::runtime_error(script_.Messages().front());
    if (!script_.RunMain().ok) throw std::runtime_error("main block failed");
  }

  double Run() {
    const Platform::ScriptCallResult result = script_.Call("Work");
    if (!result.ok) throw std::runtime_error(result.error);
    return result.value.real != 0 ? result.value.real : static_cast<double>(result.value.integer);
  }

 private:
  Platform::Script script_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void Compare(benchmark::State& state, const Program& program) {
  ScriptSide ours(program.script);
  LuaSide lua(program.lua);
  std::vector<double> ourTimes;
  std::vector<double> luaTimes;
  for (auto _ : state) {
    double start = ZindarBench::ThreadCpuSeconds();
    const double ourResult = ours.Run();
    double end = ZindarBench::ThreadCpuSeconds();
    ourTimes.push_back(end - start);
    start = end;
    const double luaResult = lua.Run();
    end = ZindarBench::ThreadCpuSeconds();
    luaTimes.push_back(end - start);
    // Both must compute the same thing, or the comparison says nothing.
    if (ourResult != luaResult || (program.expected != 0 && ourResult != program.expected)) {
      state.SkipWithError(
          ("results differ: " + std::to_string(ourResult) + " vs " + std::to_string(luaResult))
              .c_str());
      return;
    }
  }
  const double ourMs = Median(ourTimes) * 1e3;
  const double luaMs = Median(luaTimes) * 1e3;
  state.counters["script_ms"] = ourMs;
  state.counters["lua_ms"] = luaMs;
  state.counters["ratio"] = luaMs > 0 ? ourMs / luaMs : 0;
}

BENCHMARK_CAPTURE(Compare, Fibonacci27, kFibonacci)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Compare, RealArithmetic10M, kRealArithmetic)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(Compare, String100k, kStrings)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Compare, Sort100k, kSort)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
