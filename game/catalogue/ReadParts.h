#pragma once
// ReadPartList: lists of owned records (a computer's parts, a bag's or an inventory's
// lists) are read from saves, trades and peers, where an entry can be null. Visiting a list
// through this helper drops such entries right after reading, with one warning naming the
// owner and the list; writing, copying and comparing see the list as it is.

#include <algorithm>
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
    if constexpr (std::is_same_v<V, rig::serial::detail::Reader>) {
        const auto dropped = std::erase(list, nullptr);
        if (dropped > 0)
            rig::Debug::LogWarning("[" + std::string(owner) + "] " + std::to_string(dropped) +
                                   " empty entr" + (dropped == 1 ? "y" : "ies") + " of '" + name +
                                   "' dropped on reading");
    }
}

}  // namespace Caseworks::Data
