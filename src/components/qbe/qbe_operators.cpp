/*
 * Holds the fixed operator table and lays its entries out as captions. Callers pick an operator by
 * its position, so changing the order changes what each index inserts.
 */
#include "components/qbe/qbe_operators.h"

#include "platform/text.h"

namespace quorix {

const std::array<QbeOperator, 14>& QbeOperators() {
  // Built on the first call; the returned reference stays valid afterwards.
  static const std::array<QbeOperator, 14> ops = {{
      {"x=y", "Igual", "="},
      {"x<>y", "No Igual", "<>"},
      {"x >y", "Mayor que", ">"},
      {"x>= y", "Mayor o Igual que", ">= "},
      {"x< y", "Menor que", "< "},
      {"x<= y", "Menor o Igual que", "<= "},
      {"IS NULL", "Nulo", "IS NULL"},
      {"IS NOT NULL", "No Nulo", "IS NOT NULL"},
      {"x IN (a,b,c ... )", "Incluido en", "IN ( ) "},
      {"x between a and b", "Entre", "between    and"},
      {"x not between a and b", "No este entre", "not between   and"},
      {"x=y or x=z", "o", " or "},
      {"expr()", "Expresion", "EXPR( )"},
      {"x=y AND x=z", "y", " and "},
  }};
  return ops;
}

std::string QbeOperatorCaption(const QbeOperator& op) {
  const size_t width = 24;
  // "x=y" has 3 characters and gets 21 blanks; a pattern of 24 or more gets two.
  const size_t length = CharCount(op.pattern);
  return std::string(op.pattern) + std::string(length < width ? width - length : 2, ' ') +
         op.description;
}

}  // namespace quorix
