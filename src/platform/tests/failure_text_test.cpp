// What a person reads of a failure, and that the silent abort shows nothing.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "platform/error.h"
#include "platform/failure_text.h"
#include "platform/scripted_prompt.h"
#include "platform/variant.h"

namespace quorix {
namespace {

// One row of the table: `raise` must throw, and `text` is what FailureText must make of the
// exception. `name` becomes part of the test's name, so it has to be unique and made of letters
// and digits.
struct Case {
  const char* name;
  std::function<void()> raise;
  std::string text;
};

class FailureTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(FailureTextTest, IsTheTextAPersonReads) {
  try {
    GetParam().raise();
    FAIL() << "nothing raised";
  } catch (const std::exception& e) {
    EXPECT_EQ(FailureText(e), GetParam().text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTextTest,
    ::testing::Values(
        Case{"SystemMessage", [] { throw Error("Tipo de Usuario Invalido"); },
             "Tipo de Usuario Invalido"},
        Case{"ConcerningAField",
             [] {
               // Acts as a layer that knows the field. It catches by non-const reference, so the
               // bare `throw` passes on the same object with the name added.
               try {
                 Variant("abc").AsDouble();
               } catch (Error& e) {
                 e.SetConcerns("Campo 'Meta Mínima'");
                 e.SetConcerns("Campo 'otro'");  // the deepest layer names it
                 throw;
               }
             },
             "Campo 'Meta Mínima': Un valor de texto no se puede convertir en un valor numérico"},
        Case{"ConversionOfText", [] { StrToInt("12x"); }, "'12x' no es un valor entero válido"},
        Case{"SilentAbort", [] { Abort(); }, ""},
        Case{"OutOfMemory", [] { throw std::bad_alloc(); }, "Memoria insuficiente"},
        Case{"NotOfTheSystem", [] { throw std::out_of_range("vector::_M_range_check"); },
             kUnexpectedFailure},
        Case{"ErrorWithoutText", [] { throw Error(""); }, kUnexpectedFailure}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Of the two failures only the second leaves an entry: SilentAbort shows no box, and the
// logic_error's own text is replaced by kUnexpectedFailure, so library wording does not reach the
// person.
TEST(ShowFailure, ShowsTheTextInAnErrorBoxAndNothingForTheSilentAbort) {
  ScriptedPrompt prompt;
  ShowFailure(prompt, SilentAbort(), "Variables");
  ShowFailure(prompt, std::logic_error("basic_string::substr"), "Variables");
  // Ends the test on a wrong count, since the lines below read entry 0.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].kind, ScriptedPrompt::Kind::Error);
  EXPECT_EQ(prompt.History()[0].caption, "Variables");
  EXPECT_EQ(prompt.History()[0].text, kUnexpectedFailure);
}

}  // namespace
}  // namespace quorix
