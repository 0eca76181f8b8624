// The library routines' bodies. Integer results wrap to 32 bits like the machine's arithmetic;
// reals that have no Integer value end the call with a runtime error.
#include "Platform/Script/ScriptLibrary.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace Platform {

namespace {

using T = ScriptType;

std::int64_t RealToInteger(double value) {
  if (!(std::fabs(value) < 9.2e18)) throw ScriptRuntimeError("Invalid floating point operation");
  return WrapScriptInteger(static_cast<std::int64_t>(value));
}

ScriptValue Character(std::int64_t code) { return ScriptValue::OfInteger(code & 0xff); }

ScriptValue StrToInt(ScriptValue* a) {
  const std::string& text = a[0].text;
  std::int64_t value = 0;
  const char* first = text.data();
  if (!text.empty() && text[0] == '+') ++first;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || first == end || value < INT32_MIN || value > INT32_MAX)
    throw ScriptRuntimeError("\"" + text + "\" is an invalid integer");
  return ScriptValue::OfInteger(value);
}

ScriptValue Copy(ScriptValue* a) {
  const std::string& text = a[0].text;
  const std::int64_t from = std::max<std::int64_t>(a[1].integer, 1);
  const std::int64_t count = a[2].integer;
  if (from > static_cast<std::int64_t>(text.size()) || count <= 0) return {};
  return ScriptValue::OfText(text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count)));
}

ScriptValue Pos(ScriptValue* a) {
  if (a[0].text.empty()) return {};
  const auto at = a[1].text.find(a[0].text);
  return ScriptValue::OfInteger(at == std::string::npos ? 0 : static_cast<std::int64_t>(at) + 1);
}

template <int (*Change)(int)>
ScriptValue ChangeCase(ScriptValue* a) {
  std::string text = a[0].text;
  // Only the ASCII letters change, whatever the locale.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 128) c = static_cast<char>(Change(static_cast<unsigned char>(c)));
  return ScriptValue::OfText(std::move(text));
}

ScriptValue Trim(ScriptValue* a) {
  const std::string& text = a[0].text;
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return ScriptValue::OfText(text.substr(first, last - first));
}

ScriptValue Sqrt(ScriptValue* a) {
  if (a[0].real < 0) throw ScriptRuntimeError("Invalid floating point operation");
  return ScriptValue::OfReal(std::sqrt(a[0].real));
}

const ScriptLibraryRoutine routines[] = {
    {"inttostr", {T::Integer}, T::String, [](ScriptValue* a) { return ScriptValue::OfText(std::to_string(a[0].integer)); }},
    {"strtoint", {T::String}, T::Integer, StrToInt},
    {"floattostr", {T::Double}, T::String, [](ScriptValue* a) { return ScriptValue::OfText(FormatScriptReal(a[0].real)); }},
    {"copy", {T::String, T::Integer, T::Integer}, T::String, Copy},
    {"pos", {T::String, T::String}, T::Integer, Pos},
    {"length", {T::String}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(static_cast<std::int64_t>(a[0].text.size())); }},
    {"uppercase", {T::String}, T::String, ChangeCase<std::toupper>},
    {"lowercase", {T::String}, T::String, ChangeCase<std::tolower>},
    {"trim", {T::String}, T::String, Trim},
    {"chr", {T::Integer}, T::Char, [](ScriptValue* a) { return Character(a[0].integer); }},
    {"ord", {T::Char}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(a[0].integer); }},
    {"ord", {T::Boolean}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(a[0].integer); }},
    {"ord", {T::Integer}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(a[0].integer); }},
    {"abs", {T::Integer}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(WrapScriptInteger(a[0].integer < 0 ? -a[0].integer : a[0].integer)); }},
    {"abs", {T::Double}, T::Double, [](ScriptValue* a) { return ScriptValue::OfReal(std::fabs(a[0].real)); }},
    {"sqr", {T::Integer}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(WrapScriptInteger(a[0].integer * a[0].integer)); }},
    {"sqr", {T::Double}, T::Double, [](ScriptValue* a) { return ScriptValue::OfReal(a[0].real * a[0].real); }},
    {"sqrt", {T::Double}, T::Double, Sqrt},
    {"sin", {T::Double}, T::Double, [](ScriptValue* a) { return ScriptValue::OfReal(std::sin(a[0].real)); }},
    {"cos", {T::Double}, T::Double, [](ScriptValue* a) { return ScriptValue::OfReal(std::cos(a[0].real)); }},
    // nearbyint in the default rounding mode takes halves to the even neighbour.
    {"round", {T::Double}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(RealToInteger(std::nearbyint(a[0].real))); }},
    {"trunc", {T::Double}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(RealToInteger(a[0].real)); }},
    {"min", {T::Integer, T::Integer}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(std::min(a[0].integer, a[1].integer)); }},
    {"min", {T::Double, T::Double}, T::Double, [](ScriptValue* a) { return ScriptValue::OfReal(std::min(a[0].real, a[1].real)); }},
    {"max", {T::Integer, T::Integer}, T::Integer, [](ScriptValue* a) { return ScriptValue::OfInteger(std::max(a[0].integer, a[1].integer)); }},
    {"max", {T::Double, T::Double}, T::Double, [](ScriptValue* a) { return ScriptValue::OfReal(std::max(a[0].real, a[1].real)); }},
};

}  // namespace

std::span<const ScriptLibraryRoutine> ScriptLibraryRoutines() { return routines; }

std::string FormatScriptReal(double value) {
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, error == std::errc() ? end : buffer);
  // "1e+20" is written "1E20", "1.5e-07" "1.5E-7".
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  const bool negative = exponent[0] == '-';
  exponent.erase(0, exponent.find_first_not_of("+-0"));
  return mantissa + "E" + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
}

}  // namespace Platform
