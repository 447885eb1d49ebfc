#pragma once
// Members that saves, trades and peers can spoil, visited through helpers that repair them
// right after reading (writing, copying and comparing see the member as it is):
//   ReadPartList   lists of owned records (a computer's parts, a bag's or an inventory's
//                  lists): null entries are dropped, with one warning naming the owner and
//                  the list;
//   ReadFinite     a number that must be finite (a price): a value that is not keeps the
//                  value the record had before reading, with a warning;
//   ReadPercent    a condition in percent (wear): clamped to 0-100, a value that is not
//                  finite counting as 0, with a warning.
// A trial read (rig::serial::TryFromText) that meets a member to repair gives up, so that the
// reader that reads the document again repairs it and warns once.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Log.h"
#include "engine/serial/Serial.h"

namespace Caseworks::Data {

template <class V, class T>
void ReadPartList(V& v, const char* owner, const char* name,
                  std::vector<std::shared_ptr<T>>& list) {
    v(name, list);
    if constexpr (rig::serial::detail::kIsReader<V>) {
        if constexpr (V::Trial()) {
            if (std::find(list.begin(), list.end(), nullptr) != list.end()) v.GiveUp();
            return;
        }
        const auto dropped = std::erase(list, nullptr);
        if (dropped > 0)
            rig::Debug::LogWarning("[" + std::string(owner) + "] " + std::to_string(dropped) +
                                   " empty entr" + (dropped == 1 ? "y" : "ies") + " of '" + name +
                                   "' dropped on reading");
    }
}

template <class V>
void ReadFinite(V& v, const char* owner, const char* name, float& value) {
    if constexpr (rig::serial::detail::kIsReader<V>) {
        const float before = value;
        v(name, value);
        if constexpr (V::Trial()) {
            if (!std::isfinite(value)) {
                value = before;
                v.GiveUp();
            }
            return;
        }
        if (!std::isfinite(value)) {
            rig::Debug::LogWarning("[" + std::string(owner) + "] " + name + " " +
                                   std::to_string(value) + " is not a number; " +
                                   std::to_string(before) + " kept");
            value = before;
        }
    } else {
        v(name, value);
    }
}

template <class V>
void ReadPercent(V& v, const char* owner, const char* name, float& value) {
    v(name, value);
    if constexpr (rig::serial::detail::kIsReader<V>) {
        if constexpr (V::Trial()) {
            if (!std::isfinite(value) || value < 0.0f || value > 100.0f) v.GiveUp();
            return;
        }
        const float read = value;
        if (!std::isfinite(value))
            value = 0;
        else
            value = std::clamp(value, 0.0f, 100.0f);
        if (value != read)
            rig::Debug::LogWarning("[" + std::string(owner) + "] " + name + " " +
                                   std::to_string(read) + " outside 0-100; " +
                                   std::to_string(value) + " taken");
    }
}

}  // namespace Caseworks::Data
