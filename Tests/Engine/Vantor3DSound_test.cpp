/*
 * Runs the sound service on the null output and judges it by its items, its buffers and the lines
 * it logs. Section text becomes items, CreateBuffers then loads a buffer for the items whose file
 * can be used, and an item finds its buffer through BufferIndex, which is -1 without one. Item and
 * buffer numbers are therefore separate. Failures appear as log lines, so the tests note the line
 * count before a call and compare what was added after it.
 */
#include "Engine/Vantor3DSound.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/ProgramLogFixture.h"
#include "Support/WaveFixture.h"

namespace {

using ZindarTest::Chunk;
using ZindarTest::FormatBody;
using ZindarTest::Riff;
using ZindarTest::ToneWave;

class SoundServiceTest : public ProgramLogFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first because the service is built on its base folder.
    ProgramLogFixture::SetUp();
    sound = std::make_unique<TVantor3D_Sound>(base.BasePath());
    ASSERT_TRUE(sound->Enabled()) << "the tests run on the null output";
  }
  // Turns an earlier line count into the lines added since: 5 then and 7 now asks for the last 2.
  // The subtraction is unsigned, so from must not exceed the present count.
  std::vector<std::string> Lines(std::size_t from) const {
    return log.LastLines(log.LineCount() - from);
  }
  std::unique_ptr<TVantor3D_Sound> sound;
};

TEST_F(SoundServiceTest, ASectionLineGivesAnItemWithABufferAtItsPosition) {
  base.WriteFile("Sounds/Wind.wav", ToneWave(0.5f));
  ASSERT_TRUE(sound->ReadMapSection(
      "{?SOUNDS\r\nSound=Wind;Pos=(100000,-200000,50000);Rot=(0,0,0);Scale=(100000,100000,100000);"
      "Vol=50;File=Sounds\\Wind.wav;\r\nEND}\r\n"));
  ASSERT_EQ(sound->SoundCount(), 1);
  TVantor3D_SoundInfo& item = *sound->Sound(0);
  EXPECT_EQ(item.Name, "Wind");
  EXPECT_EQ(item.File, "Sounds\\Wind.wav");
  EXPECT_EQ(item.Vol, 50);
  // Map numbers are fixed point with 100000 to the unit, so -200000 reads as -2.
  EXPECT_FLOAT_EQ(item.SoundPosition.y, -2.0f);
  EXPECT_FLOAT_EQ(item.Position.y, 0.0f) << "the actor's own position stays at the origin";
  EXPECT_EQ(item.BufferIndex, -1) << "no buffer before the load's end";
  sound->CreateBuffers();
  ASSERT_EQ(item.BufferIndex, 0);
  EXPECT_EQ(sound->Buffer(0)->Volume(), -1484);
  EXPECT_FALSE(sound->Buffer(0)->IsBufferPlaying());

  std::string line;
  // Saving gives back the section's own line, without its line end, even after a buffer was made.
  item.SaveToString(line);
  EXPECT_EQ(line,
            "Sound=Wind;Pos=(100000,-200000,50000);Rot=(0,0,0);Scale=(100000,100000,100000);"
            "Vol=50;File=Sounds\\Wind.wav;");
}

TEST_F(SoundServiceTest, PlayingByIndexNeedsTheFileAndItsOwnBuffer) {
  base.WriteFile("Sounds/Good.wav", ToneWave(1.0f));
  base.WriteFile("Sounds/Stereo.wav", ToneWave(0.2f, 22050, 2));
  sound->ReadMapSection(
      "{?SOUNDS\r\nSound=Missing;Vol=100;File=Sounds\\Missing.wav;\r\n"
      "Sound=Stereo;Vol=100;File=Sounds\\Stereo.wav;\r\n"
      "Sound=Outside;Vol=100;File=..\\Good.wav;\r\n"
      "Sound=Good;Vol=100;File=sounds\\GOOD.wav;\r\nEND}\r\n");
  // Counted after the section is read, so that only the lines of CreateBuffers are compared. They
  // come in item order; the stereo file gives two, the cause and then the general message.
  const std::size_t before = log.LineCount();
  sound->CreateBuffers();
  EXPECT_EQ(Lines(before),
            (std::vector<std::string>{
                "ERROR> Error loading sound: Sounds\\Missing.wav not found.",
                "LOG> Sound file Sounds\\Stereo.wav: 2 channels; a 3D sound must be mono",
                "LOG> Error loading sound. Check if Sounds\\Stereo.wav is mono.",
                "ERROR> Error loading sound: ..\\Good.wav not found.",
            }));
  EXPECT_EQ(sound->Sound(0)->BufferIndex, -1);
  EXPECT_EQ(sound->Sound(1)->BufferIndex, -1);
  EXPECT_EQ(sound->Sound(2)->BufferIndex, -1) << "no file outside the base folder";
  // The fourth item has buffer 0, since a failed load takes up no buffer number. Its path differs
  // from the file on disk in case and still finds it.
  ASSERT_EQ(sound->Sound(3)->BufferIndex, 0);
  // An item without a buffer must start nothing, least of all buffer 0, which belongs to item 3.
  for (int index = 0; index < 3; ++index) sound->PlayIndex(index);
  EXPECT_FALSE(sound->Buffer(0)->IsBufferPlaying());
  sound->PlayIndex(3);
  EXPECT_TRUE(sound->Buffer(0)->IsBufferPlaying());
  // Stopping here matters for the last check too: a buffer still playing would hide whether the
  // PlayIndex after the removal started it.
  sound->StopAll();
  EXPECT_FALSE(sound->Buffer(0)->IsBufferPlaying());

  std::filesystem::remove(base.Path() / "Sounds/Good.wav");
  sound->PlayIndex(3);
  EXPECT_FALSE(sound->Buffer(0)->IsBufferPlaying()) << "the file is looked for on every play";
}

TEST_F(SoundServiceTest, AFailedLoadLogsItsCauseBeforeTheMessage) {
  base.WriteFile("Sounds/Empty.wav", "");
  base.WriteFile("Sounds/Junk.wav", std::string(2000, '\x5A'));
  // The data chunk holds the 2 bytes "ab" but declares 0x7FFFFFF0, which is the 2147483632 of the
  // expected message.
  base.WriteFile("Sounds/Huge.wav",
                 Riff(Chunk("fmt ", FormatBody(1, 16, 22050)) + Chunk("data", "ab", 0x7FFFFFF0)));
  const struct {
    const char* file;
    std::string cause;
  } cases[] = {
      {"Sounds\\Empty.wav", "the file is empty"},
      {"Sounds\\Junk.wav", "the file does not begin with a RIFF/WAVE header"},
      {"Sounds\\Huge.wav",
       "the chunk \"data\" declares 2147483632 bytes, but the file holds 2 after it"},
  };
  for (const auto& c : cases) {
    // AddSoundItem returns the index that Sound takes. The items all share the name "x", which is
    // accepted.
    TVantor3D_SoundInfo& item = *sound->Sound(sound->AddSoundItem("x"));
    item.File = c.file;
    const std::size_t before = log.LineCount();
    EXPECT_EQ(sound->CreateBuffer(item), -1) << c.file;
    // The second line speaks of mono whatever went wrong, so the first one has to carry the real
    // cause.
    EXPECT_EQ(Lines(before), (std::vector<std::string>{
                                 "LOG> Sound file " + item.File + ": " + c.cause,
                                 "LOG> Error loading sound. Check if " + item.File + " is mono.",
                             }));
  }
}

TEST_F(SoundServiceTest, SoundsPastTheOutputsVoicesLogThatCause) {
  base.WriteFile("Sounds/Tick.wav", ToneWave(0.01f));
  constexpr int kItems = 300;
  std::string section = "{?SOUNDS\r\n";
  // The items share one name and one file, yet each asks for a voice of its own.
  for (int i = 0; i < kItems; ++i) section += "Sound=Tick;Vol=100;File=Sounds\\Tick.wav;\r\n";
  ASSERT_TRUE(sound->ReadMapSection(section + "END}\r\n"));
  const std::size_t before = log.LineCount();
  sound->CreateBuffers();
  const int voices = sound->BufferCount();
  ASSERT_GT(voices, 0);
  ASSERT_LT(voices, kItems) << "the null output plays 256 at most";
  const std::vector<std::string> lines = Lines(before);
  // Two lines for each item left without a voice: with 256 voices that is 2 x (300 - 256) = 88.
  ASSERT_EQ(lines.size(), 2u * static_cast<std::size_t>(kItems - voices));
  // rfind from position 0 tests the beginning only; the rest of the line is left open.
  EXPECT_EQ(lines[0].rfind("LOG> Sound file Sounds\\Tick.wav: The sound output has no voice left: "
                           "it plays ",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], "LOG> Error loading sound. Check if Sounds\\Tick.wav is mono.");
}

TEST_F(SoundServiceTest, PlayFileAddsAnItemOnceAndLogs) {
  base.WriteFile("Sounds/Gun.wav", ToneWave(0.3f));
  std::size_t before = log.LineCount();
  sound->PlayFile("Sounds\\Gun.wav", false);
  EXPECT_EQ(Lines(before), std::vector<std::string>{"LOG> Loaded and playing: Sounds\\Gun.wav"});
  ASSERT_EQ(sound->SoundCount(), 1);
  // PlayFile uses the path as the item's name. The name is compared with its case, unlike the file
  // lookup.
  EXPECT_EQ(sound->FindSound("Sounds\\Gun.wav"), 0);
  EXPECT_EQ(sound->FindSound("sounds\\gun.wav"), -1) << "names compare exactly";
  EXPECT_EQ(sound->Sound(0)->Vol, 100);
  EXPECT_TRUE(sound->Buffer(0)->IsBufferPlaying());

  before = log.LineCount();
  // The second call finds the item by its name, so it adds none but does take over the new loop
  // flag.
  sound->PlayFile("Sounds\\Gun.wav", true);
  EXPECT_EQ(Lines(before), std::vector<std::string>{"LOG> Playing: Sounds\\Gun.wav"});
  EXPECT_EQ(sound->SoundCount(), 1);
  EXPECT_TRUE(sound->Sound(0)->Loop);

  before = log.LineCount();
  sound->PlayFile("Sounds\\Nothing.wav", false);
  EXPECT_EQ(Lines(before),
            std::vector<std::string>{"ERROR> Error loading sound: Sounds\\Nothing.wav not found."});
  EXPECT_EQ(sound->SoundCount(), 1);

  before = log.LineCount();
  EXPECT_EQ(sound->AddSoundFile("x", "Sounds\\Nothing.wav", 100, {}), -1);
  EXPECT_EQ(Lines(before), std::vector<std::string>{
                               "LOG> Couldnt add soundinfo: File not found(Sounds\\Nothing.wav)"});
}

TEST_F(SoundServiceTest, PositionsRunTheDistanceTestAndTheClearDropsEverything) {
  base.WriteFile("Sounds/Hum.wav", ToneWave(1.0f));
  sound->ReadMapSection("{?SOUNDS\r\nSound=Hum;Vol=100;File=Sounds\\Hum.wav;\r\nEND}\r\n");
  sound->CreateBuffers();
  sound->Sound(0)->Loop = true;
  sound->PlayIndex(0);
  TDXSoundLoop3D& buffer = *sound->Buffer(0);
  // Only the distance changes between these two calls: 12000 silences the playing buffer, 100
  // starts it again without another PlayIndex.
  sound->SetSoundPosition(0, {0, 0, 12000});
  EXPECT_FALSE(buffer.IsBufferPlaying());
  sound->SetSoundPosition(0, {0, 0, 100});
  EXPECT_TRUE(buffer.IsBufferPlaying());
  EXPECT_FLOAT_EQ(sound->Sound(0)->SoundPosition.z, 0.0f) << "the item keeps its own position";

  sound->ClearSounds();
  EXPECT_EQ(sound->SoundCount(), 0);
  EXPECT_EQ(sound->BufferCount(), 0);
}

TEST_F(SoundServiceTest, SectionReadingAndIds) {
  // No END} closes this section, so the reading reports false, but item A, read before that,
  // stays.
  EXPECT_FALSE(sound->ReadMapSection("{?SOUNDS\r\nSound=A;Vol=1;\r\nnot an item\r\n"));
  EXPECT_THROW(sound->ReadMapSection("{?SOUNDS\r\nSound=B;Vol=loud;\r\nEND}\r\n"),
               EVantor3DConvertError);
  // At least one, since whether B stays after its bad volume threw is left open.
  ASSERT_GE(sound->SoundCount(), 1);
  EXPECT_EQ(sound->Sound(0)->Name, "A");
  const int index = sound->AddSoundItem("C");
  EXPECT_NE(sound->Sound(index)->ID, sound->Sound(0)->ID);
  EXPECT_LT(sound->Sound(index)->ID, 999999);
}

}  // namespace
