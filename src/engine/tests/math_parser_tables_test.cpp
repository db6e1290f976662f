// The steps the parse loop takes against the state and goto tables they are derived from: every
// step must do what the plain loop (one table action at a time) does from the same stack.
#include "engine/math_parser_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorix::math_tables {
namespace {

// The plain loop from a stack whose top two states are `below` and `top`, with the token `t`:
// applies unit reductions one at a time until an action that is no unit reduction comes, which
// it returns with the state the top entry ended in.
Action PlainAction(int below, int top, int t, int& state) {
  state = top;
  for (int guard = 0; guard < 100; ++guard) {
    const Action a = TableAction(state, static_cast<T>(t));
    if (a.act != Act::Reduce || !IsUnitRule(a.arg)) return a;
    state = GotoState(a.arg, below);
  }
  ADD_FAILURE() << "unit reductions without end from " << below << "/" << top;
  return Action{Act::BadState, 0};
}

void ExpectStep(const Step& step, int below, int top, int t) {
  int state = 0;
  const Action plain = PlainAction(below, top, t, state);
  const Action labelled = kLabelActions[step.label];
  const bool invalid = plain.act == Act::Reduce && (plain.arg == 11 || plain.arg == 13);
  EXPECT_EQ(labelled.act, plain.act) << below << "/" << top << " token " << t;
  if (invalid) {
    EXPECT_EQ(step.label, kInvalidReduction);
  } else {
    EXPECT_EQ(labelled.arg, plain.arg) << below << "/" << top << " token " << t;
  }
  EXPECT_EQ(step.top, state) << below << "/" << top << " token " << t;
}

TEST(MathParserTables, EveryStepDoesWhatThePlainTableLoopDoes) {
  for (int below = 0; below < kStates; ++below) {
    for (int top = 0; top < kStates; ++top) {
      for (int t = 0; t < kTokenKinds; ++t) ExpectStep(kSteps[below][top][t], below, top, t);
    }
  }
}

TEST(MathParserTables, TheStepAfterAReductionIsThatOfItsGotoState) {
  for (int i = 0; i < kLongRuleCount; ++i) {
    const int rule = kLongRules[i];
    EXPECT_FALSE(IsUnitRule(rule));
    for (int below = 0; below < kStates; ++below) {
      for (int t = 0; t < kTokenKinds; ++t) {
        ExpectStep(kReduceSteps[i][below][t], below, GotoState(rule, below), t);
      }
    }
  }
}

}  // namespace
}  // namespace quorix::math_tables
