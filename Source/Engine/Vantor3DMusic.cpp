#include "Engine/Vantor3DMusic.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "Engine/Vantor3DLog.h"
#include "Platform/Files/PathResolver.h"

TVantor3D_Music::TVantor3D_Music(const std::string& basePath) : basePath_(basePath) {
  try {
    music_ = std::make_unique<TSarvoMusic>();
  } catch (const std::exception&) {
    enabled_ = false;
    WriteLog("Music Disabled");
  }
}

void TVantor3D_Music::Init() {
  if (enabled_) music_->PrepareSongs();
}

int TVantor3D_Music::PlayMapMusic(const std::string& fileName) {
  if (!enabled_) return -1;
  const auto path = Platform::ResolveExistingPath(basePath_, fileName);
  std::error_code error;
  if (!path || !std::filesystem::is_regular_file(*path, error)) return -1;
  TSongListItem& song = *music_->Songs.Add();
  song.Loop = true;
  song.LoadFile(path->string());
  song.Prepare();
  song.Play();
  return LastSongIndex();
}

TSongListItem* TVantor3D_Music::Song(int index) const {
  return enabled_ ? music_->Songs.GetItem(index) : nullptr;
}

int TVantor3D_Music::LastSongIndex() const { return enabled_ ? music_->Songs.Count() - 1 : -1; }

bool TVantor3D_Music::IsSongPlaying(int index) const {
  const TSongListItem* song = Song(index);
  return song && song->IsPlaying();
}

bool TVantor3D_Music::IsSongLooped(int index) const {
  const TSongListItem* song = Song(index);
  return song && song->Loop;
}

void TVantor3D_Music::PlaySong(int index) {
  if (TSongListItem* song = Song(index)) song->Play();
}

void TVantor3D_Music::StopSong(int index) {
  if (TSongListItem* song = Song(index)) song->Stop();
}

void TVantor3D_Music::StopAllSongs() {
  for (int index = 0; index <= LastSongIndex(); ++index) {
    if (IsSongPlaying(index)) StopSong(index);
  }
}

void TVantor3D_Music::RestartLoopedSongs() {
  for (int index = 0; index <= LastSongIndex(); ++index) {
    if (IsSongLooped(index) && !IsSongPlaying(index)) PlaySong(index);
  }
}

void TVantor3D_Music::ClearSongs() {
  // music_ is null when music is off, so Clear must not be reached then.
  if (!enabled_) return;
  StopAllSongs();
  music_->Songs.Clear();
}
