#pragma once
// PartRecord: the operations every concrete part record shares, written once over the
// record type (Self) and its base (Hardware, Drive or Software):
//   Find          the catalogue template with the given keys, as a deep copy;
//   Copy          a deep copy;
//   CreateHWHash  draws a new hwHash and returns the record itself;
//   Restore       the template's current state with this record's identity;
//   IconSprite    Sprites/Inventory/HWIcons/<IconFolder>/<iconIndex>_<name>;
//   GetPrefabGameobject  <ModelFolder><prefabIndex>, for the types that have a model.
//
// By default the keys are the maker and the model, and the icon name is the first key.
// A record whose keys or icon name differ declares, privately, `Keys()` (a std::tie of its
// key fields; the not-found error names the first and the last) or `IconName()`, and
// befriends its PartRecord. A record whose Find, CreateHWHash or Restore does more
// declares its own, which hides the shared one.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "game/catalogue/Hardware.h"
#include "game/catalogue/RecordOps.h"
#include "game/catalogue/Restored.h"

namespace Caseworks::Data {

// A folder name given as a template argument ("HDD").
template <std::size_t N>
struct ResourceFolder {
    char text[N]{};
    constexpr ResourceFolder(const char (&folder)[N]) { std::copy_n(folder, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
    constexpr bool empty() const { return N == 1; }
};

template <class Self, class Base, ResourceFolder IconFolder, ResourceFolder ModelFolder = "">
class PartRecord : public Base {
public:
    static std::shared_ptr<Self> Find(const std::string& first, const std::string& second) {
        return detail::FindFirst<Self>(
            [&](const Self& entry) { return entry.Keys() == std::tie(first, second); }, first,
            second);
    }

    std::shared_ptr<Self> Copy() const { return self().CloneRecord(); }

    std::shared_ptr<Self> CreateHWHash() {
        this->hwHash = detail::NewHWHash();
        return detail::SharedSelf(self());
    }

    // Hardware comes back new (wear 100).
    Restored<Self> Restore() const {
        const auto keys = self().Keys();
        auto fresh = std::apply([](const auto&... key) { return Self::Find(key...); }, keys);
        if (fresh) {
            if constexpr (std::is_base_of_v<Hardware, Base>) fresh->wear = 100;
            fresh->hwHash = this->hwHash;
        }
        return detail::RestoreOutcome(self(), std::move(fresh), std::get<0>(keys),
                                      std::get<std::tuple_size_v<decltype(keys)> - 1>(keys));
    }

    rig::GameObject* GetPrefabGameobject() const requires(!ModelFolder.empty()) {
        return detail::LoadModel(std::string(ModelFolder.view()) +
                                 std::to_string(this->prefabIndex));
    }

    rig::Sprite* IconSprite() const override {
        return detail::LoadSprite("Sprites/Inventory/HWIcons/" + std::string(IconFolder.view()) +
                                  "/" + std::to_string(this->iconIndex) + "_" + self().IconName());
    }

protected:
    PartRecord() = default;
    PartRecord(const PartRecord&) = default;
    PartRecord& operator=(const PartRecord&) = default;

    auto Keys() const requires std::is_base_of_v<Hardware, Base> {
        return std::tie(this->manufacturer, this->model);
    }
    const std::string& IconName() const { return std::get<0>(self().Keys()); }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace Caseworks::Data
