/*
 * Builds a counting list and capitalizes the first character of a string, throwing on null or
 * empty text.
 */
#include "game/core/ListExtension.h"

#include <cctype>

#include "game/core/ArgumentException.h"

// The list argument is ignored: a number of 3 gives 0, 1, 2, and zero or less gives an empty list.
std::vector<int> ListExtension::Range(const std::vector<int>&, int number) {
    std::vector<int> result;
    for (int i = 0; i < number; ++i) result.push_back(i);
    return result;
}

std::string ListExtension::FirstCharToUpper(const std::string& input) {
    if (input.empty()) throw ArgumentException("input cannot be empty", "input");
    std::string result = input;
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

std::string ListExtension::FirstCharToUpper(const char* input) {
    // Checked before the conversion, since building a std::string from null is undefined.
    if (!input) throw ArgumentNullException("input");
    return FirstCharToUpper(std::string(input));
}
