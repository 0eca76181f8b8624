// A map section's lines and text (see the header).
#include "Engine/Vantor3DMapSection.h"

void TVantor3D_MapSection::Clear() {
  lines_.clear();
  followedByCrLf_ = true;
  joined_.clear();
  joinedBuilt_ = false;
}

void TVantor3D_MapSection::Add(std::string_view line) {
  lines_.push_back(line);
  const auto end = static_cast<std::size_t>(line.data() - map_.data()) + line.size();
  followedByCrLf_ = followedByCrLf_ && map_.substr(end, 2) == "\r\n";
}

std::string_view TVantor3D_MapSection::Text() const {
  if (lines_.empty()) return {};
  if (followedByCrLf_) {
    // The lines follow one another in the map, each with its CR LF.
    const char* const begin = lines_.front().data();
    const char* const end = lines_.back().data() + lines_.back().size() + 2;
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
  }
  if (!joinedBuilt_) {
    for (const std::string_view line : lines_) joined_.append(line).append("\r\n");
    joinedBuilt_ = true;
  }
  return joined_;
}
