// The shader list: a name lookup for pixel (".nps") and vertex (".nvs") shader files that
// texture descriptions name. Nothing adds entries, so a lookup of an existing file finds none.
// Depends on the path resolver and the log.
#pragma once

#include <string>
#include <vector>

class TSarvoScreen;

class TVantor3D_ShaderList {
 public:
  explicit TVantor3D_ShaderList(std::string basePath);

  void SetShaderScreen(TSarvoScreen* screen) { screen_ = screen; }
  // The index of the last entry of the name's list (by its extension); -1 when none, and also
  // when the file does not exist (which is logged).
  int FindShader(const std::string& name) const;
  // Empties the pixel-shader list only.
  void ClearShaders() { pixelShaders_.clear(); }

 private:
  std::string basePath_;
  TSarvoScreen* screen_ = nullptr;         // kept for the shaders' device
  std::vector<std::string> pixelShaders_;  // lower-case file names
  std::vector<std::string> vertexShaders_;
};
