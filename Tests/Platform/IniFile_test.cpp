#include "Platform/Files/IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Mixes both line endings and repeats a key and a section in different case. Editing a line can
// affect both tests that read it.
const char* const kText =
    "top=before any section\r\n"
    "[Layer0]\r\n"
    "Texture = Textures\\Grass.bmp  \r\n"
    "Blend=3\n"
    "blend=4\n"
    "Hex=$1F\n"
    "HexC=0x10\n"
    "AllBits=$FFFFFFFF\n"
    "Negative=-12\n"
    "Plus=+7\n"
    "Word=True\n"
    "Zero=0\n"
    "Decimal=1.5\n"
    "Exponent=-2.5e1\n"
    "Big=2147483648\n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "Empty=\n"
    "; Comment=1\n"
    "no equals sign\n"
    "  [ Cube ]  \n"
    "Size=256\n"
    "[LAYER0]\n"
    "Extra=later section of the same name\n";

TEST(IniFileTest, ReadsStringsWithWindowsRules) {
  const Platform::IniFile ini(kText);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"layer0", "TEXTURE", "Textures\\Grass.bmp"},
      {"Layer0", "Blend", "3"},  // the first key of a name wins
      {"Layer0", "Quoted", "  spaced  "},
      {"Layer0", "Single", "x"},
      {"Layer0", "Half", "\"open"},
      {"Layer0", "Empty", ""},
      {"Layer0", "; Comment", "(default)"},
      {"Layer0", "no equals sign", "(default)"},
      {"cube", "size", "256"},
      {"Layer0", "Extra", "(default)"},  // only the first section of a name is read
      {"Missing", "Blend", "(default)"},
      {"", "top", "before any section"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ini.ReadString(test.section, test.key, "(default)"), test.expected)
        << test.section << "/" << test.key;
  }
}

TEST(IniFileTest, ReadsNumbersAndFallsBackToDefaults) {
  const Platform::IniFile ini(kText);
  struct Case {
    const char* key;
    int integer;
    float real;
    bool boolean;
  } cases[] = {
      {"Blend", 3, 3.0f, true},         {"Hex", 31, -1.0f, true},
      {"HexC", 16, -1.0f, true},        {"AllBits", -1, -1.0f, true},
      {"Negative", -12, -12.0f, true},  {"Plus", 7, 7.0f, true},
      {"Word", -1, -1.0f, true},        {"Zero", 0, 0.0f, false},
      {"Decimal", -1, 1.5f, true},      {"Exponent", -1, -25.0f, true},
      {"Big", -1, 2147483648.0f, true}, {"Texture", -1, -1.0f, true},
      {"Missing", -1, -1.0f, true},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(ini.ReadInteger("LAYER0", test.key, -1), test.integer) << test.key;
    EXPECT_FLOAT_EQ(ini.ReadFloat("layer0", test.key, -1.0f), test.real) << test.key;
    EXPECT_EQ(ini.ReadBool("Layer0", test.key, true), test.boolean) << test.key;
  }
  EXPECT_FALSE(ini.ReadBool("Layer0", "Word", false));
}

TEST(IniFileTest, EmptyAndBrokenTextGiveDefaults) {
  for (const std::string& text : {std::string(), std::string("["), std::string("[]\n=\n==\n"),
                                  std::string("\0key=1", 6), std::string("[a\nkey=1")}) {
    const Platform::IniFile ini(text);
    EXPECT_EQ(ini.ReadString("x", "key", "d"), "d") << text;
    EXPECT_EQ(ini.ReadInteger("x", "key", 5), 5) << text;
  }
  EXPECT_EQ(Platform::IniFile("[a\nkey=1").ReadInteger("a", "key", 0), 1);
}

}  // namespace
