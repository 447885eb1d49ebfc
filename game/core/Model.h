#pragma once
// Model: the base of a small record that keeps itself in the preference store as JSON,
// under its type name followed by "Model" ("BattleStatsModel"). T derives from Model<T> and
// states its name (kTypeName).
//
// Load never fails: a stored text that cannot be read as T (damaged, or not JSON at all)
// gives a new T, with one warning naming the key.

#include <string>

#include "engine/Log.h"
#include "engine/serial/Serial.h"
#include "game/core/base/TypeName.h"
#include "game/core/json/JSON.h"
#include "services/PlayerPrefs.h"

template <class T>
class Model {
public:
    static std::string GetModelName() { return StatedTypeName<T>() + "Model"; }

    static bool Has() { return rig::PlayerPrefs::HasKey(GetModelName()); }

    static T Load() {
        const std::string key = GetModelName();
        if (!rig::PlayerPrefs::HasKey(key)) return T{};
        auto read = JSON::TryFrom<T>(rig::PlayerPrefs::GetString(key));
        if (!read) {
            rig::Debug::LogWarning("[Model] The stored \"" + key +
                                   "\" cannot be read; a new record is used.");
            return T{};
        }
        return std::move(*read);
    }

    T& Save() {
        T& self = static_cast<T&>(*this);
        rig::PlayerPrefs::SetString(GetModelName(), JSON::To(self));
        return self;
    }
};
