// The number, vector, integer and boolean texts (see the header). Conversions are written out by
// hand (std::from_chars where its rules are the same) rather than through the C library, so that
// they follow these rules and never the locale.
#include "Base/NumberText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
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

// The digits from at to the end of the text in the base; throws unless every character is a
// digit of it and the value stays within limit. The base is a constant, so the overflow test
// costs no division.
template <std::uint64_t kBase>
std::uint64_t ParseDigits(std::string_view text, std::size_t at, std::uint64_t limit) {
  const std::uint64_t cutoff = limit / kBase;
  const std::uint64_t cutoffDigit = limit % kBase;
  std::uint64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const int digit =
        kBase == 16 ? HexDigitValue(text[at]) : (IsDigit(text[at]) ? text[at] - '0' : -1);
    if (digit < 0) ThrowNotInteger(text);
    const auto value = static_cast<std::uint64_t>(digit);
    // Whether magnitude * base + digit would pass the limit.
    if (magnitude > cutoff || (magnitude == cutoff && value > cutoffDigit)) ThrowNotInteger(text);
    magnitude = magnitude * kBase + value;
  }
  return magnitude;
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
  const std::uint64_t magnitude =
      hexadecimal ? ParseDigits<16>(text, at, limit) : ParseDigits<10>(text, at, limit);
  const std::uint64_t lowBits = (negative ? ~magnitude + 1 : magnitude) & widthMask;
  // Sign-extend from the width: two's complement of the low bits.
  const std::uint64_t signBit = std::uint64_t{1} << (bits - 1);
  return static_cast<std::int64_t>((lowBits ^ signBit) - signBit);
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

namespace {

// The real that the number text of an integer stands for: integer / 100000, rounded once to float.
// Below 2^53 the double quotient is used: no float midpoint lies within half a double step of such
// a quotient, so rounding it again to float lands where one rounding of the exact quotient would.
// Beyond that the extended quotient is exact enough for the same.
//
// The double quotient is first tried as a product with 1e-5, which is within two double steps of
// the exact quotient. Rounded to float it is the same float unless a float midpoint lies that
// close, which shows in the bits below the float's precision (the double's low 29 mantissa bits
// are then near the midpoint pattern 1 << 28): only then is the division done.
float FixedFromInteger(std::int64_t integer) {
  constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
  if (integer <= -kExactInDouble || integer >= kExactInDouble) {
    return static_cast<float>(static_cast<long double>(integer) / 100000.0L);
  }
  const double product = static_cast<double>(integer) * 1e-5;
  constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
  constexpr std::uint64_t kMidpoint = std::uint64_t{1} << 28;
  constexpr std::uint64_t kMargin = 4;  // double steps, twice the product's error
  const std::uint64_t belowFloat = std::bit_cast<std::uint64_t>(product) & kBelowFloat;
  if (belowFloat + kMargin - kMidpoint <= 2 * kMargin) {
    return static_cast<float>(static_cast<double>(integer) / 100000.0);
  }
  return static_cast<float>(product);
}

}  // namespace

float StrToFixed(std::string_view text) { return FixedFromInteger(StrToInt64(text)); }

std::string Vec3ToStr(float x, float y, float z) {
  return "(" + FixedToStr(x) + "," + FixedToStr(y) + "," + FixedToStr(z) + ")";
}

std::string Vec3ToStr(const Vector3& v) { return Vec3ToStr(v.x, v.y, v.z); }

namespace {

bool EndsComponent(char c) { return c == ',' || c == ')'; }

// A component of vector text other than plain integer text: of its characters only "-" and
// digits count, and StrToFixed reads them (raising the conversion error for bad text).
float FilteredComponent(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c == '-' || IsDigit(c)) kept += c;
  }
  return StrToFixed(kept);
}

// The leading decimal digits of eight characters, the first one in the lowest byte of chunk:
// answers how many there are and, in value, what they are worth. The characters after the first
// non-digit do not matter. Read eight at a time, so that the count costs no branch per digit.
[[gnu::always_inline]] inline int LeadingDigits(std::uint64_t chunk, std::uint64_t& value) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101u;
  // A digit becomes 0 to 9. The first non-digit gets its top bit set, either by itself (below
  // "0", where the subtraction wraps, or from 0x80 up) or by the addition (above "9"); a borrow
  // or carry reaches only the bytes after it.
  const std::uint64_t digits = chunk - '0' * kEachByte;
  const std::uint64_t nonDigits = (digits | (digits + 0x76 * kEachByte)) & (0x80 * kEachByte);
  const int count = nonDigits == 0 ? 8 : std::countr_zero(nonDigits) / 8;
  if (count == 0) {
    value = 0;
    return 0;
  }
  // The digits moved to the top bytes, zeros before them; then pairs, fours and eights combined.
  std::uint64_t v = digits << (8 * (8 - count));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
  value = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
  return count;
}

// The eight characters from p as one number, the first in the lowest byte; before the end of the
// text only the characters up to it, the rest zeros (non-digits).
[[gnu::always_inline]] inline std::uint64_t EightCharacters(const char* p, const char* begin,
                                                            const char* end) {
  std::uint64_t chunk = 0;
  if (p >= end) return chunk;
  if (end - p >= 8) {
    std::memcpy(&chunk, p, 8);
  } else if (end - begin >= 8) {
    // The last eight characters of the text, shifted so that p's is the lowest.
    std::memcpy(&chunk, end - 8, 8);
    chunk >>= 8 * (8 - (end - p));
  } else {
    for (const char* c = end; c-- > p;) chunk = chunk << 8 | static_cast<unsigned char>(*c);
  }
  return chunk;
}

// Plain integer text of at most 16 digits (an optional "-" and the digits), which no 64-bit value
// can overflow, read from at within [begin, end). Answers false, leaving at, when there is no
// digit; stops after 16 digits.
[[gnu::always_inline]] inline bool ReadShortInteger(const char*& at, const char* begin,
                                                    const char* end, std::int64_t& value) {
  static_assert(std::endian::native == std::endian::little, "digits are read from the low byte");
  static constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                                   100000, 1000000, 10000000, 100000000};
  const char* p = at;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t magnitude = 0;
  int count = LeadingDigits(EightCharacters(p, begin, end), magnitude);
  if (count == 0) return false;
  if (count == 8) {  // a second group of up to eight
    std::uint64_t low = 0;
    const int more = LeadingDigits(EightCharacters(p + 8, begin, end), low);
    magnitude = magnitude * kPowersOfTen[more] + low;
    count += more;
  }
  const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
  value = negative ? -signedMagnitude : signedMagnitude;
  at = p + count;
  return true;
}

// The usual vector text of the item lines, "(" and three components of plain short integer text,
// the first two closed by "," and the last by "," or ")", read in one straight pass. Answers
// false, writing nothing, for any other text, which the general walk then reads.
bool ReadPlainVector(std::string_view text, float& x, float& y, float& z) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  if (begin == end || *begin != '(') return false;
  const char* at = begin + 1;
  std::int64_t values[3];
  for (int component = 0; component < 3; ++component) {
    if (!ReadShortInteger(at, begin, end, values[component]) || at == end) return false;
    if (*at != ',' && (component < 2 || *at != ')')) return false;
    ++at;
  }
  x = FixedFromInteger(values[0]);
  y = FixedFromInteger(values[1]);
  z = FixedFromInteger(values[2]);
  return true;
}

}  // namespace

// One pass over the text: a component that is plain integer text (an optional "-" and digits
// within the 64-bit range, the usual case) is read on the way, short ones by ReadShortInteger and
// longer ones by std::from_chars; any other is read again by FilteredComponent.
void StrToVec3(std::string_view text, float& x, float& y, float& z) {
  if (ReadPlainVector(text, x, y, z)) return;
  float* const components[3] = {&x, &y, &z};
  const char* at = text.data();
  const char* const end = at + text.size();
  bool inside = false;
  for (int component = 0; component < 3;) {
    if (!inside) {
      while (at < end && *at != '(') ++at;
      if (at == end) return;
      ++at;
      inside = true;
    }
    const char* const start = at;
    std::int64_t value = 0;
    bool plain = ReadShortInteger(at, text.data(), end, value) && at < end && EndsComponent(*at);
    if (!plain) {
      const auto [stop, error] = std::from_chars(start, end, value);
      at = stop;
      plain = error == std::errc() && at < end && EndsComponent(*at);
    }
    if (plain) {
      *components[component++] = FixedFromInteger(value);
    } else {
      while (at < end && !EndsComponent(*at)) ++at;
      if (at == end) return;  // a component whose terminator never comes keeps its value
      *components[component++] = FilteredComponent(std::string_view(start, at - start));
    }
    inside = *at == ',';
    ++at;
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
