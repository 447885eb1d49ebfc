#pragma once
// Which kinds of parts differ between two computers, compared by the parts' own hashes
// (never by model): a part taken out and put back is no change, a part swapped for another
// of the same model is one. A slot empty in both computers is equal; empty in one only is a
// change.

#include <vector>

#include "game/catalogue/HWCategory.h"
#include "game/catalogue/PC.h"

namespace Caseworks::Data {

// The kinds in which `pc` differs from `targetPC`, each once, in the order PCCase, MB, CPU,
// RAM, VC, HDD, SSD, COOLER, PS. CPUs count only in one direction (a CPU of `pc` missing
// from `targetPC`); modules, cards and drives in both. Order inside a list is no change.
std::vector<HWCategory> GetHWChanges(const PC& pc, const PC& targetPC);

// True when `pc` differs from `originalPC` in a kind that `allowedChanges` lacks.
bool IsStolenParts(const PC& pc, const PC& originalPC,
                   const std::vector<HWCategory>& allowedChanges);

}  // namespace Caseworks::Data
