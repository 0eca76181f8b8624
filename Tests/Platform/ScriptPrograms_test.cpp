#include "Platform/Script/Script.h"

#include <gtest/gtest.h>

namespace {

using Platform::Script;
using Platform::ScriptArguments;
using Platform::ScriptValue;

// Compiles and runs `source` with a Log host function; returns its lines joined by '|', or the
// compiler's or machine's message.
std::string RunLogged(const std::string& source) {
  Script script;
  std::string log;
  script.RegisterHost("procedure Log(s: String);", [&log](const ScriptArguments& arguments) {
    log += (log.empty() ? "" : "|") + arguments.Text(0);
    return ScriptValue{};
  });
  if (!script.Compile(source)) return script.Messages().front();
  const auto result = script.RunMain();
  if (!result.ok) return log + "!" + result.error;
  return log;
}

struct ProgramCase {
  const char* source;
  const char* log;
};

TEST(ScriptProgramsTest, LogWhatPascalGives) {
  const ProgramCase cases[] = {
      // Lexing: comments, letter case, literals.
      {"begin { one } (* two *) // three\n LOG('a''b' + #65#66 + 'c'#33); end.", "a'bABc!"},
      {"program P; var X: integer; BEGIN x := $1F; Log(IntToStr(X)) End.", "31"},
      // Precedence and the operators' types.
      {"begin Log(IntToStr(2 + 3 * 4 - 10 div 3 mod 2)); Log(FloatToStr(7 / 2)); Log(FloatToStr(6 / 3)) end.", "13|3.5|2"},
      {"begin Log(IntToStr(-7 div 2) + ' ' + IntToStr(-7 mod 2) + ' ' + IntToStr(7 mod -2)) end.", "-3 -1 1"},
      {"begin Log(IntToStr(12 and 10) + ' ' + IntToStr(12 or 3) + ' ' + IntToStr(12 xor 10) + ' ' + IntToStr(not 0)) end.", "8 15 6 -1"},
      {"begin Log(IntToStr(1 shl 4) + ' ' + IntToStr(256 shr 4) + ' ' + IntToStr(-1 shr 28) + ' ' + IntToStr(1 shl 31)) end.", "16 16 15 -2147483648"},
      {"var i: Integer; begin i := 2147483647; i := i + 1; Log(IntToStr(i)); i := 65536; i := i * 65536 + 5; Log(IntToStr(i)) end.", "-2147483648|5"},
      {"var b: Boolean; begin b := (1 < 2) and not (3 = 4); if b then Log('yes'); if (2 > 1) xor true then Log('no') else Log('xor') end.", "yes|xor"},
      // and/or evaluate their right side only when needed.
      {"var n: Integer;\nfunction Touch(r: Boolean): Boolean; begin n := n + 1; Result := r end;\n"
       "begin if Touch(false) and Touch(true) then; if Touch(true) or Touch(true) then; Log(IntToStr(n)) end.", "2"},
      // Strings: 1-based characters, comparison by character codes, value semantics.
      {"var s, t: String; c: Char; begin s := 'abc'; t := s; t[1] := 'X'; c := s[3]; Log(s + t + c) end.", "abcXbcc"},
      {"begin if 'abc' < 'abd' then Log('1'); if 'Z' < 'a' then Log('2'); if 'ab' < 'abc' then Log('3'); if 'b' > 'abc' then Log('4') end.", "1|2|3|4"},
      {"var c: Char; begin c := 'A'; c := Chr(Ord(c) + 2); Log(c + c); if c = 'C' then Log('C') end.", "CC|C"},
      // Reals: Single keeps its precision, Integer mixes in.
      {"var s: Single; d: Double; begin s := 0.1; d := 0.1; if s <> d then Log('differ'); d := 1 + 0.5; Log(FloatToStr(d * 2)) end.", "differ|3"},
      {"begin Log(FloatToStr(1 / 3)); Log(FloatToStr(1e20)); Log(FloatToStr(-1.5e-7)); Log(FloatToStr(0.1 + 0.2)) end.",
       "0.333333333333333|1E20|-1.5E-7|0.3"},
      {"begin Log(FloatToStr(0.000001) + ' ' + FloatToStr(0.0000123) + ' ' + FloatToStr(1e14) + ' ' + FloatToStr(1e15) + ' ' + FloatToStr(1234567890123456.0) + ' ' + FloatToStr(-0.00005)) end.",
       "1E-6 0.0000123 100000000000000 1E15 1.23456789012346E15 -0.00005"},
      // const and initialized variables.
      {"const Name = 'go'; Count = 3; Half: Double = 0.5; var n: Integer = 4;\n"
       "begin Log(Name + IntToStr(Count + n)); Log(FloatToStr(Half)) end.", "go7|0.5"},
      // Statements.
      {"var i: Integer; s: String; begin for i := 1 to 5 do s := s + IntToStr(i); for i := 3 downto 1 do s := s + '-' + IntToStr(i); Log(s) end.",
       "12345-3-2-1"},
      {"var i: Integer; begin for i := 5 to 1 do Log('never'); i := 0; while i < 3 do i := i + 1; Log(IntToStr(i)) end.", "3"},
      {"var i, n: Integer; begin i := 10; repeat i := i - 3; n := n + 1 until i < 0; Log(IntToStr(i) + ' ' + IntToStr(n)) end.", "-2 4"},
      {"var i: Integer; s: String;\nbegin for i := 1 to 10 do begin if i mod 2 = 0 then continue; if i > 7 then break; s := s + IntToStr(i) end; Log(s) end.",
       "1357"},
      {"var i: Integer; s: String;\nbegin i := 0; while true do begin i := i + 1; if i = 2 then continue; if i = 5 then break; s := s + IntToStr(i) end; Log(s) end.",
       "134"},
      {"var i, n: Integer; begin repeat n := n + 1; if n < 3 then continue; break until false; Log(IntToStr(n)) end.", "3"},
      // The counter may end at the last Integer without wrapping around.
      {"var i, n: Integer; begin for i := 2147483646 to 2147483647 do n := n + 1; Log(IntToStr(n)) end.", "2"},
      {"var i: Integer; begin if false then Log('a') else if true then Log('b') else Log('c') end.", "b"},
      {"var i: Integer; s: String;\nbegin for i := 0 to 12 do case i of 1: s := s + 'a'; 2, 3: s := s + 'b'; 5..7, 9: s := s + 'c'; 10: ; else s := s + '.'; s := s + ',' end; Log(s) end.",
       ".,abb.,ccc.,c.,.,"},
      {"var c: Char; begin c := 'q'; case c of 'a'..'m': Log('low'); 'n'..'z': Log('high') end; case 3 > 2 of true: Log('t') end end.", "high|t"},
      // Routines: value and var parameters, Result, the function's name, exit, recursion, forward.
      {"procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t end;\n"
       "var x, y: Integer; begin x := 1; y := 2; Swap(x, y); Log(IntToStr(x) + IntToStr(y)) end.", "21"},
      {"procedure Bump(n: Integer; var s: String); begin n := n + 1; s := s + IntToStr(n) end;\n"
       "procedure Twice(var s: String); begin Bump(1, s); Bump(5, s) end;\n"
       "var t: String; n: Integer; begin n := 7; Twice(t); Bump(n, t); Log(t + ' ' + IntToStr(n)) end.", "268 7"},
      {"function Fib(n: Integer): Integer; begin if n < 2 then Fib := n else Fib := Fib(n - 1) + Fib(n - 2) end;\n"
       "begin Log(IntToStr(Fib(20))) end.", "6765"},
      {"function Sign(x: Double): Integer; begin Result := 1; if x < 0 then begin Result := -1; exit end; if x = 0 then exit(0) end;\n"
       "begin Log(IntToStr(Sign(-2)) + IntToStr(Sign(0)) + IntToStr(Sign(5))) end.", "-101"},
      {"function IsOdd(n: Integer): Boolean; forward;\nfunction IsEven(n: Integer): Boolean; begin if n = 0 then Result := true else Result := IsOdd(n - 1) end;\n"
       "function IsOdd(n: Integer): Boolean; begin if n = 0 then Result := false else Result := IsEven(n - 1) end;\n"
       "begin if IsEven(10) and IsOdd(7) then Log('ok') end.", "ok"},
      {"var i: Integer; begin for i := 1 to 3 do begin if i = 2 then exit; Log(IntToStr(i)) end end.", "1"},
      {"function Half(x: Single): Single; begin Result := x / 2 end; begin Log(FloatToStr(Half(3))) end.", "1.5"},
      // Library routines.
      {"begin Log(Copy('abcdef', 2, 3) + Copy('abc', 0, 2) + Copy('abc', 3, 10) + Copy('abc', 4, 1) + '.'); Log(IntToStr(Pos('cd', 'abcdcd')) + IntToStr(Pos('x', 'abc'))) end.",
       "bcdabc.|30"},
      {"begin Log(UpperCase('aBc1') + LowerCase('XyZ') + '[' + Trim('  a b  ') + ']' + IntToStr(Length('hello'))) end.", "ABC1xyz[a b]5"},
      {"var i: Integer; begin i := 5; Inc(i); Inc(i, 10); Dec(i, 3); Dec(i); Log(IntToStr(i) + IntToStr(StrToInt('-42'))) end.", "12-42"},
      {"begin Log(IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Round(-2.5)) + IntToStr(Round(2.6)) + IntToStr(Trunc(-2.7))) end.", "24-23-2"},
      {"begin Log(IntToStr(Abs(-3)) + FloatToStr(Abs(-1.5)) + IntToStr(Min(3, 2)) + FloatToStr(Max(1, 2.5)) + IntToStr(Sqr(7))) end.", "31.522.549"},
      {"begin Log(IntToStr(StrToIntDef('12x', -1) + StrToIntDef('+40', 0)) + ' ' + FloatToStr(Int(-2.75)) + ' ' + FloatToStr(Frac(-2.75)) + ' ' + FloatToStr(ArcTan(1) * 4)) end.",
       "39 -2 -0.75 3.14159265358979"},
      {"begin Log(FloatToStr(Sqrt(16)) + ' ' + FloatToStr(Sin(0)) + ' ' + FloatToStr(Cos(0))) end.", "4 0 1"},
      {"var n: Integer; begin n := -42; Log(Format('[%d|%5d|%-4d|%.4d|%x|%.4X]', [n, 7, 3, 5, 255, 171])) end.", "[-42|    7|3   |0005|FF|00AB]"},
      {"begin Log(Format('%s=%6.2f %f %.0f %s %3s%%', ['pi', 3.14159, 2.5, 2.5, 'c', 'ab'])) end.", "pi=  3.14 2.50 3 c  ab%"},
      {"begin Log(Format('%.0f %.0f %.1f %.2f %.1f', [0.5, 1.5, 0.25, -0.001, 99.96])) end.", "1 2 0.3 0.00 100.0"},
      {"begin Log(Format('%d', ['x'])) end.", "!Format '%d' invalid or incompatible with argument"},
      {"begin Log(Format('%d %d', [1])) end.", "!Format '%d' invalid or incompatible with argument"},
      // Static arrays.
      {"var a: array[1..5] of Integer; i, j: Integer; s: String;\n"
       "procedure Swap(var x, y: Integer); var t: Integer; begin t := x; x := y; y := t end;\n"
       "begin for i := 1 to 5 do a[i] := (i * 7) mod 5; for i := Low(a) to High(a) - 1 do for j := i + 1 to High(a) do if a[j] < a[i] then Swap(a[i], a[j]);\n"
       "  for i := 1 to Length(a) do s := s + IntToStr(a[i]); Log(s) end.", "01234"},
      {"var names: array[-1..1] of String; k: array[0..2] of Single; i: Integer;\n"
       "begin names[-1] := 'a'; names[1] := 'c'; k[2] := 0.1; k[0] := 3; for i := -1 to 1 do Log('[' + names[i] + ']'); if k[2] <> 0.1 then Log(FloatToStr(k[0])) end.",
       "[a]|[]|[c]|3"},
      {"function Sum(n: Integer): Integer; var a: array[0..3] of Integer; i: Integer;\n"
       "begin for i := 0 to 3 do a[i] := a[i] + n; if n > 0 then Result := a[0] + Sum(n - 1) else Result := 0 end;\n"
       "begin Log(IntToStr(Sum(4))) end.", "10"},
      {"var a: array[1..3] of Integer; i: Integer; begin i := 4; a[i] := 1 end.", "!Range check error"},
      // Folded instruction forms: constants and locals as operands, real comparisons, appending.
      {"var x: Double; i: Integer; begin x := 10; for i := 1 to 3 do x := 1.5 - x; Log(FloatToStr(x)) end.", "-8.5"},
      {"function F(x: Double): Integer; begin if x < 2.5 then Result := 1 else if 2.5 < x then Result := 2 else Result := 3 end;\n"
       "begin Log(IntToStr(F(1)) + IntToStr(F(3)) + IntToStr(F(2.5))) end.", "123"},
      {"function G(a, b: Integer): Integer; var k: Integer; begin k := 3; Result := (a - b) * (7 - a) + (a shl k) - (b mod 4) + k end;\n"
       "begin Log(IntToStr(G(5, 2)) + ' ' + IntToStr(G(-1, 7))) end.", "47 -72"},
      {"var s: String; function Grow: String; begin s := s + 'x'; Result := 'y' end;\n"
       "procedure Add(var t: String); begin t := t + '-' + t end;\n"
       "begin s := 'a'; s := s + Grow + 'z'; Log(s); Add(s); Log(s) end.", "ayz|ayz-ayz"},
      {"function D(n: Integer): Integer; begin Result := n div 0 end; begin Log(IntToStr(D(1))) end.", "!Division by zero"},
      // Runtime faults end the call with their message.
      {"var i: Integer; begin Log('a'); i := 0; Log(IntToStr(1 div i)) end.", "a!Division by zero"},
      {"var s: String; begin s := 'ab'; Log(s[3]) end.", "!Range check error"},
      {"begin Log(IntToStr(StrToInt('12x'))) end.", "!\"12x\" is an invalid integer"},
  };
  for (const auto& test : cases) EXPECT_EQ(RunLogged(test.source), test.log) << test.source;
}

}  // namespace
