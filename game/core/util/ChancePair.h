#pragma once
// A thing and its chance: a plain pair.

template <class T>
struct ChancePair {
    T obj{};
    float chance = 0;
};
