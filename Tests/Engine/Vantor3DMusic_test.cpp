/*
 * Plays map music through a whole engine: a map names a song, loading the map starts it looped,
 * and the engine's frames restart it when it has run out. Wave files of known length are
 * generated, so a song can be recognised by its duration and its end can be waited for in real
 * time. Other tests cover maps without a playable song, and songs that fail to decode, which must
 * neither stop the map from loading nor the frames from running.
 */
#include "Engine/Vantor3DMusic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "Engine/EngineFixture.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Platform/App/Application.h"
#include "Support/TestEnvironment.h"
#include "Support/WaveFixture.h"

namespace {

using ZindarTest::ToneWave;

class MapMusicTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine->SetOption(eoMapMusic, 1);
    // Songs advance in real time even on the null output, which is what lets the tests wait for an
    // end.
    ASSERT_TRUE(engine->Music->Enabled()) << "the tests run on the null output";
  }
  void WriteMap(const std::string& name, const std::string& music) {
    folder.WriteFile("Maps/" + name,
                     "Vantor3D v0.9 (DX9.2006)\r\n{?MAPINFO\r\nMapMusic=" + music + "\r\nEND}\r\n");
  }
  void LoadMap(const std::string& name) {
    // Clearing the scene also drops the songs of the map before, so the new map's song gets index
    // 0.
    engine->ClearScene();
    engine->LoadMap("Maps\\" + name);
  }
  // Waits until the song has run to its end, at most two seconds.
  bool WaitForTheEnd(int index) {
    // The pause keeps the wait from spinning: 200 rounds of 10 ms make the two seconds. The return
    // value asks once more, so an end reached during the last pause still counts.
    for (int i = 0; i < 200 && engine->Music->IsSongPlaying(index); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !engine->Music->IsSongPlaying(index);
  }
  TSongListItem& Song(int index) { return *engine->Music->Component()->Songs.GetItem(index); }
};

TEST_F(MapMusicTest, MapMusicLoopsAndIsRestartedWithinOneFrameOfItsEnd) {
  folder.WriteFile("Music/Short.wav", ToneWave(0.3f, 22050, 2));
  // The map spells the path in another case than the file on disk, and the song must be found all
  // the same.
  WriteMap("A.map", "music\\SHORT.wav");
  LoadMap("A.map");
  ASSERT_EQ(engine->Music->LastSongIndex(), 0);
  EXPECT_TRUE(engine->Music->IsSongLooped(0));
  EXPECT_TRUE(engine->Music->IsSongPlaying(0));
  // Being looped does not keep the player itself from stopping: the song runs out after 0.3 s, and
  // the next call of Frame starts it again from near its beginning.
  ASSERT_TRUE(WaitForTheEnd(0));
  engine->Frame(1.0f / 60);
  EXPECT_TRUE(engine->Music->IsSongPlaying(0)) << "restarted by the frame";
  EXPECT_LT(Song(0).GetPosition(), 0.1);
  ASSERT_TRUE(WaitForTheEnd(0)) << "and it ends again";
}

TEST_F(MapMusicTest, ANewMapStopsTheOldSongAndSongsDoNotPileUp) {
  folder.WriteFile("Music/One.wav", ToneWave(2.0f, 22050, 2));
  folder.WriteFile("Music/Two.wav", ToneWave(1.5f, 22050, 2));
  WriteMap("A.map", "Music\\One.wav");
  WriteMap("B.map", "Music\\Two.wav");
  // Six loads in all. The songs differ in length, 2.0 s against 1.5 s, so the duration below tells
  // which of them was kept.
  for (int round = 0; round < 3; ++round) {
    LoadMap("A.map");
    LoadMap("B.map");
  }
  ASSERT_EQ(engine->Music->LastSongIndex(), 0) << "only the current map's song is kept";
  EXPECT_NEAR(Song(0).GetDuration(), 1.5, 0.01) << "the second map's song";
  EXPECT_TRUE(engine->Music->IsSongPlaying(0));
  engine->ClearScene();
  EXPECT_EQ(engine->Music->LastSongIndex(), -1);
}

TEST_F(MapMusicTest, NoMusicEntryMissingFileOrOptionOffPlaysNothing) {
  folder.WriteFile("Music/One.wav", ToneWave(0.5f, 22050, 2));
  WriteMap("None.map", "");
  WriteMap("Missing.map", "Music\\Missing.wav");
  WriteMap("Outside.map", "..\\One.wav");
  WriteMap("A.map", "Music\\One.wav");
  for (const char* map : {"None.map", "Missing.map", "Outside.map"}) {
    LoadMap(map);
    EXPECT_EQ(engine->Music->LastSongIndex(), -1) << map;
  }
  // The option governs what loading a map does. A direct call to PlayMapMusic still plays with the
  // option off, and gives -1 for a missing file.
  engine->SetOption(eoMapMusic, 0);
  LoadMap("A.map");
  EXPECT_EQ(engine->Music->LastSongIndex(), -1);
  EXPECT_EQ(engine->Music->PlayMapMusic("Music\\Missing.wav"), -1);
  EXPECT_EQ(engine->Music->PlayMapMusic("Music\\One.wav"), 0);
}

TEST_F(MapMusicTest, ASongThatDoesNotDecodeRaisesItsError) {
  folder.WriteFile("Music/Broken.ogg", std::string(4000, 'x'));
  try {
    engine->Music->PlayMapMusic("Music\\Broken.ogg");
    ADD_FAILURE() << "the broken song loaded";
  } catch (const ESarvoMusicError& error) {
    // The message names the file by its full path; the reason for the failure is kept apart, in
    // Cause.
    EXPECT_EQ(std::string(error.what()),
              "Error loading file: " + (folder.Path() / "Music/Broken.ogg").string());
    EXPECT_FALSE(error.Cause().empty());
  }
}

// Junk, an empty file, a file cut inside its header, an Ogg page mark before junk, a text file.
TEST_F(MapMusicTest, AMapWhoseSongDoesNotLoadLoadsAndLogsTheCause) {
  const std::string song = ToneWave(0.3f, 22050, 2);
  std::string junk(20000, '\0');
  // A fixed pattern in place of random bytes, so each run sees the same junk: it begins 0, 138,
  // 25.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 7919 % 251);
  const std::string cases[] = {
      junk, "", song.substr(0, 30), "OggS" + junk, "MapMusic=Music\\Theme.flac\r\n",
  };
  for (const std::string& bytes : cases) {
    folder.WriteFile("Music/Broken.ogg", bytes);
    WriteMap("Broken.map", "Music\\Broken.ogg");
    engine->ClearScene();
    // Counted after the scene is cleared, so that the lines compared come from loading this map
    // alone.
    const std::size_t before = Vantor3DLogForm->LineCount();
    EXPECT_TRUE(engine->LoadMap("Maps\\Broken.map")) << bytes.size();
    EXPECT_FALSE(engine->Loading);
    const std::vector<std::string> lines =
        Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount() - before);
    const auto message =
        std::find(lines.begin(), lines.end(),
                  "ERROR> Error loading file: " + (folder.Path() / "Music/Broken.ogg").string());
    ASSERT_NE(message, lines.end()) << bytes.size();
    // The line with the cause stands just before the message, so message[-1] is read below; that
    // needs a line in front of it.
    ASSERT_NE(message, lines.begin());
    EXPECT_EQ(message[-1].rfind("ERROR> Map music Music\\Broken.ogg: ", 0), 0u) << message[-1];
  }
}

TEST_F(MapMusicTest, ASongThatDoesNotLoadStaysAndTheEngineGoesOn) {
  folder.WriteFile("Music/Broken.ogg", std::string(4000, 'x'));
  folder.WriteFile("Music/Short.wav", ToneWave(0.2f, 22050, 2));
  WriteMap("Broken.map", "Music\\Broken.ogg");
  engine->ClearScene();
  EXPECT_TRUE(engine->LoadMap("Maps\\Broken.map"));
  EXPECT_FALSE(engine->Loading);
  // Unlike a missing file, which adds no song, a file that fails to decode leaves its entry
  // behind. The next song therefore gets index 1.
  ASSERT_EQ(engine->Music->LastSongIndex(), 0) << "the song stays, looped but not ready";
  EXPECT_TRUE(engine->Music->IsSongLooped(0));
  EXPECT_FALSE(Song(0).Ready());
  engine->Frame(1.0f / 60);  // a song that never loaded is not playing and does nothing

  ASSERT_EQ(engine->Music->PlayMapMusic("Music\\Short.wav"), 1);
  ASSERT_TRUE(WaitForTheEnd(1));
  engine->Frame(1.0f / 60);
  EXPECT_TRUE(engine->Music->IsSongPlaying(1)) << "frames run after the failed load";
}

}  // namespace
