// The library routines' bodies. Integer results wrap to their result's type like the machine's
// arithmetic; reals that have no Int64 value end the call with a runtime error.
#include "Platform/Script/ScriptLibrary.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

namespace Platform {

namespace {

using T = ScriptType;
using F = ScriptRoutineForm;

// The most characters SetLength and StringOfChar give a String.
constexpr std::int64_t kMaxText = std::int64_t{1} << 26;

// The negated comparison also catches NaN, which compares false with everything. The limit lies
// just under 2^63, so the cast is defined; it drops the fraction toward zero, -2.7 giving -2.
std::int64_t RealToInteger(double value) {
  if (!(std::fabs(value) < 9.2e18)) throw ScriptRuntimeError("Invalid floating point operation");
  return static_cast<std::int64_t>(value);
}

// Decimal text of an integer that fits in `Wide` (Int64) or else in Integer.
template <bool Wide>
bool ParseInteger(const std::string& text, std::int64_t& value) {
  // from_chars takes a leading '-' but no '+', so a '+' is stepped over here.
  const char* first = text.data();
  if (!text.empty() && text[0] == '+') ++first;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  // The whole text must be used up, so "12a" and "12 " fail, as does an empty text. "3000000000"
  // parses only when Wide is true.
  return error == std::errc() && end == text.data() + text.size() && first != end &&
         (Wide || (value >= INT32_MIN && value <= INT32_MAX));
}

// The message quotes the text as the script passed it.
template <bool Wide>
ScriptValue StrToInt(ScriptValue* a) {
  std::int64_t value = 0;
  if (!ParseInteger<Wide>(a[0].text, value))
    throw ScriptRuntimeError("\"" + a[0].text + "\" is an invalid integer");
  return ScriptValue::OfInteger(value);
}

// Never throws for bad text: a failed parse, out of range included, gives the second argument, and
// whatever value holds by then is ignored.
template <bool Wide>
ScriptValue StrToIntDef(ScriptValue* a) {
  std::int64_t value = 0;
  return ScriptValue::OfInteger(ParseInteger<Wide>(a[0].text, value) ? value : a[1].integer);
}

ScriptValue Copy(ScriptValue* a) {
  const std::string& text = a[0].text;
  // A start before 1 is moved to 1 without shortening the count: Copy('abc', -1, 2) gives 'ab'.
  const std::int64_t from = std::max<std::int64_t>(a[1].integer, 1);
  const std::int64_t count = a[2].integer;
  // Must come before the casts below, which would turn a negative count into a huge one; substr
  // also throws for a start past the end. A count that is too long is cut by substr.
  if (from > static_cast<std::int64_t>(text.size()) || count <= 0) return {};
  return ScriptValue::OfText(
      text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count)));
}

ScriptValue Pos(ScriptValue* a) {
  // find would report an empty piece as found at the very start, so it is answered before the
  // search.
  if (a[0].text.empty()) return {};
  const auto at = a[1].text.find(a[0].text);
  // Script strings count from 1, which leaves 0 free for "not found": 'b' in 'abc' is found at 1
  // and gives 2.
  return ScriptValue::OfInteger(at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1);
}

template <int (*Change)(int)>
ScriptValue ChangeCase(ScriptValue* a) {
  std::string text = a[0].text;
  // Only the ASCII letters change, whatever the locale.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 128)
      c = static_cast<char>(Change(static_cast<unsigned char>(c)));
  return ScriptValue::OfText(std::move(text));
}

// Cuts control characters such as tabs and line ends as well as spaces, since the test is <= ' '.
// In a text of blanks only, first meets last and the result is empty.
ScriptValue Trim(ScriptValue* a) {
  const std::string& text = a[0].text;
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return ScriptValue::OfText(text.substr(first, last - first));
}

ScriptValue StrToFloat(ScriptValue* a) {
  const std::string& text = a[0].text;
  const char* first = text.data();
  if (!text.empty() && text[0] == '+') ++first;
  double value = 0;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", so the value must be tested for being finite too.
  if (error != std::errc() || end != text.data() + text.size() || first == end ||
      !std::isfinite(value))
    throw ScriptRuntimeError("\"" + text + "\" is an invalid float");
  return ScriptValue::OfReal(value);
}

// Delete(s, from, count): characters outside the string are left alone.
ScriptValue Delete(ScriptValue* a) {
  // Edits the variable itself through the reference. Delete(s, 4, 10) on 'abcde' limits the count
  // to 5, and erase(3, 5) then stops at the end, leaving 'abc'.
  std::string& text = a[0].reference->text;
  const std::int64_t from = a[1].integer;
  const std::int64_t count = a[2].integer;
  if (from >= 1 && from <= static_cast<std::int64_t>(text.size()) && count > 0)
    text.erase(static_cast<std::size_t>(from - 1),
               static_cast<std::size_t>(
                   std::min<std::int64_t>(count, static_cast<std::int64_t>(text.size()))));
  return {};
}

// Insert(piece, s, at): an index before the start inserts at the start, past the end appends.
ScriptValue Insert(ScriptValue* a) {
  std::string& text = a[1].reference->text;
  // The upper bound is one past the last character, the place where an append goes: for 'abc' an
  // index of 9 becomes 4, and the piece goes in at offset 3.
  const std::int64_t at =
      std::clamp<std::int64_t>(a[2].integer, 1, static_cast<std::int64_t>(text.size()) + 1);
  text.insert(static_cast<std::size_t>(at - 1), a[0].text);
  return {};
}

// The variable grows by exactly the piece's length, wherever the piece goes.
std::size_t InsertBytes(const ScriptValue* a) { return a[0].text.size(); }

// A length past kMaxText takes nothing: the routine refuses it with a range check error.
std::size_t SetTextLengthBytes(const ScriptValue* a) {
  if (a[1].integer > kMaxText) return 0;
  // Only growth counts: from 10 characters to 25 takes 15, while shrinking or a negative length
  // takes 0.
  const auto held = static_cast<std::int64_t>(a[0].reference->text.size());
  return static_cast<std::size_t>(std::max<std::int64_t>(a[1].integer - held, 0));
}

ScriptValue SetTextLength(ScriptValue* a) {
  // Checked before the cast, which would make a negative length enormous. Growth is filled with
  // spaces.
  if (a[1].integer < 0 || a[1].integer > kMaxText) throw ScriptRuntimeError("Range check error");
  a[0].reference->text.resize(static_cast<std::size_t>(a[1].integer), ' ');
  return {};
}

// One generator shared by both Random forms and Randomize, built on first use. The seed is fixed,
// so until Randomize is called each run of the program draws the same sequence.
std::mt19937& RandomSource() {
  static std::mt19937 source(20240601u);
  return source;
}

ScriptValue RandomBelow(ScriptValue* a) {
  // The distribution needs a lower bound no greater than its upper one, so 0 and negative limits
  // are answered here. Random(6) draws from 0 to 5.
  if (a[0].integer <= 0) return ScriptValue::OfInteger(0);
  return ScriptValue::OfInteger(
      std::uniform_int_distribution<std::int64_t>(0, a[0].integer - 1)(RandomSource()));
}

ScriptValue RandomReal(ScriptValue*) {
  return ScriptValue::OfReal(std::uniform_real_distribution<double>(0, 1)(RandomSource()));
}

ScriptValue Randomize(ScriptValue*) {
  RandomSource().seed(std::random_device{}());
  return {};
}

// The digits of the value's two's complement in `Bits` bits.
template <int Bits>
ScriptValue IntToHex(ScriptValue* a) {
  // A negative value arrives as 64 bits with its sign extended; the mask keeps the low 32 for the
  // Integer form. So -1 gives FFFFFFFF there and sixteen F's in the Int64 form.
  const auto bits = static_cast<std::uint64_t>(a[0].integer);
  const std::uint64_t value = Bits == 64 ? bits : bits & 0xFFFFFFFFu;
  char digits[24];
  // to_chars writes lower case letters and no terminating zero, hence the explicit end and the
  // toupper loop below.
  const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  std::string text(digits, end);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The width is a minimum: 255 with width 8 gives 000000FF, and longer digits are never cut. The
  // cap of 64 keeps a huge width from asking for a huge text.
  const std::int64_t width = std::min<std::int64_t>(a[1].integer, 64);
  if (width > static_cast<std::int64_t>(text.size()))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return ScriptValue::OfText(std::move(text));
}

// Uses the same limits as StringOfChar below; the two must change together or the counted bytes no
// longer match what the call takes.
std::size_t StringOfCharBytes(const ScriptValue* a) {
  if (a[1].integer > kMaxText) return 0;
  return static_cast<std::size_t>(std::max<std::int64_t>(a[1].integer, 0));
}

// A count of 0 or less gives an empty string rather than an error; only one past kMaxText is
// refused.
ScriptValue StringOfChar(ScriptValue* a) {
  if (a[1].integer > kMaxText) throw ScriptRuntimeError("Range check error");
  return ScriptValue::OfText(
      std::string(static_cast<std::size_t>(std::max<std::int64_t>(a[1].integer, 0)),
                  static_cast<char>(a[0].integer)));
}

ScriptValue Logarithm(ScriptValue* a) {
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(a[0].real > 0)) throw ScriptRuntimeError("Invalid floating point operation");
  return ScriptValue::OfReal(std::log(a[0].real));
}

ScriptValue Sqrt(ScriptValue* a) {
  if (a[0].real < 0) throw ScriptRuntimeError("Invalid floating point operation");
  return ScriptValue::OfReal(std::sqrt(a[0].real));
}

ScriptValue IntToStr(ScriptValue* a) { return ScriptValue::OfText(std::to_string(a[0].integer)); }
ScriptValue FloatToStr(ScriptValue* a) { return ScriptValue::OfText(FormatScriptReal(a[0].real)); }
ScriptValue TextLength(ScriptValue* a) {
  return ScriptValue::OfInteger(static_cast<std::int64_t>(a[0].text.size()));
}
ScriptValue Odd(ScriptValue* a) { return ScriptValue::OfInteger(a[0].integer & 1); }

ScriptValue AbsWide(ScriptValue* a) {
  // Negating in unsigned arithmetic avoids the signed overflow that the smallest Int64 would
  // cause. That value has no positive counterpart and comes back unchanged.
  const auto magnitude = a[0].integer < 0 ? 0 - static_cast<std::uint64_t>(a[0].integer)
                                          : static_cast<std::uint64_t>(a[0].integer);
  return ScriptValue::OfInteger(static_cast<std::int64_t>(magnitude));
}
ScriptValue AbsInteger(ScriptValue* a) {
  // The negation is done in 64 bits, where even the smallest Integer has a positive counterpart;
  // the wrap to Integer comes last.
  return ScriptValue::OfInteger(WrapScriptInteger(a[0].integer < 0 ? -a[0].integer : a[0].integer));
}
ScriptValue SqrInteger(ScriptValue* a) {
  // The product of two Integer values is at most 2^62 and fits Int64, so nothing overflows before
  // the wrap.
  return ScriptValue::OfInteger(WrapScriptInteger(a[0].integer * a[0].integer));
}
ScriptValue SqrWide(ScriptValue* a) {
  const auto value = static_cast<std::uint64_t>(a[0].integer);
  // Unsigned multiplication wraps modulo 2^64, where a signed product that is too large would be
  // undefined.
  return ScriptValue::OfInteger(static_cast<std::int64_t>(value * value));
}
ScriptValue MinInteger(ScriptValue* a) {
  return ScriptValue::OfInteger(std::min(a[0].integer, a[1].integer));
}
ScriptValue MaxInteger(ScriptValue* a) {
  return ScriptValue::OfInteger(std::max(a[0].integer, a[1].integer));
}

// A real function of the first argument, or of the first two.
template <double (*Function)(double)>
ScriptValue OnReal(ScriptValue* a) {
  return ScriptValue::OfReal(Function(a[0].real));
}
template <double (*Function)(double, double)>
ScriptValue OnReals(ScriptValue* a) {
  return ScriptValue::OfReal(Function(a[0].real, a[1].real));
}
// Plain double functions for the OnReal and OnReals templates, which take one function as their
// argument; names such as std::fabs stand for several overloads.
double Square(double x) { return x * x; }
// Keeps the sign of x: -2.75 gives -0.75.
double Fraction(double x) { return x - std::trunc(x); }
double Smaller(double x, double y) { return std::min(x, y); }
double Larger(double x, double y) { return std::max(x, y); }
double Absolute(double x) { return std::fabs(x); }
double Exponential(double x) { return std::exp(x); }
double Raise(double x, double y) { return std::pow(x, y); }
double Sine(double x) { return std::sin(x); }
double Cosine(double x) { return std::cos(x); }
double ArcTangent(double x) { return std::atan(x); }
double Truncated(double x) { return std::trunc(x); }

ScriptValue Pi(ScriptValue*) { return ScriptValue::OfReal(3.14159265358979323846); }
// nearbyint in the default rounding mode takes halves to the even neighbor.
ScriptValue Round(ScriptValue* a) {
  // 2.5 gives 2 and 3.5 gives 4. The rounding comes first, so the cast in RealToInteger has no
  // fraction left to drop.
  return ScriptValue::OfInteger(RealToInteger(std::nearbyint(a[0].real)));
}
// Relies on the cast in RealToInteger to drop the fraction.
ScriptValue Trunc(ScriptValue* a) { return ScriptValue::OfInteger(RealToInteger(a[0].real)); }

// A String's or a variable's parameter of Delete, Insert and SetLength is passed as a reference.
const ScriptLibraryRoutine routines[] = {
    {"inttostr", {T::Int64}, T::String, IntToStr},
    {"inttohex", {T::Integer, T::Integer}, T::String, IntToHex<32>},
    {"inttohex", {T::Int64, T::Integer}, T::String, IntToHex<64>},
    {"strtofloat", {T::String}, T::Double, StrToFloat},
    {"delete", {T::String, T::Integer, T::Integer}, T::Void, Delete, F::Changing},
    {"insert", {T::String, T::String, T::Integer}, T::Void, Insert, F::Changing, InsertBytes},
    {"setlength", {T::String, T::Integer}, T::Void, SetTextLength, F::Changing, SetTextLengthBytes},
    {"stringofchar", {T::Char, T::Integer}, T::String, StringOfChar, F::Values, StringOfCharBytes},
    {"random", {T::Integer}, T::Integer, RandomBelow},
    {"random", {}, T::Double, RandomReal},
    {"randomize", {}, T::Void, Randomize},
    {"odd", {T::Int64}, T::Boolean, Odd},
    {"exp", {T::Double}, T::Double, OnReal<Exponential>},
    {"ln", {T::Double}, T::Double, Logarithm},
    {"power", {T::Double, T::Double}, T::Double, OnReals<Raise>},
    {"pi", {}, T::Double, Pi},
    {"strtoint", {T::String}, T::Integer, StrToInt<false>},
    {"strtointdef", {T::String, T::Integer}, T::Integer, StrToIntDef<false>},
    {"strtoint64", {T::String}, T::Int64, StrToInt<true>},
    {"strtoint64def", {T::String, T::Int64}, T::Int64, StrToIntDef<true>},
    {"floattostr", {T::Double}, T::String, FloatToStr},
    {"copy", {T::String, T::Integer, T::Integer}, T::String, Copy},
    {"pos", {T::String, T::String}, T::Integer, Pos},
    {"length", {T::String}, T::Integer, TextLength, F::Bound},
    {"uppercase", {T::String}, T::String, ChangeCase<std::toupper>},
    {"lowercase", {T::String}, T::String, ChangeCase<std::tolower>},
    {"trim", {T::String}, T::String, Trim},
    {"abs", {T::Int64}, T::Int64, AbsWide},
    {"abs", {T::Integer}, T::Integer, AbsInteger},
    {"abs", {T::Double}, T::Double, OnReal<Absolute>},
    {"sqr", {T::Integer}, T::Integer, SqrInteger},
    {"sqr", {T::Int64}, T::Int64, SqrWide},
    {"sqr", {T::Double}, T::Double, OnReal<Square>},
    {"sqrt", {T::Double}, T::Double, Sqrt},
    {"sin", {T::Double}, T::Double, OnReal<Sine>},
    {"cos", {T::Double}, T::Double, OnReal<Cosine>},
    {"arctan", {T::Double}, T::Double, OnReal<ArcTangent>},
    {"int", {T::Double}, T::Double, OnReal<Truncated>},
    {"frac", {T::Double}, T::Double, OnReal<Fraction>},
    {"round", {T::Double}, T::Int64, Round},
    {"trunc", {T::Double}, T::Int64, Trunc},
    {"min", {T::Int64, T::Int64}, T::Int64, MinInteger},
    {"max", {T::Int64, T::Int64}, T::Int64, MaxInteger},
    {"min", {T::Integer, T::Integer}, T::Integer, MinInteger},
    {"min", {T::Double, T::Double}, T::Double, OnReals<Smaller>},
    {"max", {T::Integer, T::Integer}, T::Integer, MaxInteger},
    {"max", {T::Double, T::Double}, T::Double, OnReals<Larger>},
    // Written in place by the compiler.
    {"inc", {}, T::Void, nullptr, F::Step},
    {"dec", {}, T::Void, nullptr, F::Step},
    {"chr", {}, T::Char, nullptr, F::Ordinal},
    {"ord", {}, T::Integer, nullptr, F::Ordinal},
    {"succ", {}, T::Void, nullptr, F::Ordinal},
    {"pred", {}, T::Void, nullptr, F::Ordinal},
    {"low", {}, T::Void, nullptr, F::Bound},
    {"high", {}, T::Void, nullptr, F::Bound},
    {"format", {}, T::String, nullptr, F::Format},
};

}  // namespace

// The view refers to a static table, so it stays valid for as long as the program runs.
std::span<const ScriptLibraryRoutine> ScriptLibraryRoutines() { return routines; }

// Takes the digits and the exponent apart from scientific notation and puts them back together in
// one of four layouts. For 1234.5 the digits are "12345" and the exponent is 3, so four digits go
// before the point.
std::string FormatScriptReal(double value) {
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // Catches negative zero too, which prints without a sign. A zero would otherwise lose all its
  // digits in the trimming below.
  if (value == 0) return "0";
  // 15 significant digits; fixed notation for decimal exponents from -5 to 14, else "1.5E-7".
  char buffer[64];
  // One digit before the point and 14 after it make the 15 significant digits.
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
  const std::string text(buffer, static_cast<std::size_t>(end - buffer));
  const bool negative = text[0] == '-';
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  // The value is not zero, so the first digit is not '0' and at least one digit remains.
  digits.erase(digits.find_last_not_of('0') + 1);
  int exponent = 0;
  // from_chars does not accept a '+', so "e+03" is read from its "03", and "e-07" from its minus
  // sign.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  std::string result = negative ? "-" : "";
  if (exponent < -5 || exponent > 14) {
    result += digits.substr(0, 1);
    if (digits.size() > 1) result += "." + digits.substr(1);
    return result + "E" + std::to_string(exponent);
  }
  // 0.00012 has the digits "12" and the exponent -4: three zeros follow "0." and then the digits.
  if (exponent < 0)
    return result + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  // A whole number gets back the zeros trimmed above: 100000 has the digit "1" and the exponent 5,
  // so five zeros are added.
  if (digits.size() <= whole) return result + digits + std::string(whole - digits.size(), '0');
  return result + digits.substr(0, whole) + "." + digits.substr(whole);
}

namespace {

// Fixed notation with `precision` decimals, halves rounded away from zero on the value's
// shortest decimal form, as Format's %f does.
std::string FixedDecimal(double value, int precision) {
  char buffer[400];
  // Without a precision to_chars gives the shortest text that reads back as the same double. The
  // sign is left off so that the rounding works on the magnitude. The longest such text, for the
  // smallest doubles, is under 330 characters.
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
  if (error != std::errc()) return {};
  std::string text(buffer, end);
  std::size_t point = text.find('.');
  if (point == std::string::npos) {
    point = text.size();
    text += '.';
  }
  // The length to keep, which is also the index of the first dropped digit. 2.675 with precision 2
  // keeps 4 characters, and the '5' at index 4 rounds "2.67" up to "2.68".
  const std::size_t keep = point + 1 + static_cast<std::size_t>(precision);
  if (text.size() < keep) text.append(keep - text.size(), '0');
  const bool up = text.size() > keep && text[keep] >= '5';
  text.resize(keep);
  if (up) {
    std::size_t i = text.size();
    // Carries from right to left, stepping over the point: 9.996 with precision 2 starts as
    // "9.99", turns to "0.00" and gets a '1' in front, giving "10.00".
    for (;;) {
      if (i == 0) {
        text.insert(0, 1, '1');
        break;
      }
      --i;
      if (text[i] == '.') continue;
      if (text[i] != '9') {
        ++text[i];
        break;
      }
      text[i] = '0';
    }
  }
  // With precision 0 nothing follows the point, so it goes: 2.5 becomes "3." and then "3".
  if (text.back() == '.') text.pop_back();
  // A negative value that rounds to zero loses its minus: -0.001 with precision 2 gives "0.00".
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + text;
}

}  // namespace

// Walks the format once. Each directive is read in the order '-', width, '.', precision, letter
// and uses up one argument pair, while "%%" uses none. Arguments left over at the end are ignored.
std::string FormatScriptText(const std::string& format, const ScriptValue* arguments, int count) {
  std::string text;
  int next = 0;
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '%') {
      text += format[at];
      continue;
    }
    // at moves past the '%' but start stays on it, so fail can quote the directive from its '%' up
    // to the character where reading stopped.
    const std::size_t start = at++;
    const auto fail = [&] {
      const std::size_t end = std::min(at + 1, format.size());
      throw ScriptRuntimeError("Format '" + format.substr(start, end - start) +
                               "' invalid or incompatible with argument");
    };
    if (at < format.size() && format[at] == '%') {
      text += '%';
      continue;
    }
    const bool left = at < format.size() && format[at] == '-';
    if (left) ++at;
    // Reads digits at the current position and moves at past them; without a digit it gives the
    // fallback and moves nothing. A number over 1000 is refused, which bounds the padding a script
    // can ask for.
    const auto number = [&](int fallback) {
      if (at >= format.size() || !std::isdigit(static_cast<unsigned char>(format[at])))
        return fallback;
      int value = 0;
      const auto [end, error] =
          std::from_chars(format.data() + at, format.data() + format.size(), value);
      if (error != std::errc() || value > 1000) fail();
      at = static_cast<std::size_t>(end - format.data());
      return value;
    };
    const int width = number(0);
    // -1 means no precision was given, which differs from 0: "%.f" gives no decimals, "%f" gives
    // two.
    int precision = -1;
    if (at < format.size() && format[at] == '.') {
      ++at;
      precision = number(0);
    }
    // Reached when the text ends inside a directive or when the arguments run out. It must come
    // before the reads of arguments and format[at] below.
    if (at >= format.size() || next >= count) fail();
    const ScriptValue& value = arguments[2 * next];
    // The slot after each value carries its type, so the second argument is at 2 and its type at
    // 3.
    const auto type = static_cast<ScriptType>(arguments[2 * next + 1].integer);
    ++next;
    std::string piece;
    switch (std::tolower(static_cast<unsigned char>(format[at]))) {
      case 'd':
      case 'x': {
        // The range test depends on the order of ScriptType: what is declared from Cardinal to
        // SmallInt counts as an integer here.
        if (type != ScriptType::Integer &&
            (type < ScriptType::Cardinal || type > ScriptType::SmallInt))
          fail();
        const bool hex = std::tolower(static_cast<unsigned char>(format[at])) == 'x';
        const bool negative = !hex && value.integer < 0;
        const auto bits = static_cast<std::uint64_t>(value.integer);
        // Hex shows the stored bits, 32 of them unless the type is Int64, so an Integer -1 gives
        // FFFFFFFF. For %d the unsigned negation also holds for the smallest Int64.
        const std::uint64_t magnitude =
            hex        ? (type == ScriptType::Int64 ? bits : static_cast<std::uint32_t>(bits))
            : negative ? 0 - bits
                       : bits;
        char digits[24];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, magnitude, hex ? 16 : 10).ptr;
        piece.assign(digits, end);
        if (hex)
          for (char& c : piece) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Zeros are added before the sign so that the precision counts digits only: "%.3d" of -5
        // goes from "5" to "005" to "-005".
        if (precision > static_cast<int>(piece.size()))
          piece.insert(0, static_cast<std::size_t>(precision) - piece.size(), '0');
        if (negative) piece.insert(0, 1, '-');
        break;
      }
      case 's':
        if (type == ScriptType::String) piece = value.text;
        else if (type == ScriptType::Char) piece.assign(1, static_cast<char>(value.integer));
        else fail();
        // For text the precision is a maximum length: "%.2s" of 'abc' gives 'ab'.
        if (precision >= 0 && precision < static_cast<int>(piece.size()))
          piece.resize(static_cast<std::size_t>(precision));
        break;
      case 'f': {
        if (type != ScriptType::Single && type != ScriptType::Double) fail();
        // Infinities and NaN are refused here because FixedDecimal works on decimal digits.
        if (!std::isfinite(value.real)) fail();
        piece = FixedDecimal(value.real, precision < 0 ? 2 : std::min(precision, 18));
        break;
      }
      default: fail();
    }
    // The width is a minimum, so a longer piece is never cut. "%5d" of 42 puts three spaces before
    // it, and "%-5d" puts them after.
    const std::size_t pad =
        width > static_cast<int>(piece.size()) ? static_cast<std::size_t>(width) - piece.size() : 0;
    text += left ? piece + std::string(pad, ' ') : std::string(pad, ' ') + piece;
  }
  return text;
}

}  // namespace Platform
