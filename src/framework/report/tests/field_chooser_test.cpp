// The two field lists and their arrows.

#include <gtest/gtest.h>

#include "framework/report/field_chooser.h"

namespace quorix {
namespace {

// Moves entries between the available and the chosen list by index and compares the codes left in
// both after each step.
std::vector<std::string> Codes(const std::vector<ChooserEntry>& entries) {
  std::vector<std::string> codes;
  for (const auto& e : entries) codes.push_back(e.code);
  return codes;
}

TEST(FieldChooser, ChosenGoToTheEndAndReturnedBackToTheEndOfTheAvailable) {
  FieldChooser c;
  c.SetAvailable({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}});
  // Indexes 9 and -1 are outside the list and are skipped; A comes before C because list order
  // wins over the order picked.
  c.Choose({2, 0, 9, -1});
  EXPECT_EQ(Codes(c.Chosen()), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Codes(c.Available()), (std::vector<std::string>{"B", "D"}));
  c.Choose({1});
  // Indexes refer to the lists as they now stand: 1 was D, and 0 is A.
  c.Return({0});
  EXPECT_EQ(Codes(c.Chosen()), (std::vector<std::string>{"C", "D"}));
  EXPECT_EQ(Codes(c.Available()), (std::vector<std::string>{"B", "A"}));
  c.ReturnAll();
  EXPECT_EQ(Codes(c.Available()), (std::vector<std::string>{"B", "A", "C", "D"}));
  c.ChooseAll();
  EXPECT_TRUE(c.Available().empty());
  EXPECT_EQ(c.Chosen().size(), 4u);
}

}  // namespace
}  // namespace quorix
