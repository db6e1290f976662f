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
  return state == 0 || state == 9 || state == 12 || state == 13 || state == 14 || state == 15 || state == 16 ||
         state == 20;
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
    case 2: case 21: case 22:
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
    case 19: case 28:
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
    case 1: case 2: case 3:  // Expr
      return from == 0 ? 1 : from == 9 ? 19 : from == 20 ? 28 : 18;
    case 4: case 5: case 6:  // Term
      if (from == 0 || from == 9 || from == 20) return 2;
      return from == 12 ? 21 : from == 13 ? 22 : 18;
    case 7: case 8:  // Factor
      if (from == 0 || from == 9 || from == 12 || from == 13 || from == 20) return 3;
      return from == 14 ? 23 : from == 15 ? 24 : from == 16 ? 25 : 18;
    case 9: case 10:  // Signed
      return IsOperandState(from) ? 4 : 18;
    case 11: case 12:  // Atom
      return from == 5 ? 17 : IsOperandState(from) ? 6 : 18;
    case 13: case 14: case 15: case 16:  // Primary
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

// A run of unit reductions with the same token neither reads, pops nor changes a value, and the
// entry below stays the same: the state it ends in depends only on the state below, the state
// on top and the token. A step is what the loop does with the top two states and the token: the
// state the top entry ends in after such a run, and the action of that state.
struct Step {
  uint8_t code;  // Act in the low 3 bits, its argument above them
  uint8_t top;   // the state of the top entry after the run of unit reductions
};
constexpr int kCodeShift = 3;
constexpr uint8_t Code(Action a) { return static_cast<uint8_t>(static_cast<int>(a.act) | a.arg << kCodeShift); }
constexpr uint8_t kActMask = (1 << kCodeShift) - 1;

// Indexed [below][top][token]; the inner sizes are powers of two so the index is two shifts.
constexpr int kStateSlots = 32;
constexpr int kTokenSlots = 16;
using StepTable = std::array<std::array<std::array<Step, kTokenSlots>, kStateSlots>, kStates>;
constexpr StepTable MakeSteps() {
  StepTable table{};
  for (int below = 0; below < kStates; ++below) {
    for (int top = 0; top < kStates; ++top) {
      for (int t = 0; t < kTokenKinds; ++t) {
        int state = top;
        for (int guard = 0; guard < kStates; ++guard) {
          const Action a = kActions[state][t];
          if (a.act != Act::Reduce || !IsUnitRule(a.arg)) break;
          state = kGotos[a.arg][below];
        }
        table[below][top][t] = Step{Code(kActions[state][t]), static_cast<uint8_t>(state)};
      }
    }
  }
  return table;
}
constexpr StepTable kSteps = MakeSteps();

// Every argument fits above the action bits.
static_assert(kStates <= (256 >> kCodeShift) && kRules <= (256 >> kCodeShift));

}  // namespace quorix::math_tables
