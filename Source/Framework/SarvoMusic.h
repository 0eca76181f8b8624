// The framework's music player: a collection of songs, each one media file streamed through its
// own decoder, with volume, pan, a looping flag for its user, play, stop and whether it is still
// playing. Deciding when a looping song starts again belongs to the user.
// Depends on Platform/Media (FFmpeg) and Platform/Audio's shared output.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Audio/AudioDevice.h"

namespace Platform {
class MusicStream;
}

// Every failure of the music player carries one of the player's messages; a file that does not
// load also carries the cause, for the log.
class ESarvoMusicError : public std::runtime_error {
 public:
  explicit ESarvoMusicError(const std::string& message, std::string cause = {})
      : std::runtime_error(message), cause_(std::move(cause)) {}
  const std::string& Cause() const { return cause_; }

 private:
  std::string cause_;
};

// Volume 0..100 in hundredths of a decibel: -10000 at 0 or less, else 1000 × log10(v / 100).
int SongVolumeLevel(int volume);
// Pan -100 (left) .. 100 (right) as a balance in hundredths of a decibel; the side away from the
// pan is attenuated (negative balance: the right).
int SongPanBalance(int pan);

class TSongListItem {
 public:
  explicit TSongListItem(std::shared_ptr<Platform::AudioDevice> output);
  ~TSongListItem();

  // Opens the file, which then streams as it plays; an empty name does nothing. Raises "Error
  // loading file: " and the name when the file cannot be read or holds no audio that decodes.
  void LoadFile(const std::string& fileName);
  void ReleaseGraph();
  void Prepare();
  void Play();
  void Stop();
  void SetPosition(double seconds);
  double GetPosition() const;
  double GetDuration() const;
  bool IsPlaying() const;

  void SetVolume(int volume);
  int GetVolume() const { return Volume; }
  void SetPan(int pan);
  int GetPan() const { return Pan; }
  bool Loaded() const { return loaded_; }
  bool Ready() const { return ready_; }
  // The balance and volume as the output was last given them, in hundredths of a decibel.
  int AppliedVolumeLevel() const { return appliedVolume_; }
  int AppliedBalance() const { return appliedBalance_; }

  std::string FileName;
  std::string Name;
  bool Loop = false;

 private:
  void ApplyVolume();
  void ApplyPan();

  int Volume = 100;
  int Pan = 0;
  bool loaded_ = false;
  bool ready_ = false;
  int appliedVolume_ = 0;
  int appliedBalance_ = 0;
  std::shared_ptr<Platform::AudioDevice> output_;
  std::unique_ptr<Platform::MusicStream> stream_;
};

class TSongListCollection {
 public:
  // Opens the shared sound output; raises the music player's audio start-up error when there is
  // none.
  TSongListCollection();
  TSongListItem* Add();
  TSongListItem* GetItem(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }

 private:
  std::shared_ptr<Platform::AudioDevice> output_;
  std::vector<std::unique_ptr<TSongListItem>> items_;
};

class TSarvoMusic {
 public:
  TSarvoMusic() = default;
  void PrepareSongs();
  TSongListCollection Songs;
};
