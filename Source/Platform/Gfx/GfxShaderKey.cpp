// Packs and unpacks the program key. State that cannot change the program's output (lighting
// state of pre-transformed vertices, material sources without lighting) is left out, so that
// such draws share one program.
#include "Platform/Gfx/GfxShaderKey.h"

#include <cstdio>

namespace Platform {
namespace {

// Bit fields of the key's words: word 0 holds the vertex and lighting, word 1 fog, alpha test
// and the stage count, one word per texture stage after them.
struct Field {
  // Index into the key's words. The stage fields below name word 2, which is stage 0's, and
  // InStage moves them on for the later stages.
  std::uint32_t word;
  std::uint32_t shift;
  // Width of one element, not of a whole repeated field: the eight texture coordinate sizes are
  // declared with 2 bits and take up 16.
  std::uint32_t bits;
};
// Nothing checks that fields stay apart, so a new one has to start above the last bit in use: bit
// 56 in word 0, bit 13 in word 1, bit 59 in a stage word. A repeated field takes its width times
// its count, so kTexCoordSizes covers bits 8 to 23 and kLighting follows at 24.
constexpr Field kPreTransformed{0, 0, 1};
constexpr Field kNormal{0, 1, 1};
constexpr Field kDiffuse{0, 2, 1};
constexpr Field kSpecular{0, 3, 1};
constexpr Field kTexCoordSets{0, 4, 4};
// Storing size - 1 lets two bits cover sizes 1 to 4: a two-component set is stored as 1, a
// four-component one as 3.
constexpr Field kTexCoordSizes{0, 8, 2};  // eight of them, size - 1
constexpr Field kLighting{0, 24, 1};
constexpr Field kLightCount{0, 25, 4};
constexpr Field kLightTypes{0, 29, 2};  // eight of them
constexpr Field kSpecularEnable{0, 45, 1};
constexpr Field kLocalViewer{0, 46, 1};
constexpr Field kNormalize{0, 47, 1};
constexpr Field kMaterialSources{0, 48, 2};  // four of them
constexpr Field kVertexFog{1, 0, 2};
constexpr Field kPixelFog{1, 2, 2};
constexpr Field kRangeFog{1, 4, 1};
constexpr Field kAlphaTest{1, 5, 4};
// Shares word 1 with fog and alpha test but belongs to the stages part of Update, which is why
// PutFogFields must not clear the word.
constexpr Field kStageCount{1, 9, 4};
constexpr Field kColorOp{2, 0, 5};
constexpr Field kAlphaOp{2, 5, 5};
// Three 6-bit arguments in argument order 0, 1, 2: the color ones fill bits 10 to 27 and the alpha
// ones bits 28 to 45.
constexpr Field kColorArgs{2, 10, 6};  // three of them
constexpr Field kAlphaArgs{2, 28, 6};  // three of them
constexpr Field kResultToTemp{2, 46, 1};
constexpr Field kTexCoordSet{2, 47, 3};
constexpr Field kTexCoordGeneration{2, 50, 3};
constexpr Field kTransformCount{2, 53, 3};
constexpr Field kProjected{2, 56, 1};
constexpr Field kTextureKind{2, 57, 2};

// The argument bits the key keeps. Together they have to fit the 6 bits of kColorArgs and
// kAlphaArgs, or Put would cut the upper ones off.
constexpr std::uint32_t kArgBits = kGfxArgSourceMask | kGfxArgComplement | kGfxArgAlphaReplicate;

// A field repeated `index` times after its first place; stage fields also move by stage words.
Field Nth(Field field, std::uint32_t index) {
  // The fourth light type, index 3, sits at 29 + 3 * 2 = bit 35. The index is not checked against
  // the field's count, so one too large lands in the next field.
  return {field.word, field.shift + index * field.bits, field.bits};
}
Field InStage(Field field, std::uint32_t stage) {
  // Moves by whole words only, so it combines with Nth in either order: the second color argument
  // of stage 2 is word 4, bit 16.
  return {field.word + stage, field.shift, field.bits};
}

using Words = std::array<std::uint64_t, 2 + kGfxTextureStages>;

// Sets the field, which may hold an earlier value.
void Put(Words& words, Field field, std::uint64_t value) {
  // The value is cut to the field's width, so an oversized one loses its upper bits but cannot
  // spill into its neighbours. The mask is built in 64 bits because fields reach beyond bit 31.
  const std::uint64_t mask = (std::uint64_t{1} << field.bits) - 1;
  words[field.word] =
      (words[field.word] & ~(mask << field.shift)) | ((value & mask) << field.shift);
}

// The template parameter hides the alias Words, so any indexable set of 64-bit words will do. The
// widest field has 6 bits, so the 32-bit result loses nothing.
template <typename Words>
std::uint32_t Get(const Words& words, Field field) {
  const std::uint64_t mask = (std::uint64_t{1} << field.bits) - 1;
  return static_cast<std::uint32_t>((words[field.word] >> field.shift) & mask);
}

// Turns an enumerator into the number used to index the state tables or to store in a field.
template <typename Value>
constexpr std::uint32_t Number(Value value) {
  return static_cast<std::uint32_t>(value);
}

// A vertex color serves as a material source only when the vertex has it.
GfxMaterialSource EffectiveSource(std::uint32_t wanted, const GfxVertexLayout& layout,
                                  bool colorVertex) {
  // The raw state value may match no enumerator; such a value falls through both tests to
  // Material. A wish for Color2 on vertices without a specular color also ends as Material, and so
  // shares its key with draws that asked for Material.
  const auto source = static_cast<GfxMaterialSource>(wanted);
  if (!colorVertex) return GfxMaterialSource::Material;
  if (source == GfxMaterialSource::Color1 && layout.hasDiffuse) return source;
  if (source == GfxMaterialSource::Color2 && layout.hasSpecular) return source;
  return GfxMaterialSource::Material;
}

// Values past Linear count as no fog, so that an odd render state cannot be trimmed by Put into
// some other mode.
GfxFogMode FogModeOf(std::uint32_t value) {
  return value <= Number(GfxFogMode::Linear) ? static_cast<GfxFogMode>(value) : GfxFogMode::None;
}

bool ReadsTexture(const std::array<std::uint32_t, 3>& args, GfxTextureOp op) {
  // Only the arguments the operation reads count; arg0 is read by the three-argument ones.
  const bool readsArg0 = op == GfxTextureOp::MultiplyAdd || op == GfxTextureOp::Lerp;
  // Apart from the two selects, any operation counts as reading both arguments 1 and 2.
  const bool readsArg1 = op != GfxTextureOp::SelectArg2;
  const bool readsArg2 = op != GfxTextureOp::SelectArg1;
  // Compares the source bits alone, so a complemented or alpha-replicated texture argument still
  // counts as the texture.
  const auto isTexture = [](std::uint32_t arg) {
    return (arg & kGfxArgSourceMask) == kGfxArgTexture;
  };
  return (readsArg0 && isTexture(args[0])) || (readsArg1 && isTexture(args[1])) ||
         (readsArg2 && isTexture(args[2]));
}

// What a stage contributes, from its states and its texture.
GfxStageKey StageFields(const GfxTextureStageTable& states, GfxStageTextureKind texture) {
  // The stage's states are raw numbers indexed by enumerator; the casts below do not check them.
  const auto state = [&states](GfxTextureStageState which) { return states[Number(which)]; };
  GfxStageKey key;
  key.colorOp = static_cast<GfxTextureOp>(state(GfxTextureStageState::ColorOp));
  key.alphaOp = static_cast<GfxTextureOp>(state(GfxTextureStageState::AlphaOp));
  key.colorArgs = {state(GfxTextureStageState::ColorArg0), state(GfxTextureStageState::ColorArg1),
                   state(GfxTextureStageState::ColorArg2)};
  key.alphaArgs = {state(GfxTextureStageState::AlphaArg0), state(GfxTextureStageState::AlphaArg1),
                   state(GfxTextureStageState::AlphaArg2)};
  // A stage without a texture that reads its texture passes the current value on.
  if (texture == GfxStageTextureKind::None) {
    // Color and alpha are judged apart: with no texture, a stage whose color reads the texture and
    // whose alpha reads only other sources has its color replaced and its alpha kept.
    if (ReadsTexture(key.colorArgs, key.colorOp)) {
      key.colorOp = GfxTextureOp::SelectArg1;
      key.colorArgs[1] = kGfxArgCurrent;
    }
    if (ReadsTexture(key.alphaArgs, key.alphaOp)) {
      key.alphaOp = GfxTextureOp::SelectArg1;
      key.alphaArgs[1] = kGfxArgCurrent;
    }
  }
  // Drops argument bits the key does not keep, so that arguments differing only in those give the
  // same key.
  for (std::uint32_t arg = 0; arg < 3; ++arg) {
    key.colorArgs[arg] &= kArgBits;
    key.alphaArgs[arg] &= kArgBits;
  }
  key.resultToTemp = state(GfxTextureStageState::ResultArg) == kGfxArgTemp;
  const std::uint32_t index = state(GfxTextureStageState::TexCoordIndex);
  // The low half of the state is the coordinate set and the high half the generation mode:
  // 0x00020001 gives set 1, mode 2. Put then keeps three bits of each.
  key.texCoordSet = index & 0xFFFF;
  key.texCoordGeneration = index >> 16;
  const std::uint32_t flags = state(GfxTextureStageState::TextureTransformFlags);
  // The low byte holds the component count; the projected flag is tested on the whole value and
  // kept as a field of its own.
  key.transformCount = flags & 0xFF;
  key.projected = (flags & Number(GfxTextureTransformFlags::Projected)) != 0;
  key.texture = texture;
  return key;
}

void PutStageWord(Words& words, std::uint32_t stage, const GfxStageKey& key) {
  const auto field = [stage](Field f) { return InStage(f, stage); };
  // Clears the bits no field covers as well, so that equal stage fields give equal words whatever
  // the word held before.
  words[2 + stage] = 0;
  Put(words, field(kColorOp), Number(key.colorOp));
  Put(words, field(kAlphaOp), Number(key.alphaOp));
  for (std::uint32_t arg = 0; arg < 3; ++arg) {
    Put(words, Nth(field(kColorArgs), arg), key.colorArgs[arg]);
    Put(words, Nth(field(kAlphaArgs), arg), key.alphaArgs[arg]);
  }
  Put(words, field(kResultToTemp), key.resultToTemp);
  Put(words, field(kTexCoordSet), key.texCoordSet);
  Put(words, field(kTexCoordGeneration), key.texCoordGeneration);
  Put(words, field(kTransformCount), key.transformCount);
  Put(words, field(kProjected), key.projected);
  Put(words, field(kTextureKind), Number(key.texture));
}

// Word 0: the vertex elements and lighting.
void PutVertexWord(Words& words, const GfxShaderKeyFields& f) {
  // Needed because the loops below write only the sets and lights in use. Going from three lights
  // to one would otherwise leave two old types behind, and equal states would get different keys.
  words[0] = 0;
  Put(words, kPreTransformed, f.preTransformed);
  Put(words, kNormal, f.hasNormal);
  Put(words, kDiffuse, f.hasDiffuse);
  Put(words, kSpecular, f.hasSpecular);
  Put(words, kTexCoordSets, f.texCoordSets);
  // Bounded by both the count and the array, since the count comes from the caller. Sizes past the
  // count stay zero in the word.
  for (std::uint32_t set = 0; set < f.texCoordSets && set < kGfxMaxTexCoordSets; ++set) {
    Put(words, Nth(kTexCoordSizes, set), f.texCoordSizes[set] - 1);
  }
  Put(words, kLighting, f.lighting);
  Put(words, kSpecularEnable, f.specularEnable);
  Put(words, kLightCount, f.lightCount);
  for (std::uint32_t light = 0; light < f.lightCount && light < 8; ++light) {
    Put(words, Nth(kLightTypes, light), Number(f.lightTypes[light]));
  }
  Put(words, kLocalViewer, f.localViewer);
  Put(words, kNormalize, f.normalizeNormals);
  for (std::uint32_t which = 0; which < 4; ++which) {
    Put(words, Nth(kMaterialSources, which), Number(f.materialSources[which]));
  }
}

// Word 1 but for the stage count: fog and alpha test.
void PutFogFields(Words& words, const GfxShaderKeyFields& f) {
  Put(words, kPixelFog, Number(f.pixelFog));
  Put(words, kVertexFog, Number(f.vertexFog));
  Put(words, kRangeFog, f.rangeFog);
  Put(words, kAlphaTest, Number(f.alphaTest));
}

void VertexFields(const GfxShaderKeyInputs& inputs, GfxShaderKeyFields& f) {
  const GfxVertexLayout& layout = *inputs.layout;
  const GfxRenderStateTable& rs = *inputs.renderStates;
  const auto state = [&rs](GfxRenderState which) { return rs[Number(which)]; };
  f.preTransformed = layout.preTransformed;
  f.hasNormal = layout.hasNormal;
  f.hasDiffuse = layout.hasDiffuse;
  f.hasSpecular = layout.hasSpecular;
  f.texCoordSets = layout.texCoordSets;
  f.texCoordSizes = layout.texCoordSizes;
  f.lighting = !layout.preTransformed && state(GfxRenderState::Lighting) != 0;
  // Set before the early return because it counts for unlit and pre-transformed vertices too.
  f.specularEnable = state(GfxRenderState::SpecularEnable) != 0;
  // Without lighting the fields below keep what a fresh GfxShaderKeyFields holds, so changes to
  // lights or material sources leave the key of an unlit draw alone.
  if (!f.lighting) return;
  f.lightCount = inputs.lightCount;
  f.lightTypes = inputs.lightTypes;
  f.localViewer = state(GfxRenderState::LocalViewer) != 0;
  f.normalizeNormals = state(GfxRenderState::NormalizeNormals) != 0;
  const bool colorVertex = state(GfxRenderState::ColorVertex) != 0;
  // This order defines the index that MaterialSource takes: 0 diffuse, 1 specular, 2 ambient, 3
  // emissive.
  const GfxRenderState sources[] = {
      GfxRenderState::DiffuseMaterialSource, GfxRenderState::SpecularMaterialSource,
      GfxRenderState::AmbientMaterialSource, GfxRenderState::EmissiveMaterialSource};
  for (std::uint32_t which = 0; which < 4; ++which) {
    f.materialSources[which] = EffectiveSource(state(sources[which]), layout, colorVertex);
  }
}

void FogFields(const GfxShaderKeyInputs& inputs, GfxShaderKeyFields& f) {
  const GfxRenderStateTable& rs = *inputs.renderStates;
  const auto state = [&rs](GfxRenderState which) { return rs[Number(which)]; };
  // Reads the layout although it belongs to the fog part: when a new layout changes
  // preTransformed, Update needs kGfxKeyFog along with kGfxKeyVertex.
  if (state(GfxRenderState::FogEnable) != 0 && !inputs.layout->preTransformed) {
    f.pixelFog = FogModeOf(state(GfxRenderState::FogTableMode));
    // Pixel fog wins. With both modes set to Linear only pixelFog is stored, and the vertex mode
    // and range flag are left out, so they cannot split the key.
    if (f.pixelFog == GfxFogMode::None) {
      f.vertexFog = FogModeOf(state(GfxRenderState::FogVertexMode));
      f.rangeFog = state(GfxRenderState::RangeFogEnable) != 0;
    }
  }
  const std::uint32_t alphaFunc = state(GfxRenderState::AlphaFunc);
  const bool alphaTest = state(GfxRenderState::AlphaTestEnable) != 0 && alphaFunc >= 1 &&
                         alphaFunc <= Number(GfxCompare::Always);
  // A disabled test, a function outside 1 to Always and Always itself all end as Always, so the
  // three share one program.
  f.alphaTest = alphaTest ? static_cast<GfxCompare>(alphaFunc) : GfxCompare::Always;
}

}  // namespace

// Tells which parts Update must redo after a render state changes; 0 means the key does not depend
// on it. The cases have to match the states VertexFields and FogFields read: one missing here
// would leave an old key in use. Layout and lights are not render states, so their changes must be
// reported separately.
std::uint32_t GfxShaderKeyPartsOf(GfxRenderState state) {
  switch (state) {
    case GfxRenderState::Lighting:
    case GfxRenderState::SpecularEnable:
    case GfxRenderState::LocalViewer:
    case GfxRenderState::NormalizeNormals:
    case GfxRenderState::ColorVertex:
    case GfxRenderState::DiffuseMaterialSource:
    case GfxRenderState::SpecularMaterialSource:
    case GfxRenderState::AmbientMaterialSource:
    case GfxRenderState::EmissiveMaterialSource: return kGfxKeyVertex;
    case GfxRenderState::FogEnable:
    case GfxRenderState::FogTableMode:
    case GfxRenderState::FogVertexMode:
    case GfxRenderState::RangeFogEnable:
    case GfxRenderState::AlphaTestEnable:
    case GfxRenderState::AlphaFunc: return kGfxKeyFog;
    default: return 0;
  }
}

// The same for the states StageFields reads. A change of the bound texture's kind also alters the
// stage's key, but it is no stage state and needs the stage's bit from the caller.
std::uint32_t GfxShaderKeyPartsOf(std::uint32_t stage, GfxTextureStageState state) {
  switch (state) {
    case GfxTextureStageState::ColorOp:
    case GfxTextureStageState::ColorArg0:
    case GfxTextureStageState::ColorArg1:
    case GfxTextureStageState::ColorArg2:
    case GfxTextureStageState::AlphaOp:
    case GfxTextureStageState::AlphaArg0:
    case GfxTextureStageState::AlphaArg1:
    case GfxTextureStageState::AlphaArg2:
    case GfxTextureStageState::ResultArg:
    case GfxTextureStageState::TexCoordIndex:
    case GfxTextureStageState::TextureTransformFlags: return kGfxKeyStage0 << stage;
    default: return 0;
  }
}

GfxShaderKey GfxShaderKey::From(const GfxShaderKeyInputs& inputs) {
  GfxShaderKey key;
  key.Update(inputs, kGfxAllKeyParts);
  return key;
}

// Redoes only the named parts and keeps the rest of the words, so the result equals From(inputs)
// only if parts covers everything that changed since the last call.
void GfxShaderKey::Update(const GfxShaderKeyInputs& inputs, std::uint32_t parts) {
  GfxShaderKeyFields fields;
  if ((parts & kGfxKeyVertex) != 0) {
    VertexFields(inputs, fields);
    PutVertexWord(words_, fields);
  }
  if ((parts & kGfxKeyFog) != 0) {
    FogFields(inputs, fields);
    PutFogFields(words_, fields);
  }
  // Any stage bit is enough to recount the run below; without one the old count and stage words
  // stand.
  if ((parts & kGfxKeyStages) == 0) return;
  // The stages run up to the first disabled one; a stage that joins the run is made whether
  // or not it changed, and one that leaves it is emptied.
  const auto& stageStates = *inputs.stageStates;
  // Must be read before the new count is stored at the end. Say stage 1 was disabled and stage 2
  // set up behind it, so the count was 1. Enabling stage 1 passes only its bit, yet the count
  // becomes 3, and stage 2, whose word was empty, is built because 2 >= 1.
  const std::uint32_t before = StageCount();
  std::uint32_t count = 0;
  while (count < kGfxTextureStages && stageStates[count][Number(GfxTextureStageState::ColorOp)] !=
                                          Number(GfxTextureOp::Disable)) {
    ++count;
  }
  for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
    if (stage >= count) {
      // Zeroing keeps states behind the first disabled stage out of comparisons and the hash.
      words_[2 + stage] = 0;
    } else if ((parts & (kGfxKeyStage0 << stage)) != 0 || stage >= before) {
      PutStageWord(words_, stage, StageFields(stageStates[stage], inputs.textures[stage]));
    }
  }
  Put(words_, kStageCount, count);
}

// Takes the fields as they are: the reductions made by From, such as dropping light state without
// lighting, are not applied here, so hand-filled fields can give a key From would not make.
GfxShaderKey GfxShaderKey::Pack(const GfxShaderKeyFields& fields) {
  GfxShaderKey key;
  PutVertexWord(key.words_, fields);
  PutFogFields(key.words_, fields);
  Put(key.words_, kStageCount, fields.stageCount);
  for (std::uint32_t stage = 0; stage < fields.stageCount && stage < kGfxTextureStages; ++stage) {
    PutStageWord(key.words_, stage, fields.stages[stage]);
  }
  return key;
}

// The reverse of Pack. Entries past the set, light and stage counts are not read and keep the
// defaults of GfxShaderKeyFields.
GfxShaderKeyFields GfxShaderKey::Unpack() const {
  GfxShaderKeyFields f;
  f.preTransformed = PreTransformed();
  f.hasNormal = HasNormal();
  f.hasDiffuse = HasDiffuse();
  f.hasSpecular = HasSpecular();
  f.texCoordSets = TexCoordSets();
  for (std::uint32_t set = 0; set < f.texCoordSets && set < kGfxMaxTexCoordSets; ++set) {
    f.texCoordSizes[set] = TexCoordSize(set);
  }
  f.lighting = Lighting();
  f.lightCount = LightCount();
  for (std::uint32_t light = 0; light < f.lightCount && light < 8; ++light) {
    f.lightTypes[light] = LightType(light);
  }
  f.specularEnable = SpecularEnable();
  f.localViewer = LocalViewer();
  f.normalizeNormals = NormalizeNormals();
  for (std::uint32_t which = 0; which < 4; ++which)
    f.materialSources[which] = MaterialSource(which);
  f.vertexFog = VertexFog();
  f.pixelFog = PixelFog();
  f.rangeFog = RangeFog();
  f.alphaTest = AlphaTest();
  f.stageCount = StageCount();
  for (std::uint32_t stage = 0; stage < f.stageCount && stage < kGfxTextureStages; ++stage) {
    f.stages[stage] = Stage(stage);
  }
  return f;
}

std::string GfxShaderKey::Text() const {
  std::string text;
  for (const std::uint64_t word : words_) {
    // Sixteen hex digits and the terminator. The fixed width with leading zeros gives each word
    // the same place in the text, so different keys have different texts.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(word));
    if (!text.empty()) text += '-';
    text += digits;
  }
  return text;
}

bool GfxShaderKey::PreTransformed() const { return Get(words_, kPreTransformed) != 0; }
bool GfxShaderKey::HasNormal() const { return Get(words_, kNormal) != 0; }
bool GfxShaderKey::HasDiffuse() const { return Get(words_, kDiffuse) != 0; }
bool GfxShaderKey::HasSpecular() const { return Get(words_, kSpecular) != 0; }
std::uint32_t GfxShaderKey::TexCoordSets() const { return Get(words_, kTexCoordSets); }
std::uint32_t GfxShaderKey::TexCoordSize(std::uint32_t set) const {
  // Undoes the size - 1 of PutVertexWord. A set past TexCoordSets() has zero bits and reads as
  // size 1, so the count has to be checked first.
  return Get(words_, Nth(kTexCoordSizes, set)) + 1;
}
bool GfxShaderKey::Lighting() const { return Get(words_, kLighting) != 0; }
std::uint32_t GfxShaderKey::LightCount() const { return Get(words_, kLightCount); }
GfxLightType GfxShaderKey::LightType(std::uint32_t light) const {
  // The light must be below 8: index 8 would read from bit 45, where kSpecularEnable begins.
  return static_cast<GfxLightType>(Get(words_, Nth(kLightTypes, light)));
}
bool GfxShaderKey::SpecularEnable() const { return Get(words_, kSpecularEnable) != 0; }
bool GfxShaderKey::LocalViewer() const { return Get(words_, kLocalViewer) != 0; }
bool GfxShaderKey::NormalizeNormals() const { return Get(words_, kNormalize) != 0; }
GfxMaterialSource GfxShaderKey::MaterialSource(std::uint32_t which) const {
  return static_cast<GfxMaterialSource>(Get(words_, Nth(kMaterialSources, which)));
}
GfxFogMode GfxShaderKey::VertexFog() const {
  return static_cast<GfxFogMode>(Get(words_, kVertexFog));
}
GfxFogMode GfxShaderKey::PixelFog() const {
  return static_cast<GfxFogMode>(Get(words_, kPixelFog));
}
bool GfxShaderKey::RangeFog() const { return Get(words_, kRangeFog) != 0; }
GfxCompare GfxShaderKey::AlphaTest() const {
  return static_cast<GfxCompare>(Get(words_, kAlphaTest));
}
std::uint32_t GfxShaderKey::StageCount() const { return Get(words_, kStageCount); }

// The stage must be below kGfxTextureStages, as it picks the word. One at or past StageCount()
// reads an emptied word, so its numeric fields come back as 0.
GfxStageKey GfxShaderKey::Stage(std::uint32_t stage) const {
  const auto get = [this, stage](Field f) { return Get(words_, InStage(f, stage)); };
  GfxStageKey key;
  key.colorOp = static_cast<GfxTextureOp>(get(kColorOp));
  key.alphaOp = static_cast<GfxTextureOp>(get(kAlphaOp));
  for (std::uint32_t i = 0; i < 3; ++i) {
    key.colorArgs[i] = Get(words_, Nth(InStage(kColorArgs, stage), i));
    key.alphaArgs[i] = Get(words_, Nth(InStage(kAlphaArgs, stage), i));
  }
  key.resultToTemp = get(kResultToTemp) != 0;
  key.texCoordSet = get(kTexCoordSet);
  key.texCoordGeneration = get(kTexCoordGeneration);
  key.transformCount = get(kTransformCount);
  key.projected = get(kProjected) != 0;
  key.texture = static_cast<GfxStageTextureKind>(get(kTextureKind));
  return key;
}

std::size_t GfxShaderKey::Hash() const {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const std::uint64_t word : words_) {
    // Words are mixed in one after another, so the same two stage words in swapped order normally
    // hash differently.
    hash ^= word;
    hash *= 0x100000001b3ull;
    // The multiplication carries differences only upward, so a field near the top, such as the
    // texture kind at bit 57, would touch just the highest bits. The shift brings them down to the
    // low bits, which a hash table or a 32-bit size_t relies on.
    hash ^= hash >> 29;
  }
  return static_cast<std::size_t>(hash);
}

}  // namespace Platform
