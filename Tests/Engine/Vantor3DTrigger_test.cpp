/*
 * Triggers are read from and written to lines of key=value pairs, each closed by a semicolon, and
 * a list gathers them from a map section. Numbers such as position and radius are stored as
 * integers, 100000 for 1.0. The tests cover single lines, a full round trip and the rules of the
 * list.
 */
#include "Engine/Vantor3DTrigger.h"

#include <gtest/gtest.h>

namespace {

TEST(TriggerTest, TheOnceFlagAndTheRadius) {
  const std::pair<std::string, bool> flags[] = {
      {"-1", true}, {"true", true}, {"TRUE", true}, {"0", false}, {"False", false}};
  for (const auto& [text, on] : flags) {
    TVantor3D_Trigger trigger("t");
    // Starting from the opposite value shows that the flag was really read.
    trigger.TriggerOnce = !on;
    trigger.LoadFromString("Trigger=Door;TriggerOnce=" + text + ";Radius=100000;");
    EXPECT_EQ(trigger.TriggerOnce, on) << text;
    EXPECT_EQ(trigger.Radius, 1);
    EXPECT_EQ(trigger.ID, 0);
  }
  TVantor3D_Trigger trigger("t");
  EXPECT_THROW(trigger.LoadFromString("TriggerOnce=maybe;"), EVantor3DConvertError);
}

TEST(TriggerTest, AWrittenLineReadsBackWhole) {
  TVantor3D_Trigger written("Door1");
  written.Position = {1, 2, 3};
  written.Rotation = {0.5f, 0, -0.25f};
  written.Scale = {2, 2, 2};
  written.ScriptEnter = "Open";
  written.ScriptLeave = "Close";
  written.TriggerOnce = true;
  written.Radius = 12.5f;
  std::string line;
  written.SaveToString(line);
  // Rotation z of -0.25 becomes -25000, and a true flag is written as -1.
  EXPECT_EQ(
      line,
      "Trigger=Door1;Pos=(100000,200000,300000);Rot=(50000,0,-25000);Scale=(200000,200000,200000);"
      "ScriptEnter=Open;ScriptLeave=Close;TriggerOnce=-1;Radius=1250000;");
  TVantor3D_Trigger read("other");
  read.LoadFromString(line);
  EXPECT_EQ(read.Name, "Door1");
  EXPECT_EQ(read.Position.z, 3);
  EXPECT_EQ(read.Rotation.z, -0.25f);
  EXPECT_EQ(read.Scale.y, 2);
  EXPECT_EQ(read.ScriptEnter, "Open");
  EXPECT_EQ(read.ScriptLeave, "Close");
  EXPECT_TRUE(read.TriggerOnce);
  EXPECT_EQ(read.Radius, 12.5f);
}

TEST(TriggerListTest, NamesAreUniqueAndSectionsRead) {
  TVantor3D_TriggerList list;
  EXPECT_EQ(list.AddTrigger("a"), 0);
  // A name already in the list gives -1 and adds nothing.
  EXPECT_EQ(list.AddTrigger("a"), -1);
  EXPECT_TRUE(list.ReadMapSection("{?TRIGGERS\r\nTrigger=Gate;Radius=500000;\r\nEND}\r\n"));
  ASSERT_EQ(list.TriggerCount(), 2);
  EXPECT_EQ(list.Trigger(1)->Name, "Gate");
  EXPECT_EQ(list.Trigger(1)->Scale.x, 1);
  list.DeleteTrigger(0);
  // Deleting index 0 moves Gate down from 1, so kept indices go stale.
  EXPECT_EQ(list.Trigger(0)->Name, "Gate");
  list.ClearTriggers();
  EXPECT_EQ(list.TriggerCount(), 0);
}

// A non-empty line without "=" ends the reading of triggers; the lines after it up to "END}" are
// ignored, and "END}" still reports success.
TEST(TriggerListTest, ALineWithoutPairsEndsTheReading) {
  TVantor3D_TriggerList list;
  EXPECT_TRUE(
      list.ReadMapSection("{?TRIGGERS\r\nTrigger=A;\r\n\r\nbroken\r\nTrigger=B;\r\nEND}\r\n"));
  ASSERT_EQ(list.TriggerCount(), 1);
  EXPECT_EQ(list.Trigger(0)->Name, "A");
  EXPECT_EQ(list.Trigger(0)->ScriptEnter, "");
  EXPECT_FALSE(list.Trigger(0)->TriggerOnce);
}

}  // namespace
