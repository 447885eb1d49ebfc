/*
 * Merges bags of parts, counts their entries and draws random parts from them. The part lists are
 * reached through the kinds table's member pointers, while computers, systems and programs are
 * handled by name; the draw walks the table alone, so it cannot pick those three.
 */
#include "game/catalogue/ItemStack.h"

#include "engine/Random.h"
#include "game/catalogue/PartKinds.h"

namespace Caseworks::Data {

namespace {

template <class T>
void Append(std::vector<T>& to, const std::vector<T>& from) {
    // Copy first: `from` may be `to` itself.
    std::vector<T> copy = from;
    to.insert(to.end(), copy.begin(), copy.end());
}

template <class T>
bool DrawInto(std::vector<T>& to, const std::vector<T>& from) {
    if (from.empty()) return false;
    // Copies the shared pointer, so the source keeps its entry and both bags refer to one object.
    T picked = from[static_cast<std::size_t>(rig::Random::Range(0, static_cast<int>(from.size())))];
    to.push_back(std::move(picked));
    return true;
}

}  // namespace

void ItemStack::Add(const ItemStack& other) {
    Append(pc, other.pc);
    ForEachOwnedKind([&](const auto& kind) {
        constexpr auto list = std::decay_t<decltype(kind)>::inStack;
        Append(this->*list, other.*list);
    });
    Append(os, other.os);
    Append(osP, other.osP);
}

int ItemStack::ItemsCount() const {
    std::size_t n = pc.size() + os.size() + osP.size();
    ForEachOwnedKind(
        [&](const auto& kind) { n += (this->*std::decay_t<decltype(kind)>::inStack).size(); });
    return static_cast<int>(n);
}

bool ItemStack::AddRandomItemFromItemStack(const ItemStack& source) {
    bool any = false;
    ForEachOwnedKind([&](const auto& kind) {
        any = any || !(source.*std::decay_t<decltype(kind)>::inStack).empty();
    });
    // Without this exit the loop below would never end for a source without parts.
    if (!any) return false;
    // Kinds in the table's order, the paste last. An empty kind is drawn again, so the loop
    // ends at the first non-empty one drawn.
    for (;;) {
        const auto drawn = static_cast<std::size_t>(rig::Random::Range(0, kPartKindCount + 1));
        bool done = false;
        ForEachOwnedKind([&](const auto& kind) {
            constexpr auto list = std::decay_t<decltype(kind)>::inStack;
            if (kind.index == drawn) done = DrawInto(this->*list, source.*list);
        });
        // Redrawing keeps the filled kinds equally likely: with one processor and nine coolers,
        // each kind still has half the chance.
        if (done) return true;
    }
}

}  // namespace Caseworks::Data
