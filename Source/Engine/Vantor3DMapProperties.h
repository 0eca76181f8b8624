// A map's information block ("{?MAPINFO"): its name, author, music and description. Only the
// music is used by the engine; the rest is kept for whatever shows it.
#pragma once

#include <string>
#include <string_view>

class TVantor3D_MapProperties {
 public:
  void Clear();
  // Reads the block's key=value lines; other lines are ignored, a later key wins.
  void ReadMapSection(std::string_view block);

  std::string MapFile;
  std::string MapAuthor;
  std::string MapCopyrights;
  std::string MapName;
  std::string MapDescription;
  std::string MapMusic;
  std::string MapExtraInfo;
  std::string MapScreenshot;
};

// A description value with every "%n" turned into a line break; every line, the last one
// included, ends with CR LF.
std::string Vantor3D_ExpandDescription(const std::string& value);
