// The number, vector, integer and boolean texts: writing, reading, the values at the ends of
// the ranges and the messages of rejected texts.
#include "Base/NumberText.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using namespace Base;

void ExpectVector(const Vector3& actual, float x, float y, float z) {
  EXPECT_EQ(actual.x, x);
  EXPECT_EQ(actual.y, y);
  EXPECT_EQ(actual.z, z);
}

std::string ConversionMessage(const std::function<void()>& convert) {
  try {
    convert();
  } catch (const TextConversionError& error) {
    return error.what();
  }
  return "no error";
}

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

TEST(NumberText, RejectsTextThatIsNoInteger) {
  for (const char* text : {"1.5", "", "-", "12abc", "abc", "5 ", "- 5", "0x", "$", "1e5",
                           "9223372036854775808", "--1"}) {
    EXPECT_EQ(ConversionMessage([&] { StrToFixed(text); }),
              "'" + std::string(text) + "' is not a valid integer value");
  }
}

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

TEST(VectorText, ReadsTheComponentsBetweenTheParentheses) {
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
  };
  for (const auto& c : cases) {
    Vector3 v{7, 8, 9};
    StrToVec3(c.text, v);
    ExpectVector(v, c.expected.x, c.expected.y, c.expected.z);
  }
}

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
  EXPECT_EQ(BoolToStr(true, false), "-1");
  EXPECT_EQ(BoolToStr(false, false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
}

}  // namespace
