/*
 * Plays songs as streams on one shared audio output. The collection fetches that output once and
 * gives it to each song it adds, and the song passes it on to its stream. Preparing a song opens
 * its file and then hands over volume and pan, which are merely stored as long as there is no
 * stream. Play has no effect until the song has been prepared.
 */
#include "Framework/SarvoMusic.h"

#include <algorithm>
#include <cmath>

#include "Framework/SarvoPrimitives.h"
#include "Platform/Files/ReadOnlyFile.h"
#include "Platform/Media/MusicStream.h"

int SongVolumeLevel(int volume) {
  // Handled apart because the logarithm of 0 has no finite value. For comparison, volume 50 gives
  // 1000 × log10(0.5) = -301.03, rounded to -301.
  if (volume <= 0) return -10000;
  return static_cast<int>(RoundValue(1000.0L * std::log10(static_cast<long double>(volume) / 100)));
}

// The two sides mirror each other: pan -50 gives -301 and pan 50 gives 301. The ends are cut off
// first, as the logarithm would reach 0 there.
int SongPanBalance(int pan) {
  if (pan == 0) return 0;
  if (pan <= -100) return -10000;
  if (pan >= 100) return 10000;
  if (pan < 0) return static_cast<int>(RoundValue(1000.0L * std::log10((100.0L + pan) / 100)));
  return static_cast<int>(RoundValue(-1000.0L * std::log10((100.0L - pan) / 100)));
}

TSongListItem::TSongListItem(std::shared_ptr<Platform::AudioDevice> output)
    : output_(std::move(output)) {}

TSongListItem::~TSongListItem() = default;

void TSongListItem::LoadFile(const std::string& fileName) {
  if (fileName.empty()) return;
  ReleaseGraph();
  try {
    std::optional<Platform::ReadOnlyFile> file = Platform::ReadOnlyFile::Open(fileName);
    // Thrown inside the try block so that an unreadable file reaches the caller in the same form
    // as one that does not decode, with this text as the cause.
    if (!file) throw Platform::MediaError("the file cannot be read");
    stream_ = std::make_unique<Platform::MusicStream>(
        output_, std::make_unique<Platform::AudioDecoder>(std::move(*file)));
  } catch (const std::exception& error) {
    throw ESarvoMusicError("Error loading file: " + fileName, error.what());
  }
  loaded_ = true;
}

void TSongListItem::ReleaseGraph() { stream_.reset(); }

void TSongListItem::Prepare() {
  if (!loaded_) {
    LoadFile(FileName);
    ApplyVolume();
    ApplyPan();
  }
  // Also set when FileName is empty and nothing was loaded; Play therefore tests the stream as
  // well.
  ready_ = true;
}

void TSongListItem::Play() {
  if (ready_ && stream_) stream_->Play();
}

void TSongListItem::Stop() {
  if (stream_) stream_->Stop();
}

void TSongListItem::SetPosition(double seconds) {
  if (stream_) stream_->SetPosition(seconds);
}

double TSongListItem::GetPosition() const { return stream_ ? stream_->Position() : 0.0; }

double TSongListItem::GetDuration() const { return stream_ ? stream_->Duration() : 0.0; }

// Judged by position against duration alone. Without a stream both are 0, so the answer is false.
bool TSongListItem::IsPlaying() const { return GetPosition() < GetDuration(); }

void TSongListItem::SetVolume(int volume) {
  Volume = std::clamp(volume, 0, 100);
  ApplyVolume();
}

void TSongListItem::SetPan(int pan) {
  Pan = std::clamp(pan, -100, 100);
  ApplyPan();
}

void TSongListItem::ApplyVolume() {
  if (!stream_) return;
  appliedVolume_ = SongVolumeLevel(Volume);
  stream_->SetGain(Platform::GainOfHundredthsOfDecibel(appliedVolume_));
}

void TSongListItem::ApplyPan() {
  if (!stream_) return;
  appliedBalance_ = SongPanBalance(Pan);
  // Only one side is ever lowered: a balance of -301 gives the left channel 0 and the right one
  // -301.
  const float left = Platform::GainOfHundredthsOfDecibel(std::min(0, -appliedBalance_));
  const float right = Platform::GainOfHundredthsOfDecibel(std::min(0, appliedBalance_));
  stream_->SetChannelGains(left, right);
}

TSongListCollection::TSongListCollection() {
  try {
    output_ = Platform::AudioDevice::Shared();
  } catch (const Platform::AudioError&) {
    throw ESarvoMusicError("Failed to initialise DirectX Audio. DirectX 8 may not be installed");
  }
}

TSongListItem* TSongListCollection::Add() {
  items_.push_back(std::make_unique<TSongListItem>(output_));
  return items_.back().get();
}

TSongListItem* TSongListCollection::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[index].get() : nullptr;
}

void TSarvoMusic::PrepareSongs() {
  // A song that fails to load throws out of the loop, and the songs after it remain unprepared.
  for (int index = 0; index < Songs.Count(); ++index) Songs.GetItem(index)->Prepare();
}
