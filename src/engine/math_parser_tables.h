#pragma once
// The state table and goto table of TMathParser, and tables derived from them at compile time.
// Internal to the evaluator.

#include <array>
#include <cstdint>

#include "engine/math_parser.h"

namespace quorix::math_tables {

using T = TMathParser::TokenTypes;
constexpr int kStates = 30;
constexpr int kTokenKinds = 12;
constexpr int kRules = 17;

enum class Act : uint8_t {
  Shift,     // push the token with state `arg`, read the next token
  Reduce,    // reduce by rule `arg`
  Accept,    // the formula is complete
  Error,     // syntax error `arg`
  Stop,      // an ERR token where an operand starts: calculation error, stop
  BadState,  // a state the tables never enter
};

struct Action {
  Act act;
  uint8_t arg;
};

constexpr bool IsOperandState(int state) {
  return state == 0 || state == 9 || state == 12 || state == 13 || state == 14 || state == 15 ||
         state == 16 || state == 20;
}

// The state table: what to do in `state` with the current token `t`.
constexpr Action TableAction(int state, T t) {
  const auto shift = [](int to) { return Action{Act::Shift, static_cast<uint8_t>(to)}; };
  const auto reduce = [](int rule) { return Action{Act::Reduce, static_cast<uint8_t>(rule)}; };
  const auto error = [](int code) { return Action{Act::Error, static_cast<uint8_t>(code)}; };
  if (IsOperandState(state)) {
    switch (t) {
      case T::Num: return shift(10);
      case T::Func: return shift(11);
      case T::Minus: return shift(5);
      case T::OParen: return shift(9);
      case T::ERR: return Action{Act::Stop, 0};
      default: return error(TMathParser::kErrOperand);
    }
  }
  switch (state) {
    case 1:
      if (t == T::EOL) return Action{Act::Accept, 0};
      if (t == T::Plus) return shift(12);
      if (t == T::Minus) return shift(13);
      return error(TMathParser::kErrOperator);
    case 2:
    case 21:
    case 22:
      if (t == T::Times) return shift(14);
      if (t == T::Divide) return shift(15);
      return reduce(state == 2 ? 3 : state == 21 ? 1 : 2);
    case 3: return reduce(6);
    case 4: return t == T::Expo ? shift(16) : reduce(8);
    case 5:
      if (t == T::Num) return shift(10);
      if (t == T::Func) return shift(11);
      if (t == T::OParen) return shift(9);
      return error(TMathParser::kErrOperand);
    case 6: return reduce(10);
    case 7: return reduce(13);
    case 8: return reduce(12);
    case 10: return reduce(15);
    case 11: return t == T::OParen ? shift(20) : error(TMathParser::kErrOpenParen);
    case 17: return reduce(9);
    case 19:
    case 28:
      if (t == T::Plus) return shift(12);
      if (t == T::Minus) return shift(13);
      if (t == T::CParen) return shift(state == 19 ? 27 : 29);
      return error(TMathParser::kErrCloseParen);
    case 23: return reduce(4);
    case 24: return reduce(5);
    case 25: return reduce(7);
    case 26: return reduce(11);
    case 27: return reduce(14);
    case 29: return reduce(16);
    default: return Action{Act::BadState, 0};  // 18
  }
}

// The goto table: the state after reducing by `rule` when `from` is on top after the pops.
// 18 where the table has no entry; that state reports itself as bad.
constexpr uint8_t GotoState(int rule, int from) {
  switch (rule) {
    case 1:
    case 2:
    case 3:  // Expr
      return from == 0 ? 1 : from == 9 ? 19 : from == 20 ? 28 : 18;
    case 4:
    case 5:
    case 6:  // Term
      if (from == 0 || from == 9 || from == 20) return 2;
      return from == 12 ? 21 : from == 13 ? 22 : 18;
    case 7:
    case 8:  // Factor
      if (from == 0 || from == 9 || from == 12 || from == 13 || from == 20) return 3;
      return from == 14 ? 23 : from == 15 ? 24 : from == 16 ? 25 : 18;
    case 9:
    case 10:  // Signed
      return IsOperandState(from) ? 4 : 18;
    case 11:
    case 12:  // Atom
      return from == 5 ? 17 : IsOperandState(from) ? 6 : 18;
    case 13:
    case 14:
    case 15:
    case 16:  // Primary
      return from == 5 || IsOperandState(from) ? 8 : 18;
    default: return 18;
  }
}

// Rules of one symbol that leave the value as it is; they only change the state of the top entry.
constexpr bool IsUnitRule(int rule) {
  return rule == 3 || rule == 6 || rule == 8 || rule == 10 || rule == 12 || rule == 15;
}

using ActionTable = std::array<std::array<Action, kTokenKinds>, kStates>;
constexpr ActionTable MakeActions() {
  ActionTable table{};
  for (int s = 0; s < kStates; ++s) {
    for (int t = 0; t < kTokenKinds; ++t) table[s][t] = TableAction(s, static_cast<T>(t));
  }
  return table;
}
constexpr ActionTable kActions = MakeActions();

using GotoTable = std::array<std::array<uint8_t, kStates>, kRules>;
constexpr GotoTable MakeGotos() {
  GotoTable table{};
  for (int r = 0; r < kRules; ++r) {
    for (int s = 0; s < kStates; ++s) table[r][s] = GotoState(r, s);
  }
  return table;
}
constexpr GotoTable kGotos = MakeGotos();

// What the loop does next, one label of its own for every action and argument the steps can
// reach, so that every action ends in its own jump to the next one.
enum Label : uint8_t {
  kShift5,
  kShift9,
  kShift10,
  kShift11,
  kShift12,
  kShift13,
  kShift14,
  kShift15,
  kShift16,
  kShift20,
  kShift27,
  kShift29,
  kReduce1,
  kReduce2,
  kReduce4,
  kReduce5,
  kReduce7,
  kReduce9,
  kReduce14,
  kReduce16,
  kInvalidReduction,
  kAccept,
  kError3,
  kError4,
  kError5,
  kError6,
  kStop,
  kBadState,
  kLabelCount
};

// The action of each label.
constexpr Action kLabelActions[kLabelCount] = {
    {Act::Shift, 5},   {Act::Shift, 9},  {Act::Shift, 10},  {Act::Shift, 11},  {Act::Shift, 12},
    {Act::Shift, 13},  {Act::Shift, 14}, {Act::Shift, 15},  {Act::Shift, 16},  {Act::Shift, 20},
    {Act::Shift, 27},  {Act::Shift, 29}, {Act::Reduce, 1},  {Act::Reduce, 2},  {Act::Reduce, 4},
    {Act::Reduce, 5},  {Act::Reduce, 7}, {Act::Reduce, 9},  {Act::Reduce, 14}, {Act::Reduce, 16},
    {Act::Reduce, 11}, {Act::Accept, 0}, {Act::Error, 3},   {Act::Error, 4},   {Act::Error, 5},
    {Act::Error, 6},   {Act::Stop, 0},   {Act::BadState, 0}};

// The label of an action that a step can reach; the unit rules never come here, the steps take
// them. Rules 11 and 13 share the label that reports them. Not constant for any other action,
// so a table that held one would not compile.
constexpr Label LabelOf(Action a) {
  switch (a.act) {
    case Act::Shift:
      switch (a.arg) {
        case 5: return kShift5;
        case 9: return kShift9;
        case 10: return kShift10;
        case 11: return kShift11;
        case 12: return kShift12;
        case 13: return kShift13;
        case 14: return kShift14;
        case 15: return kShift15;
        case 16: return kShift16;
        case 20: return kShift20;
        case 27: return kShift27;
        case 29: return kShift29;
        default: break;
      }
      break;
    case Act::Reduce:
      switch (a.arg) {
        case 1: return kReduce1;
        case 2: return kReduce2;
        case 4: return kReduce4;
        case 5: return kReduce5;
        case 7: return kReduce7;
        case 9: return kReduce9;
        case 14: return kReduce14;
        case 16: return kReduce16;
        case 11:
        case 13: return kInvalidReduction;
        default: break;
      }
      break;
    case Act::Accept: return kAccept;
    case Act::Error:
      if (a.arg >= 3 && a.arg <= 6) return static_cast<Label>(kError3 + (a.arg - 3));
      break;
    case Act::Stop: return kStop;
    case Act::BadState: return kBadState;
  }
  throw "an action without a label";
}

// Every action of the state table that is no unit reduction has the label of that very action
// (rules 11 and 13 both report themselves as invalid).
constexpr bool LabelsNameTheirActions() {
  for (int s = 0; s < kStates; ++s) {
    for (int t = 0; t < kTokenKinds; ++t) {
      const Action a = kActions[s][t];
      if (a.act == Act::Reduce && IsUnitRule(a.arg)) continue;
      const Action b = kLabelActions[LabelOf(a)];
      const bool invalid = a.act == Act::Reduce && (a.arg == 11 || a.arg == 13) && b.arg == 11;
      if (a.act != b.act || (a.arg != b.arg && !invalid)) return false;
    }
  }
  return true;
}
static_assert(LabelsNameTheirActions());

// A run of unit reductions with the same token neither reads, pops nor changes a value, and the
// entry below stays the same: the state it ends in depends only on the state below, the state
// on top and the token. A step is what the loop does with the top two states and the token: the
// state the top entry ends in after such a run, and the label of the action of that state.
struct Step {
  uint8_t label;
  uint8_t top;  // the state of the top entry after the run of unit reductions
};

// The state after a run of unit reductions from `top` over `below` with the token `t`.
constexpr int AfterUnitReductions(int below, int top, int t) {
  int state = top;
  for (int guard = 0; guard < kStates; ++guard) {
    const Action a = kActions[state][t];
    if (a.act != Act::Reduce || !IsUnitRule(a.arg)) break;
    state = kGotos[a.arg][below];
  }
  return state;
}

// Indexed [below][top][token]; the inner sizes are powers of two so the index is two shifts.
constexpr int kStateSlots = 32;
constexpr int kTokenSlots = 16;
using StepTable = std::array<std::array<std::array<Step, kTokenSlots>, kStateSlots>, kStates>;
constexpr StepTable MakeSteps() {
  StepTable table{};
  for (int below = 0; below < kStates; ++below) {
    for (int top = 0; top < kStates; ++top) {
      for (int t = 0; t < kTokenKinds; ++t) {
        const int state = AfterUnitReductions(below, top, t);
        table[below][top][t] = Step{LabelOf(kActions[state][t]), static_cast<uint8_t>(state)};
      }
    }
  }
  return table;
}
constexpr StepTable kSteps = MakeSteps();

// The rules of more than one symbol, in the order of their reduction labels.
constexpr int kLongRules[] = {1, 2, 4, 5, 7, 9, 14, 16};
constexpr int kLongRuleCount = 8;

// The step right after a reduction by long rule `i` (of kLongRules) that leaves `below` under the
// new entry, with the token `t`: the step of the goto state over `below`. Indexed [i][below][t].
using ReduceStepTable =
    std::array<std::array<std::array<Step, kTokenSlots>, kStateSlots>, kLongRuleCount>;
constexpr ReduceStepTable MakeReduceSteps() {
  ReduceStepTable table{};
  for (int i = 0; i < kLongRuleCount; ++i) {
    for (int below = 0; below < kStates; ++below) {
      for (int t = 0; t < kTokenKinds; ++t)
        table[i][below][t] = kSteps[below][kGotos[kLongRules[i]][below]][t];
    }
  }
  return table;
}
constexpr ReduceStepTable kReduceSteps = MakeReduceSteps();

// The long rules in the order of their reduction labels.
constexpr bool LongRulesInLabelOrder() {
  for (int i = 0; i < kLongRuleCount; ++i) {
    if (kLabelActions[kReduce1 + i].act != Act::Reduce ||
        kLabelActions[kReduce1 + i].arg != kLongRules[i])
      return false;
  }
  return true;
}
static_assert(LongRulesInLabelOrder());

}  // namespace quorix::math_tables
