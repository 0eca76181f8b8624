// The ".ntx" and ".ctx" readers.
#include "Engine/Vantor3DTextureDescriptions.h"

#include "Base/TextRules.h"
#include "Engine/Vantor3DUtils.h"
#include "Platform/Files/IniFile.h"
#include "Platform/Files/TextLines.h"

namespace {

// A section counts as present when its first occurrence holds a key, as the class library's
// section test reads it.
bool SectionHasKeys(std::string_view text, std::string_view section) {
  Platform::TextLineReader lines(text);
  std::string_view rawLine;
  bool inSection = false;
  while (lines.Next(rawLine)) {
    const std::string line = Base::TrimText(rawLine);
    // Skipping these lines means a section whose keys are all commented out counts as missing.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // The next header settles it, even if a later section of the same name holds keys.
      if (inSection) return false;
      // The name is what stands between the brackets, trimmed: "[ Stage0 ]" gives "Stage0".
      // Without a closing bracket the rest of the line is the name.
      const std::size_t close = line.find(']');
      const std::string name =
          Base::TrimText(line.substr(1, close == std::string::npos ? close : close - 1));
      inSection = Base::EqualsIgnoringCase(name, section);
      continue;
    }
    // An equals sign is enough; the key and value are not examined, so "Texture=" counts.
    if (inSection && line.find('=') != std::string::npos) return true;
  }
  return false;
}

// Number text: the integer of value * 100000; text that is no integer throws.
float ReadNumber(const Platform::IniFile& ini, std::string_view section, std::string_view key,
                 const char* defaultText) {
  // Defaults are text in the same scaled form as the file: "50000" becomes 0.5 and "100000"
  // becomes 1.
  return StrToFixed(ini.ReadString(section, key, defaultText));
}

// Keys look like "Diffuse.r". Alpha is not read and keeps the record's value, which is 1 for
// diffuse and ambient in a fresh description.
void ReadColor(const Platform::IniFile& ini, const std::string& prefix, const char* defaultText,
               Platform::GfxColorValue& color) {
  color.r = ReadNumber(ini, "Material", prefix + ".r", defaultText);
  color.g = ReadNumber(ini, "Material", prefix + ".g", defaultText);
  color.b = ReadNumber(ini, "Material", prefix + ".b", defaultText);
}

void ReadStage(const Platform::IniFile& ini, const std::string& section,
               TVantor3D_TextureStage& stage) {
  // A stage with no section of its own reads as disabled, with zero for all its numbers.
  stage.Enabled = ini.ReadBool(section, "Enabled", false);
  stage.TextureName = ini.ReadString(section, "Texture", "");
  // Only the low byte is stored, as descriptions have always been read.
  stage.Operation = static_cast<std::uint8_t>(ini.ReadInteger(section, "BlendMode", 0));
  // Cut to the low byte as well, so 261 is stored as 5.
  stage.CoordSource = static_cast<std::uint8_t>(ini.ReadInteger(section, "TextureCoor", 0));
  stage.Mat00 = ReadNumber(ini, section, "Mat00", "0");
  stage.Mat01 = ReadNumber(ini, section, "Mat01", "0");
  stage.Mat10 = ReadNumber(ini, section, "Mat10", "0");
  stage.Mat11 = ReadNumber(ini, section, "Mat11", "0");
  stage.Scale = ReadNumber(ini, section, "Scale", "0");
  stage.Offset = ReadNumber(ini, section, "Offset", "0");
}

}  // namespace

// Parses the text once and fills the record in the order settings, material, stages, frames.
// Textures are only named here; the manager loads them and fills in the handles afterwards.
void ReadMultiTextureDescription(std::string_view text,
                                 TVantor3D_MultiTextureDescription& description) {
  const Platform::IniFile ini(text);
  description.BlendMode = ini.ReadInteger("Global", "BlendMode", 0);
  // With the key absent this is true, which the manager takes as drawing without depth writes; the
  // record's own initial value is false.
  description.ZWrite = ini.ReadBool("Global", "ZWrite", true);
  description.AlphaTest = ini.ReadBool("Global", "AlphaTest", false);
  description.UseAnimation = ini.ReadBool("Global", "UseAnimation", false);
  description.ShaderName = ini.ReadString("Global", "Shader", "");

  Platform::GfxMaterial& material = description.Material;
  // Diffuse defaults to full white, the other colors to black.
  ReadColor(ini, "Diffuse", "100000", material.diffuse);
  ReadColor(ini, "Ambient", "0", material.ambient);
  ReadColor(ini, "Specular", "0", material.specular);
  ReadColor(ini, "Emissive", "0", material.emissive);
  material.power = ReadNumber(ini, "Material", "Power", "0");

  // All stages are read, whether or not earlier ones are enabled; the manager decides where the
  // chain ends.
  for (std::size_t n = 0; n < description.Stages.size(); ++n) {
    ReadStage(ini, "Stage" + std::to_string(n), description.Stages[n]);
  }
  // Frames run from Animation0 up to the first missing section.
  for (int n = 0; SectionHasKeys(text, "Animation" + std::to_string(n)); ++n) {
    // Numbering must have no gaps: with Animation0, Animation1 and Animation3 only two frames are
    // read.
    const std::string section = "Animation" + std::to_string(n);
    TVantor3D_TextureAnimation frame;
    frame.TextureName = ini.ReadString(section, "Texture", "");
    frame.TimeToShow = ini.ReadInteger(section, "TimeToShow", 250);
    // Frames are appended, so a description that already holds some keeps them in front.
    // UseAnimation is a separate key and is not derived from the number of frames.
    description.Frames.push_back(frame);
  }
}

// Size is a plain integer, not scaled by 100000 like the material numbers. Faces keep the order
// Texture0 to Texture5, and one without a key gets an empty name.
TVantor3D_CubeDescription ReadCubeDescription(std::string_view text) {
  const Platform::IniFile ini(text);
  TVantor3D_CubeDescription cube;
  cube.Size = ini.ReadInteger("Cube", "Size", 0);
  for (std::size_t n = 0; n < cube.FaceNames.size(); ++n) {
    cube.FaceNames[n] = ini.ReadString("Cube", "Texture" + std::to_string(n), "");
  }
  return cube;
}
