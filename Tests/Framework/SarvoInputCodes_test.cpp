// Input code names, the virtual-key map, the default assigns, and that every named key is sent
// by exactly the SDL key the name lookup gives.
#include "Framework/SarvoInputCodes.h"

#include <gtest/gtest.h>

#include <set>

#include "Platform/Input/ScanCodes.h"

namespace {

// One row of the table below, which two tests walk: one checks each row in both directions, the
// other that no further keyboard code has a name except 0.
struct NamedKey {
  int code;
  const char* name;
};

// Every named keyboard code.
const NamedKey NamedKeys[] = {
    {1, "Esc"},
    {2, "1"},
    {3, "2"},
    {4, "3"},
    {5, "4"},
    {6, "5"},
    {7, "6"},
    {8, "7"},
    {9, "8"},
    {10, "9"},
    {11, "0"},
    {12, "-"},
    {13, "="},
    {14, "Backspace"},
    {15, "Tab"},
    {16, "Q"},
    {17, "W"},
    {18, "E"},
    {19, "R"},
    {20, "T"},
    {21, "Y"},
    {22, "U"},
    {23, "I"},
    {24, "O"},
    {25, "P"},
    {26, "["},
    {27, "]"},
    {28, "Enter"},
    {29, "Left Ctrl"},
    {30, "A"},
    {31, "S"},
    {32, "D"},
    {33, "F"},
    {34, "G"},
    {35, "H"},
    {36, "J"},
    {37, "K"},
    {38, "L"},
    {39, ";"},
    {40, "Apostrophe"},
    {41, "Grave"},
    {42, "Left Shift"},
    {43, "Backslash"},
    {44, "Z"},
    {45, "X"},
    {46, "C"},
    {47, "V"},
    {48, "B"},
    {49, "N"},
    {50, "M"},
    {51, ","},
    {52, "."},
    {53, "/"},
    {54, "Right Shift"},
    {55, "NUM *"},
    {56, "Left Alt"},
    {57, "Space"},
    {58, "Caps Lock"},
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {71, "NUM 7"},
    {72, "NUM 8"},
    {73, "NUM 9"},
    {74, "NUM -"},
    {75, "NUM 4"},
    {76, "NUM 5"},
    {77, "NUM 6"},
    {78, "NUM +"},
    {79, "NUM 1"},
    {80, "NUM 2"},
    {81, "NUM 3"},
    {82, "NUM 0"},
    {83, "NUM ,"},
    {86, "OEM_102"},
    {87, "F11"},
    {88, "F12"},
    {100, "F13"},
    {101, "F14"},
    {102, "F15"},
    {156, "NUM Enter"},
    {157, "Right Ctrl"},
    {161, "Calculator"},
    {181, "NUM /"},
    {183, "SysRQ"},
    {184, "Right Alt"},
    {199, "Home"},
    {200, "Up Arrow"},
    {201, "Page Up"},
    {203, "Left Arrow"},
    {205, "Right Arrow"},
    {207, "End"},
    {208, "Down Arrow"},
    {209, "Page Down"},
    {210, "Insert"},
    {211, "Delete"},
};

// Code to name and name to code must be inverse, so two rows may not share a name. Each code also
// needs an SDL key, since ScanCodeOfKeyName must lead back to the same number.
TEST(SarvoInputCodes, EveryNamedKeyHasItsNameAndItsSdlKey) {
  for (const NamedKey& key : NamedKeys) {
    EXPECT_EQ(KeyName(key.code), key.name) << key.code;
    EXPECT_EQ(KeyCodeOfName(key.name), key.code) << key.name;
    EXPECT_NE(Platform::Input::SdlFromScanCode(key.code), SDL_SCANCODE_UNKNOWN) << key.name;
    EXPECT_EQ(ScanCodeOfKeyName(key.name), key.code) << key.name;
  }
}

TEST(SarvoInputCodes, ExactlyTheListedCodesAreNamed) {
  std::set<int> named;
  for (const NamedKey& key : NamedKeys) named.insert(key.code);
  int keyboardNames = 0;
  int mouseNames = 0;
  // Starts below zero so that a name given to a negative code would fail as an unlisted key, and
  // stops before 3000, where the joystick codes begin.
  for (int code = -10; code < 3000; ++code) {
    const std::string name = KeyName(code);
    if (name.empty()) continue;
    if (code < InputCodeKeyboardEnd) {
      ++keyboardNames;
      EXPECT_TRUE(code == 0 || named.count(code)) << code;
    } else {
      ++mouseNames;
      EXPECT_GE(code, InputCodeMouseFirst);
      EXPECT_LE(code, InputCodeMouseLast);
    }
  }
  // The table has 103 rows and code 0 adds "None", which makes 104. The loop only catches names
  // too many; this count catches a listed key that lost its name.
  EXPECT_EQ(keyboardNames, 104);
  EXPECT_EQ(mouseNames, 13);
  // 69 and 70 are the gap between F10 and NUM 7, 2047 and 2061 lie directly beside the mouse
  // codes, and 3000 is the first joystick code.
  for (int code : {69, 70, 300, 2047, 2061, 3000}) EXPECT_EQ(KeyName(code), "") << code;
}

// The two lookups fail differently: KeyCodeOfName gives -1, ScanCodeOfKeyName gives 0. A 0 from
// the latter can therefore mean the name "None" or a name nobody knows.
TEST(SarvoInputCodes, NamesOfNoKey) {
  EXPECT_EQ(KeyName(0), "None");
  EXPECT_EQ(ScanCodeOfKeyName("None"), 0);
  EXPECT_EQ(KeyCodeOfName("Mouse X"), -1);  // not a key
  EXPECT_EQ(KeyCodeOfName("space"), -1);    // names are exact
  EXPECT_EQ(ScanCodeOfKeyName("Nothing"), 0);
  EXPECT_EQ(ScanCodeOfKeyName(""), 0);
}

// The table calls these keys "Up Arrow", "Enter" and "NUM 8", so the lookup has to fall back on
// SDL's names to find them.
TEST(SarvoInputCodes, SdlsOwnKeyNamesWhereTheProgramHasNone) {
  EXPECT_EQ(ScanCodeOfKeyName("Up"), Platform::Input::ScanCodeFromSdl(SDL_SCANCODE_UP));
  EXPECT_EQ(ScanCodeOfKeyName("Return"), Platform::Input::ScanCodeFromSdl(SDL_SCANCODE_RETURN));
  EXPECT_EQ(ScanCodeOfKeyName("Keypad 8"), Platform::Input::ScanCodeFromSdl(SDL_SCANCODE_KP_8));
}

TEST(SarvoInputCodes, MouseNames) {
  const char* names[] = {"Mouse X positive", "Mouse X negative", "Mouse Y positive",
                         "Mouse Y negative", "Mouse Z positive", "Mouse Z negative",
                         "Mouse X",          "Mouse Y",          "Mouse Z",
                         "Mouse btn 1",      "Mouse btn 2",      "Mouse btn 3",
                         "Mouse btn 4"};
  // The names stand in code order: "Mouse btn 1" at index 9 belongs to InputCodeMouseFirst + 9.
  for (int index = 0; index < 13; ++index) {
    EXPECT_EQ(KeyName(InputCodeMouseFirst + index), names[index]);
  }
}

// A result of 0 means that no key belongs to the number, as for -1 and 256 outside the map. Two
// virtual keys may share a scan code: 12 and 101 both give 76, NUM 5. A result need not have a
// name either, as 69 shows.
TEST(SarvoInputCodes, VirtualKeysToScanCodes) {
  const struct {
    int virtualKey, scanCode;
  } cases[] = {
      {87, 17},   {144, 69}, {19, 0},   {8, 14},   {12, 76},  {101, 76},  {163, 157},
      {165, 184}, {38, 200}, {48, 11},  {57, 10},  {65, 30},  {77, 50},   {78, 49},
      {90, 44},   {93, 221}, {96, 82},  {105, 73}, {108, 0},  {111, 181}, {121, 68},
      {122, 87},  {123, 88}, {124, 0},  {186, 26}, {189, 53}, {191, 43},  {192, 39},
      {219, 12},  {220, 41}, {221, 13}, {222, 40}, {0, 0},    {-1, 0},    {256, 0},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(VirtualKeyToScanCode(entry.virtualKey), entry.scanCode) << entry.virtualKey;
  }
}

// The position is part of the contract, because in assign mode the slot number is the bit number
// of the signal. Slots 0 to 3 hold the arrows up, down, left and right, 4 to 6 hold Space, Left
// Ctrl and Enter, and the last two hold Esc and Left Alt; 0 marks a slot without a key.
TEST(SarvoInputCodes, DefaultAssigns) {
  const TKeyAssigns assigns = DefaultKeyAssigns();
  const TKeyAssigns expected = {200, 208, 203, 205, 57, 29, 28, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0,   0,   0,   0,   0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 1, 56};
  EXPECT_EQ(assigns, expected);
}

// A code is 3000 + 1000 * joystick + the offset of the part. Axis 1 of joystick 1 is 3000 + 1000 +
// 200 + 1 = 4201, and slider 1 of joystick 2 is 3000 + 2000 + 300 + 1 = 5301.
TEST(SarvoInputCodes, JoystickCodes) {
  EXPECT_EQ(JoystickInputCode(0, 0), 3000);
  EXPECT_EQ(JoystickInputCode(1, 0), 4000);
  EXPECT_EQ(JoystickInputCode(1, InputCodeJoystickAxis + 1), 4201);
  EXPECT_EQ(JoystickInputCode(0, InputCodeJoystickHat + 2), 3102);
  EXPECT_EQ(JoystickInputCode(2, InputCodeJoystickSlider + 1), 5301);
}

}  // namespace
