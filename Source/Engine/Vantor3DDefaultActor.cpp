// The actor base, the item line and the section-of-items reader (see the header).
#include "Engine/Vantor3DDefaultActor.h"

#include "Base/TextRules.h"
#include "Platform/Files/TextLines.h"

void ForEachItemPair(std::string_view line, const TItemPairHandler& handle) {
  std::size_t start = 0;
  for (std::size_t end = line.find(';'); end != std::string_view::npos;
       end = line.find(';', start)) {
    std::string key, value;
    SplitKeyValue(line.substr(start, end - start), key, value);
    handle(Base::LowerCaseAscii(key), value);
    start = end + 1;
  }
}

void ForEachMeshItemPair(std::string_view line, const TItemPairHandler& handle) {
  std::string key, value;
  bool inValue = false;
  for (const char c : line) {
    if (c == ';') {
      handle(Base::LowerCaseAscii(key), value);
      key.clear();
      value.clear();
      inValue = false;
    } else if (c == '=') {
      inValue = true;
    } else {
      (inValue ? value : key) += c;
    }
  }
}

void AppendItemPair(std::string& line, std::string_view key, std::string_view value) {
  line.append(key).append("=").append(value).append(";");
}

bool TVantor3D_DefaultActor::ApplyCommonPair(std::string_view kindKey, const std::string& key,
                                             const std::string& value) {
  if (key == kindKey) {
    Name = value;
  } else if (key == "pos") {
    StrToVec3(value, Position);
  } else if (key == "rot") {
    StrToVec3(value, Rotation);
  } else if (key == "scale") {
    StrToVec3(value, Scale);
  } else {
    return false;
  }
  return true;
}

std::string TVantor3D_DefaultActor::CommonPairsText(std::string_view kindName) const {
  std::string line;
  AppendItemPair(line, kindName, Name);
  AppendItemPair(line, "Pos", Vec3ToStr(Position));
  AppendItemPair(line, "Rot", Vec3ToStr(Rotation));
  AppendItemPair(line, "Scale", Vec3ToStr(Scale));
  return line;
}

bool ReadItemSection(std::string_view sectionText, std::string_view marker,
                     std::string_view namePrefix, const TSectionItemMaker& makeItem) {
  bool reading = false;
  bool success = false;
  for (const std::string& line : Platform::SplitTextLines(sectionText)) {
    if (reading && !line.empty()) {
      if (line.find('=') != std::string::npos) {
        makeItem(std::string(namePrefix) + std::to_string(Random(99999)), line);
      } else {
        reading = false;
        success = false;
      }
    }
    if (line == marker) {
      reading = true;
    } else if (line == "END}") {
      reading = false;
      success = true;
    }
  }
  return success;
}
