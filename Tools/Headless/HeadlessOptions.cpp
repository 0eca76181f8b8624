/*
 * Turns the command line into one HeadlessOptions value, or into no value and a one-line reason. A
 * single pass over the arguments matches each flag and hands its value to a small parser, which
 * must use up the whole text or fail. The first bad argument ends the pass, so main gets either a
 * complete set of options or none. Flags may come in any order, since nothing is run here.
 */
#include "HeadlessOptions.h"

#include <charconv>
#include <cstdlib>

const char* const kHeadlessUsage =
    "usage: zindar-headless [--frames N] [--dt SECONDS] [--base DIR] [--map NAME] [--race]\n"
    "                       [--option N=VALUE] [--camera X,Y,Z,YAW,PITCH,ROLL]\n"
    "                       [--at N:console:LINE] [--at N:key+NAME] [--at N:key-NAME]\n"
    "                       [--at N:click:X,Y] [--at N:text:CHARACTERS]\n"
    "                       [--dump FILE] [--screenshot FILE] [--profile FILE]\n"
    "Frames count from 0; an --at event runs before its frame. Click positions are percent of\n"
    "the screen; text is typed as the keyboard would type it. --race starts the race after\n"
    "start-up, as the menu's GAME button does. --option sets engine option N after start-up,\n"
    "before --race and --map. --profile times every pass of every frame (finishing the\n"
    "rasterizer's work at each, so frames run slower) and writes each pass's milliseconds per\n"
    "frame.\n";

namespace {

// The end pointer check rejects trailing characters: "12x" stops at the x and fails. Empty text
// and numbers beyond int fail through ec, and from_chars takes neither leading blanks nor a plus
// sign.
bool ParseInt(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseFloat(const std::string& text, float& out) {
  // On empty text strtof converts nothing and leaves end at the start, which is also the end, so
  // the comparison below would pass it as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// Six numbers separated by commas.
bool ParseCamera(const std::string& text, std::array<float, 6>& camera) {
  size_t start = 0;
  for (int i = 0; i < 6; ++i) {
    // The sixth field runs to the end of the text, so a seventh number leaves a comma inside it
    // and ParseFloat fails.
    const size_t comma = i < 5 ? text.find(',', start) : text.size();
    if (comma == std::string::npos || !ParseFloat(text.substr(start, comma - start), camera[i]))
      return false;
    start = comma + 1;
  }
  return true;
}

// "N=VALUE", both integers.
bool ParseEngineOption(const std::string& text, std::pair<int, int>& option) {
  const size_t equals = text.find('=');
  return equals != std::string::npos && ParseInt(text.substr(0, equals), option.first) &&
         ParseInt(text.substr(equals + 1), option.second);
}

// Only the first two colons at most are separators, so "12:console:a:b" gives frame 12 and the
// line "a:b". A failed parse may leave the event partly filled; the caller then drops it.
bool ParseEvent(const std::string& text, HeadlessEvent& event) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || !ParseInt(text.substr(0, colon), event.frame) ||
      event.frame < 0)
    return false;
  const std::string rest = text.substr(colon + 1);
  if (rest.rfind("console:", 0) == 0) {
    event.kind = HeadlessEvent::Kind::Console;
    event.text = rest.substr(8);
    return true;
  }
  if (rest.rfind("key+", 0) == 0 || rest.rfind("key-", 0) == 0) {
    event.kind = rest[3] == '+' ? HeadlessEvent::Kind::KeyDown : HeadlessEvent::Kind::KeyUp;
    event.text = rest.substr(4);
    return !event.text.empty();
  }
  if (rest.rfind("text:", 0) == 0) {
    event.kind = HeadlessEvent::Kind::Text;
    event.text = rest.substr(5);
    return !event.text.empty();
  }
  if (rest.rfind("click:", 0) == 0) {
    event.kind = HeadlessEvent::Kind::Click;
    const std::string position = rest.substr(6);
    const size_t comma = position.find(',');
    return comma != std::string::npos && ParseFloat(position.substr(0, comma), event.x) &&
           ParseFloat(position.substr(comma + 1), event.y);
  }
  return false;
}

}  // namespace

std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& arguments,
                                                    std::string& error) {
  HeadlessOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& flag = arguments[i];
    if (flag == "--help") {
      options.helpRequested = true;
      return options;
    }
    if (flag == "--race") {
      options.race = true;
      continue;
    }
    // Flags without a value are handled above, so "--race" can stand last.
    if (i + 1 >= arguments.size()) {
      error = "missing value after " + flag;
      return std::nullopt;
    }
    // Taken whatever it begins with, so a camera position may start with a minus sign.
    const std::string& value = arguments[++i];
    bool ok = true;
    if (flag == "--frames") {
      ok = ParseInt(value, options.frames) && options.frames > 0;
    } else if (flag == "--dt") {
      ok = ParseFloat(value, options.dt) && options.dt > 0;
    } else if (flag == "--base") {
      options.base = value;
    } else if (flag == "--map") {
      options.map = value;
    } else if (flag == "--camera") {
      std::array<float, 6> camera{};
      ok = ParseCamera(value, camera);
      if (ok) options.camera = camera;
    } else if (flag == "--option") {
      std::pair<int, int> option;
      ok = ParseEngineOption(value, option);
      if (ok) options.engineOptions.push_back(option);
    } else if (flag == "--at") {
      HeadlessEvent event;
      ok = ParseEvent(value, event);
      // Repeated events add up in command-line order, which is also the order the timeline runs
      // those of one frame in; a repeated "--camera" or "--map" replaces the earlier one.
      if (ok) options.events.push_back(event);
    } else if (flag == "--dump") {
      options.dump = value;
    } else if (flag == "--screenshot") {
      options.screenshot = value;
    } else if (flag == "--profile") {
      options.profile = value;
    } else {
      error = "unknown flag " + flag;
      return std::nullopt;
    }
    if (!ok) {
      error = "bad value for " + flag + ": " + value;
      return std::nullopt;
    }
  }
  return options;
}
