// Numbers typed with the session's separators: read into a field, or refused naming the field.
#include "data/number_text.h"

#include <gtest/gtest.h>

#include <optional>

#include "data/client_dataset.h"
#include "platform/error.h"

namespace quorix {
namespace {

// The first character is the decimal separator and the second groups thousands: under kSpanish
// "1.300.000,25" reads as 1300000.25.
constexpr FormatSettings kSpanish{',', '.', '/', ':'};
constexpr FormatSettings kEnglish{'.', ',', '/', ':'};

// An empty `number`, written `{}` in the table, means that the text must be refused.
struct TypedCase {
  const char* text;
  FormatSettings settings;
  std::optional<long double> number;
};

class TypedNumbers : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedNumbers, ReadWithTheSessionsSeparators) {
  const TypedCase& c = GetParam();
  const std::optional<long double> read = ReadNumberText(c.text, c.settings);
  // A mismatch ends the test here, so `*c.number` below is read only when it holds a value.
  ASSERT_EQ(read.has_value(), c.number.has_value()) << c.text;
  if (read) {
    EXPECT_EQ(*read, *c.number) << c.text;
  }
}

// Grouping is optional but strict: "1300000" and "1.300.000" give the same number, while
// "1.30.000" has a group of two digits and "1300.000" a leading group of four, so both are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNumbers,
    ::testing::Values(TypedCase{"8,5", kSpanish, 8.5L}, TypedCase{"1.300.000", kSpanish, 1300000},
                      TypedCase{"1.300.000,25", kSpanish, 1300000.25L},
                      TypedCase{"-3", kSpanish, -3}, TypedCase{" 9,5 ", kSpanish, 9.5L},
                      TypedCase{"1300000", kSpanish, 1300000}, TypedCase{"abc", kSpanish, {}},
                      TypedCase{"", kSpanish, {}}, TypedCase{"-", kSpanish, {}},
                      TypedCase{"1.30.000", kSpanish, {}}, TypedCase{"1300.000", kSpanish, {}},
                      TypedCase{"8,5,1", kSpanish, {}}, TypedCase{"9.5", kEnglish, 9.5L},
                      TypedCase{"1,300,000.25", kEnglish, 1300000.25L},
                      // Where the comma groups thousands, "8,5" is no number (not 85).
                      TypedCase{"8,5", kEnglish, {}}));

class FieldText : public ::testing::Test {
 protected:
  FieldText() {
    ds.SetFieldDefs({{"MET_SATI", FieldType::Float},
                     {"NRO_CONT", FieldType::SmallInt},
                     {"NOM_VARI", FieldType::String, 20}});
    ds.CreateDataSet();
    // The labels differ from the field names, so the tests can tell which of the two a refusal
    // quotes.
    ds.FieldByName("MET_SATI").SetDisplayLabel("Meta Satisfactoria");
    ds.FieldByName("NRO_CONT").SetDisplayLabel("Número de Contrato");
  }
  Variant Of(const char* field, const char* text) {
    return FieldValueOfText(ds.FieldByName(field), text, kSpanish);
  }
  // Turns the outcome into text: the ConvertError's message, or "accepted" when nothing was
  // thrown, so a missing refusal shows as an ordinary mismatch.
  std::string Refusal(const char* field, const char* text) {
    try {
      Of(field, text);
    } catch (const ConvertError& e) {
      return e.what();
    }
    return "accepted";
  }
  TClientDataSet ds;
};

TEST_F(FieldText, NumberFieldsReadTheTextOrNameThemselvesInTheRefusal) {
  EXPECT_DOUBLE_EQ(Of("MET_SATI", "1.300.000,25").AsDouble(), 1300000.25);
  // Blank text gives a null for a number field, although ReadNumberText itself finds no number in
  // "".
  EXPECT_TRUE(Of("MET_SATI", "  ").IsNull());
  EXPECT_EQ(Of("NRO_CONT", "1.300").AsInteger(), 1300);
  EXPECT_EQ(Of("NOM_VARI", "8,5").AsString(), "8,5");
  EXPECT_EQ(Refusal("MET_SATI", "abc"),
            "El valor \"abc\" no es un número válido para el campo \"Meta Satisfactoria\".");
  EXPECT_EQ(Refusal("NRO_CONT", "8,5"),
            "El valor \"8,5\" no es un número entero válido para el campo \"Número de "
            "Contrato\".");
  // 40.000 is a well-formed whole number, 40000, but lies above the SmallInt maximum of 32767.
  EXPECT_EQ(Refusal("NRO_CONT", "40.000"),
            "El valor \"40.000\" no es un número entero válido para el campo \"Número de "
            "Contrato\".");
  // Edit text has the session's decimal separator but no grouping, a form that ReadNumberText
  // accepts back.
  EXPECT_EQ(NumberEditText(8.5L, kSpanish), "8,5");
  EXPECT_EQ(NumberEditText(1300000, kSpanish), "1300000");
}

}  // namespace
}  // namespace quorix
