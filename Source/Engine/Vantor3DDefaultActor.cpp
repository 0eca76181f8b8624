// The actor base, the item line and the section-of-items reader (see the header).
#include "Engine/Vantor3DDefaultActor.h"

#include <charconv>
#include <iterator>

#include "Base/CharSearch.h"
#include "Base/NumberText.h"
#include "Base/TextRules.h"

void ForEachMeshItemPair(std::string_view line, const TItemPairHandler& handle) {
  std::string lowerKey;
  ForEachPairAsWritten(line, [&](std::string_view key, std::string_view value) {
    Base::LowerCaseAsciiInto(key, lowerKey);
    handle(lowerKey, value);
  });
}

// Gathers characters into key until the first "=" and into value after it: "a=b=c;" hands over "a"
// and "bc", and "abc;" hands over "abc" with an empty value.
void ForEachPairAsWritten(std::string_view line, const TItemPairHandler& handle) {
  std::string key, value;
  bool inValue = false;
  for (const char c : line) {
    if (c == ';') {
      handle(key, value);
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

// Nothing is escaped, so neither part may hold ";" and the key may not hold "=", or the line reads
// back as other pairs.
void AppendItemPair(std::string& line, std::string_view key, std::string_view value) {
  line.append(key).append("=").append(value).append(";");
}

std::string TVantor3D_DefaultActor::CommonPairsText(std::string_view kindName) const {
  std::string line;
  AppendItemPair(line, kindName, Name);
  // Vector text holds each component times 100000: a Position of (0,1.5,0) is written as
  // "(0,150000,0)".
  AppendItemPair(line, "Pos", Vec3ToStr(Position));
  AppendItemPair(line, "Rot", Vec3ToStr(Rotation));
  AppendItemPair(line, "Scale", Vec3ToStr(Scale));
  return line;
}

bool ReadItemSection(std::span<const std::string_view> lines, std::string_view marker,
                     std::string_view namePrefix, const TSectionItemMaker& makeItem) {
  bool reading = false;
  bool success = false;
  std::string name(namePrefix);  // the prefix stays; each line puts its number after it
  for (std::size_t place = 0; place < lines.size(); ++place) {
    const std::string_view line = lines[place];
    if (reading && !line.empty()) {
      if (Base::FindChar(line.data(), line.data() + line.size(), '=') != nullptr) {
        char number[16];
        const char* const numberEnd = std::to_chars(number, std::end(number), Random(99999)).ptr;
        // Cuts off the number of the previous item, so that the new one follows the bare prefix.
        name.resize(namePrefix.size());
        name.append(number, static_cast<std::size_t>(numberEnd - number));
        Base::ReadNotingLine(place, [&] { makeItem(name, line); });
      } else {
        reading = false;
        success = false;
      }
    }
    // Tested after the item step, so the marker that starts the reading is not itself taken as an
    // item. While reading, "END}" first falls into the branch for lines without "=", and the
    // success set below then replaces that failure.
    if (line == marker) {
      reading = true;
    } else if (line == "END}") {
      reading = false;
      success = true;
    }
  }
  return success;
}
