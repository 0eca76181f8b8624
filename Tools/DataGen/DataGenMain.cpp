// zindar-datagen <output folder> [<race map>]: writes the game's generated images and sounds into
// the folder (the runnable tree at build time); the race map's terrain gives its masks their
// shapes.
#include <iostream>

#include "GeneratedFileWriter.h"
#include "Platform/Files/FileText.h"
#include "TerrainTextures.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: zindar-datagen <output folder> [<race map>]\n";
    return 2;
  }
  if (argc == 3) {
    const std::optional<std::string> map = Platform::ReadWholeFile(argv[2]);
    if (!map) std::cerr << "zindar-datagen: cannot read " << argv[2] << "\n";
    DataGen::SetTerrainSource(map ? *map : std::string());
  }
  const DataGen::WriteSummary summary =
      DataGen::WriteGeneratedFiles(argv[1], DataGen::GeneratedFiles(), std::cerr);
  std::cout << "zindar-datagen: " << summary.written << " written, " << summary.unchanged
            << " unchanged, " << summary.failed << " failed in " << argv[1] << "\n";
  return summary.failed == 0 ? 0 : 1;
}
