#pragma once
// Small list utilities shared by the game. Random draws use the engine's shared generator.

#include <cstddef>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "game/core/json/JSON.h"

class ListExtension {
public:
    // A uniformly drawn element. Throws std::out_of_range on an empty list.
    template <class T>
    static T Random(const std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("Cannot draw an element from an empty list.");
        return list[static_cast<std::size_t>(rig::Random::Range(0, static_cast<int>(list.size())))];
    }

    // A new list of the elements in random order; `list` is unchanged.
    template <class T>
    static std::vector<T> Mix(const std::vector<T>& list) {
        std::vector<T> result;
        result.reserve(list.size());
        std::vector<std::size_t> unused(list.size());
        for (std::size_t i = 0; i < unused.size(); ++i) unused[i] = i;
        while (!unused.empty()) {
            auto at = unused.begin() + rig::Random::Range(0, static_cast<int>(unused.size()));
            result.push_back(list[*at]);
            unused.erase(at);
        }
        return result;
    }

    // Appends `sequence` to `list` in place and returns `list`.
    template <class T, class Seq>
    static std::vector<T>& Concatenation(std::vector<T>& list, const Seq& sequence) {
        list.insert(list.end(), std::begin(sequence), std::end(sequence));
        return list;
    }

    template <class T>
    static bool IsEmpty(const std::vector<T>& list) {
        return list.empty();
    }

    // A new list with the elements in reverse order.
    template <class T>
    static std::vector<T> Reversion(const std::vector<T>& list) {
        return std::vector<T>(list.rbegin(), list.rend());
    }

    // Calls action(index, element) for each element in order, reading the count afresh
    // before each step (the action may change the list). Returns true.
    template <class T, class F>
    static bool ForEachWithIndexes(std::vector<T>& list, F&& action) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            T element = list[i];  // a copy: the action may grow the list under it
            action(static_cast<int>(i), element);
        }
        return true;
    }

    // 0, 1, ..., number - 1 (empty when number <= 0); the given list is not used.
    static std::vector<int> Range(const std::vector<int>& list, int number);

    template <class T>
    static std::string ToJSON(const T& obj) {
        return JSON::To(obj);
    }

    // The first character (a UTF-8 sequence, of any script) upper-cased, the rest
    // unchanged; text that does not start with well-formed UTF-8 comes back as it is. Throws
    // ArgumentException
    // ("input cannot be empty") for an empty input, ArgumentNullException for none.
    static std::string FirstCharToUpper(const std::string& input);
    static std::string FirstCharToUpper(const char* input);
};
