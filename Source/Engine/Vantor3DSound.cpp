/*
 * Keeps the list of sound items and the list of buffers they play through, joined by each item's
 * BufferIndex, where -1 means no buffer. Items come from the map section or from a file name;
 * CreateBuffers or PlayFile then loads their files, and PlayIndex goes from item to buffer.
 * Buffers are only appended, or dropped together with the items, so a stored index stays good
 * until ClearSounds. If the sound output cannot be made, items are still read and kept, but
 * CreateBuffers and the play calls do nothing with them.
 */
#include "Engine/Vantor3DSound.h"

#include <exception>

#include "Engine/Vantor3DLog.h"
#include "Platform/Files/PathResolver.h"
#include "Platform/Files/TextLines.h"

void TVantor3D_SoundInfo::LoadFromString(std::string_view line) {
  ForEachItemPair(line, [this](std::string_view key, std::string_view value) {
    // The position is taken before the common pairs are tried, so it goes to SoundPosition and not
    // to the actor's own. The return below ends the work on this pair only, not on the line.
    if (key == "pos") StrToVec3(value, SoundPosition);
    else if (ApplyCommonPair("sound", key, value)) return;
    else if (key == "vol") Vol = StrToInt(value);
    else if (key == "file") File = value;
  });
}

// Replaces whatever the string held. Loop, the velocity and the buffer index belong to the running
// program and are not written.
void TVantor3D_SoundInfo::SaveToString(std::string& line) const {
  line.clear();
  AppendItemPair(line, "Sound", Name);
  AppendItemPair(line, "Pos", Vec3ToStr(SoundPosition));
  AppendItemPair(line, "Rot", Vec3ToStr(Rotation));
  AppendItemPair(line, "Scale", Vec3ToStr(Scale));
  AppendItemPair(line, "Vol", std::to_string(Vol));
  AppendItemPair(line, "File", File);
}

TVantor3D_Sound::TVantor3D_Sound(const std::string& basePath)
    : basePath_(basePath),
      ids_("Sound", kVantor3D_IdLimit, TVantor3D_UniqueIds::Reseed::BeforeEveryDraw) {
  // A failure here turns sound off instead of stopping the engine: component_ stays null, and
  // nothing sets enabled_ back to true later.
  try {
    component_ = std::make_unique<TDirectSound3D>();
  } catch (const std::exception&) {
    enabled_ = false;
    WriteLog("Sound disabled");
  }
}

TVantor3D_Sound::~TVantor3D_Sound() = default;

bool TVantor3D_Sound::FileExists(const std::string& fileName) const {
  return Platform::ResolveExistingPath(basePath_, fileName).has_value();
}

bool TVantor3D_Sound::ReadMapSection(std::string_view block) {
  return ReadMapSection(Platform::SplitTextLineViews(block));
}

bool TVantor3D_Sound::ReadMapSection(std::span<const std::string_view> lines) {
  return ReadItemSection(lines, "{?SOUNDS", "$SoundCreateFromFile",
                         [this](const std::string& name, std::string_view line) {
                           // When no ID is left, AddSoundItem gives -1, Sound(-1) is null and the
                           // line is skipped.
                           if (TVantor3D_SoundInfo* item = Sound(AddSoundItem(name)))
                             item->LoadFromString(line);
                         });
}

int TVantor3D_Sound::AddSoundItem(const std::string& name) {
  // The ID is drawn first, so a failure leaves the list as it was.
  const std::optional<std::int32_t> id = ids_.Draw();
  if (!id) return -1;
  auto item = std::make_unique<TVantor3D_SoundInfo>();
  item->ID = *id;
  item->Name = name;
  items_.push_back(std::move(item));
  return SoundCount() - 1;
}

// Returns the item's ID, unlike AddSoundItem, which returns its index; IndexOfSoundId leads from
// one to the other. No buffer is loaded here.
std::int32_t TVantor3D_Sound::AddSoundFile(const std::string& name, const std::string& fileName,
                                           int volume, const TVector3& position) {
  if (!FileExists(fileName)) {
    WriteLog("Couldnt add soundinfo: File not found(" + fileName + ")");
    return -1;
  }
  const int index = AddSoundItem(name);
  if (index < 0) return -1;
  TVantor3D_SoundInfo& item = *items_[index];
  item.File = fileName;
  item.SoundPosition = position;
  item.Vol = volume;
  item.SoundVelocity = TVector3{0, 0, 0};
  if (Vantor3DLogForm)
    Vantor3DLogForm->LogDebug("Sound ID: " + std::to_string(item.ID) +
                              " ARRAY: " + std::to_string(index) + " " + name + " = " + fileName);
  return item.ID;
}

// Looks from the end, so the item added last wins when several share a file. Names are compared
// exactly, so a different case or slash counts as another file.
int TVantor3D_Sound::IndexOfSoundFile(const std::string& fileName) const {
  for (int index = SoundCount() - 1; index >= 0; --index) {
    if (items_[index]->File == fileName) return index;
  }
  return -1;
}

// The range check turns the -1 of a failed lookup into null. Items are held by pointer, so the
// result survives later additions, but not ClearSounds.
TVantor3D_SoundInfo* TVantor3D_Sound::Sound(int index) const {
  return index >= 0 && index < SoundCount() ? items_[index].get() : nullptr;
}

TDXSoundLoop3D* TVantor3D_Sound::Buffer(int index) const {
  return index >= 0 && index < BufferCount() ? buffers_[index].get() : nullptr;
}

// Appends a buffer and returns its index, leaving it to the caller to store that in the item. A
// missing or unplayable file is logged and gives -1.
int TVantor3D_Sound::CreateBuffer(TVantor3D_SoundInfo& item) {
  const auto path = Platform::ResolveExistingPath(basePath_, item.File);
  if (!path) {
    if (Vantor3DLogForm)
      Vantor3DLogForm->LogError("Error loading sound: " + item.File + " not found.");
    return -1;
  }
  std::string cause;
  try {
    auto buffer = std::make_unique<TDXSoundLoop3D>(*path, 0.0f, 10000.0f, 3);
    // Vol is a percentage and the buffer takes a fraction: 50 becomes 0.5.
    buffer->SetVolume(static_cast<float>(item.Vol) / 100.0f);
    buffer->SetPositionValues(item.SoundPosition.x, item.SoundPosition.y, item.SoundPosition.z, 0,
                              0, 0);
    buffers_.push_back(std::move(buffer));
    return BufferCount() - 1;
  } catch (const EDXSoundError& error) {
    cause = error.Cause();
  } catch (const std::exception& error) {
    cause = error.what();
  }
  // The message names one cause for every failure; the line before it gives the real one.
  WriteLog("Sound file " + item.File + ": " + cause);
  WriteLog("Error loading sound. Check if " + item.File + " is mono.");
  return -1;
}

void TVantor3D_Sound::CreateBuffers() {
  if (!enabled_) return;
  for (const auto& item : items_) {
    // Items that already have a buffer are passed over, so this can be called again after more
    // items were added. A file that failed before is tried again.
    if (item->BufferIndex == -1) item->BufferIndex = CreateBuffer(*item);
  }
}

void TVantor3D_Sound::PlayIndex(int index) {
  TVantor3D_SoundInfo* item = Sound(index);
  if (!enabled_ || !item || !FileExists(item->File)) return;
  // An item whose file was not loaded still has index -1, which gives null here and plays nothing.
  TDXSoundLoop3D* buffer = Buffer(item->BufferIndex);
  if (!buffer) return;
  if (item->Loop) buffer->PlayLooped();
  else buffer->Play();
}

void TVantor3D_Sound::PlayFile(const std::string& fileName, bool looped) {
  const int known = IndexOfSoundFile(fileName);
  if (known >= 0) {
    // The loop mode is stored before playing because PlayIndex reads it from the item.
    items_[known]->Loop = looped;
    PlayIndex(known);
    WriteLog("Playing: " + items_[known]->Name);
    return;
  }
  // Checked before an item is added, so that without an output the list does not grow with each
  // new file name.
  if (!enabled_) return;
  if (!FileExists(fileName)) {
    if (Vantor3DLogForm)
      Vantor3DLogForm->LogError("Error loading sound: " + fileName + " not found.");
    return;
  }
  const std::int32_t id = AddSoundFile(fileName, fileName, 100, TVector3{0, 0, 0});
  const int index = IndexOfSoundId(id);
  if (index < 0) return;
  TVantor3D_SoundInfo& item = *items_[index];
  item.Loop = looped;
  WriteLog("Loaded and playing: " + fileName);
  // Must come before PlayIndex, which finds the buffer through this index.
  item.BufferIndex = CreateBuffer(item);
  PlayIndex(index);
}

// Moves the buffer only; the item's SoundPosition keeps the place it was given.
void TVantor3D_Sound::SetSoundPosition(int index, const TVector3& position) {
  const TVantor3D_SoundInfo* item = Sound(index);
  if (!item) return;
  if (TDXSoundLoop3D* buffer = Buffer(item->BufferIndex))
    buffer->SetPosition(position, item->SoundVelocity);
}

void TVantor3D_Sound::StopAll() {
  if (!enabled_) return;
  for (const auto& buffer : buffers_) buffer->Stop();
}

// Buffers and items go together, since an index kept in an item would otherwise point into an
// emptied list.
void TVantor3D_Sound::ClearSounds() {
  if (enabled_) {
    StopAll();
    buffers_.clear();
  }
  items_.clear();
  ids_.Clear();
}
