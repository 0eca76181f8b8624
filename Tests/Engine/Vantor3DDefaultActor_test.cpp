// The actor base and its item line, the section-of-items reader and lookups, driven
// through a small actor kind of the test's own.
#include "Engine/Vantor3DDefaultActor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Vantor3DUniqueIds.h"
#include "Platform/Files/TextLines.h"

namespace {

// A kind with one key of every value encoding: number text, boolean, integer and text.
class TTestLamp : public TVantor3D_DefaultActor {
 public:
  // The base leaves the scale at 0, so a kind that should have a visible size by default has to
  // set it itself.
  TTestLamp() { Scale = {1, 1, 1}; }

  void LoadFromString(std::string_view line) override {
    ForEachItemPair(line, [this](std::string_view key, std::string_view value) {
      // ApplyCommonPair reports whether it used the pair, so shared keys end here. The keys arrive
      // in lower case, which is why the names compared below must be written that way.
      if (ApplyCommonPair("light", key, value)) return;
      if (key == "radius") Radius = StrToFixed(value);
      if (key == "enabled") Enabled = StrToBool(value);
      if (key == "count") Count = StrToInt(value);
      // The assignment copies the characters, so the label does not depend on the line after the
      // call.
      if (key == "label") Label = value;
    });
  }

  void SaveToString(std::string& line) const override {
    // The assignment replaces whatever the caller's string held; the kind's own pairs are then
    // appended behind the common ones.
    line = CommonPairsText("Light");
    // Fixed numbers are written as whole numbers scaled by 100000, so a radius of 2 becomes
    // 200000.
    AppendItemPair(line, "Radius", FixedToStr(Radius));
    // With false as its second argument the function writes numbers instead of words, so true
    // becomes -1.
    AppendItemPair(line, "Enabled", BoolToStr(Enabled, false));
    AppendItemPair(line, "Count", std::to_string(Count));
    AppendItemPair(line, "Label", Label);
  }

  // The cases below rely on these defaults: a radius of 10 after reading means that no Radius pair
  // was applied.
  float Radius = 10;
  bool Enabled = false;
  std::int32_t Count = 0;
  std::string Label = "none";
};

// The mesh item's way of reading: every "=" inside a value is dropped.
class TTestMesh : public TVantor3D_DefaultActor {
 public:
  void LoadFromString(std::string_view line) override {
    // This kind has no keys of its own, so the result of ApplyCommonPair is not needed.
    ForEachMeshItemPair(line, [this](std::string_view key, std::string_view value) {
      ApplyCommonPair("mesh", key, value);
    });
  }
};

void ExpectVector(const TVector3& actual, const TVector3& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

TEST(ItemLine, WritesTheCommonPairsThenTheKindsOwnAndReadsThemBack) {
  TTestLamp lamp;
  lamp.Name = "Lamp";
  lamp.Position = {0, 1, 0};
  lamp.Rotation = {0.5f, 0, -1};
  lamp.Radius = 2;
  lamp.Enabled = true;
  lamp.Count = -7;
  // The value holds an equals sign on purpose. It survives the round trip because a pair is split
  // at its first one.
  lamp.Label = "a=b";
  std::string line;
  lamp.SaveToString(line);
  EXPECT_EQ(line,
            "Light=Lamp;Pos=(0,100000,0);Rot=(50000,0,-100000);Scale=(100000,100000,100000);"
            "Radius=200000;Enabled=-1;Count=-7;Label=a=b;");

  TTestLamp read;
  read.LoadFromString(line);
  EXPECT_EQ(read.Name, "Lamp");
  ExpectVector(read.Position, lamp.Position);
  ExpectVector(read.Rotation, lamp.Rotation);
  ExpectVector(read.Scale, lamp.Scale);
  EXPECT_EQ(read.Radius, 2.0f);
  EXPECT_TRUE(read.Enabled);
  EXPECT_EQ(read.Count, -7);
  EXPECT_EQ(read.Label, "a=b");
}

// A repeated key is applied again, so the last Radius wins with 3. An empty value counts as well:
// "Light=;" clears the generated name. Text without an equals sign gets an empty key, which
// matches nothing.
TEST(ItemLine, ReadsOnlyClosedPairsWithKnownLowerCasedKeys) {
  const struct {
    const char* line;
    const char* name;
    TVector3 position;
    float radius;
  } cases[] = {
      // The last pair has no ";" and is never applied.
      {"Light=Lamp;Pos=(0,100000,0);Radius=200000", "Lamp", {0, 1, 0}, 10},
      {"POS=(100000,200000,300000);", "generated", {1, 2, 3}, 10},
      {"Position=(100000,200000,300000);", "generated", {0, 0, 0}, 10},
      {"Light=a=b;", "a=b", {0, 0, 0}, 10},
      {"a comment;Pos=(100000,0,0);;Light=;", "", {1, 0, 0}, 10},
      {"Radius=100000;Radius=300000;", "generated", {0, 0, 0}, 3},
      {"", "generated", {0, 0, 0}, 10},
  };
  for (const auto& c : cases) {
    TTestLamp lamp;
    lamp.Name = "generated";
    lamp.LoadFromString(c.line);
    EXPECT_EQ(lamp.Name, c.name) << c.line;
    ExpectVector(lamp.Position, c.position);
    EXPECT_EQ(lamp.Radius, c.radius) << c.line;
  }
}

// The pairs as the walk hands them over: keys of any length lowered, values as written.
TEST(ItemLine, HandsOverEveryClosedPairWithItsKeyLowered) {
  // The lengths 32, 33 and 40 check that long keys are lowered to their last character and neither
  // cut short nor dropped.
  const std::string key32(32, 'K');
  const std::string key33 = key32 + "Q";
  const std::string key40 = key32 + "LONGERKE";
  const auto lower = [](std::string text) { return Base::LowerCaseAscii(text); };
  const struct {
    std::string line;
    std::vector<std::pair<std::string, std::string>> pairs;
  } cases[] = {
      {"Pos=(1,2,3);Rot=;", {{"pos", "(1,2,3)"}, {"rot", ""}}},
      {"no equals;=x;A=b=C;tail", {{"", "no equals"}, {"", "x"}, {"a", "b=C"}}},
      {key32 + "=1;" + key33 + "=2;" + key40 + "=3;",
       {{lower(key32), "1"}, {lower(key33), "2"}, {lower(key40), "3"}}},
      {";;", {{"", ""}, {"", ""}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> seen;
    // The views are stored as strings because they need not stay valid once the callback returns.
    ForEachItemPair(c.line, [&](std::string_view key, std::string_view value) {
      seen.emplace_back(key, value);
    });
    EXPECT_EQ(seen, c.pairs) << c.line;
  }
}

TEST(ItemLine, MeshItemLinesDropEveryEqualsSign) {
  TTestMesh mesh;
  mesh.LoadFromString("Mesh=a=b;pos=(100000,0,0);Scale=(1,1,1)");
  // The pair is "Mesh=a=b"; the first sign splits it and the second is removed from the value,
  // which leaves "ab".
  EXPECT_EQ(mesh.Name, "ab");
  ExpectVector(mesh.Position, {1, 0, 0});
  ExpectVector(mesh.Scale, {0, 0, 0});  // no closing ";"
}

TEST(ItemLine, BooleansReadAnyNumberAndTheWords) {
  const struct {
    const char* text;
    std::optional<bool> value;  // none: a conversion error
  } cases[] = {
      {"-1", true}, {"True", true},   {"true", true}, {"1", true},           {"2.5", true},
      {"0", false}, {"False", false}, {"0.0", false}, {"yes", std::nullopt},
  };
  for (const auto& c : cases) {
    TTestLamp lamp;
    // Starts from the opposite of the expected value, so a pair that was not applied cannot pass
    // by chance.
    lamp.Enabled = !c.value.value_or(false);
    const std::string line = std::string("Enabled=") + c.text + ";";
    if (c.value) {
      lamp.LoadFromString(line);
      EXPECT_EQ(lamp.Enabled, *c.value) << c.text;
    } else {
      EXPECT_THROW(lamp.LoadFromString(line), EVantor3DConvertError) << c.text;
    }
  }
}

TEST(ItemLine, AConversionErrorStopsTheLineAfterTheEarlierPairs) {
  TTestLamp lamp;
  // Values are whole numbers in the file, so "1.5" is a conversion error. The name before it stays
  // set, the radius keeps its default and the position after it is not reached.
  EXPECT_THROW(lamp.LoadFromString("Light=A;Radius=1.5;Pos=(100000,0,0);"), EVantor3DConvertError);
  EXPECT_EQ(lamp.Name, "A");
  EXPECT_EQ(lamp.Radius, 10.0f);
  ExpectVector(lamp.Position, {0, 0, 0});
}

TEST(ItemLine, TheBaseReadsAndWritesNothing) {
  TVantor3D_DefaultActor bone;
  bone.SetName("Bone");
  bone.SetID(12);
  bone.LoadFromString("Pos=(100000,0,0);");
  std::string line = "old";
  bone.SaveToString(line);
  // The base does not leave the string alone: it empties it, so the old text is gone.
  EXPECT_EQ(line, "");
  EXPECT_EQ(bone.GetName(), "Bone");
  EXPECT_EQ(bone.GetID(), 12);
  ExpectVector(bone.Position, {0, 0, 0});
  ExpectVector(bone.Scale, {0, 0, 0});
}

// A list as the engine's lists keep theirs, with the add the section reader hands its lines to.
struct TTestLampList {
  std::vector<std::unique_ptr<TTestLamp>> Items;
  TVantor3D_UniqueIds Ids{"Lamp", kVantor3D_IdLimit};

  // The reader finds the section, makes up a name for each item line and hands both to the
  // callback. Its result tells whether the end marker was reached, not whether items were found.
  bool ReadMapSection(const std::string& text) {
    return ReadItemSection(Platform::SplitTextLineViews(text), "{?LIGHTS", "$LightCreateFromFile",
                           [this](const std::string& name, std::string_view line) {
                             auto lamp = std::make_unique<TTestLamp>();
                             lamp->Name = name;
                             // The reader has already drawn the number in the name, so the ID
                             // takes the next draw. Swapping them would change the names and IDs
                             // that a given seed produces.
                             lamp->ID = Ids.Draw().value();
                             Items.push_back(std::move(lamp));
                             // The item joins the list before its line is read, so it stays there,
                             // partly filled, if the line throws. Reading last also lets a name in
                             // the line replace the generated one.
                             Items.back()->LoadFromString(line);
                           });
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& item : Items) names.push_back(item->Name);
    return names;
  }
};

using Names = std::vector<std::string>;

// The end marker gives success even when no start marker matched, as the case with the indented
// and the lower-cased marker shows: no items, yet true. Lines after the end are ignored, and text
// that runs out before it gives false.
TEST(ItemSection, ReadsTheLinesBetweenTheMarkerAndTheEnd) {
  const struct {
    const char* text;
    Names names;
    bool result;
  } cases[] = {
      {"{?LIGHTS\nEND}", {}, true},
      {"{?LIGHTS\r\nLight=A;\r\n\r\nLight=B;\r\nEND}\r\n", {"A", "B"}, true},
      // A line without "=" stops the items; "END}" still ends the section with success.
      {"{?LIGHTS\nLight=A;\n// lamps\nLight=B;\nEND}", {"A"}, true},
      {"{?LIGHTS\nLight=A;\n// lamps", {"A"}, false},
      {"Light=X;\n {?LIGHTS\n{?lights\nLight=Y;\nEND}", {}, true},  // markers match exactly
      {"{?LIGHTS\nLight=A;\nEND}\nLight=B;", {"A"}, true},
      {"{?LIGHTS\nLight=A;", {"A"}, false},
  };
  for (const auto& c : cases) {
    TTestLampList list;
    EXPECT_EQ(list.ReadMapSection(c.text), c.result) << c.text;
    EXPECT_EQ(list.Names(), c.names) << c.text;
  }
}

TEST(ItemSection, DrawsTheNameBeforeTheId) {
  // The seed fixes the sequence, whose first four draws are 0, 31379, 86103 and 202580. They go in
  // turn to the first name, the first ID, the second name and the second ID.
  SetRandomSeed(0);
  TTestLampList list;
  ASSERT_TRUE(list.ReadMapSection("{?LIGHTS\nPos=(0,0,0);\nPos=(0,0,0);\nEND}"));
  ASSERT_EQ(list.Items.size(), 2u);
  EXPECT_EQ(list.Items[0]->Name, "$LightCreateFromFile0");
  EXPECT_EQ(list.Items[0]->ID, 31379);
  EXPECT_EQ(list.Items[1]->Name, "$LightCreateFromFile86103");
  EXPECT_EQ(list.Items[1]->ID, 202580);
}

TEST(ItemSection, AConversionErrorLeavesTheReader) {
  TTestLampList list;
  // The second line sets its name before the position fails, so B is in the list. The error leaves
  // the reader at once, and C is not read.
  EXPECT_THROW(list.ReadMapSection("{?LIGHTS\nLight=A;\nLight=B;Pos=(1.5,,0);\nLight=C;\nEND}"),
               EVantor3DConvertError);
  EXPECT_EQ(list.Names(), (Names{"A", "B"}));
}

// With duplicates the highest index wins: "Sky" stands at 0 and 2 and gives 2. Letter case counts,
// so "SKY" finds nothing and gives -1.
TEST(ItemLookups, FindTheLastExactMatch) {
  std::vector<std::unique_ptr<TTestLamp>> items;
  const struct {
    const char* name;
    std::int32_t id;
  } entries[] = {{"Sky", 5}, {"sky", 6}, {"Sky", 7}};
  for (const auto& entry : entries) {
    items.push_back(std::make_unique<TTestLamp>());
    items.back()->Name = entry.name;
    items.back()->ID = entry.id;
  }
  EXPECT_EQ(IndexOfActorName(items, "Sky"), 2);
  EXPECT_EQ(IndexOfActorName(items, "sky"), 1);
  EXPECT_EQ(IndexOfActorName(items, "SKY"), -1);
  EXPECT_EQ(IndexOfActorId(items, 6), 1);
  EXPECT_EQ(IndexOfActorId(items, 8), -1);
  // The lookups also take a list of plain pointers. Without the third item the last "Sky" is the
  // one at index 0.
  const std::vector<TTestLamp*> plain{items[0].get(), items[1].get()};
  EXPECT_EQ(IndexOfActorName(plain, "Sky"), 0);
}

}  // namespace
