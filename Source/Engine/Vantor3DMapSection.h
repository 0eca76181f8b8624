// One section of a map as the map reader hands it to the section's reader: its lines (the marker
// line, the lines between and the "END}" line) and, for readers that take text, the same lines
// joined, each followed by CR LF. Built by the map reader line by line; depends on nothing else.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TVantor3D_MapSection {
 public:
  // map is the whole text the lines are views into; it must outlive the section.
  explicit TVantor3D_MapSection(std::string_view map) : map_(map) {}

  // Starts a new, empty section.
  void Clear();
  // Appends the next line of the map; lines are added in the order the map holds them.
  void Add(std::string_view line);

  // The lines as views into the map.
  std::span<const std::string_view> Lines() const { return lines_; }
  // The lines joined, each followed by CR LF. While the map's own lines end in CR LF, that text
  // is a piece of the map itself; otherwise it is built once, when first asked for.
  std::string_view Text() const;

 private:
  std::string_view map_;
  std::vector<std::string_view> lines_;
  bool followedByCrLf_ = true;  // every line so far is followed by CR LF in the map
  mutable std::string joined_;
  mutable bool joinedBuilt_ = false;
};
