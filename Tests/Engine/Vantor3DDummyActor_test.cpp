/*
 * Feeds map text and vars text to a dummy list and checks what the resulting dummies hold. Many
 * tests go through the fixture's Read, which wraps one item line in a complete section and hands
 * back the dummy at the end of the list; others build a dummy directly or pass whole sections. One
 * list serves all reads of a test, so dummies pile up in it and indexes count from the first read.
 */
#include "Engine/Vantor3DDummyActor.h"

#include <gtest/gtest.h>

namespace {

class DummyListTest : public ::testing::Test {
 protected:
  // EXPECT is used because the ASSERT macros need a function that returns void. Each call appends,
  // so the dummy just read is the one at DummyCount() - 1.
  TVantor3D_DummyActor& Read(const std::string& line) {
    EXPECT_TRUE(list.ReadMapSection("{?DUMMYS\r\n" + line + "\r\nEND}\r\n"));
    return *list.Dummy(list.DummyCount() - 1);
  }
  TVantor3D_DummyActorList list;
};

TEST_F(DummyListTest, ASkyDummyWithItsVars) {
  // Map numbers are scaled by 100000, so the 100000 in Pos becomes a y of 1. The line gives no
  // scale and no texture, which leaves the 25 and the -1 checked below as defaults.
  TVantor3D_DummyActor& sky =
      Read("Dummy=Sky;Pos=(0,100000,0);Vars=Engine.Class=SkyboxInfo||Radius=500||;");
  EXPECT_EQ(sky.Name, "Sky");
  EXPECT_EQ(sky.Position.y, 1);
  ASSERT_EQ(sky.Vars.size(), 2u);
  std::string value;
  // The text says Engine.Class: var names are found in any case, unlike the dummy names looked up
  // further down.
  ASSERT_TRUE(sky.GetVar("engine.class", value));
  EXPECT_EQ(value, "SkyboxInfo");
  EXPECT_EQ(sky.Scale.x, 25);
  EXPECT_EQ(sky.TextureIndex, -1);
  EXPECT_EQ(list.IndexOfDummy("Sky"), 0);
  EXPECT_EQ(list.IndexOfDummy("sky"), -1) << "names are found case-sensitively";
}

TEST_F(DummyListTest, VarsText) {
  TVantor3D_DummyActor dummy("d", 0);
  // A pair counts only once "||" closes it, so the open b=2 is dropped. An empty entry still
  // counts, text without "=" becomes a value with an empty name, and "k=v=w" is split at its first
  // "=".
  const std::pair<std::string, std::vector<std::pair<std::string, std::string>>> cases[] = {
      {"a=1||b=2", {{"a", "1"}}},   {"a=1||||", {{"a", "1"}, {"", ""}}},
      {"plain||", {{"", "plain"}}}, {"x=1||X=2||", {{"x", "1"}, {"X", "2"}}},
      {"k=v=w||", {{"k", "v=w"}}},
  };
  for (const auto& [text, vars] : cases) {
    // The same dummy takes each text in turn, so the size check also shows that SetVars replaces
    // the earlier vars and does not add to them.
    dummy.SetVars(text);
    ASSERT_EQ(dummy.Vars.size(), vars.size()) << text;
    for (size_t i = 0; i < vars.size(); ++i) {
      EXPECT_EQ(dummy.Vars[i].Name, vars[i].first) << text;
      EXPECT_EQ(dummy.Vars[i].Value, vars[i].second) << text;
    }
  }
  dummy.SetVars("x=1||X=2||");
  std::string value = "untouched";
  // The second var matches the case of "X" exactly, yet the first match in any case wins, which
  // gives 1 and not 2.
  ASSERT_TRUE(dummy.GetVar("X", value));
  EXPECT_EQ(value, "1") << "the first of two equal names";
  EXPECT_EQ(dummy.GetVarsText(), "x=1||X=2||");
  value = "untouched";
  EXPECT_FALSE(dummy.GetVar("missing", value));
  EXPECT_EQ(value, "untouched");
}

TEST_F(DummyListTest, TypesAndTheirDefaultVars) {
  EXPECT_EQ(TVantor3D_DummyActor("start", 2).Vars.at(0).Name, "PlayerStart");
  EXPECT_EQ(TVantor3D_DummyActor("timer", 4).Vars.at(0).Value, "10");
  // Only the low byte of the type is kept: 260 - 256 = 4. That is the type which brings a default
  // var when given to the constructor, so the empty vars show that reading takes another way.
  TVantor3D_DummyActor& read = Read("Dummy=T;Type=260;");
  EXPECT_EQ(read.Type, 4);
  EXPECT_TRUE(read.Vars.empty()) << "a type from the line adds no vars";
  EXPECT_TRUE(Read("Dummy=P;type=2;").Vars.empty());
  EXPECT_THROW(Read("Dummy=Bad;r=red;"), EVantor3DConvertError);
}

TEST_F(DummyListTest, LinesKeepOnlyClosedPairsAndWriteBack) {
  // No semicolon closes the pair, so it is dropped and the dummy keeps its generated name. The
  // rfind from position 0 tests for a prefix, since a number or other text may follow.
  TVantor3D_DummyActor& unnamed = Read("Dummy=Lost");
  EXPECT_EQ(unnamed.Name.rfind("$DummyCreateFromFile", 0), 0u) << unnamed.Name;
  TVantor3D_DummyActor& full = Read(
      "Dummy=Gate;r=10;g=20;b=30;Texture=Textures\\Gate.png;"
      "Vars=Checkpoint=true||;");
  std::string line;
  full.SaveToString(line);
  EXPECT_EQ(line.substr(0, 10), "Dummy=Gate");
  // The type is written under two keys, "Type" and "type", both of which the reader takes.
  // Searching for this part leaves open what is written between the name and the type.
  EXPECT_NE(line.find(";Type=0;r=10;g=20;b=30;type=0;Texture=Textures\\Gate.png;"
                      "Vars=Checkpoint=true||;"),
            std::string::npos)
      << line;
}

// Checkpoint dummies as the race reads them: the names in any case, TrackID by presence, Radius
// and CheckpointIndex as integer text.
TEST_F(DummyListTest, CheckpointVars) {
  TVantor3D_DummyActor& gate = Read(
      "Dummy=Gate3;Pos=(100000,200000,300000);"
      "Vars=checkpoint=TRUE||trackid=||RADIUS=400||CheckpointIndex=3||;");
  std::string flag;
  ASSERT_TRUE(gate.GetVar(DummyVarNames::Checkpoint, flag));
  EXPECT_EQ(flag, "TRUE");
  EXPECT_TRUE(gate.HasVar(DummyVarNames::TrackID)) << "an empty value still counts";
  // The start values differ from the 400 and 3 in the text, so the checks below can pass only if
  // both variables were written.
  std::int32_t radius = 256, index = -1;
  EXPECT_TRUE(gate.GetIntegerVar(DummyVarNames::Radius, radius));
  EXPECT_TRUE(gate.GetIntegerVar(DummyVarNames::CheckpointIndex, index));
  EXPECT_EQ(radius, 400);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(gate.Position.z, 3);

  TVantor3D_DummyActor& plain = Read("Dummy=Plain;Vars=Checkpoint=true||Radius=4x||;");
  EXPECT_FALSE(plain.HasVar(DummyVarNames::TrackID));
  index = -1;
  EXPECT_FALSE(plain.GetIntegerVar(DummyVarNames::CheckpointIndex, index));
  EXPECT_EQ(index, -1) << "a missing var leaves the value";
  // A var that is there but is no whole integer throws, while a missing one just returns false.
  EXPECT_THROW(plain.GetIntegerVar(DummyVarNames::Radius, radius), EVantor3DConvertError);
}

TEST_F(DummyListTest, DecimalVars) {
  const std::pair<std::string, float> accepted[] = {{"500", 500}, {"500.5", 500.5f}, {"-2", -2}};
  for (const auto& [text, expected] : accepted) {
    TVantor3D_DummyActor dummy("d", 0);
    dummy.SetVars("Radius=" + text + "||");
    float value = 0;
    EXPECT_TRUE(dummy.GetDecimalVar("radius", value)) << text;
    EXPECT_EQ(value, expected) << text;
  }
  // Unlike the integer read, a bad decimal text returns false without throwing and leaves the 7 in
  // place. An exponent counts as bad too.
  for (const char* text : {"", "500m", "five", "5e2"}) {
    TVantor3D_DummyActor dummy("d", 0);
    dummy.SetVars(std::string("Radius=") + text + "||");
    float value = 7;
    EXPECT_FALSE(dummy.GetDecimalVar("Radius", value)) << text;
    EXPECT_EQ(value, 7) << text;
  }
}

TEST_F(DummyListTest, SectionReading) {
  EXPECT_TRUE(
      list.ReadMapSection("{?DUMMYS\r\nDummy=A;Pos=(100000,0,0);Pos=(200000,0,0);\r\n"
                          "\r\nbroken\r\nDummy=Skipped;\r\nEND}\r\n"
                          "{?DUMMYS\r\nDummy=B;\r\nEND}\r\n"))
      << "a block that ends with END} reports success";
  ASSERT_EQ(list.DummyCount(), 2);
  EXPECT_EQ(list.Dummy(0)->Position.x, 2) << "a key given twice takes its later value";
  EXPECT_EQ(list.IndexOfDummy("Skipped"), -1) << "a line without = ends the items";
  EXPECT_EQ(list.IndexOfDummy("B"), 1);
  // The text runs out before any END}, which is what turns the result to false.
  EXPECT_FALSE(list.ReadMapSection("{?DUMMYS\r\nDummy=C;\r\nno pairs\r\n"));
}

TEST_F(DummyListTest, IdsAreUniqueAndNeverZeroAndTheTextureLoaderIsAsked) {
  std::vector<std::string> asked;
  list.SetTextureLoader([&](const std::string& name) {
    asked.push_back(name);
    return 7;
  });
  EXPECT_EQ(Read("Dummy=M;Texture=Textures\\Marker.png;").TextureIndex, 7);
  EXPECT_EQ(Read("Dummy=N;").TextureIndex, -1) << "no name, no load";
  EXPECT_EQ(asked, std::vector<std::string>{"Textures\\Marker.png"});
  for (int i = 0; i < 200; ++i) list.AddDummy("d", 0);
  for (int i = 0; i < list.DummyCount(); ++i) {
    EXPECT_NE(list.Dummy(i)->ID, 0);
    // If two dummies shared an ID, the lookup could return only one of their indexes, and the
    // comparison for the other would fail.
    EXPECT_EQ(list.IndexOfDummyId(list.Dummy(i)->ID), i);
  }
  // Deleting closes the gap, so N moves from index 1 to 0.
  list.DeleteDummy(0);
  EXPECT_EQ(list.Dummy(0)->Name, "N");
  list.ClearDummies();
  EXPECT_EQ(list.DummyCount(), 0);
  EXPECT_EQ(list.IndexOfDummy("N"), -1);
}

}  // namespace
