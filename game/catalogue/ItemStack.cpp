#include "game/catalogue/ItemStack.h"

#include "engine/Random.h"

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
    T picked = from[static_cast<std::size_t>(rig::Random::Range(0, static_cast<int>(from.size())))];
    to.push_back(std::move(picked));
    return true;
}

}  // namespace

void ItemStack::Add(const ItemStack& other) {
    Append(pc, other.pc);
    Append(pcCase, other.pcCase);
    Append(mb, other.mb);
    Append(cpu, other.cpu);
    Append(ram, other.ram);
    Append(vc, other.vc);
    Append(hdd, other.hdd);
    Append(ssd, other.ssd);
    Append(ps, other.ps);
    Append(cool, other.cool);
    Append(tg, other.tg);
    Append(os, other.os);
    Append(osP, other.osP);
}

int ItemStack::ItemsCount() const {
    std::size_t n = pc.size() + pcCase.size() + mb.size() + cpu.size() + ram.size() + vc.size() +
                    hdd.size() + ssd.size() + ps.size() + cool.size() + tg.size() + os.size() +
                    osP.size();
    return static_cast<int>(n);
}

bool ItemStack::AddRandomItemFromItemStack(const ItemStack& source) {
    if (source.pcCase.empty() && source.mb.empty() && source.cpu.empty() && source.ram.empty() &&
        source.vc.empty() && source.hdd.empty() && source.ssd.empty() && source.ps.empty() &&
        source.cool.empty() && source.tg.empty())
        return false;
    // Kinds in draw order: case, board, CPU, RAM, video card, HDD, SSD, supply, cooler, paste.
    // An empty kind is drawn again, so the loop ends at the first non-empty one drawn.
    for (;;) {
        switch (rig::Random::Range(0, 10)) {
            case 0:
                if (DrawInto(pcCase, source.pcCase)) return true;
                break;
            case 1:
                if (DrawInto(mb, source.mb)) return true;
                break;
            case 2:
                if (DrawInto(cpu, source.cpu)) return true;
                break;
            case 3:
                if (DrawInto(ram, source.ram)) return true;
                break;
            case 4:
                if (DrawInto(vc, source.vc)) return true;
                break;
            case 5:
                if (DrawInto(hdd, source.hdd)) return true;
                break;
            case 6:
                if (DrawInto(ssd, source.ssd)) return true;
                break;
            case 7:
                if (DrawInto(ps, source.ps)) return true;
                break;
            case 8:
                if (DrawInto(cool, source.cool)) return true;
                break;
            default:
                if (DrawInto(tg, source.tg)) return true;
                break;
        }
    }
}

}  // namespace Caseworks::Data
