#include "Game/VehicleLoader.h"

#include <functional>
#include <memory>

#include "Base/NumberText.h"
#include "Base/TextRules.h"
#include "Game/Vehicle.h"
#include "Game/VehiclePart.h"
#include "Platform/Files/TextLines.h"

namespace {

// Collects the lines from each opening marker to its closing marker and hands the block on. A
// closing marker hands on what has been collected, nothing when no block was open; a block that
// is never closed is dropped.
void ForEachBlock(const TVehicleLoader::Block& lines, std::string_view opening,
                  std::string_view closing,
                  const std::function<void(const TVehicleLoader::Block&)>& handle) {
  TVehicleLoader::Block collected;
  bool collecting = false;
  for (const TVehicleLoader::Line& line : lines) {
    if (line.text == opening) collecting = true;
    if (collecting) collected.push_back(line);
    if (line.text == closing) {
      handle(collected);
      collecting = false;
      collected.clear();
    }
  }
}

}  // namespace

TVehicleLoader::TVehicleLoader(TVehicle& vehicle, std::string_view text) : vehicle_(vehicle) {
  ReadFile(text);
}

void TVehicleLoader::ReadFile(std::string_view text) {
  Block lines;
  Platform::TextLineReader reader(text);
  std::string_view line;
  for (std::size_t place = 0; reader.Next(line); ++place) {
    // The comment test looks at the line before it is trimmed.
    if (line.empty() || line.front() == ';') continue;
    lines.push_back({Base::TrimText(line), place});
  }
  ForEachBlock(lines, "{PART", "END_PART}", [this](const Block& block) { ReadUpgrades(block); });
}

void TVehicleLoader::ReadUpgrades(const Block& partBlock) {
  ForEachBlock(partBlock, "{UPGRADE", "END_UPGRADE}",
               [this](const Block& block) { ReadAttached(block); });
}

void TVehicleLoader::ReadAttached(const Block& upgradeBlock) {
  ForEachBlock(upgradeBlock, "{ATTATCHED", "END_ATTACHED}",
               [this](const Block& block) { ReadPart(block); });
}

void TVehicleLoader::ReadPart(const Block& attachedBlock) {
  auto part = std::make_unique<TVehiclePart>(vehicle_);
  // The two marker lines are not entries.
  for (size_t i = 1; i + 1 < attachedBlock.size(); ++i) {
    const Line& line = attachedBlock[i];
    Base::ReadNotingLine(line.place, [&] { part->ApplyEntry(line.text); });
  }
  vehicle_.Parts.push_back(std::move(part));
}
