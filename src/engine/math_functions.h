#pragma once
// The functions a formula may call, by name: their lookup and their domains. Internal to the
// evaluator.

#include <cstdint>
#include <string_view>

namespace quorix::math_functions {

// The function of that upper-case name (at most 5 characters), or -1 when the name is none.
int Find(std::string_view upperName);
// The name of function `index`, upper case.
std::string_view Name(int index);
// The natural logarithm of x > 0, and e^x for |x| <= 11356, in extended precision.
long double Ln(long double x);
long double Exp(long double x);
// Applies function `index` to x. Outside the function's domain sets mathError and returns 0.
long double Apply(int index, long double x, bool& mathError);

}  // namespace quorix::math_functions
