/*
 * Turns the key=value lines of a map's information block into stored strings. Keys are lower-cased
 * before they are compared, so their case does not matter. Values are stored as split off, except
 * the description, which goes through the line-break expansion at the end.
 */
#include "Engine/Vantor3DMapProperties.h"

#include "Base/TextRules.h"
#include "Engine/Vantor3DUtils.h"
#include "Platform/Files/TextLines.h"

void TVantor3D_MapProperties::Clear() { *this = TVantor3D_MapProperties(); }

void TVantor3D_MapProperties::ReadMapSection(std::string_view block) {
  for (const std::string& line : Platform::SplitTextLines(block)) {
    std::string key, value;
    SplitKeyValue(line, key, value);
    key = Base::LowerCaseAscii(key);
    if (key == "mapname") MapName = value;
    else if (key == "mapmusic") MapMusic = value;
    else if (key == "mapauthor") MapAuthor = value;
    else if (key == "mapcopyrights") MapCopyrights = value;
    else if (key == "mapdescription") MapDescription = Vantor3D_ExpandDescription(value);
    else if (key == "mapextrainfo") MapExtraInfo = value;
    else if (key == "mapscreenshot") MapScreenshot = value;
  }
}

std::string Vantor3D_ExpandDescription(const std::string& value) {
  // Only a "%n" pushes a line, so one is added to close the last: "a%nb" becomes "a%nb%n__" and
  // gives "a" and "b". What follows the final marker stays in current and is dropped.
  const std::string text = value + "%n__";
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && text[i + 1] == 'n') {
      lines.push_back(current);
      current.clear();
      ++i;
    } else {
      current += text[i];
    }
  }
  return Platform::JoinTextLines(lines);
}
