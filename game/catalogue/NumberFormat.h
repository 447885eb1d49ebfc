#pragma once
// Number texts of the part records, independent of any locale: the decimal separator
// is always '.'.

#include <optional>
#include <string>
#include <string_view>

namespace Caseworks::Data {

// The general decimal form: the shortest text that reads back as the same float, with no
// fixed number of decimals (16, 0.5, 1024).
std::string FormatGeneral(float value);

// A fixed number of decimals ("0.00" for 2, "0" for 0), rounding halves away from zero
// on the shortest decimal form of the value (8.125 gives 8.13, 3.5 gives 4).
std::string FormatFixed(float value, int decimals);

// A whole decimal number (an optional sign, digits, nothing else); nothing otherwise.
std::optional<int> ParseInt(std::string_view text);

// A decimal number with '.' as separator (no exponent, no blanks); nothing otherwise,
// nor for values out of float range.
std::optional<float> ParseFloat(std::string_view text);

}  // namespace Caseworks::Data
