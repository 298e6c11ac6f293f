#pragma once
// Numbers in text in one fixed form with a decimal point, whatever locale the program runs
// under (Qt sets the C library's locale from the environment, and printf and strtod follow
// it). The texts are byte for byte those of the printf forms named below in the "C" locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace mt6 {

// printf "%.*f".
std::string FixedText(double x, int decimals);
// printf "%.*e".
std::string ScientificText(double x, int decimals);
// printf "%#.*g": `digits` significant digits, trailing zeros and the point kept.
std::string SignificantText(double x, int digits);

// strtod in the "C" locale: leading white space, a sign, then the longest number that follows
// (decimal, hexadecimal, inf or nan); 0 when there is none. `used`, when given, gets the count
// of characters read, 0 when there is no number.
double NumberOf(std::string_view text, std::size_t* used = nullptr);

}  // namespace mt6
