/*
 * Feeds map texts to the engine and checks what its section readers receive and what the scene
 * holds afterwards. ParseMap checks the header line, collects lines from a marker to END} and
 * hands the block to the reader registered for that marker. An error thrown by a reader stops the
 * load and makes ParseMap return false. The fixture replaces most readers with recorders that fill
 * a shared list of calls, so tests needing real lights, sounds or objects put a working reader
 * back before they parse.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMapSection.h"
#include "Engine/Vantor3DSound.h"
#include "Platform/App/Application.h"
#include "Support/TestEnvironment.h"
#include "Support/WaveFixture.h"

namespace {

// An engine on a hidden window, with a fresh log and recording readers for every section.
class MapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLogForm();
    engine = std::make_unique<TVantor3D_Engine>(&form, folder.Path().string());
    // The engine supplies the list of markers, so a newly added section gets a recorder as well
    // and shows up in the count of the first test.
    for (const char* marker : TVantor3D_Engine::MapSectionMarkers()) {
      const std::string name = marker;
      // The information block and the dummies, whose roles the tests follow, keep their readers.
      if (name == "{?MAPINFO" || name == "{?DUMMYS") continue;
      engine->SetMapSectionReader(name, [this, name](const TVantor3D_MapSection& section) {
        // The block is copied so that it can be compared after ParseMap has returned.
        calls.push_back({name, std::string(section.Text())});
      });
    }
  }

  // at throws on an empty log, so a missing line fails the test.
  std::string LastLogLine() const { return Vantor3DLogForm->LastLines(1).at(0); }

  struct Call {
    std::string marker;
    std::string block;
  };
  // The engine is built from the folder's path and the form's address. Both are declared before it
  // and so outlive it.
  ZindarTest::TempFolder folder;
  Platform::Form form{"test", 64, 64};
  std::unique_ptr<TVantor3D_Engine> engine;
  std::vector<Call> calls;
};

const std::string kHeader = "Vantor3D v0.9 (DX9.2006)\r\n";

TEST_F(MapFileTest, EverySectionGoesToItsReaderAsOneBlock) {
  std::string text = kHeader;
  for (const char* marker : TVantor3D_Engine::MapSectionMarkers()) {
    // These two keep the engine's own readers, so they would add nothing to calls.
    if (std::string(marker) == "{?MAPINFO" || std::string(marker) == "{?DUMMYS") continue;
    text += std::string(marker) + "\r\nkey=" + marker + "\r\nEND}\r\n";
  }
  ASSERT_TRUE(engine->ParseMap(text, "Maps\\All.map"));
  // Counts the recorded sections, without the two left out above. It changes when the engine gains
  // or loses a marker.
  ASSERT_EQ(calls.size(), 10u);
  for (const Call& call : calls)
    EXPECT_EQ(call.block, call.marker + "\r\nkey=" + call.marker + "\r\nEND}\r\n");
  EXPECT_EQ(LastLogLine(), "LOG> Map file loaded: Maps\\All.map");
  EXPECT_FALSE(engine->Loading);
}

// A marker has to fill its line exactly, so the one with a trailing blank opens nothing and its
// lines are dropped. A marker inside an open section does not start a new block: it changes the
// reader, and the text collected so far goes to that reader. A section still open at the end of
// the text is dropped, and the load succeeds all the same.
TEST_F(MapFileTest, SectionRulesOfTheFrame) {
  const std::string text = kHeader +
                           "outside line\n"
                           "END}\n"                      // outside a section: nothing
                           "{?LIGHTS \nignored\nEND}\n"  // a trailing blank: no marker
                           "{?LIGHTS\nfirst\nEND}\n"
                           "{?LIGHTS\nsecond\n{?FOG\nfog\nEND}\n"  // the fog reader gets all
                           "{?SOUNDS\nnever closed\n";
  ASSERT_TRUE(engine->ParseMap(text, "m"));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].marker, "{?LIGHTS");
  EXPECT_EQ(calls[0].block, "{?LIGHTS\r\nfirst\r\nEND}\r\n");
  EXPECT_EQ(calls[1].marker, "{?FOG");
  EXPECT_EQ(calls[1].block, "{?LIGHTS\r\nsecond\r\n{?FOG\r\nfog\r\nEND}\r\n");
}

TEST_F(MapFileTest, ASectionReachesItsReaderWithCrLfAfterEachLine) {
  // CR LF, LF and a lone CR all end a line, and the block is put together again with CR LF, also
  // after a last line that had no ending. Empty lines are kept. In the last case a zero byte
  // follows END}; it is joined from separate strings because a literal would be cut off at the
  // zero.
  const struct {
    std::string section;
    std::string block;
  } cases[] = {
      {"{?FOG\r\na=1\r\nEND}\r\n", "{?FOG\r\na=1\r\nEND}\r\n"},
      {"{?FOG\r\na=1\r\nEND}", "{?FOG\r\na=1\r\nEND}\r\n"},  // the map's last line
      {"{?FOG\r\na=1\nb=2\r\nEND}\r\n", "{?FOG\r\na=1\r\nb=2\r\nEND}\r\n"},
      {"{?FOG\ra=1\r\n\r\nEND}\n", "{?FOG\r\na=1\r\n\r\nEND}\r\n"},
      {"{?FOG\r\na=1\r\nEND}\r", "{?FOG\r\na=1\r\nEND}\r\n"},
      {std::string("{?FOG\r\na=1\r\nEND}") + '\0' + "\r\n", "{?FOG\r\na=1\r\nEND}\r\n"},
  };
  for (const auto& c : cases) {
    calls.clear();
    ASSERT_TRUE(engine->ParseMap(kHeader + c.section, "m"));
    ASSERT_EQ(calls.size(), 1u) << c.section;
    EXPECT_EQ(calls[0].block, c.block) << c.section;
  }
}

TEST_F(MapFileTest, HeaderChecks) {
  // The header alone, without a line end, is a complete map.
  EXPECT_TRUE(engine->ParseMap("Vantor3D v0.9 (DX9.2006)", "only-header"));
  EXPECT_EQ(LastLogLine(), "LOG> Map file loaded: only-header");

  EXPECT_TRUE(engine->ParseMap("Vantor3D v0.1 Alpha (DX9.2005)\r\n", "old"));
  const std::vector<std::string> lines = Vantor3DLogForm->LastLines(2);
  // The notice about the old version comes just before the line saying that the map was loaded.
  EXPECT_EQ(lines[0], "LOG> Old file version, but still compatible");

  // Checked just before the failing parse, so that the flag seen afterwards can only come from it.
  EXPECT_FALSE(Vantor3DLogForm->CriticalErrorRaised());
  // The header must match exactly; one trailing blank is enough to refuse the map.
  EXPECT_FALSE(engine->ParseMap("Vantor3D v0.9 (DX9.2006) \r\n", "blank"));
  EXPECT_TRUE(Vantor3DLogForm->CriticalErrorRaised());
  EXPECT_FALSE(engine->ParseMap("", "empty"));
  EXPECT_FALSE(engine->Loading);
}

TEST_F(MapFileTest, AReaderErrorIsAMapError) {
  // The exception does not leave ParseMap. It becomes a critical error and a false result, and
  // Loading is reset on this path too.
  engine->SetMapSectionReader(
      "{?OBJECT", [](const TVantor3D_MapSection&) { throw std::runtime_error("bad number"); });
  EXPECT_FALSE(engine->ParseMap(kHeader + "{?OBJECT\nEND}\n{?LIGHTS\nEND}\n", "broken"));
  EXPECT_TRUE(calls.empty()) << "the lines after the failing reader are not read";
  EXPECT_TRUE(Vantor3DLogForm->CriticalErrorRaised());
  EXPECT_FALSE(engine->Loading);
}

// Before "Error in map file!" the log names the map, the line (or, where the reader cannot tell
// it, the section's first line), the section and what was wrong, with the engine's own readers.
TEST(MapErrorsTest, TheLineBeforeTheMapErrorSaysWhereAndWhy) {
  CreateLogForm();
  ZindarTest::TempFolder folder;
  Platform::Form form{"test", 64, 64};
  TVantor3D_Engine engine(&form, folder.Path().string());
  const std::string before = "{?DUMMYS\r\nDummy=A;Pos=(0,0,0);\r\nEND}\r\n";  // lines 2 to 4
  const struct {
    std::string section;
    std::string cause;
  } cases[] = {
      {"{?TERRAIN\r\nname=Ground\r\ntotalx=3\r\ntotaly=3\r\nheightmap=,1,2,;\r\nEND}\r\n",
       "line 9 in {?TERRAIN: heightmap value 3 of 16: '' is not a valid integer value"},
      {"{?TERRAIN\r\nname=Ground\r\nlength=wide\r\nEND}\r\n",
       "line 7 in {?TERRAIN: 'wide' is not a valid integer value"},
      {"{?EMITTERS\r\nEmitter=Smoke;Pos=(0,0,0);\r\nEmitter=Fire;MaxlifeTime=NaN;\r\nEND}\r\n",
       "line 7 in {?EMITTERS: 'NaN' is not a valid integer value"},
      {"{?SOUNDS\r\n\r\nSound=Horn;Vol=nan;File=Sounds\\Horn.wav;\r\nEND}\r\n",
       "line 7 in {?SOUNDS: 'nan' is not a valid integer value"},
      {"{?LIGHTS\r\nLight=Lamp;r=1.5;\r\nEND}\r\n",
       "line 6 in {?LIGHTS: '1.5' is not a valid integer value"},
      {"{?OBJECT\r\ncull=wide\r\nEND}\r\n",
       "section {?OBJECT from line 5: 'wide' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    // Dummies of the case before would otherwise be counted again below.
    engine.ClearScene();
    // The log is shared by all cases, so only lines added after this point are looked at.
    const std::size_t mark = Vantor3DLogForm->LineCount();
    EXPECT_FALSE(engine.ParseMap(kHeader + before + c.section, "Maps\\Bad.map")) << c.section;
    std::vector<std::string> errors;
    for (const std::string& line : Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount() - mark))
      if (line.starts_with("ERROR> ")) errors.push_back(line);
    // One line exactly, which also means that the closing critical error is not written to the log
    // as an error line.
    EXPECT_EQ(errors, std::vector<std::string>{"ERROR> Maps\\Bad.map, " + c.cause});
    EXPECT_EQ(engine.Dummies->DummyCount(), 1) << "the sections before are read";
    EXPECT_FALSE(engine.Loading);
  }
}

TEST_F(MapFileTest, LoadMapReadsWindowsNamesUnderTheBaseFolder) {
  folder.WriteFile("Maps/Small.map", kHeader + "{?MAPINFO\r\nMapName=Small One\r\nEND}\r\n");
  // The file was written as Maps/Small.map. Backslashes and a different case still find it, and
  // MapFile keeps the name as it was asked for.
  EXPECT_TRUE(engine->LoadMap("maps\\SMALL.map"));
  EXPECT_EQ(engine->MapProperties->MapName, "Small One");
  EXPECT_EQ(engine->MapProperties->MapFile, "maps\\SMALL.map");

  EXPECT_FALSE(engine->LoadMap("Maps\\Missing.map"));
  EXPECT_EQ(LastLogLine(), "ERROR> Unable to find file Maps\\Missing.map");
  // A name that leads out of the base folder is refused even though it might exist there.
  EXPECT_FALSE(engine->LoadMap("..\\outside.map"));
  EXPECT_FALSE(engine->Loading);
}

TEST_F(MapFileTest, TheLastSkyboxDummyBecomesTheSkyAndTheClearDropsIt) {
  // Both the key and the class name are matched in any case, and the camera between the two sky
  // dummies does not count.
  ASSERT_TRUE(engine->ParseMap(kHeader +
                                   "{?DUMMYS\r\nDummy=First;Vars=Engine.Class=SkyboxInfo||;\r\n"
                                   "Dummy=Cam;Vars=engine.class=RenderTargetCamera||;\r\n"
                                   "Dummy=Second;Vars=ENGINE.CLASS=skyboxinfo||;\r\nEND}\r\n",
                               "sky"));
  ASSERT_NE(engine->Skybox(), nullptr);
  EXPECT_EQ(engine->Skybox()->Name, "Second");
  engine->ClearScene();
  // The sky is one of the dummies, so it has to be forgotten together with them.
  EXPECT_EQ(engine->Skybox(), nullptr);
  EXPECT_EQ(engine->Dummies->DummyCount(), 0);
}

// Positions are written as whole numbers in steps of 0.00001, so 100000 is 1 and -250000 is -2.5.
// They are compared without tolerance, so a change in how the numbers are scaled shows up at once.
// A lone CR separates two items in the second case, and an item after END} is ignored in the
// third.
TEST_F(MapFileTest, ItemLinesBecomeItemsWhateverTheLinesEndWith) {
  struct Item {
    std::string name;
    TVector3 position;
  };
  const struct {
    std::string section;
    std::vector<Item> items;
  } cases[] = {
      {"{?DUMMYS\r\nDummy=A;Pos=(100000,-250000,1);\r\nDummy=B;Pos=(0,0,-1234567890);\r\nEND}\r\n",
       {{"A", {1, -2.5f, 0.00001f}}, {"B", {0, 0, -12345.6789f}}}},
      {"{?DUMMYS\nDummy=A;Pos=(100000,0,0);\rDummy=B;Pos=(1,2,3);\r\nEND}",
       {{"A", {1, 0, 0}}, {"B", {0.00001f, 0.00002f, 0.00003f}}}},
      {"{?DUMMYS\r\n\r\nDummy=A;Pos=(200000,0,0);\r\nEND}\r\nDummy=Outside;Pos=(1,1,1);\r\n",
       {{"A", {2, 0, 0}}}},
      {"{?DUMMYS\r\nDummy=A;Pos=(300000,0,0);\r\n{?DUMMYS\r\nDummy=B;Pos=(0,300000,0);\r\n"
       "END}\r\n",
       {{"A", {3, 0, 0}}, {"B", {0, 3, 0}}}},  // the marker again goes on reading
      {"{?DUMMYS\r\nDummy=A;Pos=(100000,0,0);\r\nEND}\r\n{?DUMMYS\r\nDummy=B;Pos=(0,0,100000);"
       "\r\nEND}",
       {{"A", {1, 0, 0}}, {"B", {0, 0, 1}}}},
  };
  for (const auto& c : cases) {
    engine->ClearScene();
    ASSERT_TRUE(engine->ParseMap(kHeader + c.section, "items")) << c.section;
    // Has to stop the test on a mismatch, because the loop below uses the same index for the
    // expected items.
    ASSERT_EQ(engine->Dummies->DummyCount(), static_cast<int>(c.items.size())) << c.section;
    for (int index = 0; index < engine->Dummies->DummyCount(); ++index) {
      const TVantor3D_DummyActor& dummy = *engine->Dummies->Dummy(index);
      EXPECT_EQ(dummy.Name, c.items[index].name) << c.section;
      EXPECT_EQ(dummy.Position.x, c.items[index].position.x) << c.section;
      EXPECT_EQ(dummy.Position.y, c.items[index].position.y) << c.section;
      EXPECT_EQ(dummy.Position.z, c.items[index].position.z) << c.section;
    }
  }
}

// A later line for the same key replaces the earlier value, hence Later. The value starts after
// the first equals sign, so a=b survives whole, and a line without one is skipped.
TEST(MapPropertiesTest, ReadsKeysInAnyCaseAndKeepsValues) {
  TVantor3D_MapProperties properties;
  properties.ReadMapSection(
      "{?MAPINFO\r\nMAPNAME=Canyon Run\r\nmapmusic=Music\\Race.mp3\r\nMapAuthor=a=b\r\n"
      "no equals sign\r\nmapname=Later\r\nMapDescription=First%nSecond\r\nEND}\r\n");
  EXPECT_EQ(properties.MapName, "Later");
  EXPECT_EQ(properties.MapMusic, "Music\\Race.mp3");
  EXPECT_EQ(properties.MapAuthor, "a=b");
  EXPECT_EQ(properties.MapDescription, "First\r\nSecond\r\n");
  properties.Clear();
  EXPECT_EQ(properties.MapName, "");
}

// %n separates lines and each resulting line is ended with CR LF, so an empty value gives one line
// end and a%n gives a second, empty line. A percent sign not followed by n stays: %%nx is a plain
// % and then a break.
TEST(MapPropertiesTest, DescriptionLineBreaks) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\r\n"},         {"One", "One\r\n"},   {"First%nSecond", "First\r\nSecond\r\n"},
      {"a%n", "a\r\n\r\n"}, {"100%", "100%\r\n"}, {"%%nx", "%\r\nx\r\n"},
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(Vantor3D_ExpandDescription(value), expected) << value;
}

TEST_F(MapFileTest, SoundItemsGetTheirBuffersAfterTheLoadAndTheClearDropsThem) {
  folder.WriteFile("Sounds/Hum.wav", ZindarTest::ToneWave(0.2f));
  // The recorder from SetUp would only store the text, so the section is passed on to the engine's
  // sound list.
  engine->SetMapSectionReader("{?SOUNDS", [this](const TVantor3D_MapSection& section) {
    engine->Sound->ReadMapSection(section.Lines());
  });
  ASSERT_TRUE(engine->ParseMap(
      kHeader + "{?SOUNDS\r\nSound=Hum;Pos=(0,0,0);Vol=100;File=Sounds\\Hum.wav;\r\nEND}\r\n",
      "sounds"));
  ASSERT_EQ(engine->Sound->SoundCount(), 1);
  // The reader only names the file. The index shows that a buffer was attached by the time
  // ParseMap returned.
  EXPECT_EQ(engine->Sound->Sound(0)->BufferIndex, 0);
  engine->ClearScene();
  EXPECT_EQ(engine->Sound->SoundCount(), 0);
  EXPECT_EQ(engine->Sound->BufferCount(), 0);
}

TEST_F(MapFileTest, OptionTwelveBakesTheLightmapsAfterTheLoad) {
  // The lightmaps become textures, so the engine is given its window before the bake.
  engine->Init(form.Handle(), 64, 64, 32);
  engine->SetMapSectionReader("{?OBJECT", [this](const TVantor3D_MapSection& section) {
    engine->Geometry->ReadMapSection(section.Text());
  });
  engine->SetMapSectionReader("{?LIGHTS", [this](const TVantor3D_MapSection& section) {
    engine->Lights->ReadMapSection(section.Lines());
  });
  // The light comes after the object in the text. A bake started when the object is read would
  // find no light and change nothing, so this order shows that it waits for the whole map.
  const std::string map = kHeader +
                          "{?OBJECT\r\nobject=Floor\r\nlightmap=Textures\\Shade.png\r\n"
                          "vector=(0,0,0);(1000000,0,0);(0,0,1000000);\r\n"
                          "vertex=V0(0,0);V1(0,0);V2(0,0);\r\nEND}\r\n"
                          "{?LIGHTS\r\nLight=Lamp;Pos=(0,500000,0);Radius=10000000;\r\nEND}\r\n";
  for (const bool bake : {false, true}) {
    engine->ClearScene();
    // Set before the parse because the bake belongs to the load. With the option off the object
    // keeps the lightmap named in the map.
    engine->SetOption(eoBakeLightmaps, bake ? 1 : 0);
    ASSERT_TRUE(engine->ParseMap(map, "lit"));
    ASSERT_EQ(engine->Geometry->ObjectCount(), 1);
    EXPECT_EQ(engine->Geometry->Objects[0]->LightmapName,
              bake ? "*LightMaps\\0" : "Textures\\Shade.png");
  }
}

}  // namespace
