// The names of the input codes and the code tables of the keyboard.
#include "Framework/SarvoInputCodes.h"

#include "Platform/Input/KeyNames.h"

namespace {

// KeyName and KeyCodeOfName both walk this table from the top and take the first match, so a
// second entry with the same code or the same name would hide behind the earlier one.
struct NamedCode {
  std::int32_t code;
  const char* name;
};

// Every keyboard and mouse code that has a name; all others name as the empty text.
constexpr NamedCode CodeNames[] = {
    {0, "None"},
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
    {2048, "Mouse X positive"},
    {2049, "Mouse X negative"},
    {2050, "Mouse Y positive"},
    {2051, "Mouse Y negative"},
    {2052, "Mouse Z positive"},
    {2053, "Mouse Z negative"},
    {2054, "Mouse X"},
    {2055, "Mouse Y"},
    {2056, "Mouse Z"},
    {2057, "Mouse btn 1"},
    {2058, "Mouse btn 2"},
    {2059, "Mouse btn 3"},
    {2060, "Mouse btn 4"},
};

// Several virtual keys may share one scan code, as 16 and 160 both give 42, so the table can be
// read in this direction only. Each virtual key stands once, since the first match wins.
struct VirtualKeyScanCode {
  std::int32_t virtualKey;
  std::int32_t scanCode;
};

// The punctuation rows (186..192, 219..222) deliberately keep their long-standing pairs, which
// differ from the US arrangement of those keys.
constexpr VirtualKeyScanCode VirtualKeys[] = {
    {8, 14},   {9, 15},    {13, 28},  {27, 1},   {32, 57},  {12, 76},   {101, 76}, {16, 42},
    {17, 29},  {18, 56},   {160, 42}, {161, 54}, {162, 29}, {163, 157}, {164, 56}, {165, 184},
    {20, 58},  {144, 69},  {145, 70}, {33, 201}, {34, 209}, {35, 207},  {36, 199}, {37, 203},
    {38, 200}, {39, 205},  {40, 208}, {45, 210}, {46, 211}, {48, 11},   {49, 2},   {50, 3},
    {51, 4},   {52, 5},    {53, 6},   {54, 7},   {55, 8},   {56, 9},    {57, 10},  {65, 30},
    {66, 48},  {67, 46},   {68, 32},  {69, 18},  {70, 33},  {71, 34},   {72, 35},  {73, 23},
    {74, 36},  {75, 37},   {76, 38},  {77, 50},  {78, 49},  {79, 24},   {80, 25},  {81, 16},
    {82, 19},  {83, 31},   {84, 20},  {85, 22},  {86, 47},  {87, 17},   {88, 45},  {89, 21},
    {90, 44},  {91, 219},  {92, 220}, {93, 221}, {96, 82},  {97, 79},   {98, 80},  {99, 81},
    {100, 75}, {102, 77},  {103, 71}, {104, 72}, {105, 73}, {106, 55},  {107, 78}, {109, 74},
    {110, 83}, {111, 181}, {112, 59}, {113, 60}, {114, 61}, {115, 62},  {116, 63}, {117, 64},
    {118, 65}, {119, 66},  {120, 67}, {121, 68}, {122, 87}, {123, 88},  {186, 26}, {187, 27},
    {188, 51}, {189, 53},  {190, 52}, {191, 43}, {192, 39}, {219, 12},  {220, 41}, {221, 13},
    {222, 40},
};

}  // namespace

// The codes have gaps (68 is followed by 71), so the code cannot serve as an index and the table
// is searched.
std::string KeyName(std::int32_t code) {
  for (const NamedCode& entry : CodeNames) {
    if (entry.code == code) return entry.name;
  }
  // Code 0 never gets here: it has the entry "None", which keeps "no key" apart from a code
  // without a name.
  return {};
}

// A result need not have a display name: 144 gives 69, for which KeyName returns the empty text.
std::int32_t VirtualKeyToScanCode(std::int32_t virtualKey) {
  for (const VirtualKeyScanCode& entry : VirtualKeys) {
    if (entry.virtualKey == virtualKey) return entry.scanCode;
  }
  // No entry maps to 0, so this value always means that the key was not found.
  return 0;
}

// The index is the number of the signal that TKeyboard::Poll sets while the key is down. Slots not
// set here stay 0, which is InputCodeNone.
TKeyAssigns DefaultKeyAssigns() {
  TKeyAssigns assigns{};
  // The arrows stand in the order of the mouse's and joystick's direction signals.
  assigns[0] = 200;
  // Slots 0 to 3 have to keep the order up, down, left, right, which PointerSignals uses for its
  // lowest four bits.
  assigns[1] = 208;
  assigns[2] = 203;
  assigns[3] = 205;
  assigns[4] = 57;
  assigns[5] = 29;
  assigns[6] = 28;
  assigns[30] = 1;
  assigns[31] = 56;
  return assigns;
}

// The comparison is exact, including upper and lower case. Mouse entries are passed over, so
// "Mouse btn 1" gives -1 although KeyName can produce it.
std::int32_t KeyCodeOfName(const std::string& name) {
  for (const NamedCode& entry : CodeNames) {
    if (entry.code < InputCodeKeyboardEnd && name == entry.name) return entry.code;
  }
  // Failure cannot be 0, because 0 is the valid answer for "None".
  return -1;
}

// The table's names take precedence over the window system's. "None" is found in the table as 0
// and is therefore not looked up any further.
std::uint8_t ScanCodeOfKeyName(const std::string& name) {
  const std::int32_t code = KeyCodeOfName(name);
  // The highest keyboard code in the table is 211, so the cast to eight bits loses nothing. A new
  // entry above 255 would be cut off here.
  if (code >= 0) return static_cast<std::uint8_t>(code);
  return Platform::Input::ScanCodeOfSdlKeyName(name);
}
