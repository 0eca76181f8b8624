// The number, vector, integer and boolean texts (see the header). Conversions are written out by
// hand rather than through the C library so that they follow these rules and never the locale.
#include "Base/NumberText.h"

#include <cmath>
#include <limits>

#include "Base/TextRules.h"

namespace Base {
namespace {

[[noreturn]] void ThrowNotInteger(std::string_view text) {
  throw TextConversionError("'" + std::string(text) + "' is not a valid integer value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Integer text of the given width in bits. Decimal text must fit the signed range; hexadecimal
// text may use every bit of the width and is read as two's complement, as the class library's
// conversion does ("$FFFFFFFF" is -1 for 32 bits).
std::int64_t ParseInteger(std::string_view text, int bits) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  bool hexadecimal = false;
  if (at < text.size() && text[at] == '$') {
    hexadecimal = true;
    ++at;
  } else if (at + 1 < text.size() && text[at] == '0' &&
             (text[at + 1] == 'x' || text[at + 1] == 'X')) {
    hexadecimal = true;
    at += 2;
  }
  if (at == text.size()) ThrowNotInteger(text);

  const std::uint64_t widthMask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  const std::uint64_t limit =
      hexadecimal ? widthMask : (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  const std::uint64_t base = hexadecimal ? 16 : 10;
  std::uint64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const int digit =
        hexadecimal ? HexDigitValue(text[at]) : (IsDigit(text[at]) ? text[at] - '0' : -1);
    if (digit < 0) ThrowNotInteger(text);
    if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / base) ThrowNotInteger(text);
    magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
  }
  if (negative) magnitude = ~magnitude + 1;
  magnitude &= widthMask;
  // Sign-extend from the width: two's complement of the low bits.
  const std::uint64_t signBit = std::uint64_t{1} << (bits - 1);
  return static_cast<std::int64_t>((magnitude ^ signBit) - signBit);
}

// Real-number text as the class library reads it: blanks around, one sign, digits with one
// optional decimal point, an optional exponent. Answers whether the text has that form and, in
// isNonZero, whether its value differs from 0.
bool ScanRealText(std::string_view text, bool& isNonZero) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  skipBlanks();
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  int mantissaDigits = 0;
  isNonZero = false;
  bool seenPoint = false;
  for (; at < text.size(); ++at) {
    if (IsDigit(text[at])) {
      ++mantissaDigits;
      isNonZero = isNonZero || text[at] != '0';
    } else if (text[at] == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    const std::size_t exponentStart = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at == exponentStart) return false;
  }
  skipBlanks();
  return at == text.size();
}

}  // namespace

std::int64_t RoundHalfEvenToInt64(float value) {
  if (std::isnan(value)) return 0;
  const float rounded = std::nearbyint(value);
  constexpr float kTwoTo63 = 9223372036854775808.0f;
  if (rounded >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (rounded < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

std::string FixedToStr(float value) {
  return std::to_string(RoundHalfEvenToInt64(value * 100000.0f));
}

float StrToFixed(std::string_view text) {
  // One rounding to float: the quotient is exact enough in extended precision that its
  // conversion to float cannot land on a different neighbour for the integers text formats hold.
  return static_cast<float>(static_cast<long double>(StrToInt64(text)) / 100000.0L);
}

std::string Vec3ToStr(float x, float y, float z) {
  return "(" + FixedToStr(x) + "," + FixedToStr(y) + "," + FixedToStr(z) + ")";
}

std::string Vec3ToStr(const Vector3& v) { return Vec3ToStr(v.x, v.y, v.z); }

void StrToVec3(std::string_view text, float& x, float& y, float& z) {
  float* const components[3] = {&x, &y, &z};
  int component = 0;
  std::string digits;
  bool inside = false;
  for (const char c : text) {
    if (inside) {
      if (c == ',' || c == ')') {
        if (component < 3) *components[component++] = StrToFixed(digits);
        digits.clear();
        if (c == ')') inside = false;
      } else if (c == '-' || IsDigit(c)) {
        digits += c;
      }
    }
    if (c == '(') inside = true;
  }
}

void StrToVec3(std::string_view text, Vector3& v) { StrToVec3(text, v.x, v.y, v.z); }

std::int64_t StrToInt64(std::string_view text) { return ParseInteger(text, 64); }

std::int32_t StrToInt(std::string_view text) {
  return static_cast<std::int32_t>(ParseInteger(text, 32));
}

bool StrToBool(std::string_view text) {
  bool isNonZero = false;
  if (ScanRealText(text, isNonZero)) return isNonZero;
  const std::string lower = Base::LowerCaseAscii(text);
  if (lower == "true") return true;
  if (lower == "false") return false;
  throw TextConversionError("'" + std::string(text) + "' is not a valid boolean value");
}

std::string BoolToStr(bool value, bool useWords) {
  if (useWords) return value ? "True" : "False";
  return value ? "-1" : "0";
}

}  // namespace Base
