// The reader of an aircraft's definition text: part blocks hold upgrade blocks, which hold
// attached blocks; every attached block becomes one part of the aircraft, in file order. Marker
// lines match exactly; empty lines and lines starting with ";" are skipped, the others trimmed.
// Depends on the aircraft part (VehiclePart), which applies the entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TVehicle;

class TVehicleLoader {
 public:
  // One trimmed line and its 0-based place in the file, which a conversion error out of its
  // entry carries on.
  struct Line {
    std::string text;
    std::size_t place = 0;
  };
  // The lines of one block, its two marker lines included (a stray closing marker hands on no
  // lines at all).
  using Block = std::vector<Line>;

  // Appends one part per attached block of the text to the aircraft's part list.
  TVehicleLoader(TVehicle& vehicle, std::string_view text);

 private:
  void ReadFile(std::string_view text);
  void ReadUpgrades(const Block& partBlock);
  void ReadAttached(const Block& upgradeBlock);
  void ReadPart(const Block& attachedBlock);

  TVehicle& vehicle_;
};
