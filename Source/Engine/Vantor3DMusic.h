// The engine's music service: plays a map's music file as a looping song, restarts looping songs
// that have run to their end (once per engine frame), and stops and drops the songs when the
// scene is cleared. Without a sound output it logs "Music Disabled" once and stays off.
// Depends on the framework's music player and the path resolver.
#pragma once

#include <memory>
#include <string>

#include "Framework/SarvoMusic.h"

class TVantor3D_Music {
 public:
  explicit TVantor3D_Music(const std::string& basePath);

  void Init();
  // The new song's index, or -1 when music is off or the file is missing; an undecodable file
  // raises the player's "Error loading file: " error.
  int PlayMapMusic(const std::string& fileName);
  int LastSongIndex() const;
  bool IsSongPlaying(int index) const;
  bool IsSongLooped(int index) const;
  void PlaySong(int index);
  void StopSong(int index);
  void StopAllSongs();
  // Starts again every looping song that has reached its end.
  void RestartLoopedSongs();
  // The scene clear: stops every song and frees them all, so songs do not pile up over maps.
  void ClearSongs();

  bool Enabled() const { return enabled_; }
  TSarvoMusic* Component() const { return music_.get(); }

 private:
  TSongListItem* Song(int index) const;

  std::string basePath_;
  bool enabled_ = true;
  std::unique_ptr<TSarvoMusic> music_;
};
