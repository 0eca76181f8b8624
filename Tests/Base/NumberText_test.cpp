// The number, vector, integer and boolean texts: writing, reading, the values at the ends of
// the ranges and the messages of rejected texts.
#include "Base/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Base;

// Checks the conversions of floats, vectors, integers and booleans to and from text, where a real
// is written as an integer 100000 times as large. Tables pin values, rejection messages and the
// ends of the integer ranges, while larger sweeps compare the reader with ExtendedQuotient, a
// separate calculation. Floats are compared exactly, so an error in the last bit fails. Many
// vector cases start from (7, 8, 9), which shows the components the reader left alone. The random
// generators have fixed seeds, so a failure can be repeated.
void ExpectVector(const Vector3& actual, float x, float y, float z) {
  EXPECT_EQ(actual.x, x);
  EXPECT_EQ(actual.y, y);
  EXPECT_EQ(actual.z, z);
}

// Turns the outcome into text, so that a test can compare success and failure alike. Another type
// of exception is not caught here and fails the test.
std::string ConversionMessage(const std::function<void()>& convert) {
  try {
    convert();
  } catch (const TextConversionError& error) {
    return error.what();
  }
  return "no error";
}

// Ties go to the even integer: 0.015625 gives 1562.5 and is written as 1562, while 0.046875 gives
// 4687.5 and is written as 4688. Negative zero loses its sign, NaN becomes 0 and the infinities
// stop at the ends of the 64-bit range.
TEST(NumberText, WritesTheNearestIntegerOfTheValueTimes100000) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, "100000"},
      {-2.5f, "-250000"},
      {0.00001f, "1"},
      {0.015625f, "1562"},
      {0.046875f, "4688"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {1234.5f, "123450000"},
      {-0.00001f, "-1"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
      {std::numeric_limits<float>::infinity(), "9223372036854775807"},
      {-std::numeric_limits<float>::infinity(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(FixedToStr(c.value), c.text) << c.value;
}

// A leading space or plus sign is accepted, and "$" or "0x" marks hexadecimal: "$10" is 16, which
// reads as 0.00016.
TEST(NumberText, ReadsIntegerTextDividedBy100000) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"100000", 1.0f},   {"-1", -0.00001f}, {" 5", 0.00005f},
      {"+7", 0.00007f},   {"$10", 0.00016f}, {"0x10", 0.00016f},
      {"-250000", -2.5f}, {"0", 0.0f},       {"9223372036854775807", 92233720368547.758f},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToFixed(c.text), c.value) << c.text;
}

// The float nearest to integer / 100000, by the extended division.
float ExtendedQuotient(std::int64_t integer) {
  // Where long double has 64 significant bits, each 64-bit integer converts exactly, so only the
  // division and the narrowing to float can round.
  return static_cast<float>(static_cast<long double>(integer) / 100000.0L);
}

// Integers whose quotient is a float midpoint or next to one, every integer of a range around 0,
// and integers of every bit length.
std::vector<std::int64_t> QuotientCheckIntegers() {
  std::vector<std::int64_t> integers;
  for (std::int64_t n = -300000; n <= 300000; ++n) integers.push_back(n);
  std::mt19937_64 random(9);
  // A midpoint between two floats of binade 2^e is (2^24 + odd) * 2^(e - 24); times 100000 it is
  // an integer from e = 19 on.
  for (int e = 19; e <= 36; ++e) {
    for (int pick = 0; pick < 2000; ++pick) {
      const std::int64_t odd = static_cast<std::int64_t>(random() % (1u << 23)) * 2 + 1;
      const std::int64_t midpoint = ((std::int64_t{1} << 24) + odd) * 100000;
      // The right shift loses nothing: it is at most 5 places, at e = 19, and 100000 is 32 * 3125.
      // At e = 36 the left shift by 12 still stays far below 2^63.
      const std::int64_t integer = e >= 24 ? midpoint << (e - 24) : midpoint >> (24 - e);
      // The midpoint itself must round to the even float and its neighbours to the nearer one, on
      // both sides of zero.
      for (std::int64_t step = -3; step <= 3; ++step) {
        integers.push_back(integer + step);
        integers.push_back(-integer - step);
      }
    }
  }
  for (int bits = 1; bits <= 63; ++bits) {
    for (int pick = 0; pick < 2000; ++pick) {
      // Keeps the top bits of the random word: 1 bit gives 0 or 1, and 63 bits give at most 2^63 -
      // 1, so the negation below cannot overflow.
      const auto integer = static_cast<std::int64_t>(random() >> (64 - bits));
      integers.push_back(integer);
      integers.push_back(-integer);
    }
  }
  return integers;
}

TEST(NumberText, ReadsTheFloatNearestToTheExactQuotient) {
  std::size_t mismatches = 0;
  for (const std::int64_t integer : QuotientCheckIntegers()) {
    const std::string text = std::to_string(integer);
    Vector3 v;
    // The same number goes through the scalar reader and two vector components, so all of them
    // must round alike.
    StrToVec3("(" + text + "," + text + ",0)", v);
    const float expected = ExtendedQuotient(integer);
    if (StrToFixed(text) != expected || v.x != expected || v.y != expected) {
      // With more than a million integers to check, only the first ten mismatches are printed; the
      // count still decides the result.
      if (++mismatches <= 10) ADD_FAILURE() << text << " reads as " << StrToFixed(text);
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(NumberText, RejectsTextThatIsNoInteger) {
  // A space may lead but not follow, a prefix needs digits after it, and 9223372036854775808 is
  // one past the largest 64-bit integer.
  for (const char* text : {"1.5", "", "-", "12abc", "abc", "5 ", "- 5", "0x", "$", "1e5",
                           "9223372036854775808", "--1"}) {
    EXPECT_EQ(ConversionMessage([&] { StrToFixed(text); }),
              "'" + std::string(text) + "' is not a valid integer value");
  }
}

// A default view (a null pointer and no characters) is empty text like any other.
TEST(NumberText, AnEmptyViewWithoutTextIsRejectedLikeEmptyText) {
  const std::string_view none;
  EXPECT_EQ(ConversionMessage([&] { StrToFixed(none); }), "'' is not a valid integer value");
  EXPECT_THROW(StrToInt(none), TextConversionError);
  EXPECT_THROW(StrToBool(none), TextConversionError);
  Vector3 v{1, 2, 3};
  StrToVec3(none, v);  // no parenthesis: the vector keeps its values
  ExpectVector(v, 1, 2, 3);
}

// Decimal text must fit the signed range, but hexadecimal text may fill all 32 bits as a pattern,
// so "$FFFFFFFF" is -1 and "$100000000", one digit longer, is rejected. StrToInt64 does the same
// with 64 bits.
TEST(IntegerText, KeepsToThirtyTwoBits) {
  EXPECT_EQ(StrToInt("2147483647"), 2147483647);
  EXPECT_EQ(StrToInt("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
  EXPECT_EQ(StrToInt("-$1"), -1);
  for (const char* text : {"2147483648", "-2147483649", "$100000000"}) {
    EXPECT_THROW(StrToInt(text), TextConversionError) << text;
  }
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
}

// A component is stored only once a comma or ")" ends it, so "(100000,200000" sets x and leaves y
// at 8. A dot is dropped rather than read as a decimal point: "1.5" becomes 15, which is 0.00015.
// Components after the third are ignored.
TEST(VectorText, ReadsTheComponentsBetweenTheParentheses) {
  // The literal with \xB0 is split in two because the 3 after it would otherwise be read as part
  // of the hexadecimal escape.
  const struct {
    const char* text;
    Vector3 expected;  // the vector starts as (7, 8, 9)
  } cases[] = {
      {"(100000,200000,300000)", {1, 2, 3}},
      {"Pos=(100000,0,0)", {1, 0, 0}},
      {"(1.5,0,0)", {0.00015f, 0, 0}},
      {"(100000,200000)", {1, 2, 9}},
      {"(1,2,3,4)", {0.00001f, 0.00002f, 0.00003f}},
      {"", {7, 8, 9}},
      {"100000,200000,300000", {7, 8, 9}},
      {"V3(1,2)", {0.00001f, 0.00002f, 9}},
      {"( 1 , -2 ,+3)", {0.00001f, -0.00002f, 0.00003f}},
      {"(1,2,3)(4,5,6)", {0.00001f, 0.00002f, 0.00003f}},
      {"(100000,200000", {1, 8, 9}},
      {"(1)(2)(3)", {0.00001f, 0.00002f, 0.00003f}},
      {"((1(2,3,4)", {0.00012f, 0.00003f, 0.00004f}},  // a "(" inside is dropped
      {"(-0,0000000000000000000000200000,-9223372036854775808)", {0, 2, -92233720368547.76f}},
      {"(1 00000,-300000)", {1, -3, 9}},
      {"(12345678,-123456789,1234567890123456)",
       {ExtendedQuotient(12345678), ExtendedQuotient(-123456789),
        ExtendedQuotient(1234567890123456)}},
      {"(123456789012345678,-1234567890123456789,5",
       {ExtendedQuotient(123456789012345678), ExtendedQuotient(-1234567890123456789), 9}},
      {"(00000000000000000012,-000000000000000001,7", {0.00012f, -0.00001f, 9}},
      {"(12\xB0"
       "3,4/5,6:7)",
       {0.00123f, 0.00045f, 0.00067f}},  // other characters are dropped
      {"(1234567\x80,12345678\xFF,123456789 )", {12.34567f, 123.45678f, 1234.56789f}},
  };
  for (const auto& c : cases) {
    Vector3 v{7, 8, 9};
    StrToVec3(c.text, v);
    ExpectVector(v, c.expected.x, c.expected.y, c.expected.z);
  }
}

TEST(VectorText, ReadsComponentsOfEveryLength) {
  const std::string digits = "1234567890123456789";
  // Goes up to 19 digits, the longest prefix, which still fits a signed 64-bit integer.
  for (std::size_t length = 1; length <= digits.size(); ++length) {
    const std::string number = digits.substr(0, length);
    const std::int64_t integer = std::stoll(number);
    // At the start, in the middle and at the end of the text, where fewer characters follow.
    for (const std::string& text : {"(" + number + ",-" + number + "," + number + ")",
                                    "(" + number + ",-" + number + "," + number}) {
      Vector3 v{7, 8, 9};
      StrToVec3(text, v);
      // Without the closing parenthesis the third component is never ended, so z keeps its 9.
      const bool closed = text.back() == ')';
      ExpectVector(v, ExtendedQuotient(integer), ExtendedQuotient(-integer),
                   closed ? ExtendedQuotient(integer) : 9);
    }
  }
}

// Random vector texts, mostly of the usual form and some with a broken character, a missing or
// extra component, a different separator or something after them. Text before the "(" is skipped,
// so each text must read exactly as the same text behind a letter: the same values (the vector
// starting as (7, 8, 9)) and the same error.
TEST(VectorText, TextBeforeTheParenthesisChangesNothing) {
  std::mt19937 random(20261219);
  const auto pick = [&](int below) { return static_cast<int>(random() % below); };
  const std::string odd = "-+ .x(,)0";
  const auto component = [&] {
    std::string text = pick(3) == 0 ? "-" : "";
    // Usually 0 to 16 digits, but one time in ten 17 to 20, which reaches numbers too large for 64
    // bits. No digits at all gives an empty component.
    const int digits = pick(10) == 0 ? 17 + pick(4) : pick(17);
    for (int digit = 0; digit < digits; ++digit) text += static_cast<char>('0' + pick(10));
    if (pick(8) == 0)
      text.insert(text.begin() + pick(static_cast<int>(text.size()) + 1), odd[pick(9)]);
    return text;
  };
  // Joins the message with the vector's values, since components read before an error stay stored
  // and must agree too.
  const auto outcome = [](const std::string& text) {
    Vector3 v{7, 8, 9};
    const std::string message = ConversionMessage([&] { StrToVec3(text, v); });
    return message + " " + Vec3ToStr(v) + " " + std::to_string(v.x) + std::to_string(v.y) +
           std::to_string(v.z);
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text = "(" + component();
    // One text in eight draws a count from 0 to 4; 0 and 1 both leave just the component already
    // written.
    const int components = pick(8) == 0 ? pick(5) : 3;
    for (int more = 1; more < components; ++more)
      text += (pick(10) == 0 ? ")(" : ",") + component();
    // A quarter of the texts get no ending here, and a third of the others end in a comma instead
    // of a parenthesis.
    if (pick(4) != 0) text += pick(3) == 0 ? "," : ")";
    if (pick(4) == 0) text += ";Rot=(1,2,3)";
    EXPECT_EQ(outcome(text), outcome("V" + text)) << text;
  }
}

// Components are stored as they are read: "(1,,3)" sets x to 0.00001 before the empty second one
// raises, leaving y and z alone. A minus sign is kept wherever it stands, so "1-2" is rejected,
// and the message quotes that component, not the whole text.
TEST(VectorText, AnEmptyComponentRaisesAfterTheOnesBeforeIt) {
  const struct {
    const char* text;
    const char* message;
    Vector3 expected;
  } cases[] = {
      {"(1,,3)", "'' is not a valid integer value", {0.00001f, 8, 9}},
      {"(-,1,2)", "'-' is not a valid integer value", {7, 8, 9}},
      {"(100000,1-2,0)", "'1-2' is not a valid integer value", {1, 8, 9}},
  };
  for (const auto& c : cases) {
    Vector3 v{7, 8, 9};
    EXPECT_EQ(ConversionMessage([&] { StrToVec3(c.text, v); }), c.message) << c.text;
    ExpectVector(v, c.expected.x, c.expected.y, c.expected.z);
  }
}

TEST(VectorText, WritesAndReadsBack) {
  EXPECT_EQ(Vec3ToStr(1, -2.5f, 0), "(100000,-250000,0)");
  Vector3 v;
  StrToVec3(Vec3ToStr(1, -2.5f, 0.00042f), v);
  ExpectVector(v, 1, -2.5f, 0.00042f);
}

// A number is true unless it is zero in some spelling, such as "-0" or "0e7". Numbers may have
// spaces around them, but "True " with a trailing space is rejected. The words match in any case.
TEST(Booleans, ReadNumbersAndTheTwoWords) {
  const struct {
    const char* text;
    bool value;
  } cases[] = {
      {"-1", true},     {"True", true},   {"true", true}, {"TRUE", true}, {"1", true},
      {"2.5", true},    {" 1 ", true},    {"1e3", true},  {".5", true},   {"0", false},
      {"False", false}, {"fALSE", false}, {"0.0", false}, {"-0", false},  {"0e7", false},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToBool(c.text), c.value) << c.text;
  for (const char* text : {"yes", "", "1.5.2", "tru", "1e", ".", "True "}) {
    EXPECT_EQ(ConversionMessage([&] { StrToBool(text); }),
              "'" + std::string(text) + "' is not a valid boolean value");
  }
  // The second argument chooses words over numbers. True is written as -1, which StrToBool reads
  // back as true.
  EXPECT_EQ(BoolToStr(true, false), "-1");
  EXPECT_EQ(BoolToStr(false, false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
}

}  // namespace
