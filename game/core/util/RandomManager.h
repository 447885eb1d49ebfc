#pragma once
// A weighted choice by percent: each choice has an integer weight, walked in insertion
// order against one draw from 0 to 100.

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "game/core/util/ListExtension.h"

template <class T>
class RandomManager {
public:
    // Choice -> weight in percent, in insertion order.
    std::vector<std::pair<T, int>> dictionary;

    RandomManager() = default;
    explicit RandomManager(std::vector<std::pair<T, int>> weights)
        : dictionary(std::move(weights)) {}
    RandomManager(std::initializer_list<std::pair<T, int>> weights) : dictionary(weights) {}

    // Draws r from 0 to 100 and returns ChoiceFor(r).
    T Generate() const { return ChoiceFor(rig::Random::Range(0, 101)); }

    // The first key at which r minus the weights so far drops below 1; the empty value when
    // none does. With weights w1, w2, ... the first key takes r in 0..w1, each later key k
    // the next w_k values.
    T ChoiceFor(int r) const {
        for (const auto& [choice, weight] : dictionary) {
            r -= weight;
            if (r < 1) return choice;
        }
        return T{};
    }

    template <class U>
    static U SelectRandomFromList(const std::vector<U>& list) {
        return ListExtension::Random(list);
    }
};
