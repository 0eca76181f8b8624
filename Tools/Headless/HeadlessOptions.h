// The command line of the headless runner: how many frames to run at which fixed frame time, the
// data tree, the timeline of scripted input, and what to write at the end.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct HeadlessEvent {
  enum class Kind { Console, KeyDown, KeyUp, Click, Text };
  int frame = 0;  // runs before this frame; frames count from 0
  Kind kind = Kind::Console;
  std::string text;    // the console line, the key name or the typed characters
  float x = 0, y = 0;  // click position, percent of the screen
};

struct HeadlessOptions {
  int frames = 60;
  float dt = 0.0166667f;
  std::string base;   // empty: the executable's folder
  std::string map;    // loaded through the main form before the first frame
  bool race = false;  // the menu's race started after start-up (before --map)
  // Engine options (number, value) set after start-up, before --race and --map.
  std::vector<std::pair<int, int>> engineOptions;
  // Camera position (world units) and yaw, pitch, roll (radians), set after the map load.
  std::optional<std::array<float, 6>> camera;
  std::vector<HeadlessEvent> events;
  std::string dump;
  std::string screenshot;
  std::string profile;  // the frame profile's milliseconds per frame of each pass, written here
  bool helpRequested = false;
};

// Parses argv; on a bad command line answers nothing and sets error to the reason.
std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& arguments,
                                                    std::string& error);

extern const char* const kHeadlessUsage;
