// zindar-datagen <output folder>: writes the game's generated images and sounds into the folder
// (the runnable tree at build time).
#include "GeneratedFileWriter.h"

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zindar-datagen <output folder>\n";
    return 2;
  }
  const DataGen::WriteSummary summary =
      DataGen::WriteGeneratedFiles(argv[1], DataGen::GeneratedFiles(), std::cerr);
  std::cout << "zindar-datagen: " << summary.written << " written, " << summary.unchanged
            << " unchanged, " << summary.failed << " failed in " << argv[1] << "\n";
  return summary.failed == 0 ? 0 : 1;
}
