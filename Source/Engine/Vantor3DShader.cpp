// Shader name lookup.
#include "Engine/Vantor3DShader.h"

#include <algorithm>
#include <utility>

#include "Base/TextRules.h"
#include "Engine/Vantor3DLog.h"
#include "Platform/Files/PathResolver.h"

TVantor3D_ShaderList::TVantor3D_ShaderList(std::string basePath) : basePath_(std::move(basePath)) {}

int TVantor3D_ShaderList::FindShader(const std::string& name) const {
  if (!Platform::ResolveExistingPath(basePath_, name)) {
    WriteLog("Shader file not exists: " + name);
    return -1;
  }
  // The lists hold lower-case names, so the extension tests and the search both work on the
  // lowered form.
  const std::string lowered = Base::LowerCaseAscii(name);
  const std::vector<std::string>* list = nullptr;
  if (lowered.ends_with(".nps")) list = &pixelShaders_;
  if (lowered.ends_with(".nvs")) list = &vertexShaders_;
  if (list == nullptr) return -1;
  // Searching from the back lets the last of equal names win. The distance to rend() counts the
  // match itself: for a match at index 1 it is 2, so 1 is returned.
  const auto last = std::find(list->rbegin(), list->rend(), lowered);
  return last == list->rend() ? -1 : static_cast<int>(list->rend() - last - 1);
}
