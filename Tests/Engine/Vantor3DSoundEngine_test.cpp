/*
 * Checks the sound engine in stages, from the bytes of a wave file to the level that comes out.
 * RIFF files are built in memory and handed to the reader, which must return format and samples or
 * throw an EDXSoundError with message and cause. Further tests cover the conversion of levels to
 * volumes and the loops' volume, frequency and reaction to distance. Loops are never handed the
 * TDirectSound3D they belong to, yet draw on its sample budget, so one has to exist before a loop
 * is built. The last test measures the peak of what was actually played.
 */
#include "Engine/Vantor3DSoundEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Support/MemoryFile.h"
#include "Support/WaveFixture.h"
#include "Support/WaveOutput.h"

namespace {

using namespace ZindarTest;

// Every test of this program plays into the wave writer, so what it plays can be measured.
const bool waveOutputInstalled = WaveOutput::Install();

// Playback runs on in real time while the test thread sleeps, so the lengths passed here are
// chosen against the lengths of the tones.
void Wait(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

const std::string kFormat = Chunk("fmt ", FormatBody(1, 16, 22050));
// Includes the chunk's 8 header bytes, name and length, which is why the tests compare samples
// with size() - 8 and substr(8, ...).
const std::string kData = Chunk("data", ToneSamples(0.1f, 22050, 1, 440, 1000));

// The temporary MemoryFile lives until the full return expression is done, so its path stays valid
// for the whole read. By default a file may use the entire sample budget.
TWaveSound ReadWave(const std::string& file, bool sound3D,
                    std::uint64_t maxSampleBytes = TDirectSound3D::kSampleMemoryBudget) {
  return ReadWaveFile(MemoryFile(file).Path(), sound3D, maxSampleBytes);
}

TEST(WaveDataTest, ReadsFormatAndDataAndSkipsOtherChunks) {
  const std::string plain = Riff(kFormat + kData);
  // "INFOabc" has an odd length of 7 bytes, while RIFF aligns chunks to even offsets, so this also
  // covers finding the next chunk after an odd one.
  const std::string withList = Riff(kFormat + Chunk("LIST", "INFOabc") + kData);
  // The extension length says 0 although six more bytes follow. The reader therefore has to
  // advance by the length in the chunk header, or it would look for "data" inside "extra!".
  const std::string longFormat =
      Riff(Chunk("fmt ", FormatBody(1, 16, 22050) + LittleEndian(0, 2) + "extra!") + kData);
  for (const std::string& file : {plain, withList, longFormat}) {
    const TWaveSound wave = ReadWave(file, true);
    EXPECT_EQ(wave.format.channels, 1);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    EXPECT_EQ(wave.format.sampleRate, 22050u);
    // Must be an ASSERT: the next check reads 8 bytes through samples.data(), which would run past
    // a shorter vector.
    ASSERT_EQ(wave.samples.size(), kData.size() - 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wave.samples.data()), 8),
              kData.substr(8, 8));
  }
  // Two channels are accepted here because sound3D is false; with true the reader refuses stereo.
  const TWaveSound stereo8 =
      ReadWave(Riff(Chunk("fmt ", FormatBody(2, 8, 11025)) + Chunk("data", "abcd")), false);
  EXPECT_EQ(stereo8.format.channels, 2);
  EXPECT_EQ(stereo8.format.bitsPerSample, 8);
}

// Each refusal carries the message the loader reports and the cause the log gives before it.
TEST(WaveDataTest, RefusesWhatIsNoPlayableWave) {
  const std::string notAWave = "Only .wav files can be used as DX sounds";
  std::string emptyChunks;
  // 1001 chunks exceed the limit of 1000 by themselves, whether or not "fmt " is counted. A valid
  // format and data follow, so the count is the sole reason to refuse.
  for (int i = 0; i < 1001; ++i) emptyChunks += Chunk("JUNK", "");
  // The message is compared whole, the cause as a substring, so a row may give just the telling
  // part, such as "24 bits". A third argument to Chunk declares a length other than the body's:
  // "abcd" with 4000 claims 4000 bytes and holds 4. The unprintable first byte of "\x01IST" must
  // appear as "?" in the cause.
  const struct {
    const char* what;
    std::string file;
    bool sound3D;
    std::string message;
    std::string cause;
  } cases[] = {
      {"empty", "", true, notAWave, "the file is empty"},
      {"too short", "RIFF", true, notAWave, "the file is shorter than a RIFF/WAVE header"},
      {"no RIFF", "RIFX" + Riff(kFormat + kData).substr(4), true, notAWave,
       "the file does not begin with a RIFF/WAVE header"},
      {"no WAVE", Riff(kFormat + kData).replace(8, 4, "AVI "), true, notAWave,
       "the file does not begin with a RIFF/WAVE header"},
      {"no data chunk", Riff(kFormat), true, notAWave, "the file ends before a \"data\" chunk"},
      {"no fmt chunk", Riff(kData), true, notAWave,
       "the \"data\" chunk comes before any \"fmt \" chunk"},
      {"data beyond the file", Riff(kFormat + Chunk("data", "abcd", 4000)), true, notAWave,
       "the chunk \"data\" declares 4000 bytes, but the file holds 4 after it"},
      {"2 GB declared", Riff(kFormat + Chunk("data", "abcd", 0x7FFFFFF0)), true, notAWave,
       "the chunk \"data\" declares 2147483632 bytes, but the file holds 4 after it"},
      {"chunk beyond the file", Riff(kFormat + Chunk("\x01IST", "ab", 1u << 30) + kData), true,
       notAWave, "the chunk \"?IST\" declares 1073741824 bytes"},
      {"short fmt", Riff(Chunk("fmt ", "abcd") + kData), true, notAWave,
       "the \"fmt \" chunk holds 4 bytes, fewer than 16"},
      {"fmt beyond the file", Riff(Chunk("fmt ", FormatBody(1, 16, 22050), 100)), true, notAWave,
       "the chunk \"fmt \" declares 100 bytes"},
      {"not PCM", Riff(Chunk("fmt ", FormatBody(1, 16, 22050, 3)) + kData), true, notAWave,
       "format tag 3, 16 bits, 1 channels, 22050 samples per second"},
      {"24 bits", Riff(Chunk("fmt ", FormatBody(1, 24, 22050)) + kData), true, notAWave, "24 bits"},
      {"32 bits", Riff(Chunk("fmt ", FormatBody(1, 32, 22050)) + kData), false, notAWave,
       "32 bits"},
      {"six channels", Riff(Chunk("fmt ", FormatBody(6, 16, 22050)) + kData), false, notAWave,
       "6 channels"},
      {"rate 0", Riff(Chunk("fmt ", FormatBody(1, 16, 0)) + kData), false, notAWave,
       "0 samples per second"},
      {"stereo 3D", Riff(Chunk("fmt ", FormatBody(2, 16, 22050)) + kData), true,
       "3D sounds cannot be stereo", "2 channels; a 3D sound must be mono"},
      {"endless chunks", Riff(emptyChunks + kFormat + kData), true, notAWave,
       "more than 1000 chunks come before the \"data\" chunk"},
  };
  for (const auto& c : cases) {
    try {
      ReadWave(c.file, c.sound3D);
      // Reached when nothing was thrown; it records the failure and lets the remaining rows run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const EDXSoundError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.what;
      EXPECT_NE(error.Cause().find(c.cause), std::string::npos) << c.what << ": " << error.Cause();
    }
  }
}

TEST(WaveDataTest, SamplesPastTheAllowanceAreRefusedBeforeTheyAreRead) {
  const std::string file = Riff(kFormat + kData);
  const std::uint64_t samples = kData.size() - 8;
  // The allowance is inclusive: exactly as many bytes as the samples need is enough, one byte less
  // is refused below.
  EXPECT_EQ(ReadWave(file, true, samples).samples.size(), samples);
  try {
    ReadWave(file, true, samples - 1);
    ADD_FAILURE() << "accepted";
  } catch (const EDXSoundError& error) {
    // The cause names the size of the samples and the whole budget, not the smaller allowance
    // passed in.
    EXPECT_EQ(error.Cause(), std::to_string(samples) +
                                 " bytes of samples would take the sounds past the 128 MB they "
                                 "may hold together");
  }
}

TEST(DXVolumeTest, LevelsInHundredthsOfADecibel) {
  // Levels run from 0 to 99, and volumes from -10000, which is -100 dB, up to 0 for no
  // attenuation. 49.5 is half of 99, and a loop's level of 0.5 gives the same -1484.
  const struct {
    float level;
    int volume;
  } cases[] = {{99, 0}, {50, -1462}, {0, -10000}, {49.5f, -1484}};
  for (const auto& c : cases) EXPECT_EQ(DXVolumeOfLevel(c.level), c.volume) << c.level;
}

class SoundLoopTest : public ::testing::Test {
 protected:
  // The file is a temporary that is gone when this returns, so the loop must have taken its
  // samples by then. 10000 is the maximum distance, whose square the distance test expects as 1e8.
  std::unique_ptr<TDXSoundLoop3D> Loop(float seconds = 0.5f, std::uint32_t rate = 22050) {
    return std::make_unique<TDXSoundLoop3D>(MemoryFile(ToneWave(seconds, rate)).Path(), 0.0f,
                                            10000.0f, 3);
  }
  TDirectSound3D component;
};

TEST_F(SoundLoopTest, MasterAndBufferVolumes) {
  EXPECT_EQ(component.MasterVolume(), 99);
  EXPECT_EQ(component.PrimaryVolume(), 0);
  EXPECT_FLOAT_EQ(component.DopplerFactor(), 1.0f);
  component.SetMasterVolume(50);
  EXPECT_EQ(component.PrimaryVolume(), -1462);
  component.SetMasterVolume(0);
  EXPECT_EQ(component.PrimaryVolume(), -10000);

  auto loop = Loop();
  // Order matters: 2 and -1 come after 0, so "unchanged" means they leave its -10000 in place. The
  // master volume is still 0 here, yet level 1 gives 0: a loop's volume does not include the
  // master's.
  const struct {
    float level;
    int volume;
  } cases[] = {{1, 0}, {0.5f, -1484}, {0, -10000}, {2, -10000}, {-1, -10000}};
  for (const auto& c : cases) {
    loop->SetVolume(c.level);
    EXPECT_EQ(loop->Volume(), c.volume) << c.level << " (outside the range: unchanged)";
  }
}

TEST_F(SoundLoopTest, LiveSoundsTakeTheirSamplesFromTheBudget) {
  EXPECT_EQ(component.SampleBytesLeft(), TDirectSound3D::kSampleMemoryBudget);
  {
    auto loop = Loop(0.5f, 22050);
    // Half a second at 22050 samples per second is 11025 samples of 2 bytes, 22050 bytes in all.
    // Destroying the loop at the end of the block gives them back.
    EXPECT_EQ(component.SampleBytesLeft(), TDirectSound3D::kSampleMemoryBudget - 11025 * 2);
  }
  EXPECT_EQ(component.SampleBytesLeft(), TDirectSound3D::kSampleMemoryBudget);
}

TEST_F(SoundLoopTest, SpeedScalesTheBaseFrequencyWithinTheLimits) {
  auto loop = Loop();
  EXPECT_EQ(loop->BaseFrequency(), 22050u);
  // Factors apply to the base frequency, not the current one: 0.5 right after 2 gives 11025, not
  // 22050. Results are held between 100 and 200000, so 100 * 22050 = 2205000 becomes 200000, and
  // 0.001 * 22050, about 22, becomes 100.
  const struct {
    float factor;
    std::uint32_t frequency;
  } cases[] = {{2, 44100}, {0.5f, 11025}, {1, 22050}, {100, 200000}, {0.001f, 100}, {0, 100}};
  for (const auto& c : cases) {
    loop->SetSpeed(c.factor);
    EXPECT_EQ(loop->Frequency(), c.frequency) << c.factor;
  }
  EXPECT_EQ(loop->BaseFrequency(), 22050u);
}

TEST_F(SoundLoopTest, DistanceTestStopsAndRestartsLooped) {
  // Two seconds, so that the sound does not run out by itself while the moves are checked.
  auto loop = Loop(2.0f);
  EXPECT_FLOAT_EQ(loop->MaxDistanceSquared(), 1e8f);
  loop->SetPositionValues(0, 0, 20000, 0, 0, 0);
  EXPECT_FALSE(loop->Playing()) << "a sound that was never started is only moved";
  EXPECT_FALSE(loop->IsBufferPlaying());

  loop->Play();
  EXPECT_TRUE(loop->IsBufferPlaying());
  // The limit itself counts as out of range: 10000 squared equals the maximum of 1e8. 9999 squared
  // is 99980001, just below it, so the later move restarts the sound.
  loop->SetPositionValues(0, 0, 10000, 0, 0, 0);
  EXPECT_FALSE(loop->IsBufferPlaying()) << "at the maximum distance the sound stops";
  EXPECT_TRUE(loop->Playing()) << "but stays started";
  loop->SetPositionValues(0, 9999, 0, 0, 0, 0);
  EXPECT_TRUE(loop->IsBufferPlaying()) << "back within range it plays again";
  loop->Stop();
  EXPECT_FALSE(loop->Playing());
  loop->SetPositionValues(0, 0, 0, 0, 0, 0);
  EXPECT_FALSE(loop->IsBufferPlaying()) << "a stopped sound is only moved";
}

TEST_F(SoundLoopTest, AFinishedOneShotIsNotRestartedByAMove) {
  auto loop = Loop(0.05f);
  loop->Play();
  // Polls for up to about a second, far longer than the 50 ms sound, and leaves as soon as the
  // buffer stops.
  for (int i = 0; i < 100 && loop->IsBufferPlaying(); ++i) Wait(10);
  ASSERT_FALSE(loop->IsBufferPlaying()) << "the short sound ran to its end";
  loop->SetPositionValues(0, 0, 100, 0, 0, 0);
  EXPECT_FALSE(loop->IsBufferPlaying());
  EXPECT_FALSE(loop->Playing());

  loop->PlayLooped();
  // Three times the length of the sound, so a buffer still playing must have wrapped around.
  Wait(150);
  EXPECT_TRUE(loop->IsBufferPlaying()) << "a looped sound keeps playing";
  // Out of range and back again: unlike the finished one-shot, a looped sound has to resume.
  loop->SetPositionValues(0, 0, 50000, 0, 0, 0);
  loop->SetPositionValues(0, 0, 100, 0, 0, 0);
  EXPECT_TRUE(loop->IsBufferPlaying());
}

TEST(SoundOutputTest, APlayedSoundReachesTheOutputAtItsVolume) {
  // The peak that reaches the wave file at a buffer level and a master volume.
  const auto peakPlayed = [](float level, std::uint8_t master) {
    TDirectSound3D component;
    component.SetMasterVolume(master);
    // Declared after the component, so it is destroyed before it.
    TDXSoundLoop3D loop(MemoryFile(ToneWave(0.4f, 22050, 1, 20000)).Path(), 0.0f, 10000.0f, 3);
    loop.SetVolume(level);
    loop.Play();
    // Shorter than the 0.4 s tone, so the loop is stopped while it still sounds.
    Wait(250);
    loop.Stop();
    return WaveOutput::Peak();  // the output is closed with the component
  };
  const int silent = peakPlayed(0, 99);
  const int full = peakPlayed(1, 99);
  const int half = peakPlayed(0.5f, 99);
  const int halfMaster = peakPlayed(1, 50);
  EXPECT_LT(silent, 50);
  EXPECT_GT(full, 8000) << "the tone's peak is 20000, spread over two channels";
  // -1484 and -1462 hundredths of a decibel.
  EXPECT_NEAR(double(half) / full, std::pow(10.0, -1484 / 2000.0), 0.02);
  // Hundredths of a decibel become an amplitude ratio through 10^(v / 2000): -1462 gives about
  // 0.186 and -1484 about 0.181. Dividing by the full peak cancels whatever scaling both runs
  // share.
  EXPECT_NEAR(double(halfMaster) / full, std::pow(10.0, -1462 / 2000.0), 0.02);
}

}  // namespace
