/*
 * Checks song volume, pan, loading and playback. Two conversion functions are tested as plain
 * arithmetic, while the other tests write a generated tone to a temporary folder, add a song to
 * the list of a music object and point it at that file. Playback runs in real time, so those tests
 * sleep and then compare positions. Order matters: a song that was loaded but not prepared ignores
 * Play, and levels set before Prepare take effect once it has loaded the file.
 */
#include "Framework/SarvoMusic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Support/TestEnvironment.h"
#include "Support/WaveFixture.h"

namespace {

using ZindarTest::ToneWave;

void Wait(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TEST(SongLevelsTest, VolumeAndPanInHundredthsOfADecibel) {
  // The levels fit 1000 * log10(value / 100): 50 gives -301 and 10 gives -1000. Zero has no
  // logarithm, so it and anything below it take the floor of -10000.
  const struct {
    int value, volume;
  } volumes[] = {{100, 0}, {50, -301}, {10, -1000}, {1, -2000}, {0, -10000}, {-5, -10000}};
  for (const auto& c : volumes) EXPECT_EQ(SongVolumeLevel(c.value), c.volume) << c.value;
  // The size of the balance is the volume level of 100 - |pan|, and its sign is that of the pan.
  // So -50 gives the level of 50, -301, and 50 gives 301.
  const struct {
    int pan, balance;
  } pans[] = {{0, 0}, {-100, -10000}, {-150, -10000}, {100, 10000}, {-50, -301}, {50, 301}};
  for (const auto& c : pans) EXPECT_EQ(SongPanBalance(c.pan), c.balance) << c.pan;
}

class SongTest : public ::testing::Test {
 protected:
  TSongListItem& Song(const std::string& file, float seconds) {
    folder.WriteFile(file, ToneWave(seconds, 22050, 2));
    TSongListItem& song = *music.Songs.Add();
    song.FileName = (folder.Path() / file).string();
    return song;
  }
  // Declared before the music object, so it is destroyed after it and the files outlast the songs
  // that use them.
  ZindarTest::TempFolder folder;
  TSarvoMusic music;
};

TEST_F(SongTest, VolumeAndPanAreClampedAndAppliedOnceLoaded) {
  TSongListItem& song = Song("a.wav", 0.5f);
  song.SetVolume(150);
  EXPECT_EQ(song.GetVolume(), 100);
  song.SetVolume(50);
  song.SetPan(-100);
  EXPECT_FALSE(song.Loaded());
  song.Prepare();
  EXPECT_TRUE(song.Loaded());
  EXPECT_EQ(song.AppliedVolumeLevel(), -301) << "the volume set before loading";
  EXPECT_EQ(song.AppliedBalance(), -10000);
  song.SetVolume(-5);
  EXPECT_EQ(song.GetVolume(), 0);
  EXPECT_EQ(song.AppliedVolumeLevel(), -10000);
}

TEST_F(SongTest, PlayNeedsPrepareAndAStoppedSongCountsAsPlaying) {
  TSongListItem& song = Song("a.wav", 2.0f);
  EXPECT_FALSE(song.IsPlaying()) << "never loaded";
  song.LoadFile("");
  EXPECT_FALSE(song.Loaded()) << "an empty name loads nothing";
  song.LoadFile(song.FileName);
  EXPECT_NEAR(song.GetDuration(), 2.0, 0.01);
  song.Play();
  Wait(100);
  EXPECT_DOUBLE_EQ(song.GetPosition(), 0.0) << "not prepared: not played";
  song.Prepare();
  song.Play();
  Wait(200);
  EXPECT_GT(song.GetPosition(), 0.1);
  song.Stop();
  EXPECT_DOUBLE_EQ(song.GetPosition(), 0.0);
  EXPECT_TRUE(song.IsPlaying()) << "rewound to 0, before the end";
}

TEST_F(SongTest, AShortSongEndsAndPlaysAgainFromTheStart) {
  TSongListItem& song = Song("short.wav", 0.3f);
  song.Prepare();
  song.Play();
  EXPECT_TRUE(song.IsPlaying());
  // Polls for up to 200 * 10 ms, about 2 s, so a slow machine still sees a 0.3 s song end.
  for (int i = 0; i < 200 && song.IsPlaying(); ++i) Wait(10);
  EXPECT_FALSE(song.IsPlaying()) << "the song reached its end";
  EXPECT_NEAR(song.GetPosition(), song.GetDuration(), 1e-9);
  song.Play();
  EXPECT_TRUE(song.IsPlaying());
  EXPECT_LT(song.GetPosition(), 0.1);
}

TEST_F(SongTest, TheMusicStreamsOnWhileTheCallerIsBusy) {
  TSongListItem& song = Song("long.wav", 3.0f);
  song.Prepare();
  song.Play();
  // Far longer than the queued buffers last: only the refill thread keeps the song going.
  Wait(1200);
  EXPECT_GT(song.GetPosition(), 1.0);
}

TEST_F(SongTest, AFileThatDoesNotDecodeRaisesTheLoadError) {
  folder.WriteFile("bad.ogg", "OggS but nothing of a stream");
  TSongListItem& song = *music.Songs.Add();
  const std::string name = (folder.Path() / "bad.ogg").string();
  try {
    song.LoadFile(name);
    ADD_FAILURE() << "accepted";
  } catch (const ESarvoMusicError& error) {
    EXPECT_EQ(std::string(error.what()), "Error loading file: " + name);
  }
  EXPECT_FALSE(song.Loaded());
  EXPECT_THROW(song.LoadFile((folder.Path() / "missing.ogg").string()), ESarvoMusicError);
}

}  // namespace
