// The text encodings that every text format of the program uses: number text (a real as the
// decimal integer nearest to value * 100000), vector text "(x,y,z)", the integer conversion of
// item lines and their booleans. All real arithmetic is in 32-bit floats.
// Depends on Vector3 and the text rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Base/Vector3.h"

namespace Base {

// A text that a conversion rejects: number text, vector text, integer or boolean. Readers let it
// pass; the map reader turns it into its own message.
class TextConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The 0-based line of the text being read where the error arose, when a reader that knows its
  // lines noted it on the way out; a file's reader then names the line.
  std::optional<std::size_t> Line;
};

// Reads one line of a text, whose 0-based place is given: a conversion error out of read leaves
// with that place noted, unless a reader inside noted one already.
template <class Read>
void ReadNotingLine(std::size_t place, Read&& read) {
  try {
    read();
  } catch (TextConversionError& error) {
    if (!error.Line) error.Line = place;
    throw;
  }
}

// Rounds to the nearest integer with halves going to the even one. Text formats and the random
// generator take the result as a whole number, so a value no integer can hold is pinned to the
// nearest end (and NaN to 0) instead of being undefined.
std::int64_t RoundHalfEvenToInt64(float value);

// Number text: a real as the decimal integer nearest to value * 100000 (halves to even).
std::string FixedToStr(float value);
// Throws TextConversionError when the text is not an integer (StrToInt64's rules).
float StrToFixed(std::string_view text);
// Vector text: "(x,y,z)" with each component as number text.
std::string Vec3ToStr(float x, float y, float z);
std::string Vec3ToStr(const Vector3& v);
// Reads the components between "(" and ")"; a component whose terminator never comes keeps its
// value. Throws TextConversionError at the terminator of an empty or non-integer component,
// after having written the components before it.
void StrToVec3(std::string_view text, float& x, float& y, float& z);
void StrToVec3(std::string_view text, Vector3& v);

// The integer conversions of item lines: optional leading blanks, one sign, "$" or "0x" for
// hexadecimal, nothing after the digits; out of range or malformed text throws
// TextConversionError "'<text>' is not a valid integer value".
std::int64_t StrToInt64(std::string_view text);
std::int32_t StrToInt(std::string_view text);
// A number is true when it is not 0; else True or False in any letter case; anything else throws
// TextConversionError "'<text>' is not a valid boolean value".
bool StrToBool(std::string_view text);
// "-1" and "0", or with words "True" and "False".
std::string BoolToStr(bool value, bool useWords);

}  // namespace Base
