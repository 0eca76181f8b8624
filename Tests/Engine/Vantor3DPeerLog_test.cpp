/*
 * Checks how text from a peer is made printable for the log and how a per-second line budget
 * limits what reaches it. The budget tests write lines under made-up millisecond times and compare
 * what the shared log gained since a remembered line count. Lines over the rate are held back and
 * reported as one count when the second ends or the budget is closed. Budgets can be chained, so a
 * line must pass its own budget and then the wider one.
 */
#include "Engine/Vantor3DPeerLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramLogFixture.h"

namespace {

TEST(PeerLogTextTest, ControlCharactersAreEscapedAndLongTextIsCut) {
  const struct {
    std::string text;
    // The limit applies to the shown text, where one escape takes four characters, while the
    // cut-off count is in source characters.
    std::size_t limit;
    std::string shown;
  } cases[] = {
      {"hello", 10, "hello"},
      {"hi\nLOG> Successfull login", 64, "hi\\x0ALOG> Successfull login"},
      {"a\rb", 10, "a\\x0Db"},
      {std::string("a\0b", 3), 10, "a\\x00b"},
      {"tab\there\x7F", 20, "tab\\x09here\\x7F"},
      {"abcdefgh", 5, "abcde... (3 more characters)"},
      // An escape that does not fit whole is cut with its character.
      {"abcd\nef", 6, "abcd... (3 more characters)"},
      {"", 5, ""},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(PeerLogText(test.text, test.limit), test.shown) << test.text;
  }
}

class PeerLogBudgetTest : public ProgramLogFixture {
 protected:
  std::vector<std::string> Since(std::size_t before) const {
    return log.LastLines(log.LineCount() - before);
  }
};

TEST_F(PeerLogBudgetTest, LinesPastTheRateAreCountedInOneSummaryLine) {
  TVantor3D_PeerLogBudget budget(2, "Peer");
  std::size_t before = log.LineCount();
  for (const char* line : {"one", "two", "three", "four"}) budget.Write(1000, line);
  budget.Settle(1999);
  EXPECT_EQ(Since(before), Logged({"one", "two"})) << "the second is not over yet";
  EXPECT_EQ(budget.LeftOut(), 2u);

  before = log.LineCount();
  budget.Settle(2000);
  EXPECT_EQ(Since(before), Logged({"Peer - 2 log lines left out"}));
  before = log.LineCount();
  budget.Write(2100, "five");
  budget.Write(2200, "six");
  budget.Write(2300, "seven");
  budget.Close(2400);
  EXPECT_EQ(Since(before), Logged({"five", "six", "Peer - 1 log lines left out"}));
  before = log.LineCount();
  budget.Close(2500);
  EXPECT_TRUE(Since(before).empty()) << "nothing left out, nothing reported";

  // The clock wraps at 2^32: the second after the wrap is a new one.
  before = log.LineCount();
  // From 0xFFFFFF00 to 0x400 is 0x500, or 1280 ms, in unsigned arithmetic, so "d" opens a new
  // second and first brings out the count for "c".
  budget.Write(0xFFFFFF00u, "a");
  budget.Write(0xFFFFFF10u, "b");
  budget.Write(0xFFFFFF20u, "c");
  budget.Write(0x00000400u, "d");
  EXPECT_EQ(Since(before), Logged({"a", "b", "Peer - 1 log lines left out", "d"}));
}

TEST_F(PeerLogBudgetTest, AWiderBudgetHoldsSeveralSourcesTogether) {
  TVantor3D_PeerLogBudget wide(3, "All");
  TVantor3D_PeerLogBudget first(2, "First", &wide);
  TVantor3D_PeerLogBudget second(2, "Second", &wide);
  const std::size_t before = log.LineCount();
  for (const char* line : {"1a", "1b", "1c"}) first.Write(0, line);
  // "1c" stops at the first budget and takes no room in the wide one, so "2a" is its third line
  // and "2b" is refused there.
  for (const char* line : {"2a", "2b"}) second.Write(10, line);
  EXPECT_EQ(Since(before), Logged({"1a", "1b", "2a"}));
  first.Close(20);  // its summary is one more line for the wide budget, which is full
  wide.Close(30);
  EXPECT_EQ(Since(before), Logged({"1a", "1b", "2a", "All - 2 log lines left out"}));
}

}  // namespace
