// Reading a map file: the header check, the sections handed to their readers, and the steps that
// run after a map has been read. The engine object's other operations are in Vantor3DEngine.cpp.
#include <exception>
#include <string>
#include <string_view>

#include "Base/NumberText.h"
#include "Base/TextRules.h"
#include "Engine/Vantor3DCameraList.h"
#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLightmapper.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMapSection.h"
#include "Engine/Vantor3DMusic.h"
#include "Engine/Vantor3DPendingMessages.h"
#include "Engine/Vantor3DPhysics.h"
#include "Engine/Vantor3DScript.h"
#include "Engine/Vantor3DSound.h"
#include "Platform/Files/FileText.h"
#include "Platform/Files/PathResolver.h"
#include "Platform/Files/TextLines.h"

namespace {

// Keeps the engine's Loading flag set for the lifetime of one load, whichever way it returns.
class LoadingScope {
 public:
  explicit LoadingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~LoadingScope() { flag_ = false; }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  bool& flag_;
};

// The line before "Error in map file!" that says where and why: the section, the map's line
// when the reader noted it (else the section's first line) and the error's own text.
void LogMapError(const std::string& fileName, const char* marker, std::size_t sectionLine,
                 const std::exception& error) {
  std::string where = fileName;
  if (marker) {
    const auto* conversion = dynamic_cast<const Base::TextConversionError*>(&error);
    if (conversion && conversion->Line) {
      where += ", line " + std::to_string(sectionLine + *conversion->Line) + " in " + marker;
    } else {
      where += ", section " + std::string(marker) + " from line " + std::to_string(sectionLine);
    }
  }
  Vantor3DLogForm->LogError(where + ": " + error.what());
}

}  // namespace

const std::array<const char*, 12>& TVantor3D_Engine::MapSectionMarkers() {
  static const std::array<const char*, 12> markers = {
      "{?MAPINFO", "{?OBJECT",  "{?MESHLIST", "{?TRIGGERS", "{?LIGHTS",  "{?EMITTERS",
      "{?SOUNDS",  "{?TERRAIN", "{?DUMMYS",   "{?SCRIPT",   "{?TEXTURE", "{?FOG"};
  return markers;
}

void TVantor3D_Engine::SetMapSectionReader(const std::string& marker, MapSectionReader reader) {
  sectionReaders_[marker] = std::move(reader);
}

bool TVantor3D_Engine::CheckMapVersion(const std::string& line) {
  return line == kVantor3D_MapVersion || line == kVantor3D_OldMapVersion;
}

bool TVantor3D_Engine::LoadMap(const std::string& fileName) {
  LoadingScope loading(Loading);
  const auto path = Platform::ResolveExistingPath(BasePath, fileName);
  const std::optional<std::string> text = path ? Platform::ReadWholeFile(*path) : std::nullopt;
  if (!text) {
    Vantor3DLogForm->LogError("Unable to find file " + fileName);
    return false;
  }
  return ParseMap(*text, fileName);
}

bool TVantor3D_Engine::ParseMap(const std::string& text, const std::string& fileName) {
  LoadingScope loading(Loading);
  Platform::TextLineReader lines(text);
  std::string_view line;
  if (!lines.Next(line)) {
    Vantor3DLogForm->CriticalError("Incomplete file!");
    return false;
  }
  const std::string header(line);
  if (!CheckMapVersion(header)) {
    Vantor3DLogForm->CriticalError("Incompatible file version!");
    return false;
  }
  if (header == kVantor3D_OldMapVersion) WriteLog("Old file version, but still compatible");
  MapProperties->MapFile = fileName;

  bool result = true;
  TVantor3D_PendingMessages messages;
  const char* marker = nullptr;  // of the current section's reader
  std::size_t lineNumber = 1;    // of the line being read; the header is line 1
  std::size_t sectionLine = 0;   // the current section's first line
  try {
    const MapSectionReader* current = nullptr;
    bool inSection = false;
    TVantor3D_MapSection section(text);
    // Lines outside a section are ignored; the header was one of them. A marker inside a section
    // changes the reader but not the text, which goes on to the next "END}".
    while (lines.Next(line)) {
      ++lineNumber;
      if (line.size() > 2 && line[0] == '{' && line[1] == '?') {
        for (const char* candidate : MapSectionMarkers()) {
          if (line != candidate) continue;
          const auto found = sectionReaders_.find(candidate);
          current = found != sectionReaders_.end() && found->second ? &found->second : nullptr;
          marker = candidate;
          if (!inSection) {
            section.Clear();
            sectionLine = lineNumber;
          }
          inSection = true;
          break;
        }
      }
      if (inSection) section.Add(line);
      const bool endsSection = line == "END}";
      if (endsSection) {
        if (current) (*current)(section);
        current = nullptr;
        marker = nullptr;
        inSection = false;
      }
      messages.Poll(endsSection);
    }
    marker = nullptr;  // a section still open is dropped unread
    Geometry->ResolveTextures();
    WriteLog("Map file loaded: " + fileName);
  } catch (const std::exception& error) {
    LogMapError(fileName, marker, sectionLine, error);
    Vantor3DLogForm->CriticalError("Error in map file!");
    result = false;
  }
  RunPostLoadSteps();
  return result;
}

// Every dummy of the list takes part, and the cameras are freed first, so each dummy has at most
// one camera; with several sky dummies the last one in list order stays.
void TVantor3D_Engine::AssignDummyRoles() {
  Cameras->ClearCameras();
  for (int index = 0; index < Dummies->DummyCount(); ++index) {
    TVantor3D_DummyActor* dummy = Dummies->Dummy(index);
    std::string role;
    if (!dummy->GetVar("Engine.Class", role)) continue;
    role = Base::LowerCaseAscii(role);
    if (role == "rendertargetcamera") Cameras->AddRenderTargetCamera(dummy);
    else if (role == "skyboxinfo") SetSkybox(dummy);
  }
}

// The steps after a map, whether or not a reader failed; each service joins here when it exists.
void TVantor3D_Engine::RunPostLoadSteps() {
  Sound->CreateBuffers();
  if (bakeLightmaps_) Lightmapper->Bake();
  if (runLevelScripts_) Scripts->StartLevelScripts();
  if (physicsSetup_) Physics->BuildStaticWorld();
  // A song that does not load fails alone, after every other step has run: its cause and the
  // player's message go to the log, and the map plays on without music.
  try {
    if (mapMusic_) Music->PlayMapMusic(MapProperties->MapMusic);
  } catch (const ESarvoMusicError& error) {
    Vantor3DLogForm->LogError("Map music " + MapProperties->MapMusic + ": " + error.Cause());
    Vantor3DLogForm->LogError(error.what());
  }
}
