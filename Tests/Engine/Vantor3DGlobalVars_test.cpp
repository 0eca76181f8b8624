/*
 * Runs the add and set commands through the program log's console and checks the variable table
 * behind them together with the lines they log. Names are stored in lower case, while values keep
 * their spelling. Only add creates a variable; set reports an unknown name and leaves the table
 * alone. Commands have to be registered after the log exists, because registration goes through
 * it.
 */
#include "Engine/Vantor3DGlobalVars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramLogFixture.h"

namespace {

class GlobalVarsTest : public ProgramLogFixture {
 protected:
  void SetUp() override {
    ProgramLogFixture::SetUp();
    vars.RegisterCommands();
  }

  // A missing variable gives a marker text, which keeps it apart from a variable with an empty
  // value.
  std::string ValueOf(const std::string& name) const {
    const int index = vars.IndexOfVar(name);
    return index < 0 ? "(missing)" : vars.Variables()[static_cast<std::size_t>(index)].value;
  }

  TVantor3D_GlobalVars vars{"Config.cfg"};
};

TEST_F(GlobalVarsTest, AddCreatesOrReplacesSilently) {
  // The lines run in order on one table, so later ones replace what earlier ones made: five adds
  // leave three variables, and x keeps its first place. The title line shows that blanks inside a
  // value are kept while trailing ones are cut.
  struct Case {
    const char* line;
    const char* name;
    const char* value;
  } cases[] = {
      {"add x", "x", ""},
      {"add Speed 5", "speed", "5"},
      {"ADD SPEED 7", "speed", "7"},
      {"add title Two  words ", "title", "Two  words"},
      {"add x now", "x", "now"},
  };
  for (const Case& test : cases) {
    EXPECT_TRUE(Run(test.line).empty()) << test.line;
    EXPECT_EQ(ValueOf(test.name), test.value) << test.line;
  }
  ASSERT_EQ(vars.Variables().size(), 3u);
  EXPECT_EQ(vars.Variables()[0].name, "x");
  EXPECT_EQ(Run("add"), Logged({"Unable to add var!"}));
}

TEST_F(GlobalVarsTest, SetListsShowsAndChangesOnlyKnownVariables) {
  EXPECT_EQ(Run("set"), Logged({"--- Var list: ---"}));
  Run("add speed 1");
  Run("add Name Zindar Pilot");
  // The reply repeats the name as typed, whereas the full list further down shows the stored
  // lower-case name.
  EXPECT_EQ(Run("  SET Speed 10   "), Logged({"   Speed set to 10"}));
  EXPECT_EQ(ValueOf("speed"), "10");
  EXPECT_EQ(Run("set"), Logged({"--- Var list: ---", "   speed = 10", "   name = Zindar Pilot"}));
  EXPECT_EQ(Run("set NAME"), Logged({"   NAME = Zindar Pilot"}));
  EXPECT_EQ(Run("set nope"), Logged({"   nope not found!"}));
  EXPECT_EQ(Run("set nope 3"), Logged({"   nope not found!"}));
  EXPECT_EQ(vars.IndexOfVar("nope"), -1);
  // One blank ends the name; the second belongs to the value, which therefore starts with a blank.
  EXPECT_EQ(Run("set name  two blanks"), Logged({"   name set to  two blanks"}));
}

TEST_F(GlobalVarsTest, NamesFoldCaseAndValuesStayAsWritten) {
  vars.AddVar("MixedCase", "Value With CASE");
  EXPECT_EQ(vars.IndexOfVar("MIXEDCASE"), 0);
  EXPECT_EQ(vars.Variables()[0].name, "mixedcase");
  EXPECT_EQ(ValueOf("mixedcase"), "Value With CASE");
  vars.SetVar("missing", "x");
  EXPECT_EQ(vars.IndexOfVar("missing"), -1);
  vars.SetVar("mixedCASE", "new");
  EXPECT_EQ(ValueOf("MixedCase"), "new");
  EXPECT_EQ(vars.FileName(), "Config.cfg");
}

TEST_F(GlobalVarsTest, AScriptSkipsCommentsAndCreatesVariables) {
  // A semicolon marks a comment only at the very start of a line. The indented one is run as a
  // command and reported as not recognized, and the empty line logs nothing.
  base.WriteFile("Config.cfg", ";comment\n\n  ;indented\nadd speed 5\n");
  const std::size_t before = log.LineCount();
  Console().ExecuteFile("Config.cfg");
  EXPECT_EQ(log.LastLines(log.LineCount() - before), Logged({NotRecognized(";indented")}));
  EXPECT_EQ(ValueOf("speed"), "5");
}

TEST_F(GlobalVarsTest, ASecondRegistrationKeepsTheFirstTable) {
  TVantor3D_GlobalVars second("Other.cfg");
  // The commands already belong to the first table, so this call does not take them over and "add
  // y" still lands there.
  second.RegisterCommands();
  Run("add y 1");
  EXPECT_EQ(ValueOf("y"), "1");
  EXPECT_EQ(second.IndexOfVar("y"), -1);
}

TEST(GlobalVarsWithoutLog, RegisteringWithoutTheProgramLogDoesNothing) {
  // This test uses no fixture. With a log form present it would not exercise the case at all,
  // hence the hard stop.
  ASSERT_EQ(Vantor3DLogForm, nullptr);
  TVantor3D_GlobalVars vars("Config.cfg");
  vars.RegisterCommands();
  EXPECT_TRUE(vars.Variables().empty());
}

}  // namespace
