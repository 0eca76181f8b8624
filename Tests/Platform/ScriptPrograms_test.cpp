/*
 * Runs small Pascal programs through the script compiler and machine and compares what they log
 * with the text a Pascal program should give. Three tests hold tables of source and expected text,
 * and each row goes through RunLogged, which registers the Log host function, compiles, runs the
 * main block and folds the outcome into one string. Because logged lines, a compiler message and a
 * runtime fault all end up in that string, one comparison covers every outcome. Log is registered
 * before compilation, and the programs call it without declaring it. Rows share no Script and no
 * log, so their order in a table doesn't matter to the result.
 */
#include <gtest/gtest.h>

#include "Platform/Script/Script.h"

namespace {

using Platform::Script;
using Platform::ScriptArguments;
using Platform::ScriptValue;

// Compiles and runs `source` with a Log host function; returns its lines joined by '|', or the
// compiler's or machine's message.
std::string RunLogged(const std::string& source) {
  // A new Script for each call keeps one program's names and globals away from the next. The rows
  // need this: many declare the same names, such as `i`, `s` or `TColor`, with different types or
  // members. Many also count on globals starting at zero or empty. The repeat loop that logs "-2
  // 4" never sets `n` before `n := n + 1`, so a value left over from an earlier row would change
  // its 4.
  Script script;
  // The text is kept outside the machine, so whatever was logged before a fault is still here once
  // the run has ended and can be put in front of the error. The callback below holds a reference
  // to this string, so it has to stay alive for as long as the program can still call Log, which
  // here means until RunMain returns.
  std::string log;
  // The host function is declared in Pascal syntax, and its single String parameter shapes the
  // rows: numbers have to pass through IntToStr, FloatToStr or Format first, so nearly every row
  // also exercises those routines. A fault in IntToStr will therefore show up in rows about loops
  // or records. The name is matched without regard to letter case, as the rows calling `LOG` and
  // `log` require. Capturing by reference is what lets the text reach the string that RunLogged
  // returns.
  script.RegisterHost("procedure Log(s: String);", [&log](const ScriptArguments& arguments) {
    // The parentheses matter: without them `+` would bind to the "|" branch alone, an empty log
    // would only ever gain "", and nothing would be recorded. The bar depends on the log being
    // empty, not on the number of calls. Logging '' and then 'a' gives "a", but 'a' and then ''
    // gives "a|". Rows that may log empty text therefore wrap it in brackets, as in
    // "[a]|[]|[c]|3". A bar can also come from the program itself: the `%5d|%-4d` row logs all its
    // bars in one call.
    log += (log.empty() ? "" : "|") + arguments.Text(0);
    // The callback has to return a ScriptValue, but Log is declared as a procedure and has no
    // result, so a default one is handed back and no program can read it.
    return ScriptValue{};
  });
  // Nothing has run yet, so the log is empty and the first message alone becomes the result. It
  // carries no "!", which keeps a refused program apart from one that failed while running. No row
  // expects a compiler message, so a refusal always appears as a mismatch with the message as the
  // actual value. front() needs an element, so this line relies on a failed Compile leaving at
  // least one message.
  if (!script.Compile(source)) return script.Messages().front();
  // All Log calls happen inside this call, on the program's main block. A fault comes back as
  // data, with `ok` false and the text in `error`, and that covers both the machine's own faults,
  // such as a division by zero, and an exception the program raised but did not catch. Leaving the
  // main block through `exit` counts as a normal end: the loop that exits at i = 2 is expected to
  // give plain "1". No step or time limit is set here.
  const auto result = script.RunMain();
  // The "!" follows the logged text directly, without a bar. A program that logs 'a' and then
  // divides by zero gives "a!Division by zero", and one that fails before logging anything gives
  // "!Range check error". Keeping the log shows how far the program got: "cleanup!x" proves that
  // the finally block ran before the uncaught exception ended the call. A "!" in an expected text
  // is not always a fault, since the set row logs one itself in "aefgz!38".
  if (!result.ok) return log + "!" + result.error;
  // A normal end returns the lines alone, which is an empty string if Log was never called. No row
  // expects an empty string, so a program that compiles and ends without reaching its Log calls
  // still fails its comparison.
  return log;
}

// Rows fill this aggregate by position, program first and expected text second. Both members have
// the same type, so swapping them still compiles. C++ joins adjacent string literals, so the comma
// between the program and its expected text is all that keeps them apart; without it they would
// merge into `source` and leave `log` null. The pointers refer to string literals, which live for
// the whole run, so a row owns nothing.
struct ProgramCase {
  // A complete program, usually built from several adjacent literals. The pieces are joined with
  // nothing between them, so a space needed at a seam must be written inside one of them, and a
  // line ends only where `\n` appears. That matters in the first row, where `// three` would
  // otherwise swallow the rest of the program, including its `end.`.
  const char* source;
  // The exact string RunLogged must return: lines joined by "|", then "!" and the message if the
  // run failed. It is compared as a whole, so the number of Log calls, their order and every space
  // count. In "pi=  3.14 2.50 3 c  ab%" the double spaces are padding from `%6.2f` and `%3s`, not
  // layout.
  const char* log;
};

// The rows follow Pascal's rules where they part from those of C++. In `2 + 3 * 4 - 10 div 3 mod
// 2`, `div` and `mod` rank with `*` and go left to right, so it is 14 - (3 mod 2) = 13. `/` always
// gives a real, so 7 / 2 is 3.5. `and` binds tighter than `<`, hence the parentheses in `(1 < 2)
// and not (3 = 4)`. `shr` brings in zeros, so `-1 shr 28` leaves the top four of 32 bits, which is
// 15. With i = 65536, `i * 65536 + 5` loses the 2^32 and leaves 5.
TEST(ScriptProgramsTest, LogWhatPascalGives) {
  // Two rounding rules meet in this table and both must hold. Round sends a half to the even
  // neighbour, so 2.5 gives 2 and 3.5 gives 4, while Format sends it away from zero, so `%.0f`
  // turns 0.5 into 1 and 2.5 into 3. Format also drops the sign of a value that rounds to zero:
  // -0.001 under `%.2f` reads 0.00. FloatToStr keeps 15 significant digits, which is why 0.1 + 0.2
  // reads 0.3. It writes 1e14 and 0.0000123 in plain digits but 1e15 and 0.000001 with an
  // exponent.
  const ProgramCase cases[] = {
      // Lexing: comments, letter case, literals.
      {"begin { one } (* two *) // three\n LOG('a''b' + #65#66 + 'c'#33); end.", "a'bABc!"},
      {"program P; var X: integer; BEGIN x := $1F; Log(IntToStr(X)) End.", "31"},
      // Precedence and the operators' types.
      {"begin Log(IntToStr(2 + 3 * 4 - 10 div 3 mod 2)); Log(FloatToStr(7 / 2)); Log(FloatToStr(6 "
       "/ 3)) end.",
       "13|3.5|2"},
      {"begin Log(IntToStr(-7 div 2) + ' ' + IntToStr(-7 mod 2) + ' ' + IntToStr(7 mod -2)) end.",
       "-3 -1 1"},
      {"begin Log(IntToStr(12 and 10) + ' ' + IntToStr(12 or 3) + ' ' + IntToStr(12 xor 10) + ' ' "
       "+ IntToStr(not 0)) end.",
       "8 15 6 -1"},
      {"begin Log(IntToStr(1 shl 4) + ' ' + IntToStr(256 shr 4) + ' ' + IntToStr(-1 shr 28) + ' ' "
       "+ IntToStr(1 shl 31)) end.",
       "16 16 15 -2147483648"},
      {"var i: Integer; begin i := 2147483647; i := i + 1; Log(IntToStr(i)); i := 65536; i := i * "
       "65536 + 5; Log(IntToStr(i)) end.",
       "-2147483648|5"},
      {"var b: Boolean; begin b := (1 < 2) and not (3 = 4); if b then Log('yes'); if (2 > 1) xor "
       "true then Log('no') else Log('xor') end.",
       "yes|xor"},
      // and/or evaluate their right side only when needed.
      {"var n: Integer;\nfunction Touch(r: Boolean): Boolean; begin n := n + 1; Result := r end;\n"
       "begin if Touch(false) and Touch(true) then; if Touch(true) or Touch(true) then; "
       "Log(IntToStr(n)) end.",
       "2"},
      // Strings: 1-based characters, comparison by character codes, value semantics.
      {"var s, t: String; c: Char; begin s := 'abc'; t := s; t[1] := 'X'; c := s[3]; Log(s + t + "
       "c) end.",
       "abcXbcc"},
      {"begin if 'abc' < 'abd' then Log('1'); if 'Z' < 'a' then Log('2'); if 'ab' < 'abc' then "
       "Log('3'); if 'b' > 'abc' then Log('4') end.",
       "1|2|3|4"},
      {"var c: Char; begin c := 'A'; c := Chr(Ord(c) + 2); Log(c + c); if c = 'C' then Log('C') "
       "end.",
       "CC|C"},
      // Reals: Single keeps its precision, Integer mixes in.
      {"var s: Single; d: Double; begin s := 0.1; d := 0.1; if s <> d then Log('differ'); d := 1 + "
       "0.5; Log(FloatToStr(d * 2)) end.",
       "differ|3"},
      {"begin Log(FloatToStr(1 / 3)); Log(FloatToStr(1e20)); Log(FloatToStr(-1.5e-7)); "
       "Log(FloatToStr(0.1 + 0.2)) end.",
       "0.333333333333333|1E20|-1.5E-7|0.3"},
      {"begin Log(FloatToStr(0.000001) + ' ' + FloatToStr(0.0000123) + ' ' + FloatToStr(1e14) + ' "
       "' + FloatToStr(1e15) + ' ' + FloatToStr(1234567890123456.0) + ' ' + FloatToStr(-0.00005)) "
       "end.",
       "1E-6 0.0000123 100000000000000 1E15 1.23456789012346E15 -0.00005"},
      // const and initialized variables.
      {"const Name = 'go'; Count = 3; Half: Double = 0.5; var n: Integer = 4;\n"
       "begin Log(Name + IntToStr(Count + n)); Log(FloatToStr(Half)) end.",
       "go7|0.5"},
      // Statements.
      {"var i: Integer; s: String; begin for i := 1 to 5 do s := s + IntToStr(i); for i := 3 "
       "downto 1 do s := s + '-' + IntToStr(i); Log(s) end.",
       "12345-3-2-1"},
      {"var i: Integer; begin for i := 5 to 1 do Log('never'); i := 0; while i < 3 do i := i + 1; "
       "Log(IntToStr(i)) end.",
       "3"},
      {"var i, n: Integer; begin i := 10; repeat i := i - 3; n := n + 1 until i < 0; "
       "Log(IntToStr(i) + ' ' + IntToStr(n)) end.",
       "-2 4"},
      {"var i: Integer; s: String;\nbegin for i := 1 to 10 do begin if i mod 2 = 0 then continue; "
       "if i > 7 then break; s := s + IntToStr(i) end; Log(s) end.",
       "1357"},
      {"var i: Integer; s: String;\nbegin i := 0; while true do begin i := i + 1; if i = 2 then "
       "continue; if i = 5 then break; s := s + IntToStr(i) end; Log(s) end.",
       "134"},
      {"var i, n: Integer; begin repeat n := n + 1; if n < 3 then continue; break until false; "
       "Log(IntToStr(n)) end.",
       "3"},
      // The counter may end at the last Integer without wrapping around.
      {"var i, n: Integer; begin for i := 2147483646 to 2147483647 do n := n + 1; Log(IntToStr(n)) "
       "end.",
       "2"},
      {"var i: Integer; begin if false then Log('a') else if true then Log('b') else Log('c') end.",
       "b"},
      {"var i: Integer; s: String;\nbegin for i := 0 to 12 do case i of 1: s := s + 'a'; 2, 3: s "
       ":= s + 'b'; 5..7, 9: s := s + 'c'; 10: ; else s := s + '.'; s := s + ',' end; Log(s) end.",
       ".,abb.,ccc.,c.,.,"},
      {"var c: Char; begin c := 'q'; case c of 'a'..'m': Log('low'); 'n'..'z': Log('high') end; "
       "case 3 > 2 of true: Log('t') end end.",
       "high|t"},
      // Routines: value and var parameters, Result, the function's name, exit, recursion, forward.
      {"procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t end;\n"
       "var x, y: Integer; begin x := 1; y := 2; Swap(x, y); Log(IntToStr(x) + IntToStr(y)) end.",
       "21"},
      {"procedure Bump(n: Integer; var s: String); begin n := n + 1; s := s + IntToStr(n) end;\n"
       "procedure Twice(var s: String); begin Bump(1, s); Bump(5, s) end;\n"
       "var t: String; n: Integer; begin n := 7; Twice(t); Bump(n, t); Log(t + ' ' + IntToStr(n)) "
       "end.",
       "268 7"},
      {"function Fib(n: Integer): Integer; begin if n < 2 then Fib := n else Fib := Fib(n - 1) + "
       "Fib(n - 2) end;\n"
       "begin Log(IntToStr(Fib(20))) end.",
       "6765"},
      {"function Sign(x: Double): Integer; begin Result := 1; if x < 0 then begin Result := -1; "
       "exit end; if x = 0 then exit(0) end;\n"
       "begin Log(IntToStr(Sign(-2)) + IntToStr(Sign(0)) + IntToStr(Sign(5))) end.",
       "-101"},
      {"function IsOdd(n: Integer): Boolean; forward;\nfunction IsEven(n: Integer): Boolean; begin "
       "if n = 0 then Result := true else Result := IsOdd(n - 1) end;\n"
       "function IsOdd(n: Integer): Boolean; begin if n = 0 then Result := false else Result := "
       "IsEven(n - 1) end;\n"
       "begin if IsEven(10) and IsOdd(7) then Log('ok') end.",
       "ok"},
      {"var i: Integer; begin for i := 1 to 3 do begin if i = 2 then exit; Log(IntToStr(i)) end "
       "end.",
       "1"},
      {"function Half(x: Single): Single; begin Result := x / 2 end; begin "
       "Log(FloatToStr(Half(3))) end.",
       "1.5"},
      // Library routines.
      {"begin Log(Copy('abcdef', 2, 3) + Copy('abc', 0, 2) + Copy('abc', 3, 10) + Copy('abc', 4, "
       "1) + '.'); Log(IntToStr(Pos('cd', 'abcdcd')) + IntToStr(Pos('x', 'abc'))) end.",
       "bcdabc.|30"},
      {"begin Log(UpperCase('aBc1') + LowerCase('XyZ') + '[' + Trim('  a b  ') + ']' + "
       "IntToStr(Length('hello'))) end.",
       "ABC1xyz[a b]5"},
      {"var i: Integer; begin i := 5; Inc(i); Inc(i, 10); Dec(i, 3); Dec(i); Log(IntToStr(i) + "
       "IntToStr(StrToInt('-42'))) end.",
       "12-42"},
      {"begin Log(IntToStr(Round(2.5)) + IntToStr(Round(3.5)) + IntToStr(Round(-2.5)) + "
       "IntToStr(Round(2.6)) + IntToStr(Trunc(-2.7))) end.",
       "24-23-2"},
      {"begin Log(IntToStr(Abs(-3)) + FloatToStr(Abs(-1.5)) + IntToStr(Min(3, 2)) + "
       "FloatToStr(Max(1, 2.5)) + IntToStr(Sqr(7))) end.",
       "31.522.549"},
      {"begin Log(IntToStr(StrToIntDef('12x', -1) + StrToIntDef('+40', 0)) + ' ' + "
       "FloatToStr(Int(-2.75)) + ' ' + FloatToStr(Frac(-2.75)) + ' ' + FloatToStr(ArcTan(1) * 4)) "
       "end.",
       "39 -2 -0.75 3.14159265358979"},
      {"begin Log(FloatToStr(Sqrt(16)) + ' ' + FloatToStr(Sin(0)) + ' ' + FloatToStr(Cos(0))) end.",
       "4 0 1"},
      {"var n: Integer; begin n := -42; Log(Format('[%d|%5d|%-4d|%.4d|%x|%.4X]', [n, 7, 3, 5, 255, "
       "171])) end.",
       "[-42|    7|3   |0005|FF|00AB]"},
      {"begin Log(Format('%s=%6.2f %f %.0f %s %3s%%', ['pi', 3.14159, 2.5, 2.5, 'c', 'ab'])) end.",
       "pi=  3.14 2.50 3 c  ab%"},
      {"begin Log(Format('%.0f %.0f %.1f %.2f %.1f', [0.5, 1.5, 0.25, -0.001, 99.96])) end.",
       "1 2 0.3 0.00 100.0"},
      {"begin Log(Format('%d', ['x'])) end.", "!Format '%d' invalid or incompatible with argument"},
      {"begin Log(Format('%d %d', [1])) end.",
       "!Format '%d' invalid or incompatible with argument"},
      // Static arrays.
      {"var a: array[1..5] of Integer; i, j: Integer; s: String;\n"
       "procedure Swap(var x, y: Integer); var t: Integer; begin t := x; x := y; y := t end;\n"
       "begin for i := 1 to 5 do a[i] := (i * 7) mod 5; for i := Low(a) to High(a) - 1 do for j := "
       "i + 1 to High(a) do if a[j] < a[i] then Swap(a[i], a[j]);\n"
       "  for i := 1 to Length(a) do s := s + IntToStr(a[i]); Log(s) end.",
       "01234"},
      {"var names: array[-1..1] of String; k: array[0..2] of Single; i: Integer;\n"
       "begin names[-1] := 'a'; names[1] := 'c'; k[2] := 0.1; k[0] := 3; for i := -1 to 1 do "
       "Log('[' + names[i] + ']'); if k[2] <> 0.1 then Log(FloatToStr(k[0])) end.",
       "[a]|[]|[c]|3"},
      {"function Sum(n: Integer): Integer; var a: array[0..3] of Integer; i: Integer;\n"
       "begin for i := 0 to 3 do a[i] := a[i] + n; if n > 0 then Result := a[0] + Sum(n - 1) else "
       "Result := 0 end;\n"
       "begin Log(IntToStr(Sum(4))) end.",
       "10"},
      {"var a: array[1..3] of Integer; i: Integer; begin i := 4; a[i] := 1 end.",
       "!Range check error"},
      // Folded instruction forms: constants and locals as operands, real comparisons, appending.
      {"var x: Double; i: Integer; begin x := 10; for i := 1 to 3 do x := 1.5 - x; "
       "Log(FloatToStr(x)) end.",
       "-8.5"},
      {"function F(x: Double): Integer; begin if x < 2.5 then Result := 1 else if 2.5 < x then "
       "Result := 2 else Result := 3 end;\n"
       "begin Log(IntToStr(F(1)) + IntToStr(F(3)) + IntToStr(F(2.5))) end.",
       "123"},
      {"function G(a, b: Integer): Integer; var k: Integer; begin k := 3; Result := (a - b) * (7 - "
       "a) + (a shl k) - (b mod 4) + k end;\n"
       "begin Log(IntToStr(G(5, 2)) + ' ' + IntToStr(G(-1, 7))) end.",
       "47 -72"},
      {"var s: String; function Grow: String; begin s := s + 'x'; Result := 'y' end;\n"
       "procedure Add(var t: String); begin t := t + '-' + t end;\n"
       "begin s := 'a'; s := s + Grow + 'z'; Log(s); Add(s); Log(s) end.",
       "ayz|ayz-ayz"},
      {"function D(n: Integer): Integer; begin Result := n div 0 end; begin Log(IntToStr(D(1))) "
       "end.",
       "!Division by zero"},
      // Runtime faults end the call with their message.
      {"var i: Integer; begin Log('a'); i := 0; Log(IntToStr(1 div i)) end.", "a!Division by zero"},
      {"var s: String; begin s := 'ab'; Log(s[3]) end.", "!Range check error"},
      {"begin Log(IntToStr(StrToInt('12x'))) end.", "!\"12x\" is an invalid integer"},
  };
  // EXPECT_EQ records a mismatch and goes on, so one broken row does not hide the others. Rows
  // have no names, so the program text is streamed into the failure to show which one it was.
  // RunLogged returns a std::string, so the comparison is by content and not by pointer. Some rows
  // check that work is left out: Touch counts its own calls, and the expected 2 means
  // `Touch(false) and ...` and `Touch(true) or ...` each stopped after one. The row up to
  // 2147483647 needs the end test to come before the step, as the counter would otherwise wrap and
  // carry on.
  for (const auto& test : cases) EXPECT_EQ(RunLogged(test.source), test.log) << test.source;
}

// Types, records, arrays, exceptions and the rest of the library, each checked against what a
// Pascal compiler's program gives.
TEST(ScriptProgramsTest, TypesExceptionsAndLibraryLogWhatPascalGives) {
  // Values wrap when stored in a narrower type: a Byte holding 250 plus 10 is 260 - 256 = 4, a
  // ShortInt goes from 127 to -128, and a Cardinal from 0 to 4294967295. Two Cardinals add up in
  // 32 bits, so 4000000000 twice gives 8000000000 - 4294967296 = 3705032704. Mixing Integer -1
  // with Cardinal 5 must still give 4. Records, static arrays and strings copy on assignment, so
  // changing `q`, `b` or a value parameter must leave the source as it was. Random is checked only
  // for its range, so that row does not depend on a seed.
  const ProgramCase cases[] = {
      {"var b: Byte; w: Word; c: Cardinal; i64: Int64; si: ShortInt; sm: SmallInt;\n"
       "begin b := 250; b := b + 10; w := 65535; Inc(w); c := 0; c := c - 1; i64 := 2147483647; "
       "i64 := i64 + 1; si := 127; Inc(si); sm := -32768; Dec(sm);\n"
       "  Log(IntToStr(b) + ' ' + IntToStr(w) + ' ' + IntToStr(c) + ' ' + IntToStr(i64) + ' ' + "
       "IntToStr(si) + ' ' + IntToStr(sm)) end.",
       "4 0 4294967295 2147483648 -128 32767"},
      {"var a: Int64; begin a := 3000000000; a := a * 3 + 1; Log(IntToStr(a) + ' ' + IntToStr(a "
       "div 7) + ' ' + IntToStr(a mod 1000) + ' ' + IntToStr(-a));\n"
       "  Log(IntToStr(High(Integer)) + ' ' + IntToStr(Low(Int64)) + ' ' + "
       "IntToStr(High(Cardinal)) + ' ' + IntToStr(High(Byte)) + ' ' + IntToStr(Low(SmallInt))) "
       "end.",
       "9000000001 1285714285 1 -9000000001|2147483647 -9223372036854775808 4294967295 255 -32768"},
      {"var i: Integer; c: Cardinal; begin i := -1; c := 5; Log(IntToStr(i + c)); "
       "Log(IntToStr(Integer($FFFFFFFF))); c := 4000000000; c := c + c; Log(IntToStr(c)) end.",
       "4|-1|3705032704"},
      {"type TColor = (Red, Green, Blue); var c: TColor; s: String;\n"
       "begin for c := Red to Blue do s := s + IntToStr(Ord(c)); c := Succ(Red); if c = Green then "
       "s := s + 'g'; c := Pred(Blue);\n"
       "  case c of Red: s := s + 'r'; Green, Blue: s := s + 'gb' end; Log(s + "
       "IntToStr(Ord(High(TColor))) + IntToStr(Ord(Low(TColor)))) end.",
       "012ggb20"},
      {"type TDir = (North, East, South, West); var d: TDir; begin d := TDir(2); if d > East then "
       "Log('past east'); Inc(d); if d = West then Log('west') end.",
       "past east|west"},
      {"type TPoint = record X, Y: Integer; Name: String end; var p, q: TPoint;\n"
       "begin p.X := 1; p.Y := 2; p.Name := 'p'; q := p; q.X := 10; q.Name[1] := 'Q'; "
       "Log(IntToStr(p.X) + IntToStr(q.X) + p.Name + q.Name + IntToStr(q.Y)) end.",
       "110pQ2"},
      {"type TItem = record Id: Integer; Tags: array[1..2] of String end; TList = array[0..2] of "
       "TItem;\n"
       "var list: TList; i: Integer;\n"
       "procedure Fill(var item: TItem; n: Integer); begin item.Id := n; item.Tags[1] := 'a' + "
       "IntToStr(n); item.Tags[2] := 'b' end;\n"
       "function Make(n: Integer): TItem; begin Fill(Result, n * 10) end;\n"
       "begin for i := 0 to 2 do Fill(list[i], i); list[1] := Make(7); for i := Low(list) to "
       "High(list) do Log(IntToStr(list[i].Id) + list[i].Tags[1] + list[i].Tags[2]) end.",
       "0a0b|70a70b|2a2b"},
      {"var a: array of Integer; i, sum: Integer;\n"
       "begin Log(IntToStr(Length(a))); SetLength(a, 5); for i := 0 to High(a) do a[i] := i * i; "
       "SetLength(a, 7); a[6] := 100;\n"
       "  for i := Low(a) to High(a) do sum := sum + a[i]; Log(IntToStr(Length(a)) + ' ' + "
       "IntToStr(sum)); SetLength(a, 2); Log(IntToStr(a[1] + Length(a))) end.",
       "0|7 130|3"},
      {"type TRow = record Name: String; Score: Double end; var rows: array of TRow;\n"
       "begin SetLength(rows, 2); rows[1].Name := 'b'; rows[1].Score := 2.5; Log(rows[0].Name + "
       "'.' + rows[1].Name + FloatToStr(rows[1].Score)); rows[2].Score := 1 end.",
       ".b2.5!Range check error"},
      {"var m: array[1..3, 1..3] of Integer; i, j: Integer; s: String;\n"
       "begin for i := 1 to 3 do for j := 1 to 3 do m[i, j] := i * j; for i := 1 to 3 do s := s + "
       "IntToStr(m[i][i]) + IntToStr(m[i, 4 - i]); Log(s) end.",
       "134493"},
      {"procedure AddTo(var total: Double; const amount: Integer); begin total := total + amount "
       "end;\n"
       "var t: Double; begin t := 0.5; AddTo(t, 2); AddTo(t, 3); Log(FloatToStr(t)) end.",
       "5.5"},
      {"var i: Integer; begin try i := 0; Log(IntToStr(10 div i)); Log('not here') except on E: "
       "Exception do Log('caught ' + E.Message) end; Log('after') end.",
       "caught Division by zero|after"},
      {"procedure Check(n: Integer); begin if n < 0 then raise Exception.Create('negative: ' + "
       "IntToStr(n)); Log('ok ' + IntToStr(n)) end;\n"
       "begin try try Check(1); Check(-2); Check(3) finally Log('finally') end except on E: "
       "Exception do Log(E.Message) end end.",
       "ok 1|finally|negative: -2"},
      {"var i, n: Integer;\n"
       "begin for i := 1 to 5 do begin try if i mod 2 = 0 then raise Exception.Create('even'); n "
       ":= n + i except n := n + 100 end end; Log(IntToStr(n));\n"
       "  try try raise Exception.Create('inner') except on E: Exception do begin Log('first ' + "
       "E.Message); raise end end except on E: Exception do Log('again ' + E.Message) end end.",
       "209|first inner|again inner"},
      {"function Find(limit: Integer): Integer; var i: Integer; begin Result := -1; for i := 1 to "
       "limit do try if i * i > 20 then begin Result := i; exit end except end end;\n"
       "var i: Integer; begin Log(IntToStr(Find(10))); for i := 1 to 10 do try if i = 3 then break "
       "except end; Log(IntToStr(i)) end.",
       "5|3"},
      {"function Deep(n: Integer): Integer; begin if n = 0 then raise Exception.CreateFmt('bottom "
       "%d', [n]); Result := Deep(n - 1) end;\n"
       "begin try Log(IntToStr(Deep(50))) except on E: Exception do Log(E.Message) end; "
       "Log(IntToStr(Deep(3))) end.",
       "bottom 0!bottom 0"},
      {"begin try raise Exception.Create('x') finally Log('cleanup') end end.", "cleanup!x"},
      {"begin Log(FloatToStr(StrToFloat('2.5') * 2) + ' ' + FloatToStr(StrToFloat('-1e3'))); "
       "Log(FloatToStr(StrToFloat('x'))) end.",
       "5 -1000!\"x\" is an invalid float"},
      {"var s: String; begin s := 'Hello World'; Delete(s, 6, 6); Log(s); Insert(', there', s, 6); "
       "Log(s); Delete(s, 1, 100); Log('[' + s + ']'); s := 'ab'; Insert('X', s, 10); Insert('Y', "
       "s, 0); Log(s) end.",
       "Hello|Hello, there|[]|YabX"},
      {"var i, r: Integer; ok: Boolean; x: Double;\n"
       "begin ok := true; for i := 1 to 1000 do begin r := Random(10); if (r < 0) or (r > 9) then "
       "ok := false; x := Random; if (x < 0) or (x >= 1) then ok := false end;\n"
       "  if ok then Log('in range'); Log(IntToStr(Random(0))) end.",
       "in range|0"},
      {"var big: Int64; begin big := 10000000000; Log(Format('%d %x %s', [big, 255, "
       "StringOfChar('*', 3)])); Log(IntToHex(255, 4) + IntToStr(Min(3, -7)) + IntToStr(Max(2, "
       "9))); if Odd(7) and not Odd(4) then Log('odd') end.",
       "10000000000 FF ***|00FF-79|odd"},
      {"begin Log(IntToStr(Round(0.5)) + IntToStr(Round(1.5)) + IntToStr(Round(-1.5)) + "
       "IntToStr(Round(-0.5)) + IntToStr(Round(2.5000001))) end.",
       "02-203"},
      {"Type tBox = Record W: integer END; VAR b: TBOX; BEGIN B.w := 3; log(inttostr(b.W)) END.",
       "3"},
      {"begin Log(FloatToStr(Exp(0)) + ' ' + FloatToStr(Ln(1)) + ' ' + FloatToStr(Power(2, 10)) + "
       "' ' + FloatToStr(Round(Pi * 1000) / 1000)) end.",
       "1 0 1024 3.142"},
      {"var b: Byte; begin b := Byte(300); Log(IntToStr(b) + ' ' + IntToStr(Integer('A')) + "
       "Chr(Ord('a') + 1)) end.",
       "44 65b"},
      {"type T = record S: String end; procedure Change(r: T); begin r.S := 'changed' end; var x: "
       "T; begin x.S := 'kept'; Change(x); Log(x.S) end.",
       "kept"},
      {"var b: Byte; big: Int64; begin b := 7; case b of 1..5: Log('low'); 6, 7: Log('seven') end; "
       "big := 5000000000; case big of 5000000000: Log('big') else Log('other') end end.",
       "seven|big"},
      {"var s: String; begin s := 'abc'; SetLength(s, 2); Log(s + IntToStr(Length(s))); "
       "SetLength(s, 0); Log('[' + s + ']') end.",
       "ab2|[]"},
      {"type TColor = (Red, Green, Blue); var counts: array[Red..Blue] of Integer; c: TColor; s: "
       "String;\n"
       "begin counts[Green] := 2; for c := Low(TColor) to High(TColor) do s := s + "
       "IntToStr(counts[c]); Log(s) end.",
       "020"},
      // Membership in a set written in place.
      {"type TColor = (Red, Green, Blue); var c: Char; i, n: Integer; k: TColor; s: String;\n"
       "begin for c := 'a' to 'z' do if c in ['a', 'e'..'g', 'z'] then s := s + c; for i := 0 to "
       "20 do if i in [2, 3, 10..12] then n := n + i;\n"
       "  k := Blue; if not (k in [Red, Green]) and (k in [Blue]) and not (5 in []) then s := s + "
       "'!'; Log(s + IntToStr(n)) end.",
       "aefgz!38"},
      // Nested routines reach the locals, parameters and Result of the routines around them.
      {"function Sum(n: Integer): Integer;\n"
       "  var total: Integer;\n"
       "  procedure Add(k: Integer); begin total := total + k end;\n"
       "  function Twice(k: Integer): Integer; begin Result := 2 * k end;\n"
       "var i: Integer;\n"
       "begin total := 0; for i := 1 to n do Add(Twice(i)); Result := total end;\n"
       "begin Log(IntToStr(Sum(4))) end.",
       "20"},
      {"procedure Outer(var s: String; depth: Integer);\n"
       "  procedure Inner(k: Integer); begin s := s + IntToStr(k); if k > 0 then Inner(k - 1) "
       "end;\n"
       "begin Inner(depth); if depth > 1 then Outer(s, depth - 1) end;\n"
       "var t: String; begin Outer(t, 3); Log(t) end.",
       "321021010"},
      {"function F(x: Integer): Integer;\n"
       "  procedure SetIt; begin Result := x * 10 end;\n"
       "begin SetIt end;\n"
       "begin Log(IntToStr(F(7))) end.",
       "70"},
      {"type TPair = record A, B: Integer end;\n"
       "function Build: String;\n"
       "  var p: TPair; names: array[1..2] of String;\n"
       "  procedure Fill; begin p.A := 1; p.B := 2; names[2] := 'two' end;\n"
       "begin Fill; Result := IntToStr(p.A + p.B) + names[2] end;\n"
       "begin Log(Build) end.",
       "3two"},
      // A global array keeps its elements when a routine before the main block has arrays of its
      // own.
      {"var g: array[1..2] of Integer; procedure P; var l: array[1..2] of Integer; begin l[1] := 1 "
       "end;\n"
       "begin g[2] := 7; P; Log(IntToStr(g[2] + g[1])) end.",
       "7"},
      {"var a, b: array[1..2] of Integer; begin a[1] := 1; b := a; b[1] := 5; Log(IntToStr(a[1]) + "
       "IntToStr(b[1])) end.",
       "15"},
      {"type TNames = array of String; var n: TNames; i: Integer; s: String;\n"
       "begin SetLength(n, 3); for i := 0 to 2 do n[i] := Chr(65 + i) + Chr(97 + i); for i := "
       "High(n) downto 0 do s := s + n[i][2] + n[i]; Log(s) end.",
       "cCcbBbaAa"},
  };
  // Control flow is proved by what is absent from the log as well as by its order. In "ok
  // 1|finally|negative: -2", Check(-2) raises before it logs, Check(3) is never reached, and
  // finally runs before the outer handler. In the loop that adds i or 100, n goes 1, 101, 104,
  // 204, 209, so each iteration must enter its try block afresh. For nested routines, Outer(t, 3)
  // makes Inner write 3210, then 210 and 10 from the deeper calls. Each Inner must therefore see
  // the `s` and `depth` of the Outer call around it, even while it recurses itself.
  for (const auto& test : cases) EXPECT_EQ(RunLogged(test.source), test.log) << test.source;
}

// Valid programs that the compiler once refused or answered wrongly, each logging what Free
// Pascal 3.2.2 ({$mode objfpc}, Log as writeln) prints for it.
TEST(ScriptProgramsTest, OrdinalsArraysAndConstantsLogWhatFreePascalGives) {
  // The type an expression is worked out in decides many of these results. As a constant, `1 shl
  // 31` is 2147483648, while the same expression inside a statement in the first table gives
  // -2147483648. Sqr of a Word works in 32 bits, so 65535 squared, 4294836225, wraps to -131071,
  // but Sqr of the Cardinal 100000 gives the full 10000000000. `not` stays in its operand's type:
  // for the Byte 200 it gives 55, so `not b + 1` is 56 and `(not b) div 2` is 27. Casts keep the
  // low bits, so ShortInt(200) is 200 - 256 = -56.
  const ProgramCase cases[] = {
      // Length, High and Low of a const parameter and of an open array parameter, which takes
      // any array of its element type; var open arrays are written through.
      {"type TInts = array of Integer; TQuad = array[1..4] of Integer;\n"
       "function Count(const s: TInts): Integer; begin Result := Length(s) + 10 * High(s)\n"
       "    + 100 * Low(s) end;\n"
       "function Sum(const s: array of Integer): Integer; var i: Integer; begin Result := 0;\n"
       "  for i := Low(s) to High(s) do Result := Result + s[i] end;\n"
       "procedure Scale(var s: array of Integer; k: Integer); var i: Integer;\n"
       "  begin for i := 0 to High(s) do s[i] := s[i] * k end;\n"
       "function Last(const q: TQuad): Integer; begin Result := q[High(q)] + Length(q) end;\n"
       "var a: TInts; q: TQuad; i: Integer;\n"
       "begin SetLength(a, 3); a[0] := 1; a[1] := 2; a[2] := 3;\n"
       "  for i := 1 to 4 do q[i] := i * 10;\n"
       "  Scale(a, 2); Scale(q, 3);\n"
       "  Log(IntToStr(Count(a)) + ' ' + IntToStr(Sum(a)) + ' ' + IntToStr(Sum(q)) + ' '\n"
       "    + IntToStr(Last(q))) end.",
       "23 12 300 124"},
      // Length, High and Low of any array or String expression: a function's result, its field,
      // a sum; Low and High of an ordinal expression are its type's bounds.
      {"type TInts = array of Integer; TPerson = record Name: String; Tags: TInts end;\n"
       "function Make(n: Integer): TInts; begin SetLength(Result, n) end;\n"
       "function Person: TPerson; begin Result.Name := 'Ann'; SetLength(Result.Tags, 2) end;\n"
       "var i: Integer; b: Byte; c: Char; p: TPerson;\n"
       "begin p := Person;\n"
       "  Log(IntToStr(Length(Make(4))) + ' ' + IntToStr(High(Make(2))) + ' '\n"
       "    + IntToStr(Low(Make(1))) + ' ' + IntToStr(Length(Person.Tags)));\n"
       "  Log(IntToStr(Length('ab' + 'c')) + ' ' + IntToStr(Length(p.Name + 'x')) + ' '\n"
       "    + IntToStr(High(p.Tags)) + ' ' + IntToStr(Length(Copy(p.Name, 2, 5))));\n"
       "  Log(IntToStr(High(i)) + ' ' + IntToStr(Low(b)) + ' ' + IntToStr(High(b)) + ' '\n"
       "    + IntToStr(Ord(High(c)))) end.",
       "4 1 0 2|3 4 1 2|2147483647 0 255 255"},
      // Inc and Dec of elements, fields and var parameters, wrapped to the variable's type.
      {"type TStats = record shots, hits: Integer; level: Byte end;\n"
       "var a: array of Integer; m: array[1..2, 1..3] of Integer; stats: TStats;\n"
       "  bytes: array[1..2] of Byte; s: String;\n"
       "procedure Bump(var n: Byte); begin Inc(n, 10); Dec(n) end;\n"
       "begin SetLength(a, 2); Inc(a[0]); Inc(a[0], 5); Dec(a[1], 2); Inc(stats.shots, 7);\n"
       "  Dec(stats.hits); Inc(m[1, 2], 4); Dec(m[2][3], 3);\n"
       "  bytes[1] := 250; Inc(bytes[1], 10); stats.level := 250; Bump(stats.level);\n"
       "  Bump(bytes[2]);\n"
       "  Log(IntToStr(a[0]) + ' ' + IntToStr(a[1]) + ' ' + IntToStr(stats.shots) + ' '\n"
       "    + IntToStr(stats.hits) + ' ' + IntToStr(m[1, 2]) + ' ' + IntToStr(m[2, 3]));\n"
       "  Log(IntToStr(bytes[1]) + ' ' + IntToStr(stats.level) + ' '\n"
       "    + IntToStr(bytes[2])) end.",
       "6 -2 7 -1 4 -3|4 3 9"},
      // Constant expressions: numbers, strings, earlier constants, the operators, Ord, Chr, Succ,
      // Length, Low, High and casts; integers fold in 64 bits.
      {"type TColor = (Red, Green, Blue);\n"
       "const Limit = 10; DoubleLimit = Limit * 2; Big = 65536 * 65536; Sh = 1 shl 31;\n"
       "  Name = 'ab' + 'c'; L = Length(Name);\n"
       "  Letter = Chr(Ord('a') + 2); H = High(Byte); Past = High(Integer) + 1;\n"
       "  Neg = -Limit + 3; Quarter = Limit / 4;\n"
       "  M = 17 mod 5; Dv = -17 div 5; Mask = $FF xor $0F; AllBits = not 0;\n"
       "  Yes = (Limit > 5) and not (Name = 'x');\n"
       "  Colors = Ord(High(TColor)) + 1; Second = Succ(Red); Wrapped = Byte(300);\n"
       "var a: array[0..Limit - 1] of Integer; i: Integer; s: String;\n"
       "begin\n"
       "  Log(IntToStr(DoubleLimit) + ' ' + IntToStr(Big) + ' ' + IntToStr(Sh) + ' ' + Name\n"
       "    + ' ' + IntToStr(L) + ' ' + Letter + ' ' + IntToStr(H));\n"
       "  Log(IntToStr(Past) + ' ' + IntToStr(Neg) + ' ' + FloatToStr(Quarter) + ' '\n"
       "    + IntToStr(M) + ' ' + IntToStr(Dv) + ' ' + IntToStr(Mask) + ' '\n"
       "    + IntToStr(AllBits));\n"
       "  if Yes and (Second = Green) then Log(IntToStr(Colors) + ' ' + IntToStr(Wrapped)\n"
       "    + ' ' + IntToStr(Length(a)));\n"
       "  for i := 0 to 12 do case i of Limit - 9: s := s + 'a'; Limit div 2 .. Limit div 2\n"
       "    + 1: s := s + 'b'; DoubleLimit - 8: s := s + 'c' end;\n"
       "  Log(s) end.",
       "20 4294967296 2147483648 abc 3 c 255|2147483648 -7 2.5 2 -3 240 -1|3 44 10|abbc"},
      // Int64 to Double keeps every bit a Double holds.
      {"var p: Int64; d: Double; x: Int64;\n"
       "begin p := 1125899906842624; d := p; d := d + 1; Log(IntToStr(Trunc(d)));\n"
       "  x := 9007199254740993; d := x - 1; Log(FloatToStr(d - 9007199254740000.0)) end.",
       "1125899906842625|992"},
      // Round and Trunc return Int64; Round takes halves to even.
      {"var x: Double;\n"
       "begin Log(IntToStr(Round(10000000000.5)) + ' ' + IntToStr(Round(10000000001.5))\n"
       "    + ' ' + IntToStr(Trunc(-10000000000.7)) + ' ' + IntToStr(Trunc(2.9e18)));\n"
       "  x := 2.5; Log(IntToStr(Round(x)) + ' ' + IntToStr(Round(x + 1)) + ' '\n"
       "    + IntToStr(Round(-x)) + ' ' + IntToStr(Round(-x - 1))) end.",
       "10000000000 10000000002 -10000000000 2900000000000000000|2 4 -2 -4"},
      // Library overloads follow the argument's type: Int64 and Cardinal take the Int64 forms.
      {"var x: Int64; c, e: Cardinal; b: Byte; w: Word; i: Integer;\n"
       "begin x := 100000; Log(IntToStr(Sqr(x)));\n"
       "  x := -5000000000; c := 4000000000; e := 3000000000; b := 255; w := 65535; i := -7;\n"
       "  Log(IntToStr(Abs(x)) + ' ' + IntToStr(Abs(c)) + ' ' + IntToStr(Abs(i)) + ' '\n"
       "    + IntToStr(Abs(b)));\n"
       "  Log(IntToStr(Sqr(x div 10)) + ' ' + IntToStr(Sqr(b)) + ' ' + IntToStr(Sqr(w))\n"
       "    + ' ' + IntToStr(Sqr(i)));\n"
       "  c := 100000; Log(IntToStr(Sqr(c)));\n"
       "  c := 4000000000; Log(IntToStr(Min(x, 3)) + ' ' + IntToStr(Max(c, e)) + ' '\n"
       "    + IntToStr(Min(c, i)) + ' ' + IntToStr(Max(b, 300))) end.",
       "10000000000|5000000000 4000000000 7 255|250000000000000000 65025 -131071 49|10000000000|"
       "-5000000000 4000000000 -7 300"},
      // not of an integer has the operand's type.
      {"var b: Byte; w: Word; c: Cardinal; si: ShortInt; sm: SmallInt; x: Int64;\n"
       "begin b := 5; w := 5; c := 5; si := 5; sm := 5; x := 5;\n"
       "  Log(IntToStr(not b) + ' ' + IntToStr(not w) + ' ' + IntToStr(not c) + ' '\n"
       "    + IntToStr(not si) + ' ' + IntToStr(not sm) + ' ' + IntToStr(not x));\n"
       "  b := 200; Log(IntToStr(b and not b) + ' ' + IntToStr(not b + 1) + ' '\n"
       "    + IntToStr((not b) div 2)) end.",
       "250 65530 4294967290 -6 -6 -6|0 56 27"},
      // Inc, Dec, Succ and Pred wrap to the variable's type; Ord keeps it; casts wrap.
      {"var x: Int64; c, z: Cardinal; b: Byte; w: Word; ch: Char; si: ShortInt; i: Integer;\n"
       "begin x := -5000000000; c := 4000000000; b := 255; w := 65535; ch := #255; si := 127;\n"
       "  Inc(x, 5000000000); Dec(c, 4000000001); Inc(b); Inc(w, 2); Inc(ch); Inc(si);\n"
       "  Log(IntToStr(x) + ' ' + IntToStr(c) + ' ' + IntToStr(b) + ' ' + IntToStr(w) + ' '\n"
       "    + IntToStr(Ord(ch)) + ' ' + IntToStr(si));\n"
       "  c := 4000000000; b := 255; ch := #255; z := 0;\n"
       "  Log(IntToStr(Succ(c)) + ' ' + IntToStr(Pred(z)) + ' ' + IntToStr(Succ(b)) + ' '\n"
       "    + IntToStr(Ord(Succ(ch))) + ' ' + IntToStr(Succ(x)) + ' '\n"
       "    + IntToStr(Pred(Low(Int64) + 1)));\n"
       "  Log(IntToStr(Ord(c)) + ' ' + IntToStr(Ord(x)) + ' ' + IntToStr(Ord(b)));\n"
       "  i := 300; x := -1; z := 200; w := 40000;\n"
       "  Log(IntToStr(Byte(i)) + ' ' + IntToStr(Ord(Char(i))) + ' '\n"
       "    + IntToStr(Cardinal(x)) + ' ' + IntToStr(Integer(c)) + ' ' + IntToStr(Int64(c))\n"
       "    + ' ' + IntToStr(Word(x)) + ' ' + IntToStr(ShortInt(z)) + ' '\n"
       "    + IntToStr(SmallInt(w))) end.",
       "0 4294967295 0 1 0 -128|4000000001 4294967295 0 0 1 -9223372036854775808|"
       "4000000000 0 255|44 44 4294967295 -294967296 4000000000 65535 -56 -25536"},
      // IntToHex writes an Integer in 32 bits and an Int64 in 64; StrToInt64; Single casts round.
      {"var i: Integer; x: Int64; b: Byte; c: Cardinal; d: Double; s: Single;\n"
       "begin i := -1; x := -1; b := 200; c := 4000000000;\n"
       "  Log(IntToHex(i, 4) + ' ' + IntToHex(x, 4) + ' ' + IntToHex(b, 1) + ' '\n"
       "    + IntToHex(c, 8));\n"
       "  Log(IntToStr(StrToInt64('-9000000000')) + ' ' + IntToStr(StrToInt64Def('12x', 7)));\n"
       "  d := 0.1; s := Single(d); if (s = Single(0.1)) and (d <> s) then Log('single') end.",
       "FFFFFFFF FFFFFFFFFFFFFFFF C8 EE6B2800|-9000000000 7|single"},
  };
  // These programs mostly carry `\n` between their lines, so the source printed for a failing row
  // stays readable. Several logs pack more than one check into a number. Count(a) gives 3 + 10 * 2
  // + 100 * 0 = 23, which fixes Length, High and Low together. `q` is declared from 1 to 4, yet
  // Scale walks it from 0 to High(s) and must reach all four elements, since Sum(q) is 3 * 100 =
  // 300. In the Double row, x - 1 is 2^53, which a Double holds exactly, so subtracting
  // 9007199254740000 has to leave 992; a detour through Single would lose it.
  for (const auto& test : cases) EXPECT_EQ(RunLogged(test.source), test.log) << test.source;
}

}  // namespace
